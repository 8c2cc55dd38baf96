#pragma once

#include "CaseStore.h"

namespace devserver {

// The player reports with their internal notes.
class ReportStore : public CaseStore<Report>
{
public:
    explicit ReportStore(Database &database);

    void addNote(qint64 id, const ReportNote &note, const AuditEntry &audit);
    void setOutcome(qint64 id, const QString &status, const QString &result, const AuditEntry &audit);
    // A player files a report against another; its id.
    qint64 file(const Report &report);

private:
    Report readCase(const QSqlQuery &row) const override;
    void addEntry(Report &report, const QSqlQuery &row) const override;
};

} // namespace devserver
