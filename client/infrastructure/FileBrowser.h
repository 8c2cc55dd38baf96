#pragma once

#include "ApiClient.h"
#include "FileEntry.h"
#include "FilePaths.h"
#include "ViewContext.h"

#include <QObject>

// The file browser of a game server or of the host: the current folder and its last
// listing, the forms (new folder, rename, move, trash), uploads one file after another
// streamed from disk, and downloads streamed to the chosen file. One operation at a time;
// folder reads run beside it, and only the newest may change the listing.
class FileBrowser : public QObject
{
    Q_OBJECT
public:
    static constexpr int ReadTimeoutMs = 8000;
    static constexpr int ChangeTimeoutMs = 10000;
    static constexpr int TransferTimeoutMs = 180000;

    enum class Form { None, Mkdir, Rename, Move, Delete };

    // One row of the table, as shown.
    struct Row
    {
        QString name;
        bool folder = false;
        bool downloadable = false;
        QString sizeText;
        QString modifiedText;
        bool operator==(const Row &) const = default;
    };

    struct Transfer
    {
        QString name;
        qint64 done = 0;
        qint64 total = 0;
    };

    // basePath: the files address relative to the API base.
    FileBrowser(const ViewContext &context, const QString &basePath, QObject *parent = nullptr);
    ~FileBrowser() override;

    // Reads the root; the browser does not poll.
    void start();
    // The game server's lifecycle; empty for the host.
    void setLifecycle(const QString &lifecycle);

    QString folder() const { return m_folder; }
    QList<FilePaths::Crumb> crumbs() const { return FilePaths::crumbs(m_folder); }
    QList<Row> rows() const;
    bool showsLoading() const;
    bool showsEmpty() const;
    bool showsTable() const;
    bool showsRunningNote() const { return m_lifecycle == QLatin1String("running"); }
    QString statusText() const { return m_status; }
    QString errorText() const { return m_error; }
    bool isBusy() const { return m_busy; }
    Form form() const { return m_form; }
    QString formEntry() const { return m_formEntry; }
    QString formInput() const { return m_input; }
    // The file being sent or received, while one is.
    std::optional<Transfer> transfer() const { return m_transfer; }
    // "<name>: <sent> of <total> bytes", while a transfer runs.
    QString transferText() const;

    void goTo(const QString &folder);
    // entry: the entry's name; not used by Mkdir.
    void openForm(Form form, const QString &entry = QString());
    void closeForm();
    void setFormInput(const QString &input);
    void submitForm();
    // Opens the chooser for several files and uploads what is chosen.
    void chooseUploads();
    // Uploads local files in this order; nothing while busy.
    void upload(const QStringList &localPaths);
    // Asks where to save the file, then receives it there.
    void download(const QString &name);

Q_SIGNALS:
    void changed();
    // Only the transfer's progress moved.
    void transferChanged();

private:
    void read();
    const FileEntry *entry(const QString &name) const;
    void uploadNext();
    void endBatch(const std::optional<QString> &failure);
    void receive(const QString &name, const QString &target);
    ApiRequest fileRequest(const QString &path, int timeoutMs, bool download = false) const;
    std::function<void(qint64, qint64)> progressOf(const QString &name);
    QString batchStatus() const;

    ViewContext m_context;
    QString m_basePath;
    QString m_lifecycle;
    QString m_folder;
    std::optional<QString> m_listingFolder;
    QList<FileEntry> m_entries;
    QString m_status;
    QString m_error;
    Form m_form = Form::None;
    QString m_formEntry;
    QString m_input;
    bool m_busy = false;
    RequestHandle m_read;
    QStringList m_batch;
    int m_sent = 0;
    std::optional<Transfer> m_transfer;
};
