/*
 * Holds what the ticket page shows and turns its actions into requests. Tickets live in the case
 * queue; the filter, the selected id and the answer draft live here, and the lists and texts for
 * display are worked out from them on demand. The setters store a value and emit changed, and the
 * queue's own changes are passed on through the same signal, so a view needs to listen to just
 * one. Actions on a ticket go through act, which adds the selected ticket's id. Selecting a ticket
 * discards the draft, which ties the draft to one ticket.
 */
#include "TicketQueue.h"

#include "DataUrl.h"
#include "FileChooser.h"
#include "StaffSession.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>

// These texts are both shown and sent as they stand. claim and showsComposer spell out "IN
// PROGRESS" and "CLOSED" themselves, so a changed wording has to be changed there as well.
const QStringList TicketQueue::Statuses{QStringLiteral("OPEN"), QStringLiteral("IN PROGRESS"),
                                        QStringLiteral("WAITING FOR PLAYER"), QStringLiteral("WAITING FOR SUPPORT"),
                                        QStringLiteral("RESOLVED"), QStringLiteral("CLOSED")};
const QStringList TicketQueue::Priorities{QStringLiteral("LOW"), QStringLiteral("NORMAL"), QStringLiteral("HIGH"),
                                          QStringLiteral("URGENT")};

namespace {

// Must agree with the file patterns in chooseAttachment; a type missing here is refused even if
// the chooser offers it.
const QStringList AttachmentTypes{QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                  QStringLiteral("image/webp")};

// A name as received may carry a folder part, in either convention.
QString withoutFolder(const QString &name)
{
    // Takes the last part after each kind of separator: "a/b\c.png" becomes "b\c.png" and then
    // "c.png". A name without separators stays as it is.
    return name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
}

} // namespace

