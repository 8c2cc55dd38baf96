/*
 * Maps five enums to their text and back through one table each. nameOf() and parse() search the
 * same table in opposite directions, so a spelling is written once and the two directions agree.
 * The public functions at the end only tie an enum to its table.
 */
#include "ServerTerms.h"

#include <array>
#include <utility>

namespace devserver {

namespace {

template<typename Enum, std::size_t N>
using Names = std::array<std::pair<Enum, QLatin1StringView>, N>;

// The count is written by hand and has to grow with the entries. Too many entries fail to compile,
// but too few leave a blank pair at the end, and parse() would then turn empty text into the first
// enumerator.
constexpr Names<Lifecycle, 6> LifecycleNames{{
    {Lifecycle::Creating, QLatin1StringView("creating")},
    {Lifecycle::Starting, QLatin1StringView("starting")},
    {Lifecycle::Running, QLatin1StringView("running")},
    {Lifecycle::Stopping, QLatin1StringView("stopping")},
    {Lifecycle::Stopped, QLatin1StringView("stopped")},
    {Lifecycle::Failed, QLatin1StringView("failed")},
}};

constexpr Names<ServerState, 3> StateNames{{
    {ServerState::Online, QLatin1StringView("online")},
    {ServerState::Offline, QLatin1StringView("offline")},
    {ServerState::Unavailable, QLatin1StringView("unavailable")},
}};

constexpr Names<StatusSource, 2> SourceNames{{
    {StatusSource::Agent, QLatin1StringView("agent")},
    {StatusSource::Minecraft, QLatin1StringView("minecraft")},
}};

constexpr Names<Telemetry, 3> TelemetryNames{{
    {Telemetry::MemoryLimit, QLatin1StringView("memory-limit")},
    {Telemetry::JavaHeap, QLatin1StringView("java-heap")},
    {Telemetry::None, QLatin1StringView("none")},
}};

constexpr Names<PowerAction, 4> ActionNames{{
    {PowerAction::Start, QLatin1StringView("start")},
    {PowerAction::Stop, QLatin1StringView("stop")},
    {PowerAction::Restart, QLatin1StringView("restart")},
    {PowerAction::Create, QLatin1StringView("create")},
}};

template<typename Enum, std::size_t N>
QString nameOf(const Names<Enum, N> &names, Enum value)
{
    for (const auto &[candidate, name] : names) {
        if (candidate == value)
            return name;
    }
    // An enumerator without a table entry gives an empty string, not an error.
    return QString();
}

template<typename Enum, std::size_t N>
std::optional<Enum> parse(const Names<Enum, N> &names, const QString &text)
{
    for (const auto &[value, name] : names) {
        // The match is exact and minds case: "running" is found, "Running" is not and gives
        // nothing.
        if (text == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString lifecycleName(Lifecycle lifecycle) { return nameOf(LifecycleNames, lifecycle); }
std::optional<Lifecycle> parseLifecycle(const QString &name) { return parse(LifecycleNames, name); }
// States are only written out here and telemetry kinds only read in, so each has a single
// direction.
QString stateName(ServerState state) { return nameOf(StateNames, state); }
QString statusSourceName(StatusSource source) { return nameOf(SourceNames, source); }
std::optional<StatusSource> parseStatusSource(const QString &name) { return parse(SourceNames, name); }
std::optional<Telemetry> parseTelemetry(const QString &name) { return parse(TelemetryNames, name); }
QString powerActionName(PowerAction action) { return nameOf(ActionNames, action); }
std::optional<PowerAction> parsePowerAction(const QString &name) { return parse(ActionNames, name); }

} // namespace devserver
