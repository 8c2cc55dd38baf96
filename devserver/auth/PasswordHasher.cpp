/*
 * Writes and reads password hashes as four fields joined by '$', with the key derived by PBKDF2.
 * hash() and decoy() write through format() and verify() reads through parse(), so the two must
 * agree on the layout. Verifying takes the iteration count and salt from the stored text, not from
 * the hasher's own setting.
 */
#include "PasswordHasher.h"

#include <QHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <optional>

namespace devserver {

namespace {

constexpr QLatin1StringView Scheme("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;

struct StoredHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Yields nothing unless there are exactly four fields, the known scheme, a count of at least 1, a
// salt that is not empty and a key of KeyBytes bytes.
std::optional<StoredHash> parse(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != Scheme)
        return std::nullopt;
    bool numeric = false;
    StoredHash hash{parts.at(1).toInt(&numeric), QByteArray::fromBase64(parts.at(2).toLatin1()),
                    QByteArray::fromBase64(parts.at(3).toLatin1())};
    if (!numeric || hash.iterations < 1 || hash.salt.isEmpty() || hash.key.size() != KeyBytes)
        return std::nullopt;
    return hash;
}

// Base64 never contains '$', so parse() can split the text without ambiguity.
QString format(const StoredHash &hash)
{
    return QStringList{Scheme, QString::number(hash.iterations), QString::fromLatin1(hash.salt.toBase64()),
                       QString::fromLatin1(hash.key.toBase64())}.join(QLatin1Char('$'));
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

// The UTF-8 encoding, the digest and the key length are not all recorded in the stored text;
// changing one here makes existing hashes fail.
QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, KeyBytes);
}

// Looks at every byte whatever the content, so timing tells nothing about the match.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Differing bits pile up in one byte: 0x41 against 0x43 leaves 0x02, which no later byte can
    // clear.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

PasswordHasher::PasswordHasher(int iterations)
    : m_iterations(iterations)
{
}

QString PasswordHasher::hash(const QString &password) const
{
    const QByteArray salt = randomBytes(SaltBytes);
    return format({m_iterations, salt, deriveKey(password, salt, m_iterations)});
}

bool PasswordHasher::verify(const QString &password, const QString &stored) const
{
    const std::optional<StoredHash> hash = parse(stored);
    // Text that does not parse returns false before any key is derived.
    return hash && constantTimeEquals(deriveKey(password, hash->salt, hash->iterations), hash->key);
}

QString PasswordHasher::decoy(const QStringList &stored, int fallbackIterations)
{
    QHash<int, int> counts;
    int iterations = fallbackIterations;
    // Keeps a running leader, replaced only when another count gets strictly ahead. With 1000,
    // 2000, 2000 stored, 1000 leads first, 2000 draws level at one each, then wins with two.
    for (const QString &text : stored) {
        if (const std::optional<StoredHash> hash = parse(text)) {
            const int count = ++counts[hash->iterations];
            if (count > counts.value(iterations))
                iterations = hash->iterations;
        }
    }
    // A random key: the chance that a derived one matches it is nil.
    return format({iterations, randomBytes(SaltBytes), randomBytes(KeyBytes)});
}

} // namespace devserver
