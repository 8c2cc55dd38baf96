/*
 * Shows a FileBrowser as widgets and turns clicks, typing and drops into calls on it. The data
 * runs in a circle: an action calls the browser, the browser emits changed(), and render() reads
 * its state back into the widgets. Progress steps take a shorter way through transferChanged() and
 * renderTransfer(). Breadcrumbs, form text and table rows are rebuilt only when they differ from
 * what was last shown, which the m_shown members and m_crumbsFolder remember, while enabled states
 * are set again on each pass because the busy flag changes on its own.
 */
#include "FileBrowserView.h"

#include "AlertLine.h"
#include "Card.h"
#include "FormFields.h"
#include "Icons.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Keeps only URLs that point to local files, so a dragged web link yields nothing. Callers take an
// empty list as a reason to refuse the drag. Folders pass as well and are turned down later by the
// browser's upload.
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// The button has no text, so the accessible name has to say what it does. It can be more precise
// than the tooltip: "Rename a.txt" beside a plain "Rename".
QPushButton *iconButton(const QString &icon, const QString &tooltip, const QString &name)
{
    auto *button = styledButton(QString(), QStringLiteral("SecondaryButton"), Icons::icon(icon, Theme::MainText));
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    return button;
}

} // namespace

// The widgets are created without a parent and get one when the layout takes them. headRow() and
// formBox() fill the remaining widget pointers, so both have to run before the first render().
FileBrowserView::FileBrowserView(FileBrowser *browser, QWidget *parent)
    : QWidget(parent), m_browser(browser),
      m_runningNote(new QLabel(tr("Stop Minecraft to change active world, mod or configuration files."))),
      m_status(new AlertLine(AlertLine::Kind::Status)), m_error(new AlertLine), m_progress(new QProgressBar),
      m_loading(new QLabel(tr("Loading files…"))), m_empty(new QLabel(tr("This folder is empty."))),
      m_table(new QTableWidget(0, 4))
{
    m_browser->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(headRow());
    m_runningNote->setObjectName(QStringLiteral("MutedText"));
    m_runningNote->setAccessibleName(m_runningNote->text());
    m_runningNote->setWordWrap(true);
    layout->addWidget(m_runningNote);
    layout->addWidget(formBox());
    layout->addWidget(m_status);
    layout->addWidget(m_error);
    m_progress->setAccessibleName(tr("Transfer progress"));
    m_progress->setTextVisible(true);
    layout->addWidget(m_progress);
    for (QLabel *label : {m_loading, m_empty}) {
        label->setObjectName(QStringLiteral("MutedText"));
        label->setAccessibleName(label->text());
        layout->addWidget(label);
    }

    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Size"), tr("Modified"), tr("Actions")});
    m_table->setAccessibleName(tr("Files"));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows hold no selection or focus of their own; whatever can be done with an entry is a button
    // in its row.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column)
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setMinimumHeight(260);
    layout->addWidget(m_table, 1);
    // Drops land on the table's viewport, or on the empty folder's line.
    for (QWidget *target : {static_cast<QWidget *>(m_table->viewport()), static_cast<QWidget *>(m_empty)}) {
        // Qt sends drag events only to widgets that accept drops, so without this the filter would
        // see none. The label needs it too because the table is hidden while the folder is empty.
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    m_table->setAcceptDrops(true);

    connect(m_browser, &FileBrowser::changed, this, &FileBrowserView::render);
    connect(m_browser, &FileBrowser::transferChanged, this, &FileBrowserView::renderTransfer);
    // Fills the widgets from the browser's present state, since no signal has arrived yet.
    render();
}

QWidget *FileBrowserView::headRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *crumbs = new QWidget;
    crumbs->setAccessibleName(tr("File location"));
    // Only the row is set up here; renderCrumbs() puts the buttons in, as they depend on the
    // folder.
    m_crumbRow = new QHBoxLayout(crumbs);
    m_crumbRow->setContentsMargins(0, 0, 0, 0);
    m_crumbRow->setSpacing(4);
    layout->addWidget(crumbs, 1);
    m_newFolder = styledButton(tr("New folder"), QStringLiteral("SecondaryButton"),
                               Icons::icon(QStringLiteral("folder-plus"), Theme::MainText));
    m_upload = styledButton(tr("Upload files"), QStringLiteral("SecondaryButton"),
                            Icons::icon(QStringLiteral("upload"), Theme::MainText));
    connect(m_newFolder, &QPushButton::clicked, m_browser, [this] { m_browser->openForm(FileBrowser::Form::Mkdir); });
    connect(m_upload, &QPushButton::clicked, m_browser, &FileBrowser::chooseUploads);
    layout->addWidget(m_newFolder);
    layout->addWidget(m_upload);
    return row;
}

