#pragma once

#include "KeyedWidgetList.h"
#include "PunishmentLedger.h"

#include <QPointer>
#include <QWidget>

class MetricTile;
class OverlayPanel;
class PunishmentCard;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The Punishments tab of a player's profile: tiles, status filter, cards with live
// countdowns, and the revocation dialog. The page sends the revocation it asks for.
class PunishmentManager : public QWidget
{
    Q_OBJECT
public:
    // The revocation dialog is shown over dialogHost, the page.
    PunishmentManager(const ViewContext &context, QWidget *dialogHost, QWidget *parent = nullptr);
    ~PunishmentManager() override;

    PunishmentLedger &ledger() const { return *m_ledger; }

private:
    void render();

    PunishmentLedger *m_ledger;
    QList<MetricTile *> m_tiles;
    QList<QPushButton *> m_filters;
    QWidget *m_empty;
    QWidget *m_cards;
    KeyedWidgetList<PunishmentLedger::Card, PunishmentCard> m_cardList;
    QPointer<OverlayPanel> m_dialog;
    QLabel *m_dialogHeading;
    QLabel *m_dialogNumber;
    QPlainTextEdit *m_reason;
    QPushButton *m_confirm;
};
