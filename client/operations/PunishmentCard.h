#pragma once

#include "PunishmentLedger.h"

#include <QFrame>

class QGridLayout;
class QLabel;
class QPushButton;

// One punishment record as a card: head with icon, type, number and status chip, the six
// fields, the revocation box and the revoke button.
class PunishmentCard : public QFrame
{
    Q_OBJECT
public:
    explicit PunishmentCard(const PunishmentLedger::Card &card, QWidget *parent = nullptr);
    void setCard(const PunishmentLedger::Card &card);

Q_SIGNALS:
    void revokeClicked();

private:
    QLabel *m_icon;
    QLabel *m_type;
    QLabel *m_number;
    QLabel *m_chip;
    QList<QPair<QLabel *, QLabel *>> m_fields;
    QLabel *m_revoked;
    QPushButton *m_revoke;
    std::optional<PunishmentLedger::Card> m_shown;
};
