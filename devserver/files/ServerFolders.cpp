/*
 * Lays out the data folder and fills it with starting content. Paths are derived from a server's
 * id each time, and the folder on disk is the record of whether the server exists. Each FileTree
 * pairs a root with its own trash. ConfinedPath resolves its root when constructed, so a folder
 * has to be prepared before a FileTree is made for it.
 */
#include "ServerFolders.h"

#include <QDir>
#include <QFile>

namespace devserver {

namespace {

// Makes the parent folders first. NewOnly lets open fail on an existing file, so nothing is
// overwritten, and a short write counts as failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        && file.write(content) == content.size();
}

bool writeAll(const QString &root, const QList<std::pair<QString, QByteArray>> &files, const QStringList &folders)
{
    // Needed for folders that start empty; those holding files are made by writeFile. The first
    // failure ends the work and leaves what was written so far.
    for (const QString &folder : folders) {
        if (!QDir().mkpath(root + QLatin1Char('/') + folder))
            return false;
    }
    for (const auto &[path, content] : files) {
        if (!writeFile(root + QLatin1Char('/') + path, content))
            return false;
    }
    return true;
}

// Only three values vary: 20 players on port 25565 give "max-players=20" and "server-port=25565".
QByteArray properties(const QString &name, int maxPlayers, int port)
{
    return "#Minecraft server properties\n"
           "allow-flight=false\n"
           "difficulty=normal\n"
           "enable-command-block=false\n"
           "gamemode=survival\n"
           "level-name=world\n"
           "max-players=" + QByteArray::number(maxPlayers) + "\n"
           "motd=" + name.toUtf8() + "\n"
           "online-mode=true\n"
           "server-port=" + QByteArray::number(port) + "\n"
           "spawn-protection=16\n"
           "view-distance=10\n"
           "white-list=true\n";
}

} // namespace

// Made absolute once, so a later change of the working directory does not move the folders.
ServerFolders::ServerFolders(const QString &dataDir)
    : m_base(QDir(dataDir).absoluteFilePath(QStringLiteral("files")))
{
}

QString ServerFolders::serverRoot(const QString &id) const
{
    return m_base + QStringLiteral("/servers/") + id;
}

QString ServerFolders::hostRoot() const
{
    return m_base + QStringLiteral("/host");
}

// For the id "lobby" the root is servers/lobby and the trash is trash/servers/lobby, so neither
// lies inside the other.
FileTree ServerFolders::serverFiles(const QString &id) const
{
    return FileTree(serverRoot(id), m_base + QStringLiteral("/trash/servers/") + id);
}

FileTree ServerFolders::hostFiles() const
{
    return FileTree(hostRoot(), m_base + QStringLiteral("/trash/host"));
}

bool ServerFolders::hasServer(const QString &id) const
{
    return QFileInfo(serverRoot(id)).isDir();
}

bool ServerFolders::prepareServer(const QString &id, const QString &name, int maxPlayers, int port) const
{
    const QString root = serverRoot(id);
    // An existing folder is left as it is: a changed name, player limit or port does not reach its
    // server.properties.
    if (QFileInfo::exists(root))
        return true;
    // Made aside and renamed into place, so a half-written folder is never taken for a server.
    const QString partial = root + QStringLiteral(".partial");
    // Leftovers of an interrupted run would make writeFile fail on files that exist already.
    QDir(partial).removeRecursively();
    const bool written = writeAll(partial,
        {{QStringLiteral("server.properties"), properties(name, maxPlayers, port)},
         {QStringLiteral("eula.txt"), "#By changing the setting below to TRUE you agree to the EULA.\neula=true\n"},
         {QStringLiteral("whitelist.json"), "[]\n"},
         {QStringLiteral("ops.json"), "[]\n"},
         {QStringLiteral("banned-players.json"), "[]\n"},
         {QStringLiteral("world/level.dat"), QByteArray(2048, '\0')},
         {QStringLiteral("world/data/raids.dat"), QByteArray(96, '\0')},
         {QStringLiteral("world/region/r.0.0.mca"), QByteArray(8192, '\0')},
         {QStringLiteral("config/fabric-loader.json"), "{\n  \"schemaVersion\": 1\n}\n"},
         {QStringLiteral("logs/latest.log"), "[09:00:00] [Server thread/INFO]: Starting minecraft server version 26.3\n"
                                             "[09:00:02] [Server thread/INFO]: Done (2.114s)! For help, type \"help\"\n"}},
        {QStringLiteral("plugins"), QStringLiteral("mods")});
    // The final name appears only after every write has succeeded. The partial folder is a sibling
    // of the root, which keeps the rename within one parent folder.
    return written && QDir().rename(partial, root);
}

bool ServerFolders::prepareHost() const
{
    const QString root = hostRoot();
    // Files edited after the first run are kept, because an existing folder ends the work here.
    if (QFileInfo::exists(root))
        return true;
    return writeAll(root,
        {{QStringLiteral("etc/velmora/gateway.toml"), "bind = \"0.0.0.0:25565\"\nservers = [\"lobby\", \"survival\"]\n"},
         {QStringLiteral("etc/velmora/api.env"), "LOG_LEVEL=info\n"},
         {QStringLiteral("backups/README.txt"), "Infrastructure backups are written here.\n"},
         {QStringLiteral("var/log/velmora/gateway.log"), "gateway started\n"}},
        {});
}

} // namespace devserver
