#pragma once

#include "Card.h"

class LabelValueRows;
class QLabel;
class ServerDetail;

// The players of a server whose status is read from Minecraft itself.
class PlayersPanel : public Card
{
    Q_OBJECT
public:
    explicit PlayersPanel(ServerDetail &detail, QWidget *parent = nullptr);

private:
    void render();

    ServerDetail &m_detail;
    QLabel *m_players;
    QLabel *m_note;
    LabelValueRows *m_rows;
};
