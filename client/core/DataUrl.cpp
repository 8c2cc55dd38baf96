/*
 * Builds and reads base64 data URLs. decode() and write() both find the content through payload()
 * and decode it strictly with decodeChunk(), one in a single step and the other in pieces.
 */
#include "DataUrl.h"

#include <QIODevice>

namespace DataUrl {

namespace {

constexpr QLatin1StringView Scheme{"data:"};
constexpr QLatin1StringView Marker{";base64,"};
// Whole groups of four characters decode on their own.
constexpr qsizetype ChunkChars = 64 * 1024;

// The returned view points into url, which must outlive it.
std::optional<QStringView> payload(const QString &url)
{
    if (!url.startsWith(Scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype marker = url.indexOf(Marker);
    // A comma before the marker means the content has already begun, so data:text/plain,x;base64,y
    // is refused.
    if (marker < 0 || url.left(marker).contains(QLatin1Char(',')))
        return std::nullopt;
    return QStringView(url).mid(marker + Marker.size());
}

std::optional<QByteArray> decodeChunk(QStringView chars)
{
    auto decoded = QByteArray::fromBase64Encoding(chars.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace

QString encode(const QString &mediaType, const QByteArray &content)
{
    return Scheme + mediaType + Marker + QString::fromLatin1(content.toBase64());
}

std::optional<QByteArray> decode(const QString &url)
{
    const std::optional<QStringView> chars = payload(url);
    if (!chars)
        return std::nullopt;
    return decodeChunk(*chars);
}

bool write(const QString &url, QIODevice &out)
{
    const std::optional<QStringView> chars = payload(url);
    if (!chars)
        return false;
    // A full piece of 65536 characters is 16384 groups and gives 49152 bytes. If a later piece
    // fails, the earlier ones are already in out.
    for (qsizetype at = 0; at < chars->size(); at += ChunkChars) {
        const std::optional<QByteArray> piece = decodeChunk(chars->mid(at, ChunkChars));
        if (!piece || out.write(*piece) != piece->size())
            return false;
    }
    return true;
}

} // namespace DataUrl
