#pragma once

#include "Card.h"
#include "KeyedWidgetList.h"
#include "ServerDetail.h"

#include <QPushButton>

class AlertLine;
class LabelValueRows;
class QHBoxLayout;
class QLabel;

// The server's instance data, its power buttons with their pending text and alert, and its players.
class InstancePanel : public Card
{
    Q_OBJECT
public:
    explicit InstancePanel(ServerDetail &detail, QWidget *parent = nullptr);

private:
    void render();

    ServerDetail &m_detail;
    LabelValueRows *m_rows;
    QHBoxLayout *m_powerRow;
    KeyedWidgetList<ServerDetail::PowerButton, QPushButton> m_powerButtons;
    AlertLine *m_pending;
    AlertLine *m_alert;
    QLabel *m_panelNote;
    QLabel *m_players;
    QLabel *m_playersNote;
};
