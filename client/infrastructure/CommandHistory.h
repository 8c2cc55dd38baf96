#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The commands sent from one console, walked with Up and Down as a shell does: Up goes to
// older commands, Down back towards the line that was being typed, which is kept as it was.
// Edits made to a recalled command stay while walking and are forgotten once a command is sent.
class CommandHistory
{
public:
    static constexpr int MaxCommands = 100;

    // A repeat of the newest command is not kept twice.
    void add(const QString &command);
    // The text to show after Up or Down from the shown text; none at either end.
    std::optional<QString> older(const QString &shown);
    std::optional<QString> newer(const QString &shown);
    // Newest first.
    const QStringList &commands() const { return m_commands; }

private:
    std::optional<QString> moveTo(int position, const QString &shown);

    QStringList m_commands;
    int m_position = -1; // -1: the line being typed
    QHash<int, QString> m_edits;
};
