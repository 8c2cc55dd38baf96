/*
 * Holds the state behind a report page and turns user actions into calls on the case queue. Fresh
 * queue data and selections both pass through update(), which points the evidence picture at the
 * selected report and then emits changed(), so listeners re-read everything through the getters.
 * The selection is kept as an id and looked up on each use, so getters must cope with a null
 * report. Edits to a report leave through act(), while filters and typed drafts stay local.
 */
#include "ReportQueue.h"

#include "EvidencePicture.h"
#include "StaffSession.h"

// The order is a contract: statusCounts() returns its numbers by position in this list.
const QStringList ReportQueue::Statuses{QStringLiteral("OPEN"), QStringLiteral("INVESTIGATING"),
                                        QStringLiteral("RESOLVED"), QStringLiteral("DISMISSED")};

ReportQueue::ReportQueue(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_queue(context, QStringLiteral("/cases/reports"), this),
      m_evidence(new EvidencePicture(context, this))
{
    connect(&m_queue.core(), &CaseQueueCore::changed, this, &ReportQueue::update);
    // Forwarded straight to the signal rather than through update(), which would call show() again
    // in response to the picture's own change.
    connect(m_evidence, &EvidencePicture::changed, this, &ReportQueue::changed);
}

void ReportQueue::update()
{
    // Null when nothing is selected or the id has left the list; the evidence is then cleared. The
    // note and outcome drafts are untouched here, so a queue refresh does not wipe what is being
    // typed.
    const ReportRecord *report = selected();
    m_evidence->show(report ? report->evidence : QString());
    Q_EMIT changed();
}

QList<int> ReportQueue::statusCounts() const
{
    QList<int> counts(Statuses.size(), 0);
    for (const ReportRecord &report : reports()) {
        // A status outside the list gives -1 and is not counted: OPEN, OPEN, DISMISSED and an
        // unknown one yield 2, 0, 0, 1.
        const qsizetype at = Statuses.indexOf(report.status);
        if (at >= 0)
            ++counts[at];
    }
    return counts;
}

void ReportQueue::setSearch(const QString &text)
{
    m_filter.search = text;
    Q_EMIT changed();
}

void ReportQueue::setStatusFilter(const QString &status)
{
    m_filter.status = status;
    Q_EMIT changed();
}

QList<CaseEntry> ReportQueue::entries() const
{
    QList<CaseEntry> result;
    for (const ReportRecord &report : reports()) {
        // The search is offered the id, target and category, not the description or reporter.
        if (m_filter.passes(report.status, {report.id, report.target, report.category}))
            result.append({report.id, report.id, report.target + QStringLiteral(" · ") + report.category,
                           report.status + QStringLiteral(" · ") + report.priority});
    }
    return result;
}

void ReportQueue::select(const QString &id)
{
    // Set before selected() is called, since that looks the report up by this id. An id not in the
    // list leaves the outcome empty.
    m_selectedId = id;
    m_note.clear();
    const ReportRecord *report = selected();
    m_outcome = report ? report->result : QString();
    update();
}

QString ReportQueue::heading() const
{
    const ReportRecord *report = selected();
    return report ? report->target + QStringLiteral(" · ") + report->category : QString();
}

QString ReportQueue::infoLine() const
{
    const ReportRecord *report = selected();
    return report ? report->id + QStringLiteral(" · ") + report->status + QStringLiteral(" · ") + report->created
                  : QString();
}

QString ReportQueue::reporterLine() const
{
    const ReportRecord *report = selected();
    return report ? tr("Reporter: ") + report->reporter : QString();
}

QString ReportQueue::assignedText() const
{
    const ReportRecord *report = selected();
    const QString assigned = report ? report->assigned : QString();
    return tr("Assigned: ") + (assigned.isEmpty() ? tr("Nobody") : assigned);
}

void ReportQueue::act(const QString &action, QJsonObject fields, std::function<void(bool ok)> done)
{
    const ReportRecord *report = selected();
    if (!report)
        return;
    // Inserted after the caller's fields, so these two win over equal keys. Without a selection
    // the method has already returned, and done is not called.
    fields.insert(QStringLiteral("id"), report->id);
    fields.insert(QStringLiteral("action"), action);
    m_queue.core().act(fields, std::move(done));
}

void ReportQueue::setPriority(const QString &priority)
{
    act(QStringLiteral("priority"), {{QStringLiteral("priority"), priority}});
}

void ReportQueue::claim()
{
    const auto &user = m_context.session.user();
    act(QStringLiteral("claim"), {{QStringLiteral("assigned"), user ? user->username() : QString()},
                                  {QStringLiteral("status"), QStringLiteral("INVESTIGATING")}});
}

void ReportQueue::setNoteText(const QString &text)
{
    m_note = text;
    Q_EMIT changed();
}

bool ReportQueue::canAddNote() const
{
    return selected() && !m_note.trimmed().isEmpty();
}

void ReportQueue::addNote()
{
    if (!canAddNote())
        return;
    // The draft is cleared only on success, so a failed attempt keeps the text for another try.
    act(QStringLiteral("note"), {{QStringLiteral("text"), m_note}}, [this](bool ok) {
        if (ok)
            m_note.clear();
    });
}

void ReportQueue::setOutcomeText(const QString &text)
{
    m_outcome = text;
    Q_EMIT changed();
}

bool ReportQueue::canClose() const
{
    return selected() && !m_outcome.trimmed().isEmpty();
}

void ReportQueue::close(const QString &status)
{
    if (!canClose())
        return;
    // The trimmed text is sent both as the result and as the text of the action; the draft itself
    // keeps its spaces.
    const QString outcome = m_outcome.trimmed();
    act(QStringLiteral("status"), {{QStringLiteral("result"), outcome},
                                   {QStringLiteral("status"), status},
                                   {QStringLiteral("text"), outcome}});
}

void ReportQueue::resolve()
{
    close(QStringLiteral("RESOLVED"));
}

void ReportQueue::dismiss()
{
    close(QStringLiteral("DISMISSED"));
}

void ReportQueue::reopen()
{
    // Skips the outcome check that close() makes, and sends an empty result and text with the OPEN
    // status.
    act(QStringLiteral("status"), {{QStringLiteral("status"), QStringLiteral("OPEN")},
                                   {QStringLiteral("result"), QString()},
                                   {QStringLiteral("text"), QString()}});
}
