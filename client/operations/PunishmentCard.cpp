/*
 * Draws one punishment record and updates it in place as its countdown runs. The constructor
 * builds the widgets once and ends by calling setCard(), which later updates use to refill the
 * same widgets. setCard() compares the incoming card with the copy kept in m_shown, stops when
 * nothing differs, and redoes the icon and chip style just when the status has changed. A click on
 * the button leaves as revokeClicked() without an id, so the receiver must know which record the
 * card stands for.
 */
#include "PunishmentCard.h"

#include "Icons.h"
#include "StyledButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor ActiveRed(0xdf, 0x85, 0x85);
const QColor MutedGrey(0x89, 0x94, 0xa4);

// Each branch ends in a semicolon because setCard() appends further style properties to the
// result. Expired, Completed and Legacy share the grey default.
QString chipStyle(PunishmentLedger::Status status)
{
    switch (status) {
    case PunishmentLedger::Status::Active:
        return QStringLiteral("background: #3a1f22; color: #f1a5a5; border: 1px solid #5a2d33;");
    case PunishmentLedger::Status::Revoked:
        return QStringLiteral("background: #15291f; color: #7fdcaa; border: 1px solid #245238;");
    default:
        return QStringLiteral("background: #232833; color: #aab2bf; border: 1px solid #323946;");
    }
}

} // namespace

// The widgets start without a parent and get one when their layout joins the card's. setCard()
// therefore comes last: it shows or hides the revocation box and the button, and showing a
// parentless widget would open it as a window of its own.
PunishmentCard::PunishmentCard(const PunishmentLedger::Card &card, QWidget *parent)
    : QFrame(parent), m_icon(new QLabel), m_type(new QLabel), m_number(new QLabel), m_chip(new QLabel),
      m_revoked(new QLabel),
      m_revoke(styledButton(tr("UNBAN"), QStringLiteral("DangerButton"), Icons::icon(QStringLiteral("unlock"), QColor(0xf1, 0xb3, 0xb3))))
{
    setObjectName(QStringLiteral("Card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->addWidget(m_icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_type->setObjectName(QStringLiteral("StrongText"));
    m_number->setObjectName(QStringLiteral("SmallMuted"));
    titles->addWidget(m_type);
    titles->addWidget(m_number);
    head->addLayout(titles, 1);
    head->addWidget(m_chip, 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    // The label and value pairs are made here once, so the first card fixes how many fields can be
    // shown. Two share a row: index 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    for (int i = 0; i < card.fields.size(); ++i) {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("SmallMuted"));
        auto *value = new QLabel;
        // The reason is free text; left to guess the format, QLabel could render it as markup.
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(label);
        cell->addWidget(value);
        grid->addLayout(cell, i / 2, i % 2);
        m_fields.append(qMakePair(label, value));
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    m_revoked->setTextFormat(Qt::PlainText);
    m_revoked->setWordWrap(true);
    m_revoked->setStyleSheet(QStringLiteral("background: #14211b; border: 1px solid #245238; border-radius: 6px;"
                                            " padding: 8px; color: #b9e6cd;"));
    layout->addWidget(m_revoked);
    connect(m_revoke, &QPushButton::clicked, this, &PunishmentCard::revokeClicked);
    layout->addWidget(m_revoke, 0, Qt::AlignLeft);
    setCard(card);
}

void PunishmentCard::setCard(const PunishmentLedger::Card &card)
{
    // Before the first call m_shown is empty, which equals no card, so the constructor's call
    // fills everything in.
    if (m_shown == card)
        return;   // the clock renews every second; most cards stay as they are
    const bool active = card.status == PunishmentLedger::Status::Active;
    if (!m_shown || m_shown->status != card.status) {
        m_icon->setPixmap(Icons::pixmap(QStringLiteral("shield-alert"), 20, active ? ActiveRed : MutedGrey,
                                        devicePixelRatioF()));
        m_chip->setStyleSheet(chipStyle(card.status) + QStringLiteral(" border-radius: 9px; padding: 2px 8px;"
                                                                      " font-size: 11px; font-weight: 600;"));
    }
    m_type->setText(card.type);
    m_number->setText(card.number);
    m_chip->setText(PunishmentLedger::statusName(card.status));
    for (int i = 0; i < m_fields.size() && i < card.fields.size(); ++i) {
        m_fields[i].first->setText(card.fields[i].label);
        m_fields[i].second->setText(card.fields[i].value);
        m_fields[i].second->setAccessibleName(card.fields[i].label + QStringLiteral(": ") + card.fields[i].value);
    }
    m_revoked->setText(card.revokedBox.join(QLatin1Char('\n')));
    m_revoked->setVisible(!card.revokedBox.isEmpty());
    m_revoke->setText(card.revokeAction);
    m_revoke->setAccessibleName(card.revokeAction);
    m_revoke->setVisible(!card.revokeAction.isEmpty());
    setAccessibleName(card.type + QLatin1Char(' ') + card.number + QLatin1Char(' ') + PunishmentLedger::statusName(card.status));
    m_shown = card;
}
