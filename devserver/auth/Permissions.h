/*
 * Spells each permission name once; Access::permissions() asserts that the names it gets are in
 * All, so a new constant must be added there as well.
 */
#pragma once

#include <QStringView>

#include <array>

namespace devserver::Permission {

inline constexpr QStringView ServersRead = u"servers.read";
inline constexpr QStringView ServersManage = u"servers.manage";
inline constexpr QStringView ReleasesManage = u"releases.manage";
inline constexpr QStringView UsersRead = u"users.read";
inline constexpr QStringView RolesManage = u"roles.manage";
inline constexpr QStringView AuditRead = u"audit.read";

inline constexpr std::array All{ServersRead, ReleasesManage, ServersManage, UsersRead, RolesManage, AuditRead};

} // namespace devserver::Permission
