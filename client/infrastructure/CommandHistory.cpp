/*
 * Positions count back from the newest command at 0, and edits are stored by position.
 */
#include "CommandHistory.h"

void CommandHistory::add(const QString &command)
{
    m_position = -1;
    // Adding a command shifts the positions, so old edits would land on the wrong entries.
    m_edits.clear();
    if (!m_commands.isEmpty() && m_commands.front() == command)
        return;
    m_commands.prepend(command);
    if (m_commands.size() > MaxCommands)
        m_commands.removeLast();
}

std::optional<QString> CommandHistory::older(const QString &shown)
{
    return moveTo(m_position + 1, shown);
}

std::optional<QString> CommandHistory::newer(const QString &shown)
{
    return moveTo(m_position - 1, shown);
}

std::optional<QString> CommandHistory::moveTo(int position, const QString &shown)
{
    if (position < -1 || position >= m_commands.size())
        return std::nullopt;
    // Saved under the old position first: typing "sa" and going up stores it at -1, where Down
    // finds it.
    m_edits.insert(m_position, shown);
    m_position = position;
    return m_edits.value(position, position < 0 ? QString() : m_commands.at(position));
}
