#pragma once

#include <QString>
#include <QStringList>

namespace devserver {

// Salted PBKDF2-HMAC-SHA256. The stored text carries its own iteration count and salt
// ("pbkdf2-sha256$<iterations>$<salt>$<key>", base64), so raising the count for new
// hashes keeps old ones verifiable.
class PasswordHasher
{
public:
    explicit PasswordHasher(int iterations);

    int iterations() const { return m_iterations; }
    QString hash(const QString &password) const;
    // False for a wrong password and for stored text that is not a hash of ours.
    bool verify(const QString &password, const QString &stored) const;

    // A hash that no password fits and that costs as much to verify as the most common
    // count among stored (fallbackIterations when none is ours): checking a password of
    // an unknown login against it takes as long as a wrong password of a known one.
    static QString decoy(const QStringList &stored, int fallbackIterations);

private:
    int m_iterations;
};

} // namespace devserver