// One card serves all the forms. renderForm() decides whether it shows the question or the input,
// and sets the texts to match.
QWidget *FileBrowserView::formBox()
{
    auto *card = new Card;
    m_question = new QLabel;
    // Rich text is needed for the bold entry name, which is why renderForm() escapes that name.
    m_question->setTextFormat(Qt::RichText);
    m_question->setWordWrap(true);
    m_inputLabel = new QLabel;
    m_input = new QLineEdit;
    m_inputLabel->setBuddy(m_input);
    m_submit = styledButton(QString(), QStringLiteral("PrimaryButton"));
    m_cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_submit);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    card->body()->addWidget(m_question);
    card->body()->addWidget(m_inputLabel);
    card->body()->addWidget(m_input);
    card->body()->addLayout(buttons);
    // textEdited fires for typing but not for setText(), so filling the field from the browser is
    // not written back to it.
    connect(m_input, &QLineEdit::textEdited, m_browser, &FileBrowser::setFormInput);
    // setFormInput() emits no signal, so this connection is what updates the submit button as the
    // text becomes empty or not.
    connect(m_input, &QLineEdit::textChanged, this, [this] { renderForm(); });
    // An empty input does not submit.
    connect(m_input, &QLineEdit::returnPressed, m_browser, [this] {
        if (!m_input->text().isEmpty())
            m_browser->submitForm();
    });
    connect(m_submit, &QPushButton::clicked, m_browser, &FileBrowser::submitForm);
    connect(m_cancel, &QPushButton::clicked, m_browser, &FileBrowser::closeForm);
    m_form = card;
    return card;
}

// Can be called at any time and as often as needed: it reads everything from the browser and
// changes nothing there.
void FileBrowserView::render()
{
    const bool busy = m_browser->isBusy();
    renderCrumbs();
    m_newFolder->setEnabled(!busy);
    m_upload->setEnabled(!busy);
    m_runningNote->setVisible(m_browser->showsRunningNote());
    renderForm();
    m_status->setMessage(m_browser->statusText());
    m_error->setMessage(m_browser->errorText());
    m_loading->setVisible(m_browser->showsLoading());
    m_empty->setVisible(m_browser->showsEmpty());
    renderTable();
    renderTransfer();
}

