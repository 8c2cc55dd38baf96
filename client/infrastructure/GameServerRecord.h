#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One game server as the server list describes it: the fields every infrastructure screen
// labels, and all that the directory keeps.
struct GameServerListing
{
    QString id;
    QString name;
    QString kind;
    QString host;
    std::optional<qint64> port;
    QString state;
    QString statusSource;
    QString lifecycle;
    std::optional<qint64> onlinePlayers;
    std::optional<qint64> maxPlayers;
    std::optional<QString> minecraftVersion; // absent or null: none reported
    std::optional<QDateTime> lastHeartbeat;

    // Null when the value is no object.
    static std::optional<GameServerListing> read(const QJsonValue &value);

    bool isMinecraftStatus() const { return statusSource == QLatin1String("minecraft"); }
    bool isOnline() const { return state == QLatin1String("online"); }
    bool operator==(const GameServerListing &) const = default;
};

// One game server as the detail call describes it, read once from its JSON.
struct GameServerRecord : GameServerListing
{
    struct PlayerEvent
    {
        std::optional<QDateTime> time;
        QString playerName;
        bool joined = false;
        bool operator==(const PlayerEvent &) const = default;
    };

    bool provisioned = false;
    std::optional<QString> pendingAction;
    QString failure;
    QStringList playerNames;
    QString fabricVersion;
    QString bridgeVersion;
    std::optional<double> cpuPercent;
    bool reportsMemoryLimit = false; // `ramBytes` present: memory against a limit, else the Java heap
    std::optional<double> ramBytes;
    std::optional<double> ramLimitBytes;
    std::optional<double> downloadBps;
    std::optional<double> uploadBps;
    std::optional<double> heapUsedMb;
    std::optional<double> heapMaxMb;
    std::optional<double> uptimeSeconds;
    std::optional<double> diskBytes;
    QStringList logs;
    QList<PlayerEvent> events;
    bool canManage = false;
    bool canAccessFiles = false;
    bool canReadLogs = false;
    bool fullConsole = false;

    // Null when the value is no object.
    static std::optional<GameServerRecord> read(const QJsonValue &value);

    bool operator==(const GameServerRecord &) const = default;
};

// The network's summary status, as the frame polls it for the dashboard.
struct GameServerStatus
{
    QString state = QStringLiteral("unavailable");
    std::optional<QString> minecraftVersion;
    std::optional<qint64> onlinePlayers;
    std::optional<qint64> maxPlayers;

    static GameServerStatus read(const QJsonValue &value);
    bool isOnline() const { return state == QLatin1String("online"); }
    bool operator==(const GameServerStatus &) const = default;
};
