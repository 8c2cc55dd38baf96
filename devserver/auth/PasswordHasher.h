#pragma once

#include <QString>

namespace devserver {

// Salted PBKDF2-HMAC-SHA256. The stored text carries its own iteration count and salt
// ("pbkdf2-sha256$<iterations>$<salt>$<key>", base64), so raising the count for new
// hashes keeps old ones verifiable.
class PasswordHasher
{
public:
    explicit PasswordHasher(int iterations);

    QString hash(const QString &password) const;
    // False for a wrong password and for stored text that is not a hash of ours.
    bool verify(const QString &password, const QString &stored) const;

private:
    int m_iterations;
};

} // namespace devserver
