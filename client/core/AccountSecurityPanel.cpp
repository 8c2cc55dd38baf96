/*
 * Shows the account's sessions and security history and passes the user's clicks to
 * AccountSecurity. The panel owns that object and holds no account data itself: each changed
 * signal runs render(), which reads the state again and syncs the session cards by session id. A
 * click on a card or on the button for the other sessions goes straight to the logic, and its
 * effect returns through the same signal.
 */
#include "AccountSecurityPanel.h"

#include "AlertLine.h"
#include "Card.h"
#include "StyledButton.h"
#include "TextLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// One session: device, opening time with its state, and "Revoke" for any but the current one.
class SessionCard : public Card
{
public:
    // The labels start empty and are filled by update(), so a new card and a refreshed one go
    // through the same code. The logic is kept by reference in the click handler and must outlive
    // the card.
    SessionCard(AccountSecurity &logic, const AccountSecurity::SessionLine &line)
        : m_device(textLabel(QString(), QStringLiteral("StrongText"))),
          m_detail(textLabel(QString(), QStringLiteral("MutedText"))),
          m_revoke(styledButton(AccountSecurityPanel::tr("Revoke"), QStringLiteral("DangerButton")))
    {
        auto *row = new QHBoxLayout;
        auto *text = new QVBoxLayout;
        text->addWidget(m_device);
        text->addWidget(m_detail);
        row->addLayout(text, 1);
        row->addWidget(m_revoke, 0, Qt::AlignVCenter);
        body()->addLayout(row);
        // Reads m_id at the time of the click, so the button acts on the session the card shows
        // now, not the one it was created with.
        QObject::connect(m_revoke, &QPushButton::clicked, this, [this, &logic] { logic.revoke(m_id); });
        update(line, logic.canRevoke());
    }

    // canRevoke is passed separately because it belongs to the logic as a whole: while one
    // revocation runs, no session can be revoked. The line's own revocable flag is false for the
    // current session, which hides its button.
    void update(const AccountSecurity::SessionLine &line, bool canRevoke)
    {
        m_id = line.id;
        m_device->setText(line.device);
        m_detail->setText(line.detail);
        m_revoke->setVisible(line.revocable);
        m_revoke->setEnabled(canRevoke);
    }

private:
    QString m_id;
    QLabel *m_device;
    QLabel *m_detail;
    QPushButton *m_revoke;
};

AccountSecurityPanel::AccountSecurityPanel(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_logic(new AccountSecurity(context, this)), m_alert(new AlertLine),
      m_revokeOthers(styledButton(tr("Revoke other sessions"), QStringLiteral("SecondaryButton"))),
      m_sessionsUnavailable(textLabel(tr("Unavailable"), QStringLiteral("MutedText"))),
      m_history(textLabel(QString(), QStringLiteral("MutedText")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new Card;
    layout->addWidget(panel);
    QVBoxLayout *body = panel->body();
    body->addWidget(textLabel(tr("Account & Security"), QStringLiteral("CardHeading")));
    body->addWidget(textLabel(tr("Live account sessions · Core API"), QStringLiteral("MutedText")));
    body->addWidget(m_alert);

    auto *cards = new QHBoxLayout;
    // These cards hold fixed texts, so they are built once and render() does not touch them.
    const auto addFact = [cards](const QString &heading, const QString &text) {
        auto *card = new Card(heading);
        card->addText(text);
        cards->addWidget(card, 1);
    };
    addFact(tr("Password"), tr("Password change not available yet"));
    addFact(tr("2FA"), tr("Not configured · implementation pending"));
    body->addLayout(cards);

    auto *sessionsHead = new QHBoxLayout;
    sessionsHead->addWidget(textLabel(tr("Devices & sessions"), QStringLiteral("StrongText")), 1);
    sessionsHead->addWidget(m_revokeOthers);
    body->addLayout(sessionsHead);
    body->addWidget(m_sessionsUnavailable);
    auto *sessionList = new QVBoxLayout;
    sessionList->setSpacing(8);
    body->addLayout(sessionList);
    // Created here rather than in the initialiser list because it needs the sessionList layout,
    // which is made just above.
    m_sessions = std::make_unique<KeyedWidgetList<AccountSecurity::SessionLine, SessionCard>>(
        sessionList, KeyedWidgetList<AccountSecurity::SessionLine, SessionCard>::Hooks{
            [](const AccountSecurity::SessionLine &line) { return line.id; },
            [this](const AccountSecurity::SessionLine &line) { return new SessionCard(*m_logic, line); },
            [this](SessionCard *card, const AccountSecurity::SessionLine &line) {
                card->update(line, m_logic->canRevoke());
            }});

    body->addWidget(textLabel(tr("Account security history"), QStringLiteral("StrongText")));
    m_history->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_history);

    connect(m_revokeOthers, &QPushButton::clicked, m_logic, &AccountSecurity::revokeOthers);
    connect(m_logic, &AccountSecurity::changed, this, &AccountSecurityPanel::render);
    // Needed at the start as well, so that the panel shows its unavailable state before the first
    // load has finished.
    render();
}

// Safe to repeat at any time, since every value is set anew from the logic and nothing is added to
// what is already shown.
void AccountSecurityPanel::render()
{
    m_alert->setMessage(m_logic->errorText());
    m_revokeOthers->setEnabled(m_logic->canRevokeOthers());
    m_sessionsUnavailable->setVisible(!m_logic->hasSessions());
    // While the sessions are unavailable this passes an empty list, and the label above explains
    // why no cards are listed.
    m_sessions->sync(m_logic->sessionLines());

    QString history;
    // Availability is asked first, because eventLines() is also empty when the history could not
    // be loaded. Swapping the two tests would report a failed load as "No events".
    if (!m_logic->hasEvents())
        history = tr("Unavailable");
    else if (m_logic->eventLines().isEmpty())
        history = tr("No events");
    else
        history = m_logic->eventLines().join(QLatin1Char('\n'));
    m_history->setText(history);
    // Set together with the text, so that a screen reader is given the same history as the one on
    // screen.
    m_history->setAccessibleName(history);
}
