#pragma once

#include <QString>

namespace devserver::Tokens {

// 256 random bits from the system source as 64 lowercase hex digits.
QString generate();

// The SHA-256 of the token in hex: what the database keeps instead of the token.
QByteArray digest(const QString &token);

} // namespace devserver::Tokens
