/*
 * Draws tokens from the system's random source and hashes them; the same token gives the same
 * digest, since no salt goes in.
 */
#include "Tokens.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace devserver::Tokens {

QString generate()
{
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof(words)).toHex());
}

QByteArray digest(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace devserver::Tokens
