/*
 * Turns the JSON of a folder listing into entries, dropping any without a usable name while
 * keeping the rest of the list.
 */
#include "FileEntry.h"

#include "JsonRead.h"

std::optional<FileEntry> FileEntry::read(const QJsonValue &value)
{
    const JsonRead::Fields fields(value);
    const std::optional<QString> name = fields.optionalText(QLatin1String("name"));
    if (!name || name->isEmpty())
        return std::nullopt;
    FileEntry entry{*name, fields.text(QLatin1String("kind")), std::nullopt, fields.timestamp(QLatin1String("modified"))};
    // The size is read for kind "file" alone, so a folder or an unknown kind keeps nullopt even
    // when the JSON carries one.
    if (entry.isFile())
        entry.size = fields.integer(QLatin1String("size"));
    return entry;
}

std::optional<QList<FileEntry>> FileEntry::readListing(const QJsonValue &body)
{
    // A body that is no object converts to an empty one and so fails the array check as well.
    const QJsonValue entries = body.toObject().value(QLatin1String("entries"));
    if (!entries.isArray())
        return std::nullopt;
    QList<FileEntry> result;
    for (const QJsonValue &value : entries.toArray()) {
        if (std::optional<FileEntry> entry = read(value))
            result.append(*entry);
    }
    return result;
}
