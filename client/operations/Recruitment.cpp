/*
 * Holds the state behind a recruitment view with two tabs, positions and applications. Data comes
 * in through a WorkflowSync, whose reader replaces m_data, and changes go out through act(). The
 * selection is kept as an id and looked up in m_data when needed, so it follows refreshed data. A
 * position is edited as a separate copy in m_editor, which reaches the shared data by way of
 * savePosition() and the server. Most setters emit changed(), after which a view reads the state
 * again.
 */
#include "Recruitment.h"

#include "WorkflowSync.h"

Recruitment::Recruitment(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    // Returning false reports a body that could not be read, and m_data then keeps its earlier
    // contents.
    m_sync = new WorkflowSync(context, QStringLiteral("/workflow/recruitment"), [this](const QJsonValue &body) {
        std::optional<RecruitmentData> data = RecruitmentData::read(body);
        if (!data)
            return false;
        m_data = std::move(*data);
        return true;
    }, this);
    connect(m_sync, &WorkflowSync::changed, this, &Recruitment::changed);
}

QString Recruitment::errorText() const
{
    return m_sync->errorText();
}

// Ids belong to one tab's list, so the selection cannot carry over. An open editor is dropped
// along with its unsaved changes.
void Recruitment::setTab(Tab tab)
{
    m_tab = tab;
    m_selectedId.clear();
    m_editor.reset();
    Q_EMIT changed();
}

QString Recruitment::applicationsTabText() const
{
    return tr("Applications") + QStringLiteral(" (") + QString::number(m_data.applications.size()) + QLatin1Char(')');
}

QList<Recruitment::Entry> Recruitment::entries() const
{
    QList<Entry> entries;
    if (m_tab == Tab::Positions) {
        for (const RecruitmentPosition &position : m_data.positions)
            entries.append({position.id, position.title, position.open ? tr("OPEN") : tr("CLOSED")});
    } else {
        for (const RecruitmentApplication &application : m_data.applications)
            entries.append({application.id, application.title, application.player + QStringLiteral(" · ") + application.status});
    }
    return entries;
}

// Drafts belong to the application they were written for; clearing them keeps a note or message
// from going to the next one chosen. Choosing the same entry again clears them too.
void Recruitment::choose(const QString &id)
{
    m_selectedId = id;
    if (m_tab == Tab::Positions) {
        m_editor.reset();
    } else {
        m_noteText.clear();
        m_messageText.clear();
    }
    Q_EMIT changed();
}

// Returns a copy, or nothing when the id has left the list. The test for an empty id keeps
// "nothing selected" from matching an entry that has an empty id itself.
std::optional<RecruitmentPosition> Recruitment::selectedPosition() const
{
    if (m_tab != Tab::Positions)
        return std::nullopt;
    for (const RecruitmentPosition &position : m_data.positions) {
        if (!m_selectedId.isEmpty() && position.id == m_selectedId)
            return position;
    }
    return std::nullopt;
}

std::optional<RecruitmentApplication> Recruitment::selectedApplication() const
{
    if (m_tab != Tab::Applications)
        return std::nullopt;
    for (const RecruitmentApplication &application : m_data.applications) {
        if (!m_selectedId.isEmpty() && application.id == m_selectedId)
            return application;
    }
    return std::nullopt;
}

QString Recruitment::detailPlaceholder() const
{
    return m_tab == Tab::Positions ? tr("Select a position.") : tr("Select an application.");
}

// A required question labelled "Age" of kind "text" gives "Age · text *".
QString Recruitment::questionLine(const PositionQuestion &question)
{
    return question.label + QStringLiteral(" · ") + question.kind + (question.required ? QStringLiteral(" *") : QString());
}

void Recruitment::newPosition()
{
    m_tab = Tab::Positions;
    m_editor = RecruitmentPosition::fresh();
    Q_EMIT changed();
}

// The editor gets its own copy, so a refresh of m_data does not overwrite what is being typed.
// With no position selected this closes the editor.
void Recruitment::editSelected()
{
    m_editor = selectedPosition();
    Q_EMIT changed();
}

// Ignored while no editor is open, so a late update from a form cannot bring a cancelled edit
// back.
void Recruitment::edit(const RecruitmentPosition &position)
{
    if (!m_editor)
        return;
    m_editor = position;
    Q_EMIT changed();
}

