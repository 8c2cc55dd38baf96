#pragma once

#include <QFrame>

class QVBoxLayout;

// A panel shown over its parent: the parent is dimmed and the panel's card sits in the middle.
// It is a child widget, not a modal dialog, so nothing waits for it and it goes with its page.
class OverlayPanel : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayPanel(QWidget *parent, int cardWidth = 520);

    QVBoxLayout *body() const { return m_body; }
    void setOpen(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFrame *m_card;
    QVBoxLayout *m_body;
};
