#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Base64 data URLs ("data:<type>;base64,<content>"), the form in which pictures and
// attachments travel in JSON.
namespace DataUrl {

QString encode(const QString &mediaType, const QByteArray &content);
// The content; nothing for any other text or for content that is not base64.
std::optional<QByteArray> decode(const QString &url);
// Decodes into out piece by piece, so a large attachment is never held twice.
// False when the text is not a data URL or writing fails.
bool write(const QString &url, QIODevice &out);

} // namespace DataUrl
