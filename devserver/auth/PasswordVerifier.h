#pragma once

#include "PasswordHasher.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace devserver {

// Verifies passwords on worker threads: a slow hash must not hold up every other request.
// One core is left to the event loop.
class PasswordVerifier
{
public:
    explicit PasswordVerifier(const PasswordHasher &hasher);
    // Waits for the checks under way; their results are dropped.
    ~PasswordVerifier();

    // done runs later on this object's thread, never after it is gone.
    void verify(const QString &password, const QString &stored, std::function<void(bool matches)> done);

private:
    PasswordHasher m_hasher;
    QObject m_receiver;       // before the pool, so it outlives every task
    QThreadPool m_pool;
};

} // namespace devserver
