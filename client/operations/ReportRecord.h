#pragma once

#include <QJsonValue>
#include <QStringList>

#include <optional>

// A player report as the queue lists it.
struct ReportRecord
{
    QString id;
    QString target;
    QString category;
    QString status;
    QString priority;
    QString created;       // shown as received
    QString reporter;
    QString description;
    QString evidence;      // a data URL or another picture source; empty when none
    QString assigned;
    QStringList notes;
    QString result;
    QStringList audit;

    bool operator==(const ReportRecord &) const = default;

    static std::optional<ReportRecord> read(const QJsonValue &value);
};
