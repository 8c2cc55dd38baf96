#pragma once

#include <QFrame>

class QLabel;

// A small badge with a dot and a label: the green online style or a neutral one.
class StatusBadge : public QFrame
{
    Q_OBJECT
public:
    explicit StatusBadge(QWidget *parent = nullptr);
    void setStatus(const QString &text, bool online);
    QString text() const;
    bool isOnline() const { return m_online; }

private:
    QLabel *m_dot;
    QLabel *m_text;
    bool m_online = false;
};