TicketQueue::TicketQueue(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_queue(context, QStringLiteral("/cases/tickets"), this)
{
    connect(&m_queue.core(), &CaseQueueCore::changed, this, &TicketQueue::changed);
}

void TicketQueue::setSearch(const QString &text)
{
    // No request is sent for a filter change; entries applies the filter the next time it is
    // called.
    m_filter.search = text;
    Q_EMIT changed();
}

void TicketQueue::setStatusFilter(const QString &status)
{
    m_filter.status = status;
    Q_EMIT changed();
}

// The search covers id, subject and player, not the message texts. A ticket T-7 from player p1
// that is OPEN and HIGH gives "T-7 · p1", its subject and "OPEN · HIGH".
QList<CaseEntry> TicketQueue::entries() const
{
    QList<CaseEntry> result;
    for (const TicketRecord &ticket : tickets()) {
        if (m_filter.passes(ticket.status, {ticket.id, ticket.subject, ticket.player}))
            result.append({ticket.id, ticket.id + QStringLiteral(" · ") + ticket.player, ticket.subject,
                           ticket.status + QStringLiteral(" · ") + ticket.priority});
    }
    return result;
}

void TicketQueue::select(const QString &id)
{
    m_selectedId = id;
    // Cleared before the signal, so listeners never see the old draft beside the new ticket.
    // Selecting the same ticket again clears it too.
    clearComposer();
    Q_EMIT changed();
}

QString TicketQueue::infoLine() const
{
    const TicketRecord *ticket = selected();
    if (!ticket)
        return QString();
    QString line = ticket->id + QStringLiteral(" · ") + ticket->status;
    if (!ticket->punishment.isEmpty())
        line += QStringLiteral(" · ") + ticket->punishment;
    return line;
}

QString TicketQueue::assignedText() const
{
    const TicketRecord *ticket = selected();
    const QString assigned = ticket ? ticket->assigned : QString();
    return tr("Assigned: ") + (assigned.isEmpty() ? tr("Nobody") : assigned);
}

QString TicketQueue::messageHeading(const TicketMessage &message)
{
    QString heading = message.author + QStringLiteral(" · ") + message.at;
    if (message.internal)
        heading += tr(" · INTERNAL");
    return heading;
}

// Without a selected ticket nothing is sent and done is not called. The id and action are inserted
// last, so they replace fields of the same name from the caller.
void TicketQueue::act(const QString &action, QJsonObject fields, std::function<void(bool ok)> done)
{
    const TicketRecord *ticket = selected();
    if (!ticket)
        return;
    fields.insert(QStringLiteral("id"), ticket->id);
    fields.insert(QStringLiteral("action"), action);
    m_queue.core().act(fields, std::move(done));
}

void TicketQueue::setStatus(const QString &status)
{
    act(QStringLiteral("status"), {{QStringLiteral("status"), status}});
}

void TicketQueue::setPriority(const QString &priority)
{
    act(QStringLiteral("priority"), {{QStringLiteral("priority"), priority}});
}

// Assignee and status travel in one action, so claiming also moves the ticket to "IN PROGRESS"
// whatever its status was.
void TicketQueue::claim()
{
    const auto &user = m_context.session.user();
    act(QStringLiteral("claim"), {{QStringLiteral("assigned"), user ? user->username() : QString()},
                                  {QStringLiteral("status"), QStringLiteral("IN PROGRESS")}});
}

void TicketQueue::saveAttachment(int messageIndex)
{
    const TicketRecord *ticket = selected();
    // The index comes from a button made for an earlier state of the list, so it is checked
    // against the messages as they are now.
    if (!ticket || messageIndex < 0 || messageIndex >= ticket->messages.size())
        return;
    const TicketMessage &message = ticket->messages.at(messageIndex);
    if (!message.attachment)
        return;
    // The content as it was when asked: the list may change while the chooser is open.
    const QString content = *message.attachment;
    m_context.files.saveFile({tr("Save attachment"), QString(), withoutFolder(message.filename)}, this,
                             [this, content](const QString &path) {
        // An empty path means that no file was chosen, which is not an error.
        if (path.isEmpty())
            return;
        // QSaveFile replaces the target only on commit. If decoding or writing fails first, a file
        // already at that path keeps its content, and each kind of failure ends in the same
        // message.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !DataUrl::write(content, file) || !file.commit())
            m_queue.core().showError(tr("The attachment could not be saved."));
    });
}

bool TicketQueue::showsComposer() const
{
    const TicketRecord *ticket = selected();
    return ticket && ticket->status != QLatin1String("CLOSED");
}

// Text of blanks alone does not count, and an attachment does not make up for missing text. The
// trimming is for this test; submit sends the text as typed.
bool TicketQueue::canSubmit() const
{
    return showsComposer() && !m_text.trimmed().isEmpty();
}

void TicketQueue::setComposerText(const QString &text)
{
    m_text = text;
    Q_EMIT changed();
}

void TicketQueue::setInternal(bool internal)
{
    m_internal = internal;
    Q_EMIT changed();
}

void TicketQueue::chooseAttachment()
{
    m_context.files.openFile({tr("Attach image"), tr("Images (*.png *.jpg *.jpeg *.webp)"), QString()}, this,
                             [this](const QString &path) {
        if (!path.isEmpty())
            attachFile(path);
    });
}

// Checks the size before reading, then the type, then the size actually read. A file of 1048576
// bytes passes and one of 1048577 is refused. Each early return leaves an attachment chosen before
// in place.
void TicketQueue::attachFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.size() > MaxAttachmentBytes) {
        m_queue.core().showError(tr("Maximum 1 MB"));
        return;
    }
    // The database looks at the content as well as the name, so the chooser's patterns are not the
    // only check.
    const QString type = QMimeDatabase().mimeTypeForFile(info).name();
    if (!AttachmentTypes.contains(type)) {
        m_queue.core().showError(tr("Only PNG, JPEG or WebP images can be attached."));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte past the limit is enough to tell a file that grew since it was chosen.
    const QByteArray content = file.read(MaxAttachmentBytes + 1);
    if (content.size() > MaxAttachmentBytes) {
        m_queue.core().showError(tr("Maximum 1 MB"));
        return;
    }
    // A failed read can return part of the file, so the error is checked before the content is
    // taken as a whole image.
    if (file.error() != QFileDevice::NoError)
        return;
    m_attachment = Attachment{info.fileName(), DataUrl::encode(type, content)};
    Q_EMIT changed();
}

void TicketQueue::removeAttachment()
{
    m_attachment.reset();
    Q_EMIT changed();
}

// Checks canSubmit itself and so does not rely on the button being disabled. The draft is cleared
// only after a success; a failed reply leaves text, note mark and attachment ready for another
// try.
void TicketQueue::submit()
{
    if (!canSubmit())
        return;
    QJsonObject fields{{QStringLiteral("text"), m_text}, {QStringLiteral("internal"), m_internal}};
    if (m_attachment) {
        fields.insert(QStringLiteral("filename"), m_attachment->filename);
        fields.insert(QStringLiteral("attachment"), m_attachment->dataUrl);
    }
    act(QStringLiteral("reply"), fields, [this](bool ok) {
        if (ok)
            clearComposer();
    });
}

// Emits no signal itself; select emits changed once after all its own changes are made.
void TicketQueue::clearComposer()
{
    m_text.clear();
    m_internal = false;
    m_attachment.reset();
}
