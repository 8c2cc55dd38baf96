#pragma once

#include "ServerTerms.h"

#include <QString>

#include <optional>

namespace devserver {

// The part of a server's live state that is stored, so it survives a restart: also an
// action that was accepted and has not yet begun.
struct PowerRecord
{
    Lifecycle lifecycle = Lifecycle::Stopped;
    bool provisioned = true;
    QString failure;          // empty: none
    std::optional<PowerAction> pendingAction;  // accepted, not begun: being delivered or queued
    bool queued = false;      // the pending action, a start, waits for capacity
    qint64 queueTicket = 0;   // while queued: the lowest waited longest
    bool restartAfterStop = false;             // the stop under way belongs to a restart

    bool operator==(const PowerRecord &) const = default;
};

// One row of the game-server registry: what the panel knows about a server.
struct GameServerConfig
{
    QString id;               // a slug, e.g. "thornvale-live"
    QString name;
    QString kind;             // "auth", "lobby", "survival" or "custom"
    QString host;
    int port = 25565;
    bool mainServer = false;  // the network's summary state follows this one
    StatusSource statusSource = StatusSource::Agent;
    bool agentSilent = false; // its agent sends no heartbeats, so nothing about it is known
    QString minecraftVersion; // empty: none known
    QString fabricVersion;
    QString bridgeVersion;
    int maxPlayers = 0;
    Telemetry telemetry = Telemetry::None;
    std::optional<qint64> ramLimitBytes;   // with Telemetry::MemoryLimit
    std::optional<int> heapMaxMb;          // with Telemetry::JavaHeap
    std::optional<qint64> diskBytes;
    bool diskAsText = false;  // its agent reports disk use as a text of digits
    std::optional<int> nameSampleLimit;    // the status names at most this many players
    int demoPlayers = 0;      // players online when the simulation begins with it running
    PowerRecord power;        // as stored when loaded; the live one is SimulatedServer::power()
};

} // namespace devserver
