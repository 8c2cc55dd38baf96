/*
 * Runs each password check on a private thread pool and posts the result back to the thread the
 * receiver lives in.
 */
#include "PasswordVerifier.h"

#include <QThread>

namespace devserver {

PasswordVerifier::PasswordVerifier(const PasswordHasher &hasher)
    : m_hasher(hasher)
{
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
}

PasswordVerifier::~PasswordVerifier()
{
    // Checks still queued are dropped first, so the wait covers only those already running.
    m_pool.clear();
    m_pool.waitForDone();
}

void PasswordVerifier::verify(const QString &password, const QString &stored, std::function<void(bool)> done)
{
    m_pool.start([hasher = m_hasher, password, stored, done = std::move(done), receiver = &m_receiver] {
        const bool matches = hasher.verify(password, stored);
        QMetaObject::invokeMethod(receiver, [done, matches] { done(matches); }, Qt::QueuedConnection);
    });
}

} // namespace devserver
