#pragma once

#include <QObject>

class QSocketNotifier;

namespace devserver {

// Turns SIGINT and SIGTERM into a Qt signal. The handler only writes a byte to a socket
// pair (all that is safe there); the event loop reads it and emits shutdownRequested().
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void shutdownRequested(int signalNumber);

private:
    static void handle(int signalNumber);
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace devserver
