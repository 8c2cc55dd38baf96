#pragma once

#include "CaseFilter.h"
#include "CaseQueue.h"
#include "TicketRecord.h"

#include <QObject>

// The Ticket page's state and rules: the ticket queue with its search and status filter,
// the selected ticket with its status, priority and claim, and the answer composer.
class TicketQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxAttachmentBytes = 1024 * 1024;
    static const QStringList Statuses;
    static const QStringList Priorities;

    struct Attachment
    {
        QString filename;
        QString dataUrl;
    };

    explicit TicketQueue(const ViewContext &context, QObject *parent = nullptr);

    QString errorText() const { return m_queue.core().errorText(); }
    bool isActing() const { return m_queue.core().isActing(); }
    const QList<TicketRecord> &tickets() const { return m_queue.items(); }
    bool hasLoaded() const { return m_queue.core().hasLoaded(); }

    // The list column.
    CaseFilter filter() const { return m_filter; }
    void setSearch(const QString &text);
    void setStatusFilter(const QString &status);
    QList<CaseEntry> entries() const;
    // "No tickets yet" belongs to an empty queue, not to one the filters hide.
    bool isEmpty() const { return tickets().isEmpty(); }

    // The detail column: nothing while the selected id names no listed ticket.
    QString selectedId() const { return m_selectedId; }
    const TicketRecord *selected() const { return m_queue.find(m_selectedId); }
    void select(const QString &id);
    QString infoLine() const;
    QString assignedText() const;
    static QString messageHeading(const TicketMessage &message);

    void setStatus(const QString &status);
    void setPriority(const QString &priority);
    // Assigns the ticket to the signed-in staff member.
    void claim();
    // Asks where to save the selected ticket's attachment of that message.
    void saveAttachment(int messageIndex);

    // The composer, offered for a shown ticket that is not closed.
    bool showsComposer() const;
    QString composerText() const { return m_text; }
    bool isInternal() const { return m_internal; }
    const std::optional<Attachment> &attachment() const { return m_attachment; }
    bool canSubmit() const;
    void setComposerText(const QString &text);
    void setInternal(bool internal);
    void chooseAttachment();
    void attachFile(const QString &path);
    void removeAttachment();
    void submit();

Q_SIGNALS:
    void changed();

private:
    void act(const QString &action, QJsonObject fields, std::function<void(bool ok)> done = {});
    void clearComposer();

    ViewContext m_context;
    CaseQueue<TicketRecord> m_queue;
    CaseFilter m_filter;
    QString m_selectedId;
    QString m_text;
    bool m_internal = false;
    std::optional<Attachment> m_attachment;
};