void FileBrowserView::renderCrumbs()
{
    const bool busy = m_browser->isBusy();
    // m_crumbsFolder starts out empty, which equals the root path, so the folder comparison alone
    // would skip the very first build. The test for an empty button list forces it.
    if (m_crumbButtons.isEmpty() || m_crumbsFolder != m_browser->folder()) {
        qDeleteAll(m_crumbButtons);
        m_crumbButtons.clear();
        // Deleting a widget also takes it out of its layout, so what is left here are the slashes
        // and the stretch. The stretch has no widget, and deleting a null pointer does nothing.
        while (QLayoutItem *item = m_crumbRow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto *root = styledButton(tr("Server files"), QStringLiteral("SecondaryButton"));
        connect(root, &QPushButton::clicked, m_browser, [this] { m_browser->goTo(QString()); });
        m_crumbRow->addWidget(root);
        m_crumbButtons.append(root);
        for (const FilePaths::Crumb &crumb : m_browser->crumbs()) {
            auto *slash = new QLabel(QStringLiteral("/"));
            slash->setObjectName(QStringLiteral("MutedText"));
            m_crumbRow->addWidget(slash);
            auto *button = styledButton(crumb.name, QStringLiteral("SecondaryButton"));
            // The path is copied into the handler because the list returned by crumbs() is gone
            // once the loop ends.
            connect(button, &QPushButton::clicked, m_browser, [this, path = crumb.path] { m_browser->goTo(path); });
            m_crumbRow->addWidget(button);
            m_crumbButtons.append(button);
        }
        m_crumbRow->addStretch();
        m_crumbsFolder = m_browser->folder();
    }
    for (QPushButton *button : std::as_const(m_crumbButtons))
        button->setEnabled(!busy);
}

void FileBrowserView::renderForm()
{
    const FileBrowser::Form form = m_browser->form();
    m_form->setVisible(form != FileBrowser::Form::None);
    if (form == FileBrowser::Form::None) {
        // Forgetting the form here makes the next opening count as new. Rename on a.txt, Cancel,
        // then Rename on a.txt again fills the field afresh.
        m_shownForm = form;
        return;
    }
    const bool busy = m_browser->isBusy();
    // True only on the pass where the form or its entry changed. Other passes, such as the one
    // after a failed submit, must not call setText(), or they would disturb the text and cursor of
    // someone typing.
    const bool opened = form != m_shownForm || m_browser->formEntry() != m_shownFormEntry;
    // Stored before setText() below, because that emits textChanged and so enters this method
    // again. The inner call then finds opened false and does not fill the field a second time.
    m_shownForm = form;
    m_shownFormEntry = m_browser->formEntry();
    const bool asks = form == FileBrowser::Form::Delete;
    m_question->setVisible(asks);
    m_inputLabel->setVisible(!asks);
    m_input->setVisible(!asks);
    if (asks) {
        // An entry name may contain characters that rich text reads as markup, so it is escaped
        // for the label. The accessible name is plain text and takes it unchanged.
        m_question->setText(tr("Move <b>%1</b> to server trash?").arg(m_browser->formEntry().toHtmlEscaped()));
        m_question->setAccessibleName(tr("Move %1 to server trash?").arg(m_browser->formEntry()));
    }
    m_inputLabel->setText(form == FileBrowser::Form::Mkdir    ? tr("Folder name")
                          : form == FileBrowser::Form::Rename ? tr("New name")
                                                              : tr("Destination path, starting at server root"));
    FormFields::prepare(m_input, m_inputLabel->text());
    if (opened && !asks) {
        m_input->setText(m_browser->formInput());
        m_input->setFocus();
        m_input->selectAll();
    }
    m_submit->setText(asks ? tr("Move to trash") : form == FileBrowser::Form::Move ? tr("Move") : tr("Save"));
    m_submit->setAccessibleName(m_submit->text());
    // Delete has no input and can be confirmed at once; the other forms need some text. Whether
    // that text is a valid name is checked by submitForm().
    m_submit->setEnabled(!busy && (asks || !m_input->text().isEmpty()));
    m_cancel->setEnabled(!busy);
    m_input->setEnabled(!busy);
}

// Adds the button to m_rowButtons so that renderTable() can switch it with the busy flag. The list
// does not own it: the cell widget it is placed in does.
QPushButton *FileBrowserView::rowButton(const QString &icon, const QString &tooltip, const QString &name)
{
    QPushButton *button = iconButton(icon, tooltip, name);
    m_rowButtons.append(button);
    return button;
}

void FileBrowserView::renderTable()
{
    const bool busy = m_browser->isBusy();
    m_table->setVisible(m_browser->showsTable());
    const QList<FileBrowser::Row> rows = m_browser->rows();
    // A change of status, form or busy flag leaves the rows equal, so the table keeps its widgets
    // and scroll position. Row compares by the texts shown, so a change that does not alter them
    // causes no rebuild.
    if (rows != m_shownRows) {
        m_shownRows = rows;
        // The list is cleared together with the rows, since removing them drops the cell widgets
        // with the buttons it points to.
        m_rowButtons.clear();
        m_table->setRowCount(0);
        m_table->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const FileBrowser::Row &row = rows.at(i);
            if (row.folder) {
                auto *open = styledButton(row.name, QStringLiteral("SecondaryButton"),
                                          Icons::icon(QStringLiteral("folder"), Theme::MainText));
                // The name is copied because m_shownRows is replaced on a rebuild. The folder is
                // read at the click and matches the row, since rows() turns empty as soon as the
                // browser moves to another folder.
                connect(open, &QPushButton::clicked, m_browser,
                        [this, name = row.name] { m_browser->goTo(FilePaths::join(m_browser->folder(), name)); });
                m_rowButtons.append(open);
                // A widget set directly into a cell would be stretched over all of it. The wrapper
                // and the stretch keep the button at its own width on the left.
                auto *cell = new QWidget;
                auto *cellRow = new QHBoxLayout(cell);
                cellRow->setContentsMargins(2, 2, 2, 2);
                cellRow->addWidget(open);
                cellRow->addStretch();
                m_table->setCellWidget(i, 0, cell);
            } else {
                auto *item = new QTableWidgetItem(Icons::icon(QStringLiteral("file"), Theme::MainText), row.name);
                m_table->setItem(i, 0, item);
            }
            m_table->setItem(i, 1, new QTableWidgetItem(row.sizeText));
            m_table->setItem(i, 2, new QTableWidgetItem(row.modifiedText));
            auto *actions = new QWidget;
            auto *actionRow = new QHBoxLayout(actions);
            actionRow->setContentsMargins(2, 2, 2, 2);
            actionRow->setSpacing(4);
            // Folders get no download button, so their actions begin with Rename.
            if (row.downloadable) {
                QPushButton *download = rowButton(QStringLiteral("download"), tr("Download"), tr("Download %1").arg(row.name));
                connect(download, &QPushButton::clicked, m_browser, [this, name = row.name] { m_browser->download(name); });
                actionRow->addWidget(download);
            }
            const struct
            {
                const char *icon;
                QString tooltip;
                QString name;
                FileBrowser::Form form;
            } forms[] = {
                {"pencil", tr("Rename"), tr("Rename %1").arg(row.name), FileBrowser::Form::Rename},
                {"move", tr("Move"), tr("Move %1").arg(row.name), FileBrowser::Form::Move},
                {"trash", tr("Move to trash"), tr("Remove %1").arg(row.name), FileBrowser::Form::Delete},
            };
            // Each handler copies its form and entry name, because both the array and the row
            // reference end with this pass of the outer loop.
            for (const auto &action : forms) {
                QPushButton *button = rowButton(QString::fromLatin1(action.icon), action.tooltip, action.name);
                connect(button, &QPushButton::clicked, m_browser,
                        [this, form = action.form, name = row.name] { m_browser->openForm(form, name); });
                actionRow->addWidget(button);
            }
            actionRow->addStretch();
            m_table->setCellWidget(i, 3, actions);
        }
        // Done last, since the heights depend on the buttons now in the cells.
        m_table->resizeRowsToContents();
    }
    // Runs even when the rows were kept, as an operation starts and ends without changing them.
    for (QPushButton *button : std::as_const(m_rowButtons))
        button->setEnabled(!busy);
}

