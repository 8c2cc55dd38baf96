/*
 * Keeps the state of one file listing and runs the requests that read and change it, announcing
 * updates through changed() and transferChanged(). Reads, form submissions and transfers all build
 * their request in fileRequest() and finish in a callback that stores a status or an error. m_busy
 * marks a running change or transfer and makes the public actions that would collide with it
 * return early, so m_folder stays put until the answer arrives. Listing reads ignore m_busy, which
 * lets a finished operation refresh the folder before it gives up the flag.
 */
#include "FileBrowser.h"

#include "FileChooser.h"
#include "FileRequests.h"
#include "GameServerRequests.h"
#include "LocaleFormat.h"
#include "StaffSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

FileBrowser::FileBrowser(const ViewContext &context, const QString &basePath, QObject *parent)
    : QObject(parent), m_context(context), m_basePath(basePath)
{
}

// Only the listing read is cancelled here; the handles of changes and transfers are not kept in a
// member.
FileBrowser::~FileBrowser()
{
    m_read.cancel();
}

void FileBrowser::start()
{
    read();
}

void FileBrowser::setLifecycle(const QString &lifecycle)
{
    if (lifecycle == m_lifecycle)
        return;
    m_lifecycle = lifecycle;
    Q_EMIT changed();
}

// The token is taken from the session for each request, not stored when the browser is built.
ApiRequest FileBrowser::fileRequest(const QString &path, int timeoutMs, bool download) const
{
    return FileRequests::request(m_basePath, path, m_context.session.token(), timeoutMs, download);
}

// Cancelling the previous read keeps a slow answer for a folder already left from replacing the
// newer one. A failed read keeps the old entries, and a successful one leaves m_error alone, so
// the failure text of a half-finished upload batch survives the refresh that follows it.
void FileBrowser::read()
{
    m_read.cancel();
    const QString folder = m_folder;
    m_read = m_context.api.send(fileRequest(folder, ReadTimeoutMs), this, [this, folder](const ApiResult &result) {
        if (result.ok()) {
            if (std::optional<QList<FileEntry>> entries = FileEntry::readListing(result.body)) {
                m_listingFolder = folder;
                m_entries = *entries;
            } else {
                m_error = tr("Folder unavailable");
            }
        } else {
            m_error = GameServerRequests::failureText(*result.failure, tr("Folder unavailable"));
        }
        Q_EMIT changed();
    });
}

// The root is the empty path, so m_listingFolder is an optional: before the first answer it is
// unset and differs even from the root, and neither the table nor the empty line shows.
bool FileBrowser::showsTable() const
{
    return m_listingFolder == m_folder && !m_entries.isEmpty();
}

bool FileBrowser::showsEmpty() const
{
    return m_listingFolder == m_folder && m_entries.isEmpty();
}

// When the first read of a folder fails, m_error ends the loading line, and neither the table nor
// the empty line takes its place.
bool FileBrowser::showsLoading() const
{
    return m_listingFolder != m_folder && m_error.isEmpty();
}

// Returns no rows while the listing still belongs to another folder, so old entries are not shown
// under a new path. A dash stands for the size of anything but a file, and for a size or date that
// is absent.
QList<FileBrowser::Row> FileBrowser::rows() const
{
    QList<Row> rows;
    if (m_listingFolder != m_folder)
        return rows;
    for (const FileEntry &entry : m_entries) {
        rows.append({entry.name, entry.isFolder(), entry.isFile(),
                     entry.isFile() && entry.size ? LocaleFormat::compactBytes(*entry.size, m_context.locale)
                                                  : QStringLiteral("—"),
                     entry.modified ? LocaleFormat::dateTime(*entry.modified, m_context.locale) : QStringLiteral("—")});
    }
    return rows;
}