void Recruitment::addQuestion()
{
    if (!m_editor)
        return;
    m_editor->questions.append(PositionQuestion::fresh());
    Q_EMIT changed();
}

// With three questions, indexes 0 to 2 are accepted; others leave the list as it is.
void Recruitment::removeQuestion(int index)
{
    if (!m_editor || index < 0 || index >= m_editor->questions.size())
        return;
    m_editor->questions.removeAt(index);
    Q_EMIT changed();
}

void Recruitment::cancelEditor()
{
    m_editor.reset();
    Q_EMIT changed();
}

// A position without questions can be saved, since none_of() is true for an empty list.
bool Recruitment::canSavePosition() const
{
    if (!m_editor || m_editor->title.trimmed().isEmpty())
        return false;
    return std::none_of(m_editor->questions.cbegin(), m_editor->questions.cend(),
                        [](const PositionQuestion &question) { return question.blocksSave(); });
}

void Recruitment::savePosition()
{
    if (!canSavePosition())
        return;
    // Kept for the callback, because the editor may be closed or hold another position by the time
    // the answer arrives. On failure the editor stays open with its contents.
    const QString id = m_editor->id;
    act(QStringLiteral("position"), {{QStringLiteral("position"), m_editor->toJson()}}, [this, id](bool done) {
        // A later edit of another position is not closed by this answer.
        if (!done || !m_editor || m_editor->id != id)
            return;
        m_selectedId = id;
        m_editor.reset();
    });
}

void Recruitment::setStatus(const QString &status)
{
    if (const auto application = selectedApplication())
        act(QStringLiteral("status"), {{QStringLiteral("id"), application->id}, {QStringLiteral("status"), status}});
}

void Recruitment::setRating(int rating)
{
    if (const auto application = selectedApplication())
        act(QStringLiteral("rating"), {{QStringLiteral("id"), application->id}, {QStringLiteral("rating"), rating}});
}

void Recruitment::setNoteText(const QString &text)
{
    m_noteText = text;
    Q_EMIT changed();
}

void Recruitment::setMessageText(const QString &text)
{
    m_messageText = text;
    Q_EMIT changed();
}

// The draft is cleared after a successful answer, so a failed request loses no text. The id check
// matters when another application was chosen meanwhile: the draft then belongs to that one and
// must stay.
void Recruitment::addNote()
{
    const auto application = selectedApplication();
    if (!application || !canAddNote())
        return;
    const QString id = application->id;
    act(QStringLiteral("note"), {{QStringLiteral("id"), id}, {QStringLiteral("text"), m_noteText.trimmed()}},
        [this, id](bool done) {
            if (done && m_selectedId == id)
                m_noteText.clear();
        });
}

void Recruitment::sendMessage()
{
    const auto application = selectedApplication();
    if (!application || !canSendMessage())
        return;
    const QString id = application->id;
    act(QStringLiteral("message"), {{QStringLiteral("id"), id}, {QStringLiteral("text"), m_messageText.trimmed()}},
        [this, id](bool done) {
            if (done && m_selectedId == id)
                m_messageText.clear();
        });
}

// Judges an answer by truthiness, as JavaScript does: false, null, 0 and "" mean failure, while an
// array or object means success even when empty. No answer at all is a failure.
bool Recruitment::isDone(const std::optional<QJsonValue> &answer)
{
    if (!answer)
        return false;
    switch (answer->type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Bool:
        return answer->toBool();
    case QJsonValue::Double:
        return answer->toDouble() != 0;
    case QJsonValue::String:
        return !answer->toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    }
    return false;
}

// The action name is inserted last, so it replaces any field called "action". Without a callback
// the answer is ignored here. With one, changed() follows it, so callbacks can alter state without
// emitting the signal themselves.
void Recruitment::act(const QString &action, const QJsonObject &fields, std::function<void(bool done)> then)
{
    QJsonObject body = fields;
    body.insert(QStringLiteral("action"), action);
    m_sync->act(body, [this, then](std::optional<QJsonValue> answer) {
        if (!then)
            return;
        then(isDone(answer));
        Q_EMIT changed();
    });
}
