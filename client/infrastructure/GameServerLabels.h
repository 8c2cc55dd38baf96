#pragma once

#include "GameServerRecord.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

// The texts every infrastructure screen shows about a game server record.
class GameServerLabels
{
    Q_DECLARE_TR_FUNCTIONS(GameServerLabels)
public:
    struct Badge
    {
        QString text;
        bool online = false; // the green style; every other state is neutral
        bool operator==(const Badge &) const = default;
    };

    static QString kindLabel(const QString &kind);
    static QString stateLabel(const QString &state);
    static QString lifecycleLabel(const QString &lifecycle);

    static Badge statusBadge(const GameServerListing &record);
    // The record's role, with the names of two special servers.
    static QString kindText(const GameServerListing &record);
    static QString playerCount(const GameServerListing &record);
    static QString heartbeat(const GameServerListing &record, const QLocale &locale);
    // The kind text followed by the version when there is one.
    static QString versionLine(const GameServerListing &record);
    // "host:port".
    static QString address(const GameServerListing &record);
};
