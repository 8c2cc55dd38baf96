/*
 * Decides from a State snapshot whether the selected draft can be published or tested. The text
 * functions check their conditions in a fixed order and return the message of the first that
 * fails, or an empty string, so the user sees one thing to put right at a time. They read the
 * draft from state.selected after savedAsIs() has shown that it is there.
 */
#include "ReleaseReadiness.h"

namespace {

bool blank(const QJsonObject &form, QLatin1String name)
{
    return ReleaseField::text(form, name).trimmed().isEmpty();
}

// Counts UTF-16 units with surrounding spaces included, while blank() trims first. With a limit of
// 153, a title of 153 passes and one of 154 does not.
bool longer(const QJsonObject &form, QLatin1String name, int limit)
{
    return ReleaseField::text(form, name).size() > limit;
}

// Must be checked before state.selected is dereferenced: it is false when no draft is selected.
bool savedAsIs(const ReleaseReadiness::State &state)
{
    return state.selected && !state.changed;
}

} // namespace

bool ReleaseReadiness::publicationReady(const State &state)
{
    using namespace ReleaseField;
    return state.queueEnabled && !state.loading && !state.busy && savedAsIs(state) && !state.selected->testPublished
           && state.selected->nightlyState.isEmpty() && blank(state.form, ClientNotes) && blank(state.form, ServerNotes)
           && !blank(state.form, NewsTitle) && !blank(state.form, NewsBody) && !blank(state.form, Notification);
}

QString ReleaseReadiness::testText(const State &state)
{
    using namespace ReleaseField;
    if (state.loading)
        return tr("Loading…");
    if (state.busy)
        return tr("Request in progress…");
    if (!state.testEnabled)
        return tr("Local test disabled by API (check test mode and news permission).");
    if (!savedAsIs(state))
        return tr("Save the draft first.");
    if (state.selected->testPublished)
        return tr("Already published.");
    // value() yields Undefined for an absent key and isNull() is then false, so ScheduledAt has to
    // be present as a JSON null.
    if (text(state.form, Mode) != QLatin1String("manual") || !state.form.value(ScheduledAt).isNull())
        return tr("Select Manual release and save.");
    if (!blank(state.form, ClientNotes))
        return tr("Clear Client changes and save.");
    if (!blank(state.form, ServerNotes))
        return tr("Clear Server changes and save.");
    if (blank(state.form, NewsTitle) || longer(state.form, NewsTitle, TestTitleLimit))
        return tr("Enter News title (1–153 characters).");
    if (blank(state.form, NewsBody))
        return tr("Enter News article.");
    if (blank(state.form, Notification))
        return tr("Enter Notification.");
    return QString();
}

QString ReleaseReadiness::nightlyText(const State &state)
{
    using namespace ReleaseField;
    if (state.loading || state.busy)
        return tr("Request in progress…");
    if (!state.nightlyEnabled)
        return tr("Local nightly test disabled.");
    if (!savedAsIs(state))
        return tr("Save the draft first.");
    // Other non-empty states, unlike in publicationReady(), do not stop the check here.
    const QString nightly = state.selected->nightlyState;
    if (state.selected->testPublished || nightly == QLatin1String("failed") || nightly == QLatin1String("succeeded"))
        return tr("Test finished. Create a new draft.");
    if (text(state.form, Mode) != QLatin1String("nightly-restart"))
        return tr("Select At nightly restart and save.");
    if (blank(state.form, NewsTitle) || longer(state.form, NewsTitle, TestTitleLimit) || blank(state.form, NewsBody)
        || longer(state.form, NewsBody, NightlyArticleLimit) || blank(state.form, Notification)
        || longer(state.form, Notification, NightlyNotificationLimit))
        return tr("Enter News title, article and notification (max 293).");
    return QString();
}
