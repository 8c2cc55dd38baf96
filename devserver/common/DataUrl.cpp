/*
 * Converts between a data URL's text and its media type with decoded bytes. Parsing cuts the text
 * at the base64 marker, then decodes strictly, and either step can refuse the input.
 */
#include "DataUrl.h"

namespace devserver {

namespace {

constexpr QLatin1StringView Scheme{"data:"};
constexpr QLatin1StringView Base64Marker{";base64,"};

struct Parts
{
    QString mediaType;
    // A view into the text given to split, so that text must outlive it.
    QStringView encoded;
};

std::optional<Parts> split(const QString &text)
{
    if (!text.startsWith(Scheme))
        return std::nullopt;
    const qsizetype marker = text.indexOf(Base64Marker);
    if (marker < 0)
        return std::nullopt;
    // In "data:image/PNG;base64,AAAA" the marker is at 14, so mid(5, 9) gives "image/PNG", kept in
    // lower case.
    const QString mediaType = text.mid(Scheme.size(), marker - Scheme.size()).toLower();
    if (mediaType.isEmpty() || mediaType.contains(QLatin1Char(',')))
        return std::nullopt;
    return Parts{mediaType, QStringView(text).mid(marker + Base64Marker.size())};
}

} // namespace

std::optional<DataUrl> DataUrl::parse(const QString &text)
{
    const std::optional<Parts> parts = split(text);
    if (!parts)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(parts->encoded.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return DataUrl{parts->mediaType, *decoded};
}

QString DataUrl::toString() const
{
    return Scheme + mediaType + Base64Marker + QString::fromLatin1(content.toBase64());
}

} // namespace devserver
