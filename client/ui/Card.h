#pragma once

#include <QFrame>

class QLabel;
class QVBoxLayout;

// A themed panel: optional heading row, then content stacked vertically.
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(const QString &heading = QString(), QWidget *parent = nullptr);

    QVBoxLayout *body() const { return m_body; }
    // Space between the border and the content, for panels that must stay low.
    void setPadding(int horizontal, int vertical);
    // The heading row, for a widget at its right end.
    void addHeadingWidget(QWidget *widget);
    // A line of muted text.
    QLabel *addText(const QString &text);

private:
    QVBoxLayout *m_body;
    class QHBoxLayout *m_headingRow = nullptr;
};
