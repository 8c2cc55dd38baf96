#pragma once

#include <QString>

#include <optional>

namespace devserver::NewsPicture {

constexpr qsizetype MaxBytes = 409600;

// Why a picture sent as a data URL is refused: not base64, not a PNG, JPEG or WebP (its
// bytes must match the type it claims), or larger than MaxBytes. Nothing when it is fine.
std::optional<QString> refusal(const QString &dataUrl);

} // namespace devserver::NewsPicture
