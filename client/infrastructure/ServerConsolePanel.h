/*
 * Declares the widget that stands between a ServerDetail, which supplies permissions and preview,
 * and a ServerConsole, which holds the console's state. The panel itself remembers just what it
 * last showed, in m_followShown and m_shownLines, to tell what has changed.
 */
#pragma once

#include "Card.h"

#include <memory>

class AlertLine;
class ConsoleFindBar;
class ConsoleOutputView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ServerConsole;
class ServerDetail;
class StatusBadge;

// The console of the server detail: live output, earlier output, and the command form.
class ServerConsolePanel : public Card
{
    Q_OBJECT
public:
    explicit ServerConsolePanel(ServerDetail &detail, QWidget *parent = nullptr);
    ~ServerConsolePanel() override;

    ServerConsole &console() const { return *m_console; }
    ConsoleOutputView *outputView() const { return m_output; }
    ConsoleFindBar *findBar() const { return m_findBar; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class DisplaySource;

    void followDetail();
    void render();
    // `change` is a ServerConsole::DisplayChange passed as int, because a nested enum cannot be
    // named while its class is only forward declared.
    void showDisplayChange(int change, int lines);
    void fitOutputHeight();

    ServerDetail &m_detail;
    ServerConsole *m_console;
    // Must stay below m_console, which it is built from.
    std::unique_ptr<DisplaySource> m_source;
    StatusBadge *m_badge;
    QLabel *m_noAccess;
    QWidget *m_allowed;
    QPushButton *m_loadEarlier;
    QCheckBox *m_follow;
    QLabel *m_retention;
    QLabel *m_previewNote;
    ConsoleOutputView *m_output;
    ConsoleFindBar *m_findBar;
    AlertLine *m_error;
    // This and the four pointers after it stay null unless the user is an operator.
    QWidget *m_form = nullptr;
    QLineEdit *m_command = nullptr;
    QPushButton *m_send = nullptr;
    QLabel *m_hint = nullptr;
    AlertLine *m_status = nullptr;
    bool m_followShown = true;
    int m_shownLines = 0; // the lines the output area was last told about
};
