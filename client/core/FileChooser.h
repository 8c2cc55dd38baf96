#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The open and save file choosers. Asynchronous like Prompts: the chosen paths arrive into a
// context object and are dropped when it is gone; cancelling gives an empty path or list.
class FileChooser
{
public:
    struct Request
    {
        QString title;
        QString nameFilter;     // e.g. "Images (*.png *.jpg)"; empty: any file
        QString suggestedName;  // the save chooser's proposed file name
    };

    virtual ~FileChooser() = default;
    virtual void openFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen) = 0;
    virtual void openFiles(const Request &request, QObject *context,
                           std::function<void(const QStringList &paths)> chosen) = 0;
    virtual void saveFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen) = 0;
};
