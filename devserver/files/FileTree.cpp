/*
 * Answers listing, download, change and upload requests on one folder tree. Each public method
 * first resolves the client's path through ConfinedPath and turns a refusal into a bad request, so
 * the disk is reached through resolved paths. A change is then handed to the private method for
 * its action. An upload takes two steps: a sink with a temporary file is returned first, and its
 * finish function puts that file in place after the bytes have arrived.
 */
#include "FileTree.h"

#include "common/Timestamp.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryFile>

namespace devserver {

namespace {

using Status = ApiResponse::Status;

ApiResponse badRequest(const QString &message)
{
    return ApiResponse::error(Status::BadRequest, message);
}

ApiResponse missing()
{
    return ApiResponse::error(Status::NotFound, QStringLiteral("No such file or folder"));
}

ApiResponse done()
{
    return ApiResponse::json({{QStringLiteral("ok"), true}});
}

// A link is asked for first, because isDir and isFile follow links and would describe the target
// instead. Only files carry a size, so readers of the entry must treat that field as optional.
QJsonObject entryJson(const QFileInfo &info)
{
    const QString kind = info.isSymLink() ? QStringLiteral("link")
        : info.isDir()                    ? QStringLiteral("folder")
        : info.isFile()                   ? QStringLiteral("file")
                                          : QStringLiteral("other");
    QJsonObject entry{{QStringLiteral("name"), info.fileName()},
                      {QStringLiteral("kind"), kind},
                      {QStringLiteral("modified"), isoTimestamp(info.lastModified().toUTC())}};
    if (kind == QLatin1String("file"))
        entry.insert(QStringLiteral("size"), double(info.size()));
    return entry;
}

} // namespace

FileTree::FileTree(const QString &root, const QString &trash)
    : m_root(root)
    , m_trash(trash)
{
}

ApiResponse FileTree::read(const QString &path, bool download) const
{
    const auto resolved = m_root.resolve(path);
    if (const QString *refusal = std::get_if<QString>(&resolved))
        return badRequest(*refusal);
    // Refers into resolved, which therefore has to live as long as target is used.
    const ConfinedPath::Resolved &target = std::get<ConfinedPath::Resolved>(resolved);
    const QFileInfo info(target.absolute);
    if (!info.exists())
        return missing();
    if (download) {
        if (!info.isFile())
            return badRequest(QStringLiteral("Only files can be downloaded"));
        // Opened before the answer is built, so a failure can still be reported with an error
        // status. Shared ownership lets the response hold the open file after this method returns.
        auto file = std::make_shared<QFile>(target.absolute);
        if (!file->open(QIODevice::ReadOnly))
            return ApiResponse::error(Status::InternalServerError, QStringLiteral("The file could not be read"));
        return ApiResponse::stream(file);
    }
    if (!info.isDir())
        return badRequest(QStringLiteral("Not a folder"));
    QJsonArray entries;
    // Hidden adds dot files, and System adds sockets, devices and broken links on Unix; entryJson
    // labels these "other" or "link".
    const QFileInfoList infos = QDir(target.absolute).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : infos) {
        if (!entry.fileName().startsWith(UploadPrefix))
            entries.append(entryJson(entry));
    }
    return ApiResponse::json({{QStringLiteral("path"), target.relative}, {QStringLiteral("entries"), entries}});
}

ApiResponse FileTree::change(const QString &path, const QJsonObject &body, const QDateTime &now) const
{
    const auto resolved = m_root.resolve(path);
    if (const QString *refusal = std::get_if<QString>(&resolved))
        return badRequest(*refusal);
    const ConfinedPath::Resolved &target = std::get<ConfinedPath::Resolved>(resolved);
    if (target.isRoot())
        return badRequest(QStringLiteral("The server root itself cannot be changed"));
    const QString action = body.value(QLatin1StringView("action")).toString();
    // Handled before the existence check below, since a new folder's path is not there yet. The
    // other actions need an existing entry, so even an unknown action on a missing path is
    // answered with not found.
    if (action == QLatin1String("mkdir"))
        return makeFolder(target);
    if (!QFileInfo(target.absolute).exists() && !QFileInfo(target.absolute).isSymLink())
        return missing();
    if (action == QLatin1String("move")) {
        const QJsonValue destination = body.value(QLatin1StringView("destination"));
        if (!destination.isString())
            return badRequest(QStringLiteral("Missing field: destination"));
        return move(target, destination.toString());
    }
    if (action == QLatin1String("delete"))
        return trash(target, now);
    return badRequest(action.isEmpty() ? QStringLiteral("Missing field: action")
                                       : QStringLiteral("Unknown action: %1").arg(action));
}

// Only the last level is created: "a/b" needs "a" to be a folder already. The checks before mkdir
// give each common cause its own answer.
ApiResponse FileTree::makeFolder(const ConfinedPath::Resolved &target) const
{
    if (QFileInfo(target.absolute).exists())
        return ApiResponse::error(Status::Conflict, QStringLiteral("%1 exists already").arg(target.name()));
    if (!QFileInfo(target.parent()).isDir())
        return ApiResponse::error(Status::NotFound, QStringLiteral("The folder to create it in does not exist"));
    if (!QDir().mkdir(target.absolute))
        return ApiResponse::error(Status::InternalServerError, QStringLiteral("The folder could not be created"));
    return done();
}

