/*
 * Keeps the state behind a player search and one opened profile, and sends staff actions on that
 * profile. The list load polls from construction, the detail load only while an account is
 * selected, and both build their requests from the current members. An action passes through
 * act(), which raises m_busy, and on success through reload(), which fetches profile and list
 * again before m_busy falls. Action replies are matched to the account they were sent for, as the
 * selection may have changed meanwhile.
 */
#include "PlayersPage.h"

#include "PlayerFormat.h"
#include "PlayerRequests.h"
#include "StaffSession.h"

#include <QJsonObject>

#include <memory>

namespace {

// Both loads share the period and the overlap rules; they differ in how a body is applied and in
// what is dropped on failure. The apply function returns false for a body it cannot read.
PolledLoad::Rules pollRules(PolledLoad::Apply apply, std::function<void()> drop)
{
    return PolledLoad::droppingOnFailure(
        {PlayersPage::PeriodMs, PeriodicRefresh::Overlap::SkipWhileRunning, PeriodicRefresh::Leaving::Cancel},
        std::move(apply), std::move(drop));
}

QString orFallback(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

PlayersPage::PlayersPage(const ViewContext &context, const QString &frameQuery, QObject *parent)
    : QObject(parent), m_context(context), m_frameQuery(frameQuery)
{
    m_listLoad = new PolledLoad(
        context.clock,
        [this] { return PlayerRequests::page(PlayerRequests::searchPath(searchTerm()), m_context.session.token()); },
        context.api,
        pollRules(
            [this](const QJsonValue &body) {
                std::optional<PlayerList> list = PlayerList::read(body);
                if (list)
                    m_list = std::move(*list);
                return list.has_value();
            },
            // The flags go with the list, so no action is offered until a search succeeds.
            [this] { m_list = PlayerList(); }),
        this);
    m_detailLoad = new PolledLoad(
        context.clock,
        [this] { return PlayerRequests::page(PlayerRequests::accountPath(m_selectedId), m_context.session.token()); },
        context.api,
        pollRules(
            [this](const QJsonValue &body) {
                const std::optional<PlayerDetail> detail = PlayerDetail::read(body);
                if (detail)
                    applyDetail(*detail);
                return detail.has_value();
            },
            [this] { m_records.clear(); }),
        this);
    // The error stays until the user moves on; a later success does not clear it.
    for (PolledLoad *load : {m_listLoad, m_detailLoad}) {
        // changed() follows the copy into m_error, so a listener that reads errorText() at once
        // gets the new text.
        connect(load, &PolledLoad::changed, this, [this, load] {
            if (!load->errorText().isEmpty())
                m_error = load->errorText();
            Q_EMIT changed();
        });
    }
    // Only the list starts here; the detail request needs an account id, so select() starts that
    // load.
    m_listLoad->start();
}

// Stopping first ends the cycle begun for the old term; start() then begins one whose requests
// read the new term.
void PlayersPage::restartList()
{
    m_listLoad->stop();
    m_listLoad->start();
    Q_EMIT changed();
}

void PlayersPage::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    restartList();
}

void PlayersPage::setFrameQuery(const QString &query)
{
    if (query == m_frameQuery)
        return;
    m_frameQuery = query;
    restartList();
}

// Typed text wins over the frame's query: with "ann" typed and "bob" from the frame the term is
// "ann", and emptying the field falls back to "bob".
QString PlayersPage::searchTerm() const
{
    return m_searchText.isEmpty() ? m_frameQuery : m_searchText;
}

// The banned flag travels beside the translated access text, so a reader of the row need not
// compare words that change with the language.
QList<PlayersPage::Row> PlayersPage::rows() const
{
    QList<Row> result;
    result.reserve(m_list.players.size());
    for (const PlayerSummary &player : m_list.players) {
        result.append({player.id, player.name, player.rank, m_context.locale.toUpper(player.staffRole),
                       player.banned ? tr("BANNED") : tr("No active BAN"),
                       PlayerFormat::dateTime(player.joined, m_context.locale), player.banned});
    }
    return result;
}

QString PlayersPage::footerText() const
{
    return QString::number(m_list.players.size()) + tr(" results (max 200 per search)");
}

// Opens a profile, or closes it when the id is empty. Choosing the account already open clears the
// error and returns to the Overview tab, but keeps its records and its running cycle.
void PlayersPage::select(const QString &id)
{
    m_error.clear();
    m_tab = Tab::Overview;
    if (id != m_selectedId) {
        // The id is stored before start() because the detail request reads m_selectedId. The
        // previous account's data is cleared now, so it does not show under the new heading until
        // the first answer.
        m_selectedId = id;
        m_records.clear();
        m_language.clear();
        m_connection.reset();
        m_detailLoad->stop();
        if (!id.isEmpty())
            m_detailLoad->start();
    }
    Q_EMIT changed();
}

// The dialog is closed too: the view opens it from m_dialogKind alone, so it would otherwise stay
// up over the list.
void PlayersPage::back()
{
    m_dialogKind.reset();
    select(QString());
}

// Null when the selected account is not in the current list, as after a different search or a
// failed load that emptied it. Callers need a fallback, such as the bare id in heading().
const PlayerSummary *PlayersPage::selectedSummary() const
{
    return m_list.find(m_selectedId);
}

QString PlayersPage::heading() const
{
    const PlayerSummary *summary = selectedSummary();
    return summary ? summary->name : m_selectedId;
}

void PlayersPage::setTab(Tab tab)
{
    m_tab = tab;
    Q_EMIT changed();
}

QList<PlayersPage::Line> PlayersPage::overview() const
{
    const PlayerSummary *summary = selectedSummary();
    // One rule covers both a missing summary and an empty field: either way the line shows the
    // fallback.
    const auto field = [summary](QString PlayerSummary::*member, const QString &fallback) {
        return summary ? orFallback(summary->*member, fallback) : fallback;
    };
    const QString dash = QStringLiteral("—");
    // PlayersView prepares eight labels for these eight lines; a line added here needs a label
    // there.
    return {
        {tr("Account ID: "), m_selectedId},
        {tr("Email: "), field(&PlayerSummary::email, tr("Restricted / unavailable"))},
        {tr("Rank: "), field(&PlayerSummary::rank, dash)},
        {tr("Staff role: "), field(&PlayerSummary::staffRole, dash)},
        {tr("Minecraft UUID: "), field(&PlayerSummary::minecraftUuid, tr("Not linked"))},
        {tr("Minecraft name: "), field(&PlayerSummary::minecraftName, tr("Not linked"))},
        {tr("Hub language: "), PlayerFormat::hubLanguage(m_language)},
        {tr("Thornvale connection: "), m_connection.value_or(tr("Unavailable"))},
    };
}

QList<PlayersPage::RecordLine> PlayersPage::recordLines(bool notesOnly) const
{
    QList<RecordLine> result;
    for (const PunishmentRecord &record : m_records) {
        if (notesOnly && !record.isNote())
            continue;
        RecordLine line;
        line.key = record.id;
        line.title = record.type + QLatin1Char(' ') + record.punishmentId;
        line.reason = record.reason;
        // Without a usable date the record's own date text stands in for the formatted one.
        line.byline = record.author + QStringLiteral(" · ")
            + (record.date ? PlayerFormat::dateTime(record.date, m_context.locale) : record.dateText);
        if (record.revokedAt)
            line.revoked = tr("Revoked by ") + record.revokedBy + QStringLiteral(": ") + record.revokeReason;
        result.append(line);
    }
    return result;
}

void PlayersPage::applyDetail(const PlayerDetail &detail)
{
    m_records = detail.records;
    m_language = detail.language;
    m_connection = detail.connection;
}

QStringList PlayersPage::durations()
{
    return {QStringLiteral("10 minutes"), QStringLiteral("1 hour"), QStringLiteral("24 hours"),
            QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("Permanent")};
}

QString PlayersPage::dialogHeading() const
{
    return m_dialogKind.value_or(QString()) + QStringLiteral(" · ") + heading();
}

bool PlayersPage::dialogTakesDuration() const
{
    return m_dialogKind == QLatin1String("BAN") || m_dialogKind == QLatin1String("MUTE");
}

QString PlayersPage::dialogNote() const
{
    if (!dialogTakesDuration())
        return QString();
    const PlayerSummary *summary = selectedSummary();
    if (summary && !summary->minecraftUuid.isEmpty())
        return tr("Applies to the Hub and to the linked Minecraft profile when Thornvale is connected to moderation.");
    return tr("Applies to the Hub. This account needs a verified Minecraft profile for in-game enforcement.");
}

// A reason of blanks alone does not count: "  " trims to nothing, while " spam " passes.
bool PlayersPage::canConfirm() const
{
    return m_dialogKind && !m_busy && !m_reason.trimmed().isEmpty();
}

// The reason starts empty each time, while the duration last chosen is kept.
void PlayersPage::openDialog(const QString &kind)
{
    m_dialogKind = kind;
    m_reason.clear();
    Q_EMIT changed();
}

// Longer text is cut, so 4003 pasted characters leave 4000. changed() then makes the view put the
// cut text back into its field.
void PlayersPage::setReason(const QString &reason)
{
    m_reason = reason.left(MaxReasonLength);
    Q_EMIT changed();
}

// A value outside durations() is ignored, but changed() still goes out, so the view's box returns
// to the stored one.
void PlayersPage::setDuration(const QString &duration)
{
    if (durations().contains(duration))
        m_duration = duration;
    Q_EMIT changed();
}

void PlayersPage::closeDialog()
{
    m_dialogKind.reset();
    Q_EMIT changed();
}

void PlayersPage::confirm()
{
    // This check also guarantees that m_dialogKind holds a value for the dereference below.
    if (!canConfirm())
        return;
    act({{QStringLiteral("action"), QStringLiteral("create")},
         {QStringLiteral("kind"), *m_dialogKind},
         {QStringLiteral("reason"), m_reason},
         {QStringLiteral("duration"), m_duration}},
        m_dialogKind == QLatin1String("NOTE"));
}

void PlayersPage::revoke(const QString &recordId, const QString &reason)
{
    act({{QStringLiteral("action"), QStringLiteral("revoke")},
         {QStringLiteral("recordId"), recordId},
         {QStringLiteral("reason"), reason.trimmed()}},
        false);
}

// Runs one action at a time: a call while busy, or with no account selected, is dropped silently.
void PlayersPage::act(const QJsonObject &body, bool note)
{
    if (m_busy || m_selectedId.isEmpty())
        return;
    const QString noted = m_selectedId;
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    m_context.api.send(
        PlayerRequests::page(PlayerRequests::accountPath(noted), m_context.session.token(), body), this,
        [this, noted, note](const ApiResult &result) {
            // A reply for one account that arrives while another is open must not show its error
            // there, close that dialog or switch that tab.
            const bool stillSelected = noted == m_selectedId;
            if (!result.ok()) {
                if (stillSelected)
                    m_error = result.failure->fullText();
                m_busy = false;
            } else {
                if (stillSelected) {
                    m_dialogKind.reset();
                    m_reason.clear();
                    m_tab = note ? Tab::Notes : Tab::Punishments;
                }
                // The reload runs even if the user has moved on, because on success only its last
                // answer lowers m_busy.
                reload(noted);
            }
            Q_EMIT changed();
        });
}

void PlayersPage::reload(const QString &accountId)
{
    // Beside the cycles; failures of these two go unseen. The action stays busy until both
    // are back, so a record just revoked is not offered for revocation again meanwhile.
    auto pending = std::make_shared<int>(2);
    // Both replies share one counter, which falls from 2 to 1 to 0 in whichever order they arrive.
    // Failed replies must count as well, or m_busy would stay raised.
    const auto finished = [this, pending] {
        if (--*pending == 0)
            m_busy = false;
        Q_EMIT changed();
    };
    m_context.api.send(PlayerRequests::page(PlayerRequests::accountPath(accountId), m_context.session.token()), this,
                       [this, accountId, finished](const ApiResult &result) {
                           const std::optional<PlayerDetail> detail =
                               result.ok() ? PlayerDetail::read(result.body) : std::nullopt;
                           if (detail && accountId == m_selectedId)
                               applyDetail(*detail);
                           finished();
                       });
    m_context.api.send(PlayerRequests::page(PlayerRequests::searchPath(searchTerm()), m_context.session.token()), this,
                       [this, finished](const ApiResult &result) {
                           // A failed or unreadable answer leaves the present list standing,
                           // unlike a failed poll, which empties it.
                           std::optional<PlayerList> list = result.ok() ? PlayerList::read(result.body) : std::nullopt;
                           if (list)
                               m_list = std::move(*list);
                           finished();
                       });
}
