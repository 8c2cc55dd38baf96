#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace devserver {

// The bans and mutes the game enforces, by Minecraft UUID, each until its end or for good.
class Sanctions
{
public:
    enum class Kind { Ban, Mute };

    // until: nothing for a permanent one. Of two of a kind, the longer one holds.
    void impose(Kind kind, const QString &uuid, const std::optional<QDateTime> &until);
    void lift(Kind kind, const QString &uuid);
    bool holds(Kind kind, const QString &uuid, const QDateTime &now) const;

private:
    QHash<QString, std::optional<QDateTime>> &of(Kind kind) { return kind == Kind::Ban ? m_bans : m_mutes; }
    const QHash<QString, std::optional<QDateTime>> &of(Kind kind) const { return kind == Kind::Ban ? m_bans : m_mutes; }

    QHash<QString, std::optional<QDateTime>> m_bans;
    QHash<QString, std::optional<QDateTime>> m_mutes;
};

} // namespace devserver
