#pragma once

#include "ConfinedPath.h"
#include "http/ApiResponse.h"
#include "http/BodySink.h"

#include <QDateTime>
#include <QJsonObject>

#include <variant>

namespace devserver {

// One server's files, as the file routes see them: every operation confined to the root;
// moving to the trash moves into a folder outside the root, so nothing is deleted for good
// and nothing in the trash can be reached through these routes.
class FileTree
{
public:
    static constexpr qint64 MaxUploadBytes = 128 * 1024 * 1024;
    // Uploads in progress are hidden from listings.
    static constexpr QLatin1StringView UploadPrefix{".upload-"};

    FileTree(const QString &root, const QString &trash);

    // GET: a folder's listing, or a file's bytes with download.
    ApiResponse read(const QString &path, bool download) const;
    // POST with JSON: "mkdir", "move" with destination, "delete".
    ApiResponse change(const QString &path, const QJsonObject &body, const QDateTime &now) const;
    // POST with bytes: where they go, replacing a file of the same name once all are in.
    std::variant<ApiResponse, BodySink> upload(const QString &path) const;

private:
    ApiResponse makeFolder(const ConfinedPath::Resolved &target) const;
    ApiResponse move(const ConfinedPath::Resolved &source, const QString &destination) const;
    ApiResponse trash(const ConfinedPath::Resolved &source, const QDateTime &now) const;

    ConfinedPath m_root;
    QString m_trash;
};

} // namespace devserver
