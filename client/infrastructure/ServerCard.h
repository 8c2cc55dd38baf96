#pragma once

#include "ServerDirectory.h"

#include <QPushButton>

class QLabel;
class StatusBadge;

// One server of the directory as a card; activating it opens the server.
class ServerCard : public QPushButton
{
    Q_OBJECT
public:
    explicit ServerCard(const ServerSummary &summary, QWidget *parent = nullptr);
    QString serverId() const { return m_id; }
    // Newer texts of the same server.
    void setSummary(const ServerSummary &summary);
    // The card's size is its content's, not a push button's text size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QString m_id;
    StatusBadge *m_status;
    QLabel *m_name;
    QLabel *m_version;
    QLabel *m_players;
    QLabel *m_heartbeat;
};