// The pointer refers into m_entries and holds only until the next successful read replaces that
// list.
const FileEntry *FileBrowser::entry(const QString &name) const
{
    for (const FileEntry &entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// A total of 0 means the size is not known yet: a transfer of a.txt that has just begun reads
// "a.txt: 0 of ? bytes".
QString FileBrowser::transferText() const
{
    if (!m_transfer)
        return QString();
    return tr("%1: %2 of %3 bytes")
        .arg(m_transfer->name, LocaleFormat::integer(m_transfer->done, m_context.locale),
             m_transfer->total > 0 ? LocaleFormat::integer(m_transfer->total, m_context.locale) : tr("?"));
}

void FileBrowser::goTo(const QString &folder)
{
    if (m_busy)
        return;
    m_folder = folder;
    m_form = Form::None;
    m_status.clear();
    m_error.clear();
    read();
    Q_EMIT changed();
}

void FileBrowser::openForm(Form form, const QString &entry)
{
    if (m_busy)
        return;
    m_form = form;
    m_formEntry = form == Form::Mkdir ? QString() : entry;
    // Rename starts from the present name and Move from the path of the entry in the current
    // folder, so the user edits rather than retypes. Mkdir and Delete start empty.
    m_input = form == Form::Rename ? entry : form == Form::Move ? FilePaths::join(m_folder, entry) : QString();
    m_status.clear();
    m_error.clear();
    Q_EMIT changed();
}

void FileBrowser::closeForm()
{
    if (m_busy)
        return;
    m_form = Form::None;
    Q_EMIT changed();
}

void FileBrowser::setFormInput(const QString &input)
{
    m_input = input;
}

void FileBrowser::submitForm()
{
    if (m_form == Form::None || m_busy)
        return;
    m_busy = true;
    m_status.clear();
    m_error.clear();

    const Form form = m_form;
    const bool takesName = form == Form::Mkdir || form == Form::Rename;
    const std::optional<QString> name = FilePaths::singleName(m_input);
    // Past this check name holds a value for Mkdir and Rename, the only forms that dereference it
    // below.
    if (takesName && !name) {
        m_error = tr("Enter one file or folder name");
        m_busy = false;
        Q_EMIT changed();
        return;
    }
    // Mkdir addresses the folder to be created; the other forms address the existing entry.
    const QString target = FilePaths::join(m_folder, form == Form::Mkdir ? *name : m_formEntry);
    QJsonObject body;
    switch (form) {
    case Form::Mkdir:
        body = {{QStringLiteral("action"), QStringLiteral("mkdir")}};
        break;
    case Form::Rename:
        // A rename is a move whose destination lies in the same folder.
        body = {{QStringLiteral("action"), QStringLiteral("move")},
                {QStringLiteral("destination"), FilePaths::join(m_folder, *name)}};
        break;
    case Form::Move:
        body = {{QStringLiteral("action"), QStringLiteral("move")}, {QStringLiteral("destination"), m_input.trimmed()}};
        break;
    case Form::Delete:
        body = {{QStringLiteral("action"), QStringLiteral("delete")}};
        break;
    case Form::None:
        break;
    }
    ApiRequest request = fileRequest(target, ChangeTimeoutMs);
    request.body = body;
    request.readsAnswer = false;
    Q_EMIT changed();
    m_context.api.send(request, this, [this, form](const ApiResult &result) {
        if (result.ok()) {
            m_status = form == Form::Delete ? tr("Moved to server trash.") : tr("Folder updated.");
            m_form = Form::None;
            // Calls read() directly because goTo() would refuse while busy and would also clear
            // the status just set.
            read();
        } else {
            // m_form and m_input stay as they are, so the form remains open for another try.
            m_error = GameServerRequests::failureText(*result.failure, tr("File operation failed"));
        }
        m_busy = false;
        Q_EMIT changed();
    });
}

void FileBrowser::chooseUploads()
{
    if (m_busy)
        return;
    m_context.files.openFiles({tr("Upload files"), QString(), QString()}, this,
                              [this](const QStringList &paths) { upload(paths); });
}

void FileBrowser::upload(const QStringList &localPaths)
{
    if (localPaths.isEmpty() || m_busy)
        return;
    m_busy = true;
    m_error.clear();
    m_sent = 0;
    m_batch = localPaths;
    uploadNext();
}

// Also sets m_transfer to 0 of 0 at once, so the transfer shows before the first progress call.
// The returned function emits transferChanged() only, which spares listeners a full update for
// each step.
std::function<void(qint64, qint64)> FileBrowser::progressOf(const QString &name)
{
    m_transfer = Transfer{name, 0, 0};
    return [this, name](qint64 done, qint64 total) {
        m_transfer = Transfer{name, done, total};
        Q_EMIT transferChanged();
    };
}

void FileBrowser::uploadNext()
{
    // m_sent is both the count of finished files and the index of the next one.
    if (m_sent == m_batch.size()) {
        endBatch(std::nullopt);
        return;
    }
    const QFileInfo info(m_batch.at(m_sent));
    const QString name = info.fileName();
    // Judged before sending, so a file that would be refused costs no transfer.
    if (info.size() > FileRequests::MaxFileBytes) {
        endBatch(tr("%1 exceeds the 128 MiB upload limit").arg(name));
        return;
    }
    auto file = std::make_unique<QFile>(info.filePath());
    // A folder passes the size check or not, but stops here because it is not a regular file.
    if (!info.isFile() || !file->open(QIODevice::ReadOnly)) {
        endBatch(tr("%1 could not be read").arg(name));
        return;
    }
    m_status = tr("Uploading %1…").arg(name);
    ApiRequest request = fileRequest(FilePaths::join(m_folder, name), TransferTimeoutMs);
    request.upload = file.get();
    request.readsAnswer = false;
    request.progress = progressOf(name);
    Q_EMIT changed();
    const RequestHandle handle = m_context.api.send(request, this, [this](const ApiResult &result) {
        if (!result.ok()) {
            endBatch(GameServerRequests::failureText(*result.failure, tr("Upload failed")));
            return;
        }
        // The next file starts only once this one has been accepted, so the files go one at a time
        // in the given order.
        ++m_sent;
        uploadNext();
    });
    // The file is read as it is sent, also when the browser is gone meanwhile: it lives
    // exactly as long as its request.
    if (handle.call())
        file.release()->setParent(handle.call());
}

QString FileBrowser::batchStatus() const
{
    if (m_sent == 0)
        return QString();
    return m_sent == 1 ? tr("File uploaded.") : tr("%1 files uploaded.").arg(m_sent);
}

// The first failure ends the batch. If the second of three files fails, m_sent is 1: the status
// says "File uploaded.", the error names the failure, the folder is read again for the first file,
// and the third is not tried.
void FileBrowser::endBatch(const std::optional<QString> &failure)
{
    if (failure)
        m_error = *failure;
    m_status = batchStatus();
    if (m_sent > 0)
        read();
    m_batch.clear();
    m_transfer.reset();
    m_busy = false;
    Q_EMIT changed();
}

void FileBrowser::download(const QString &name)
{
    if (m_busy || !entry(name))
        return;
    m_context.files.saveFile({tr("Save file"), QString(), name}, this, [this, name](const QString &target) {
        // The choice arrives later, when another operation may have begun, so m_busy is tested
        // again.
        if (!target.isEmpty() && !m_busy)
            receive(name, target);
    });
}

void FileBrowser::receive(const QString &name, const QString &target)
{
    m_busy = true;
    m_error.clear();
    // Written aside and put in place only when whole: a failed download leaves the chosen
    // file as it was.
    auto file = std::make_unique<QSaveFile>(target);
    if (!file->open(QIODevice::WriteOnly)) {
        m_error = tr("%1 could not be written: %2").arg(target, file->errorString());
        m_busy = false;
        Q_EMIT changed();
        return;
    }
    m_status = tr("Downloading %1…").arg(name);
    ApiRequest request = fileRequest(FilePaths::join(m_folder, name), TransferTimeoutMs, true);
    request.download = file.get();
    request.maxAnswerBytes = FileRequests::MaxFileBytes;
    request.progress = progressOf(name);
    QSaveFile *sink = file.get();
    Q_EMIT changed();
    // The callback uses sink after this method has returned, which works because the file is
    // handed to the call object below.
    const RequestHandle handle = m_context.api.send(request, this, [this, sink](const ApiResult &result) {
        m_status.clear();
        if (!result.ok())
            m_error = GameServerRequests::failureText(*result.failure, tr("Download failed"));
        else if (!sink->commit())
            m_error = tr("%1 could not be written: %2").arg(sink->fileName(), sink->errorString());
        m_transfer.reset();
        m_busy = false;
        Q_EMIT changed();
    });
    // Without a call object the file stays with the unique_ptr and is destroyed here, uncommitted.
    if (handle.call())
        file.release()->setParent(handle.call());
}
