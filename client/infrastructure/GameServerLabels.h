#pragma once

#include <QJsonObject>
#include <QLocale>
#include <QString>

// The texts every infrastructure screen shows about a game server record.
namespace GameServerLabels {

struct Badge
{
    QString text;
    bool online = false; // the green style; every other state is neutral
};

QString kindLabel(const QString &kind);
QString stateLabel(const QString &state);
QString lifecycleLabel(const QString &lifecycle);

Badge statusBadge(const QJsonObject &record);
// The record's role, with the names of two special servers.
QString kindText(const QJsonObject &record);
QString playerCount(const QJsonObject &record);
QString heartbeat(const QJsonObject &record, const QLocale &locale);
// The kind text followed by the version when there is one.
QString versionLine(const QJsonObject &record);

} // namespace GameServerLabels
