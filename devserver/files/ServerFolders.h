#pragma once

#include "FileTree.h"

#include <QString>

namespace devserver {

// Where the servers' files live under the data folder: one folder per game server and one
// for the host, and beside them the trash, out of reach of the file routes.
class ServerFolders
{
public:
    explicit ServerFolders(const QString &dataDir);

    QString serverRoot(const QString &id) const;
    QString hostRoot() const;
    FileTree serverFiles(const QString &id) const;
    FileTree hostFiles() const;
    bool hasServer(const QString &id) const;

    // A new server's folder with the files of a fresh Minecraft server; nothing when it
    // exists already. False when it could not be written.
    bool prepareServer(const QString &id, const QString &name, int maxPlayers, int port) const;
    // The host's folder, made once with a few configuration files.
    bool prepareHost() const;

private:
    QString m_base;
};

} // namespace devserver