void FileBrowserView::renderTransfer()
{
    const std::optional<FileBrowser::Transfer> transfer = m_browser->transfer();
    // Hidden as soon as the browser drops its transfer. While the total is unknown the range is 0
    // to 0, which QProgressBar shows as a moving busy indicator.
    m_progress->setVisible(transfer.has_value());
    if (!transfer)
        return;
    // Scaled to KiB so that files past 2 GiB would still fit the bar's int range.
    m_progress->setRange(0, transfer->total > 0 ? int(transfer->total / 1024) : 0);
    // Uses the same scale as the range. For a file of 134217728 bytes the range ends at 131072,
    // and 67108864 bytes done give 65536, which is half. The text beside it still counts exact
    // bytes.
    m_progress->setValue(int(transfer->done / 1024));
    m_progress->setFormat(m_browser->transferText());
}

// Handles drags for the table's viewport and the empty line. Returning true keeps the table's own
// drag handling from seeing these events and refusing them; other events go on as usual.
bool FileBrowserView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast fits both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Refused while busy, so the cursor says so before the drop.
        if (!m_browser->isBusy() && !localFiles(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        // Tested again at the drop, because an operation may have started since the last move was
        // accepted.
        if (m_browser->isBusy() || paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        m_browser->upload(paths);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
