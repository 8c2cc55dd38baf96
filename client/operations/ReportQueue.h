#pragma once

#include "CaseFilter.h"
#include "CaseQueue.h"
#include "ReportRecord.h"

#include <QObject>

class EvidencePicture;

// The Reports page's state and rules: the report queue with its counts, search and status
// filter, and the selected report with its priority, claim, internal notes and the public
// outcome that closes or reopens it.
class ReportQueue : public QObject
{
    Q_OBJECT
public:
    static const QStringList Statuses;

    explicit ReportQueue(const ViewContext &context, QObject *parent = nullptr);

    QString errorText() const { return m_queue.core().errorText(); }
    const QList<ReportRecord> &reports() const { return m_queue.items(); }
    // Reports per status, in status order, over the whole list whatever the filters.
    QList<int> statusCounts() const;

    CaseFilter filter() const { return m_filter; }
    void setSearch(const QString &text);
    void setStatusFilter(const QString &status);
    QList<CaseEntry> entries() const;

    QString selectedId() const { return m_selectedId; }
    const ReportRecord *selected() const { return m_queue.find(m_selectedId); }
    // Empties the note and takes the outcome from the report's result.
    void select(const QString &id);
    QString heading() const;
    QString infoLine() const;
    QString reporterLine() const;
    QString assignedText() const;
    // The selected report's evidence picture; its source is empty when there is none.
    const EvidencePicture &evidence() const { return *m_evidence; }

    void setPriority(const QString &priority);
    void claim();

    QString noteText() const { return m_note; }
    void setNoteText(const QString &text);
    bool canAddNote() const;
    void addNote();

    QString outcomeText() const { return m_outcome; }
    void setOutcomeText(const QString &text);
    // Resolve and Dismiss need an outcome; Reopen is always offered.
    bool canClose() const;
    void resolve();
    void dismiss();
    void reopen();

Q_SIGNALS:
    void changed();

private:
    void act(const QString &action, QJsonObject fields, std::function<void(bool ok)> done = {});
    void close(const QString &status);
    void update();

    ViewContext m_context;
    CaseQueue<ReportRecord> m_queue;
    EvidencePicture *m_evidence;
    CaseFilter m_filter;
    QString m_selectedId;
    QString m_note;
    QString m_outcome;
};
