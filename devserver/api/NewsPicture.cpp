/*
 * Checks a data URL step by step, first its framing, then the base64, the decoded size and the
 * leading bytes, and stops at the first failure with a text for the client.
 */
#include "NewsPicture.h"

#include <QByteArray>

namespace devserver::NewsPicture {

namespace {

// Compares only the signature at the start. A type other than these three never matches.
bool matchesType(const QByteArray &bytes, QStringView type)
{
    if (type == u"image/png")
        return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
    if (type == u"image/jpeg")
        return bytes.startsWith(QByteArrayLiteral("\xff\xd8\xff"));
    // In a RIFF container bytes 0 to 3 are "RIFF", 4 to 7 the size and 8 to 11 the format, hence
    // at least 12 bytes.
    if (type == u"image/webp")
        return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP";
    return false;
}

} // namespace

std::optional<QString> refusal(const QString &dataUrl)
{
    const QString wrongType = QStringLiteral("The picture must be a PNG, JPEG or WebP data URL");
    static const QString Prefix = QStringLiteral("data:");
    static const QString Marker = QStringLiteral(";base64,");
    const qsizetype marker = dataUrl.indexOf(Marker);
    if (!dataUrl.startsWith(Prefix) || marker < 0)
        return wrongType;
    // In "data:image/png;base64,..." the marker is at 14, so this takes 9 characters from position
    // 5: "image/png".
    const QStringView type = QStringView(dataUrl).mid(Prefix.size(), marker - Prefix.size());
    const auto decoded = QByteArray::fromBase64Encoding(QStringView(dataUrl).mid(marker + Marker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QStringLiteral("The picture is not valid base64");
    // The limit counts decoded bytes; as base64, 409600 bytes take 546136 characters.
    if (decoded.decoded.size() > MaxBytes)
        return QStringLiteral("The picture is larger than 400 KiB");
    if (!matchesType(decoded.decoded, type))
        return wrongType;
    return std::nullopt;
}

} // namespace devserver::NewsPicture