ApiResponse FileTree::move(const ConfinedPath::Resolved &source, const QString &destination) const
{
    const auto resolved = m_root.resolve(destination);
    if (const QString *refusal = std::get_if<QString>(&resolved))
        return badRequest(*refusal);
    const ConfinedPath::Resolved &target = std::get<ConfinedPath::Resolved>(resolved);
    // The destination is the full new path from the root, not the folder to move into: "a.txt"
    // goes into "docs" as "docs/a.txt".
    if (target.isRoot())
        return badRequest(QStringLiteral("Give the destination's name too"));
    // The added slash limits this to real descendants: "maps" may not move to "maps/old", but may
    // become "maps2".
    if (target.relative.startsWith(source.relative + QLatin1Char('/')))
        return badRequest(QStringLiteral("A folder cannot move into itself"));
    if (QFileInfo(target.absolute).exists())
        return ApiResponse::error(Status::Conflict, QStringLiteral("%1 exists already").arg(target.relative));
    if (!QFileInfo(target.parent()).isDir())
        return ApiResponse::error(Status::NotFound, QStringLiteral("The destination folder does not exist"));
    if (!QDir().rename(source.absolute, target.absolute))
        return ApiResponse::error(Status::InternalServerError, QStringLiteral("The entry could not be moved"));
    return done();
}

// Kept under the time it was trashed with its path from the root, so it can be told apart
// and put back by hand.
ApiResponse FileTree::trash(const ConfinedPath::Resolved &source, const QDateTime &now) const
{
    const QString folder = m_trash + QLatin1Char('/') + now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString kept = folder + QLatin1Char('/') + source.relative;
    // Only the parent folders are made, as the last name must be free for the rename. For
    // "world/region" that means making "world" under the timed folder and renaming "region" into
    // it. Two entries trashed in the same millisecond share that folder, and a path already kept
    // there is refused rather than overwritten.
    if (!QDir().mkpath(QFileInfo(kept).absolutePath()) || QFileInfo::exists(kept)
        || !QDir().rename(source.absolute, kept))
        return ApiResponse::error(Status::InternalServerError, QStringLiteral("The entry could not be moved to the trash"));
    return done();
}

// Gives either a refusal, known before any content is taken, or a sink whose device receives the
// bytes and whose finish decides the final answer.
std::variant<ApiResponse, BodySink> FileTree::upload(const QString &path) const
{
    const auto resolved = m_root.resolve(path);
    if (const QString *refusal = std::get_if<QString>(&resolved))
        return badRequest(*refusal);
    // A value that finish copies, since finish runs after this method's locals are gone.
    const ConfinedPath::Resolved target = std::get<ConfinedPath::Resolved>(resolved);
    if (target.isRoot())
        return badRequest(QStringLiteral("Give the file's name"));
    if (!QFileInfo(target.parent()).isDir())
        return ApiResponse::error(Status::NotFound, QStringLiteral("The folder to upload into does not exist"));
    if (QFileInfo(target.absolute).isDir())
        return ApiResponse::error(Status::Conflict, QStringLiteral("%1 is a folder").arg(target.name()));

    // Beside its target, so the finished file is renamed into place on the same disk.
    auto file = std::make_unique<QTemporaryFile>(target.parent() + QLatin1Char('/') + UploadPrefix + QStringLiteral("XXXXXX"));
    // Opening replaces the X's with a unique ending, so two uploads to the same name write to
    // separate files.
    if (!file->open())
        return ApiResponse::error(Status::InternalServerError, QStringLiteral("The upload could not be stored"));
    // Taken before the move below empties file. The sink's device owns the object, so finish may
    // only run while that device is alive.
    QTemporaryFile *temporary = file.get();
    BodySink sink;
    sink.device = std::move(file);
    sink.finish = [temporary, target] {
        // Renamed while still open: a temporary file may have no name on disk until then.
        if (!temporary->flush())
            return ApiResponse::error(Status::InternalServerError, QStringLiteral("The upload could not be stored"));
        // Asked again, because a folder may have been created under this name while the bytes were
        // coming in.
        if (QFileInfo(target.absolute).isDir())
            return ApiResponse::error(Status::Conflict, QStringLiteral("%1 is a folder").arg(target.name()));
        // The rename does not replace an existing file, so the name is freed first. For a new file
        // there is nothing to remove, and the false result is ignored.
        QFile::remove(target.absolute);
        if (!temporary->rename(target.absolute))
            return ApiResponse::error(Status::InternalServerError, QStringLiteral("The upload could not be stored"));
        // Until this point auto-removal is on, so a failed or abandoned upload disappears with its
        // object. Now the file has to outlast it.
        temporary->setAutoRemove(false);
        return done();
    };
    return sink;
}

} // namespace devserver
