#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace devserver {

// A base64 data URL ("data:<type>;base64,<content>"), the form pictures travel in.
struct DataUrl
{
    QString mediaType;
    QByteArray content;

    // Nothing for any other form, or for content that is not strict base64.
    static std::optional<DataUrl> parse(const QString &text);
    QString toString() const;
};

} // namespace devserver
