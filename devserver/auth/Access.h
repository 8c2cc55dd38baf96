#pragma once

#include "Account.h"
#include "http/ApiResponse.h"

#include <QStringList>

#include <initializer_list>
#include <optional>

namespace devserver {

// Who may call a route. Declared where the route is registered and enforced by the
// dispatcher before the handler runs, so no handler can forget it.
class Access
{
public:
    enum class Level
    {
        Anyone,     // no token needed, none looked at
        SignedIn,   // any account with a valid token
        Staff,      // an account with a staff role, holding every permission listed
    };

    static Access anyone() { return Access(Level::Anyone); }
    static Access signedIn() { return Access(Level::SignedIn); }
    static Access staff() { return Access(Level::Staff); }
    // Staff whose roles grant every one of the permissions.
    static Access permissions(std::initializer_list<QStringView> names);
    static Access permission(QStringView name) { return permissions({name}); }

    Level level() const { return m_level; }
    const QStringList &requiredPermissions() const { return m_permissions; }

    // The refusal for the caller, or nothing when allowed: 401 without a valid token
    // (tokenSent tells a missing one from a bad one), 403 for a non-staff account or a
    // missing permission, each with an error text.
    std::optional<ApiResponse> refusal(const std::optional<Principal> &caller, bool tokenSent) const;

private:
    explicit Access(Level level) : m_level(level) {}

    Level m_level;
    QStringList m_permissions;
};

} // namespace devserver
