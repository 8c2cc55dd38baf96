#pragma once

#include "ApiClient.h"
#include "SignedInUser.h"

#include <QObject>

#include <optional>

class Clock;
class ClockTimer;

// The staff member's session: sign-in, keep-alive and sign-out. Everything lives in memory.
class StaffSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int RequestTimeoutMs = 10000;
    static constexpr int KeepAliveMs = 30000;

    StaffSession(ApiClient &api, Clock &clock, QObject *parent = nullptr);

    QString token() const { return m_token; }
    const std::optional<SignedInUser> &user() const { return m_user; }
    bool isSignedIn() const { return m_user.has_value(); }
    bool hasPermission(const QString &permission) const { return m_user && m_user->hasPermission(permission); }

    QString login() const { return m_login; }
    QString password() const { return m_password; }
    QString errorText() const { return m_errorText; }
    bool isBusy() const { return m_busy; }

    void setLogin(const QString &login);
    void setPassword(const QString &password);

    // Submits the form; does nothing while busy or with an empty field.
    void signIn();
    void signOut();

Q_SIGNALS:
    void changed();
    // The user was set or cleared: the frame comes or goes.
    void signedInChanged();

private:
    ApiRequest sessionRequest(const QString &path, const QString &token) const;
    ApiRequest logoutRequest(const QString &token) const;
    void requestStep(const QString &path, const QString &token, std::function<void(const ApiResult &)> next);
    void failSignIn(const QString &token, const Failure &failure);
    void finishSignIn(const QString &errorText);
    void establish(const QString &token, SignedInUser user);
    void endSession(const QString &errorText);
    void keepAlive();

    ApiClient &m_api;
    ClockTimer *m_keepAliveTimer;
    QString m_token;
    std::optional<SignedInUser> m_user;
    QString m_login;
    QString m_password;
    QString m_errorText;
    bool m_busy = false;
};
