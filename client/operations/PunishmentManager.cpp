/*
 * Shows a PunishmentLedger as widgets and turns clicks and typing into calls on it. Control runs
 * in a circle: a widget calls the ledger, the ledger emits changed(), and render() copies its
 * whole state back into the widgets. The ledger's timer also drives render(), so it must be able
 * to run at any moment without disturbing someone who is typing. Cards are matched to their
 * widgets by record id. The dialog sits on the host page rather than inside this widget, so the
 * destructor removes it separately.
 */
#include "PunishmentManager.h"

#include "Icons.h"
#include "MetricTile.h"
#include "OverlayPanel.h"
#include "PunishmentCard.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The initialisers depend on the order of the members: m_cardList puts its layout on m_cards, so
// m_cards must be declared before it. The list takes three functions: one gives a card's key, one
// builds a widget for it and one updates an existing widget.
PunishmentManager::PunishmentManager(const ViewContext &context, QWidget *dialogHost, QWidget *parent)
    : QWidget(parent), m_ledger(new PunishmentLedger(context, this)), m_empty(new QWidget), m_cards(new QWidget),
      m_cardList(new QVBoxLayout(m_cards),
                 {[](const PunishmentLedger::Card &card) { return card.id; },
                  [this](const PunishmentLedger::Card &card) {
                      auto *widget = new PunishmentCard(card);
                      // The id is captured by value because the card's signal carries none. It
                      // stays right for the widget's life as long as updates keep to the same key.
                      connect(widget, &PunishmentCard::revokeClicked, m_ledger,
                              [this, id = card.id] { m_ledger->openRevocation(id); });
                      return widget;
                  },
                  [](PunishmentCard *widget, const PunishmentLedger::Card &card) { widget->setCard(card); }}),
      m_dialog(new OverlayPanel(dialogHost, 440)), m_dialogHeading(new QLabel), m_dialogNumber(new QLabel),
      m_reason(new QPlainTextEdit),
      m_confirm(styledButton(tr("Confirm revocation"), QStringLiteral("DangerButton")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *tiles = new QHBoxLayout;
    // The order must match PunishmentLedger::tiles(), since render() pairs tiles and counts by
    // index.
    for (const QString &label : {tr("ACTIVE"), tr("EXPIRED"), tr("REVOKED")}) {
        auto *tile = new MetricTile(label, QString());
        m_tiles.append(tile);
        tiles->addWidget(tile);
    }
    layout->addLayout(tiles);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    for (const QString &filter : PunishmentLedger::filters()) {
        // The untranslated filter name is also the button's text, which render() compares with the
        // ledger's filter.
        auto *button = styledButton(filter, QStringLiteral("ToggleButton"));
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, m_ledger, [this, filter] { m_ledger->setFilter(filter); });
        m_filters.append(button);
        filters->addWidget(button);
    }
    filters->addStretch();
    layout->addLayout(filters);

    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(0, 28, 0, 28);
    auto *shield = new QLabel;
    shield->setPixmap(Icons::pixmap(QStringLiteral("shield"), 36, Theme::Muted, devicePixelRatioF()));
    emptyLayout->addWidget(shield, 0, Qt::AlignHCenter);
    auto *none = new QLabel(tr("No punishments found"));
    none->setObjectName(QStringLiteral("StrongText"));
    emptyLayout->addWidget(none, 0, Qt::AlignHCenter);
    auto *noneNote = new QLabel(tr("No records match the selected filter."));
    noneNote->setObjectName(QStringLiteral("MutedText"));
    emptyLayout->addWidget(noneNote, 0, Qt::AlignHCenter);
    layout->addWidget(m_empty);

    static_cast<QVBoxLayout *>(m_cards->layout())->setContentsMargins(0, 0, 0, 0);
    m_cards->layout()->setSpacing(10);
    layout->addWidget(m_cards);
    layout->addStretch();

    // The revocation dialog.
    auto *dialogHead = new QHBoxLayout;
    m_dialogHeading->setObjectName(QStringLiteral("CardHeading"));
    dialogHead->addWidget(m_dialogHeading, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("SmallIconButton"));
    close->setIcon(Icons::icon(QStringLiteral("close"), Theme::MainText));
    close->setAccessibleName(tr("Close"));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, m_ledger, &PunishmentLedger::closeDialog);
    dialogHead->addWidget(close);
    m_dialog->body()->addLayout(dialogHead);
    m_dialog->body()->addWidget(m_dialogNumber);
    auto *warning = new QLabel(tr("The original record stays in the player's history."));
    warning->setObjectName(QStringLiteral("StatusLine"));
    warning->setWordWrap(true);
    m_dialog->body()->addWidget(warning);
    auto *reasonLabel = new QLabel(tr("Reason for revocation"));
    reasonLabel->setObjectName(QStringLiteral("MutedText"));
    m_dialog->body()->addWidget(reasonLabel);
    m_reason->setPlaceholderText(tr("Enter reason..."));
    m_reason->setAccessibleName(tr("Reason for revocation"));
    // Lets Tab move on to the buttons instead of typing a tab character.
    m_reason->setTabChangesFocus(true);
    // Room for four lines plus 16 pixels: a line spacing of 15 gives 15 * 4 + 16 = 76.
    m_reason->setFixedHeight(m_reason->fontMetrics().lineSpacing() * 4 + 16);
    // The comparison breaks a loop: when render() puts the ledger's own reason into the box, this
    // signal fires too, and the equal text ends it there.
    connect(m_reason, &QPlainTextEdit::textChanged, m_ledger, [this] {
        if (m_reason->toPlainText() != m_ledger->reason())
            m_ledger->setReason(m_reason->toPlainText());
    });
    m_dialog->body()->addWidget(m_reason);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    connect(cancel, &QPushButton::clicked, m_ledger, &PunishmentLedger::closeDialog);
    buttons->addWidget(cancel);
    connect(m_confirm, &QPushButton::clicked, m_ledger, &PunishmentLedger::confirm);
    buttons->addWidget(m_confirm);
    m_dialog->body()->addLayout(buttons);

    connect(m_ledger, &PunishmentLedger::changed, this, &PunishmentManager::render);
    // The first render is called by hand; otherwise the tab would stay unfilled until the ledger
    // next emitted changed().
    render();
}

