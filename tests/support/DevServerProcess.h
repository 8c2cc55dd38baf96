#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>

// Runs the built keldrown-devserver on a free loopback port with a data folder of its
// own and cheap password hashing. The folder lives as long as this object, so stop()
// followed by start() restarts the same server on the same data.
class DevServerProcess
{
public:
    static constexpr int StartTimeoutMs = 20000;
    static constexpr int StopTimeoutMs = 15000;

    // The demo accounts' password, unless setDemoPassword() changed it before seeding.
    static QString demoPassword();

    DevServerProcess();
    // Terminates a running server and waits for it.
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;

    // Takes effect at the next start(). Empty: KELDROWN_DEMO_PASSWORD is left unset, so a
    // server seeding a new database makes one up and prints it.
    void setDemoPassword(const QString &password);
    // Passed after the kit's own options at the next start(), e.g. {"--sim-speed", "20"}.
    void setExtraArguments(const QStringList &arguments);

    // Starts the server and waits for its listening line. False, with the server's stderr
    // passed on to ours, when it exits or stays silent for StartTimeoutMs.
    bool start();
    // Sends the signal and waits. True when the server then exited with code 0.
    bool stop(int signalNumber = SIGTERM);
    bool isRunning() const;

    QString origin() const { return m_origin; }      // e.g. "http://127.0.0.1:54321"
    QUrl apiUrl(const QString &path) const;          // apiUrl("/health"): origin + "/api/v1/health"
    QString dataDir() const { return m_dataDir.path(); }

    // Logs in through /auth/login; the bearer token, or empty when refused.
    QString signIn(const QString &login, const QString &password = demoPassword()) const;

    // What the server printed since the last start(): its stdout lines and its request log.
    QString standardOutput() const { return QString::fromUtf8(m_stdout); }
    QString standardError() const { return QString::fromUtf8(m_stderr); }
    QString errorString() const { return m_error; }

private:
    void readOutput();
    void fail(const QString &error);

    QTemporaryDir m_dataDir;
    QProcess m_process;
    QString m_demoPassword;
    QStringList m_extraArguments;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QString m_origin;
    QString m_error;
};
