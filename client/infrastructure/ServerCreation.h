#pragma once

#include "ViewContext.h"

#include <QObject>

// The key of a new server, from its name and by the key rule.
namespace ServerKey {

constexpr int MaxLength = 24;
// NFKD, lower case, only a–z, 0–9, spaces and hyphens, trimmed, runs of spaces as one
// hyphen, cut to 24 characters.
QString fromName(const QString &name);
// A lowercase letter followed by 1 to 23 lowercase letters, digits or hyphens.
bool isValid(const QString &key);

} // namespace ServerKey

// The create form's state and its submission. Reports created(id) or closed(); the
// directory opens the new server's detail.
class ServerCreation : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 7000;
    static constexpr int MaxNameLength = 48;

    enum class Field { None, Name, Key, MaxPlayers, Eula };

    explicit ServerCreation(const ViewContext &context, QObject *parent = nullptr);

    QString name() const { return m_name; }
    QString key() const { return m_key; }
    QString role() const { return m_role; }
    QString maxPlayers() const { return m_maxPlayers; }
    int memoryMb() const { return m_memoryMb; }
    bool eulaAccepted() const { return m_eula; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_error; }
    // The first field that failed the last check, and why.
    Field invalidField() const { return m_invalid; }
    QString invalidText() const;
    bool canSubmit() const { return !m_busy && m_eula; }

    void setName(const QString &name);
    void setKey(const QString &key);
    void setRole(const QString &role);
    void setMaxPlayers(const QString &text);
    void setMemoryMb(int memoryMb);
    void setEulaAccepted(bool accepted);
    void submit();
    void cancel();

Q_SIGNALS:
    void changed();
    void created(const QString &id);
    void closed();

private:
    Field firstInvalid() const;

    ViewContext m_context;
    QString m_name;
    QString m_key;
    bool m_keyEdited = false;
    QString m_role = QStringLiteral("lobby");
    QString m_maxPlayers = QStringLiteral("4");
    int m_memoryMb = 768;
    bool m_eula = false;
    bool m_busy = false;
    QString m_error;
    Field m_invalid = Field::None;
};
