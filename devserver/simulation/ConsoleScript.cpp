/*
 * Builds the console text for each stage of a simulated server's life: boot, spawn progress, stop,
 * crash, players coming and going, and idle chatter. The functions keep no state; the caller
 * passes the time and, where lines vary, a random generator by reference. Prefixed lines all end
 * up in line(), mostly by way of info(), while stack lines and the launcher's first line are
 * returned bare. Since the generator is advanced in place, adding, dropping or reordering a draw
 * changes whatever its other users get afterwards.
 */
#include "ConsoleScript.h"

#include <QRandomGenerator>

namespace devserver::ConsoleScript {

namespace {

const QLatin1StringView ServerThread("Server thread");
const QLatin1StringView Info("INFO");
const QLatin1StringView Warn("WARN");
const QLatin1StringView Error("ERROR");

// Taking the array by reference lets N be deduced from it, so a list can grow without a count to
// update. bounded(N) gives 0 to N-1, which keeps the index inside the array.
template<std::size_t N>
QString pick(const char *const (&choices)[N], QRandomGenerator &random)
{
    return QString::fromUtf8(choices[random.bounded(int(N))]);
}

QString info(const QDateTime &time, const QString &message)
{
    return line(time, ServerThread, Info, message);
}

} // namespace

QString line(const QDateTime &time, QLatin1StringView thread, QLatin1StringView level, const QString &message)
{
    // All four values go into one arg() call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%1" that happens to stand in a player's name or message. A time
    // of 14:05:09 at UTC+2 prints as "[12:05:09] [Server thread/INFO]: ...".
    return QStringLiteral("[%1] [%2/%3]: %4").arg(time.toUTC().toString(QStringLiteral("HH:mm:ss")), thread, level, message);
}

QString serverLine(const QDateTime &time, const QString &message)
{
    return info(time, message);
}

QStringList boot(const GameServerConfig &config, const QDateTime &time)
{
    QStringList lines{QStringLiteral("Loading libraries, please wait...")};
    // Without a Fabric version the loader line is left out, since it would end in a blank; the
    // lines from the server thread follow either way.
    if (!config.fabricVersion.isEmpty()) {
        lines.append(line(time, QLatin1StringView("main"), Info,
                          QStringLiteral("Loading Minecraft %1 with Fabric Loader %2")
                              .arg(config.minecraftVersion, config.fabricVersion)));
    }
    lines.append({
        info(time, QStringLiteral("Starting minecraft server version %1").arg(config.minecraftVersion)),
        info(time, QStringLiteral("Loading properties")),
        info(time, QStringLiteral("Default game type: SURVIVAL")),
        info(time, QStringLiteral("Generating keypair")),
        info(time, QStringLiteral("Starting Minecraft server on *:%1").arg(config.port)),
        info(time, QStringLiteral("Preparing level \"world\"")),
    });
    return lines;
}

QString spawnProgress(int percent, const QDateTime &time)
{
    // The last "%" has no digit after it, so arg() leaves it as a literal percent sign: 40 gives
    // "Preparing spawn area: 40%".
    return line(time, QLatin1StringView("Worker-Main-2"), Info, QStringLiteral("Preparing spawn area: %1%").arg(percent));
}

QString done(qint64 startupMs, const QDateTime &time)
{
    // Dividing as double keeps the milliseconds, and the fixed three decimals keep trailing zeros:
    // 12340 gives "12.340s".
    return info(time, QStringLiteral("Done (%1s)! For help, type \"help\"").arg(double(startupMs) / 1000, 0, 'f', 3));
}

QStringList stop(const QDateTime &time)
{
    return {
        info(time, QStringLiteral("Stopping the server")),
        info(time, QStringLiteral("Stopping server")),
        info(time, QStringLiteral("Saving players")),
        info(time, QStringLiteral("Saving worlds")),
        info(time, QStringLiteral("Saving chunks for level 'ServerLevel[world]'/minecraft:overworld")),
        info(time, QStringLiteral("ThreadedAnvilChunkStorage: All dimensions are saved")),
    };
}

QStringList crash(const QString &reason, const QDateTime &time)
{
    // Only the first and last entries carry a prefix; the reason and the stack lines between them
    // are bare, as in a Java trace. The report's file name is built from the same time in UTC, so
    // it agrees with the prefixes around it.
    return {
        line(time, ServerThread, Error, QStringLiteral("Encountered an unexpected exception")),
        QStringLiteral("net.minecraft.class_148: %1").arg(reason),
        QStringLiteral("\tat net.minecraft.server.MinecraftServer.method_3813(MinecraftServer.java:1066)"),
        QStringLiteral("\tat net.minecraft.server.MinecraftServer.method_29741(MinecraftServer.java:821)"),
        QStringLiteral("\tat java.base/java.lang.Thread.run(Thread.java:1583)"),
        line(time, ServerThread, Error,
             QStringLiteral("This crash report has been saved to: ./crash-reports/crash-%1-server.txt")
                 .arg(time.toUTC().toString(QStringLiteral("yyyy-MM-dd_HH.mm.ss")))),
    };
}

// Makes six draws in a fixed order: three for the address, then the entity id, x and z. The upper
// bounds are exclusive, so the third part of the address is 0 to 255, the last 1 to 254, and the
// port at most 60999.
QStringList joined(const PlayerIdentity &player, const QDateTime &time, QRandomGenerator &random)
{
    // Numbers first, then one pass of arg(): a name never has its text replaced.
    const QString address = QStringLiteral("10.64.%1.%2:%3")
                                .arg(random.bounded(256))
                                .arg(random.bounded(1, 255))
                                .arg(random.bounded(32768, 61000));
    const QString entity = QString::number(random.bounded(100, 90000));
    // Adding 0.5 to a whole number puts the player in the middle of a block: a draw of -12 prints
    // as "-11.5", and the range is -299.5 to 299.5.
    const QString x = QString::number(random.bounded(-300, 300) + 0.5, 'f', 1);
    const QString z = QString::number(random.bounded(-300, 300) + 0.5, 'f', 1);
    return {
        line(time, QLatin1StringView("User Authenticator #1"), Info,
             QStringLiteral("UUID of player %1 is %2").arg(player.name, player.uuid)),
        info(time, QStringLiteral("%1[/%2] logged in with entity id %3 at (%4, 64.0, %5)")
                       .arg(player.name, address, entity, x, z)),
        info(time, QStringLiteral("%1 joined the game").arg(player.name)),
    };
}

namespace {

// Shared by left() and banned(), so each departure ends with the same pair of lines and differs
// only in the cause.
QStringList disconnected(const PlayerIdentity &player, const QString &cause, const QDateTime &time)
{
    return {
        info(time, QStringLiteral("%1 lost connection: %2").arg(player.name, cause)),
        info(time, QStringLiteral("%1 left the game").arg(player.name)),
    };
}

} // namespace

QStringList left(const PlayerIdentity &player, bool serverClosed, const QDateTime &time)
{
    return disconnected(player, serverClosed ? QStringLiteral("Server closed") : QStringLiteral("Disconnected"), time);
}

QStringList banned(const PlayerIdentity &player, const QString &reason, const QDateTime &time)
{
    // The ban itself is printed first, as the command's result, and the disconnection it brings
    // about comes after it.
    QStringList lines{info(time, QStringLiteral("Banned %1: %2").arg(player.name, reason))};
    lines += disconnected(player, QStringLiteral("You are banned from this server."), time);
    return lines;
}

QStringList chatter(const QList<PlayerIdentity> &online, const QDateTime &time, QRandomGenerator &random)
{
    static const char *const chat[] = {"anyone selling iron?", "gg", "where is the nether portal?", "brb",
                                       "is the end reset tonight?", "thanks!", "how do I claim land?", "lol",
                                       "who wants to trade emeralds", "lag?"};
    static const char *const advancements[] = {"Stone Age", "Getting an Upgrade", "Acquire Hardware", "Hot Stuff",
                                               "We Need to Go Deeper", "Diamonds!"};
    // bounded() needs a range that isn't empty, so an empty list skips this draw and leaves the
    // name empty, which rules out the three player events below.
    const QString someone = online.isEmpty() ? QString() : online.at(random.bounded(int(online.size()))).name;
    // One roll picks the event through rising limits: 0-34 chat, 35-49 advancement, 50-57 movement
    // warning, 58-71 lag, 72-84 save, 85-92 player report, 93-99 error. With nobody to name, rolls
    // 0-57 fall through to the lag warning, which then takes 72 of 100 rolls instead of 14. The
    // order of the tests matters, as each relies on the earlier ones having returned.
    const int roll = random.bounded(100);
    if (!someone.isEmpty() && roll < 35)
        return {info(time, QStringLiteral("<%1> %2").arg(someone, pick(chat, random)))};
    if (!someone.isEmpty() && roll < 50)
        return {info(time, QStringLiteral("%1 has made the advancement [%2]").arg(someone, pick(advancements, random)))};
    if (!someone.isEmpty() && roll < 58) {
        // The literal 40.0 selects the floating-point overload of bounded(); a plain 40 would give
        // whole numbers only. Subtracting 20 from z lets it point either way.
        const QString x = QString::number(random.bounded(40.0), 'f', 1);
        const QString y = QString::number(random.bounded(4.0), 'f', 1);
        const QString z = QString::number(random.bounded(40.0) - 20, 'f', 1);
        return {line(time, ServerThread, Warn, QStringLiteral("%1 moved too quickly! %2,%3,%4").arg(someone, x, y, z))};
    }
    if (roll < 72) {
        // A server tick lasts 50 ms, so both figures come from one draw and agree: 2345 ms is 46
        // ticks, rounded down.
        const int behind = random.bounded(2000, 9000);
        return {line(time, ServerThread, Warn,
                     QStringLiteral("Can't keep up! Is the server overloaded? Running %1ms or %2 ticks behind")
                         .arg(behind)
                         .arg(behind / 50))};
    }
    if (roll < 85) {
        return {info(time, QStringLiteral("Saving the game (this may take a moment!)")),
                info(time, QStringLiteral("Saved the game"))};
    }
    if (roll < 93) {
        return {line(time, QLatin1StringView("Riridi"), Info,
                     QStringLiteral("Reported %1 players to the network").arg(online.size()))};
    }
    // What remains, rolls 93 to 99, is an error whose trace follows as bare lines, so one event
    // returns several entries that belong together in this order.
    return {
        line(time, ServerThread, Error, QStringLiteral("Error executing task on Server")),
        QStringLiteral("java.lang.NullPointerException: Cannot invoke \"net.minecraft.class_1297.method_5667()\" "
                       "because \"entity\" is null"),
        QStringLiteral("\tat net.minecraft.class_3222.method_14220(class_3222.java:712)"),
        QStringLiteral("\tat net.minecraft.server.MinecraftServer.method_3748(MinecraftServer.java:1121)"),
        QStringLiteral("\tat java.base/java.lang.Thread.run(Thread.java:1583)"),
    };
}

} // namespace devserver::ConsoleScript