PunishmentManager::~PunishmentManager()
{
    // The QPointer turns null if the page has already destroyed the panel, and deleting null does
    // nothing.
    delete m_dialog;   // it lives on the page, which may outlast this tab
}

void PunishmentManager::render()
{
    const QList<PunishmentLedger::Tile> tiles = m_ledger->tiles();
    for (int i = 0; i < tiles.size() && i < m_tiles.size(); ++i)
        m_tiles[i]->setValue(QString::number(tiles[i].count), QString());
    // A click toggles a checkable button by itself, so the checks are set again from the ledger,
    // leaving one button checked. setChecked() does not emit clicked, so this does not call
    // setFilter() again.
    for (QPushButton *button : std::as_const(m_filters))
        button->setChecked(button->text() == m_ledger->filter());

    const QList<PunishmentLedger::Card> cards = m_ledger->cards();
    m_empty->setVisible(cards.isEmpty());
    m_cards->setVisible(!cards.isEmpty());
    m_cardList.sync(cards);

    const bool open = m_ledger->isDialogOpen();
    if (open) {
        m_dialogHeading->setText(m_ledger->dialogHeading());
        m_dialogNumber->setText(m_ledger->dialogNumber());
        // setPlainText() moves the cursor to the start and drops the undo history, so it must not
        // run on each tick while the text is the same. It does run when a new dialog opens with a
        // cleared reason and old text is still in the box.
        if (m_reason->toPlainText() != m_ledger->reason())
            m_reason->setPlainText(m_ledger->reason());
        m_confirm->setEnabled(m_ledger->canConfirm());
    }
    // Has to be read before setOpen() changes the visibility. Focus moves to the reason just on
    // opening; doing it at each render would pull it away from the buttons every second.
    const bool opening = open && !m_dialog->isVisible();
    m_dialog->setOpen(open);
    if (opening)
        m_reason->setFocus();
}
