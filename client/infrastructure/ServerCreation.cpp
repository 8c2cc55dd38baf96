/*
 * Holds what the user enters for a new server, checks it and sends it as one request. Setters
 * store the input as given, apart from the cut to the name, and the checks wait for submit. submit
 * either records the first invalid field or marks the form busy and posts it; the reply clears the
 * busy mark and ends in created(id) or an error text. Views follow along through changed.
 */
#include "ServerCreation.h"

#include "GameServerRequests.h"
#include "JsonRead.h"
#include "StaffSession.h"

#include <QRegularExpression>

namespace ServerKey {

// Compatibility decomposition splits an accented letter into its base letter and a mark, and the
// filter then drops the mark: "Café  Nord!" becomes "cafe  nord" and then "cafe-nord". The result
// need not be a valid key: "2 Fort" gives "2-fort", which begins with a digit, and a name without
// usable characters gives an empty key. isValid decides on submission.
QString fromName(const QString &name)
{
    QString kept;
    for (const QChar c : name.normalized(QString::NormalizationForm_KD).toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char(' ') || c == QLatin1Char('-'))
            kept.append(c);
    }
    static const QRegularExpression spaces(QStringLiteral(" +"));
    // Spaces are the only white space left; hyphens at the ends stay.
    return kept.trimmed().replace(spaces, QStringLiteral("-")).left(MaxLength);
}

bool isValid(const QString &key)
{
    static const QRegularExpression rule(QStringLiteral("^[a-z][a-z0-9-]{1,23}$"));
    return rule.match(key).hasMatch();
}

} // namespace ServerKey

ServerCreation::ServerCreation(const ViewContext &context, QObject *parent) : QObject(parent), m_context(context) {}

void ServerCreation::setName(const QString &name)
{
    m_name = name.left(MaxNameLength);
    // The key follows the name until setKey is called once, even with an empty text; after that it
    // is the user's own.
    if (!m_keyEdited)
        m_key = ServerKey::fromName(m_name);
    Q_EMIT changed();
}

void ServerCreation::setKey(const QString &key)
{
    m_key = key;
    m_keyEdited = true;
    Q_EMIT changed();
}

// Role, player limit and memory change without a signal; canSubmit does not depend on them.
void ServerCreation::setRole(const QString &role)
{
    m_role = role;
}

void ServerCreation::setMaxPlayers(const QString &text)
{
    m_maxPlayers = text;
}

void ServerCreation::setMemoryMb(int memoryMb)
{
    m_memoryMb = memoryMb;
}

void ServerCreation::setEulaAccepted(bool accepted)
{
    m_eula = accepted;
    Q_EMIT changed();
}

// Checks in a fixed order and stops at the first failure, so one message is shown at a time. The
// player limit is still text here: " 4 " passes after trimming, while "4.5", "21" and an empty
// text fail.
ServerCreation::Field ServerCreation::firstInvalid() const
{
    if (m_name.isEmpty())
        return Field::Name;
    if (!ServerKey::isValid(m_key))
        return Field::Key;
    bool whole = false;
    const int players = m_maxPlayers.trimmed().toInt(&whole);
    if (!whole || players < 1 || players > 20)
        return Field::MaxPlayers;
    if (!m_eula)
        return Field::Eula;
    return Field::None;
}

QString ServerCreation::invalidText() const
{
    switch (m_invalid) {
    case Field::Name: return tr("Enter a name for the server.");
    case Field::Key: return tr("The server key needs 2–24 lowercase letters, digits or hyphens and must begin with a letter.");
    case Field::MaxPlayers: return tr("Max players must be a whole number from 1 to 20.");
    case Field::Eula: return tr("Accept the Minecraft EULA to create the instance.");
    case Field::None: break;
    }
    return QString();
}

void ServerCreation::submit()
{
    // Checked anew on each attempt, so a corrected field loses its message. While a request is
    // running the attempt ends here and no second server is requested.
    m_invalid = firstInvalid();
    if (m_invalid != Field::None || m_busy) {
        Q_EMIT changed();
        return;
    }
    m_busy = true;
    m_error.clear();
    const QJsonObject body{{QStringLiteral("name"), m_name},
                           {QStringLiteral("id"), m_key},
                           {QStringLiteral("kind"), m_role},
                           {QStringLiteral("memoryMb"), m_memoryMb},
                           {QStringLiteral("maxPlayers"), m_maxPlayers.trimmed().toInt()},
                           {QStringLiteral("acceptEula"), true}};
    Q_EMIT changed();
    m_context.api.send(GameServerRequests::request(QStringLiteral("/staff/game/servers"), m_context.session.token(),
                                                   TimeoutMs, body),
                       this, [this](const ApiResult &result) {
                           // Cleared before any signal goes out, so that listeners find the form
                           // usable again.
                           m_busy = false;
                           // A successful reply without an id counts as a failure too, because
                           // created() has to name the server to open.
                           const QString id = result.ok() ? JsonRead::Fields(result.body).text(QLatin1String("id"))
                                                          : QString();
                           if (!id.isEmpty()) {
                               Q_EMIT changed();
                               Q_EMIT created(id);
                               return;
                           }
                           m_error = result.ok() ? tr("Could not create server")
                                                 : GameServerRequests::failureText(*result.failure,
                                                                                   tr("Could not create server"));
                           Q_EMIT changed();
                       });
}

void ServerCreation::cancel()
{
    // Ignored during a request, whose outcome is still to be reported.
    if (!m_busy)
        Q_EMIT closed();
}
