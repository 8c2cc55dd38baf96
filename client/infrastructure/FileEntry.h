#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

// One entry of a folder listing.
struct FileEntry
{
    QString name;
    QString kind;                    // "folder", "file", or any other kind, shown like a file
    std::optional<qint64> size;      // files only
    std::optional<QDateTime> modified;

    bool isFolder() const { return kind == QLatin1String("folder"); }
    bool isFile() const { return kind == QLatin1String("file"); }

    // Nothing for an entry without a name.
    static std::optional<FileEntry> read(const QJsonValue &value);
    // The listing's entries in the order received; nothing when the answer has no list.
    static std::optional<QList<FileEntry>> readListing(const QJsonValue &body);
};
