/*
 * Interprets one console command line and returns what the server would print, without changing
 * anything itself. The text is split into words and tried against each known command by name and
 * word count; what matches none, or has a bad argument, falls through to unknown at the end. A
 * kick only names the player in the outcome, leaving the disconnecting to the caller.
 */
#include "ConsoleCommandRunner.h"

#include <QRegularExpression>

namespace devserver::ConsoleCommandRunner {

namespace {

CommandOutcome success(QStringList messages)
{
    return {true, std::move(messages), QString()};
}

// Repeats the command with a marker behind it: "fly me" gives "fly me<--[HERE]" as the second
// line.
CommandOutcome unknown(const QString &command)
{
    return {false,
            {QStringLiteral("Unknown or incomplete command, see below for error"), command + QStringLiteral("<--[HERE]")},
            QString()};
}

// Takes a named time or a whole number from 0 up; "-5" and "1d" give nothing. Since 0 is valid,
// callers must test whether there is a value, not the value.
std::optional<int> timeOfDay(const QString &value)
{
    static const QHash<QString, int> named{{QStringLiteral("day"), 1000}, {QStringLiteral("noon"), 6000},
                                           {QStringLiteral("night"), 13000}, {QStringLiteral("midnight"), 18000}};
    if (named.contains(value))
        return named.value(value);
    bool ok = false;
    const int ticks = value.toInt(&ok);
    return ok && ticks >= 0 ? std::optional<int>(ticks) : std::nullopt;
}

QStringList names(const QList<PlayerIdentity> &players)
{
    QStringList result;
    for (const PlayerIdentity &player : players)
        result.append(player.name);
    return result;
}

} // namespace

CommandOutcome run(const QString &command, const QList<PlayerIdentity> &online, int maxPlayers)
{
    // The console takes commands with or without the chat's slash.
    const QString text = command.startsWith(QLatin1Char('/')) ? command.mid(1).trimmed() : command.trimmed();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    // value(0) gives an empty name for a blank command, where at(0) would be out of range; the
    // command then ends in unknown.
    const QString name = words.value(0);

    // Cuts the message from the text rather than joining the words, so the spacing inside it
    // survives. A bare "say" is incomplete and falls through.
    if (name == QLatin1String("say") && words.size() > 1)
        return success({QStringLiteral("[Server] ") + text.mid(3).trimmed()});
    if (name == QLatin1String("list") && words.size() == 1) {
        // The names go in last, so a percent sign in one cannot be taken for a placeholder of a
        // later arg call.
        return success({QStringLiteral("There are %1 of a max of %2 players online: %3")
                            .arg(online.size())
                            .arg(maxPlayers)
                            .arg(names(online).join(QStringLiteral(", ")))});
    }
    if (name == QLatin1String("save-all") && words.size() == 1)
        return success({QStringLiteral("Saving the game (this may take a moment!)"), QStringLiteral("Saved the game")});
    if (name == QLatin1String("time") && words.size() == 3 && words.at(1) == QLatin1String("set")) {
        // "time set noon" answers with 6000; a value that is no time leaves this block and is
        // reported as unknown.
        if (const std::optional<int> ticks = timeOfDay(words.at(2)))
            return success({QStringLiteral("Set the time to %1").arg(*ticks)});
    }
    if (name == QLatin1String("weather") && words.size() == 2) {
        static const QHash<QString, QString> weathers{{QStringLiteral("clear"), QStringLiteral("clear")},
                                                      {QStringLiteral("rain"), QStringLiteral("rain")},
                                                      {QStringLiteral("thunder"), QStringLiteral("rain & thunder")}};
        if (weathers.contains(words.at(1)))
            return success({QStringLiteral("Set the weather to %1").arg(weathers.value(words.at(1)))});
    }
    if (name == QLatin1String("kick") && words.size() >= 2) {
        for (const PlayerIdentity &player : online) {
            // Case does not matter in the typed name, but the outcome carries the player's own
            // spelling, so the caller can match it exactly.
            if (player.name.compare(words.at(1), Qt::CaseInsensitive) == 0) {
                // Words after the name form the reason, joined by single spaces: "kick steve too
                // loud" gives "too loud".
                const QString reason = words.size() > 2 ? QStringList(words.mid(2)).join(QLatin1Char(' '))
                                                        : QStringLiteral("Kicked by an operator");
                // Both values go into one arg call, so a "%1" or "%2" typed in the reason is left
                // as it is.
                return {true, {QStringLiteral("Kicked %1: %2").arg(player.name, reason)}, player.name};
            }
        }
        // The command was well formed, so it fails with its own message instead of the syntax
        // error.
        return {false, {QStringLiteral("No player was found")}, QString()};
    }
    return unknown(text);
}

} // namespace devserver::ConsoleCommandRunner
