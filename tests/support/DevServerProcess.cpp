/*
 * Runs the development server as a child process for tests. start() launches it and spins a local
 * event loop until readOutput() finds the announced address in the collected output; apiUrl() and
 * signIn() build on that address, so they need a successful start() first. stop() sends a signal
 * and insists on a clean exit. Failures of a launched server go through fail(), which keeps the
 * message and prints it with the server's stderr.
 */
#include "DevServerProcess.h"

#include "TestHttp.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <signal.h>

DevServerProcess::DevServerProcess()
    : m_demoPassword(demoPassword())
{
    // Connected here, before start() adds its own handler to the same signal. Qt calls handlers in
    // the order of connection, so m_origin is already up to date when the one in start() looks at
    // it.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readOutput(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError,
                     [this] { m_stderr += m_process.readAllStandardError(); });
}

DevServerProcess::~DevServerProcess()
{
    if (!isRunning())
        return;
    m_process.terminate();
    // Asks politely first and kills only when the time runs out, so destruction can take up to two
    // waits of StopTimeoutMs.
    if (!m_process.waitForFinished(StopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(StopTimeoutMs);
    }
}

QString DevServerProcess::demoPassword()
{
    return QStringLiteral("demo-Pass-4-tests");
}

void DevServerProcess::setDemoPassword(const QString &password)
{
    m_demoPassword = password;
}

void DevServerProcess::setExtraArguments(const QStringList &arguments)
{
    m_extraArguments = arguments;
}

bool DevServerProcess::start()
{
    // A second start() leaves the running server, its output and its address untouched; only the
    // error text changes.
    if (isRunning()) {
        m_error = QStringLiteral("already running");
        return false;
    }
    if (!m_dataDir.isValid()) {
        m_error = QStringLiteral("no temporary data folder: %1").arg(m_dataDir.errorString());
        return false;
    }
    // Output of an earlier run must go before the launch: a leftover address would end the wait at
    // once and point to the old port.
    m_stdout.clear();
    m_stderr.clear();
    m_origin.clear();
    m_error.clear();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed even when a password is set below, so that an empty m_demoPassword really leaves the
    // variable unset instead of passing on one inherited from the shell.
    environment.remove(QStringLiteral("KELDROWN_DEMO_PASSWORD"));
    if (!m_demoPassword.isEmpty())
        environment.insert(QStringLiteral("KELDROWN_DEMO_PASSWORD"), m_demoPassword);
    m_process.setProcessEnvironment(environment);

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The loop is the context object of these connections, so they vanish with it when start()
    // returns and do not pile up over restarts.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &loop] {
        if (!m_origin.isEmpty())
            loop.quit();
    });
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be launched reports an error but never finishes, so both signals have
    // to end the wait.
    QObject::connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);

    // Port 0 lets the system pick a free port, which is why the address has to be read from the
    // output.
    m_process.start(QStringLiteral(KELDROWN_DEVSERVER_PATH),
                    QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--data"), m_dataDir.path(),
                                QStringLiteral("--hash-iterations"), QStringLiteral("1000")}
                        + m_extraArguments);
    timeout.start(StartTimeoutMs);
    loop.exec();

    // The address alone decides about success, whichever signal ended the loop.
    if (!m_origin.isEmpty())
        return true;
    // Still running means the time ran out. The process is killed first, so that a failed start()
    // leaves no server behind.
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(StopTimeoutMs);
        fail(QStringLiteral("no listening line within %1 ms").arg(StartTimeoutMs));
    } else {
        fail(QStringLiteral("the server ended before listening: %1, exit code %2")
                 .arg(m_process.errorString(), QString::number(m_process.exitCode())));
    }
    return false;
}

bool DevServerProcess::stop(int signalNumber)
{
    if (!isRunning()) {
        m_error = QStringLiteral("not running");
        return false;
    }
    ::kill(pid_t(m_process.processId()), signalNumber);
    if (!m_process.waitForFinished(StopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(StopTimeoutMs);
        fail(QStringLiteral("still running %1 ms after signal %2").arg(StopTimeoutMs).arg(signalNumber));
        return false;
    }
    // A process ended by the signal itself counts as crashed, so the server has to handle the
    // signal and return 0 to pass.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        fail(QStringLiteral("unclean exit after signal %1: %2, exit code %3")
                 .arg(QString::number(signalNumber),
                      m_process.exitStatus() == QProcess::NormalExit ? QStringLiteral("normal") : QStringLiteral("crashed"),
                      QString::number(m_process.exitCode())));
        return false;
    }
    return true;
}

bool DevServerProcess::isRunning() const
{
    // A process that is still starting counts as running too.
    return m_process.state() != QProcess::NotRunning;
}

QUrl DevServerProcess::apiUrl(const QString &path) const
{
    return QUrl(m_origin + QStringLiteral("/api/v1") + path);
}

QString DevServerProcess::signIn(const QString &login, const QString &password) const
{
    const TestHttpReply reply = TestHttp::send("POST", apiUrl(QStringLiteral("/auth/login")), QString(),
                                               QJsonObject{{QStringLiteral("login"), login},
                                                           {QStringLiteral("password"), password},
                                                           {QStringLiteral("device"), QStringLiteral("test kit")},
                                                           {QStringLiteral("audience"), QStringLiteral("keldrown")}});
    // Any status other than 200 gives an empty string, as does a reply without a token.
    return reply.status == 200 ? reply.json().value(QLatin1String("token")).toString() : QString();
}

void DevServerProcess::readOutput()
{
    // Output arrives in arbitrary pieces, so the search below runs over everything collected, not
    // just the new part.
    m_stdout += m_process.readAllStandardOutput();
    if (!m_origin.isEmpty())
        return;
    // The closing line break is required so that a half-received line cannot match: "…:54" would
    // otherwise pass for the port when "…:54321" is on its way. The multiline option lets the line
    // come after other output.
    static const QRegularExpression listening(
        QStringLiteral("^keldrown-devserver listening on (http://127\\.0\\.0\\.1:\\d+)\\n"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_stdout));
    if (match.hasMatch())
        m_origin = match.captured(1);
}

void DevServerProcess::fail(const QString &error)
{
    m_error = error;
    // Picks up what is still unread in the process, so the printout includes the last lines before
    // a failure.
    m_stderr += m_process.readAllStandardError();
    std::fprintf(stderr, "DevServerProcess: %s\n--- server stderr ---\n%s--- end of server stderr ---\n",
                 qPrintable(error), m_stderr.constData());
}
