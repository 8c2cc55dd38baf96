#pragma once

#include <QString>

#include <optional>

namespace devserver {

// What the panel says the server process is doing.
enum class Lifecycle { Creating, Starting, Running, Stopping, Stopped, Failed };

// What the status source last said: online needs a running server with a fresh heartbeat.
enum class ServerState { Online, Offline, Unavailable };

// Where the status comes from: the node's agent, or a status ping of the Minecraft server
// itself (which gives no figures, no console and no power).
enum class StatusSource { Agent, Minecraft };

// How a server's agent reports memory: against a container limit, or only the Java heap.
enum class Telemetry { MemoryLimit, JavaHeap, None };

// What the panel asks of a server.
enum class PowerAction { Start, Stop, Restart, Create };

// The spellings used in the database and in JSON.
QString lifecycleName(Lifecycle lifecycle);
std::optional<Lifecycle> parseLifecycle(const QString &name);
QString stateName(ServerState state);
QString statusSourceName(StatusSource source);
std::optional<StatusSource> parseStatusSource(const QString &name);
std::optional<Telemetry> parseTelemetry(const QString &name);
QString powerActionName(PowerAction action);
std::optional<PowerAction> parsePowerAction(const QString &name);

} // namespace devserver
