#pragma once

#include <QWidget>

class ConsoleOutputView;
class ConsoleSearch;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The find bar floating over a console's output: Ctrl+F in the output opens it, Enter and Shift+Enter
// (or F3 and Shift+F3) go to the next and previous match, Escape closes it and forgets the text.
class ConsoleFindBar : public QWidget
{
    Q_OBJECT
public:
    ConsoleFindBar(ConsoleSearch &search, ConsoleOutputView &output, QWidget *parent = nullptr);

    void open();
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int PreferredWidthPx = 460;
    static constexpr int MarginPx = 8;

    void place();
    void findTyped();
    void render();

    ConsoleSearch &m_search;
    ConsoleOutputView &m_output;
    QLineEdit *m_field;
    QLabel *m_count;
    QToolButton *m_previous;
    QToolButton *m_next;
    QPushButton *m_matchCase;
};
