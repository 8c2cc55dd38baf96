/*
 * Builds each question or file dialog on the heap, ties it to the window and the caller's context,
 * connects the answer to finished() and only then opens it. The calls return at once and the
 * answer comes later from the event loop. Cancelling is an answer too: false, nullopt, an empty
 * path or an empty list. The file choosers share fileDialog() for the setup and answerFiles() for
 * the result.
 */
#include "DialogPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// The dialog dies with its context; its answer reaches the context only while both live.
void bindToContext(QDialog *dialog, QObject *context)
{
    // The deletion is deferred to the event loop, so the finished() handlers can still read the
    // dialog through their captured pointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The answer's connections go first: the context is half destroyed when this runs.
    QObject::connect(context, &QObject::destroyed, dialog, [dialog, context] {
        // reject() emits finished(), which would otherwise run the answer for a context that is
        // being destroyed.
        QObject::disconnect(dialog, nullptr, context, nullptr);
        dialog->reject();
    });
}

QFileDialog *fileDialog(QWidget *window, const FileChooser::Request &request, QObject *context,
                        QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    auto *dialog = new QFileDialog(window, request.title);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    if (!request.nameFilter.isEmpty())
        dialog->setNameFilter(request.nameFilter);
    if (!request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    bindToContext(dialog, context);
    return dialog;
}

void answerFiles(QFileDialog *dialog, QObject *context, std::function<void(const QStringList &)> chosen)
{
    QObject::connect(dialog, &QFileDialog::finished, context, [dialog, chosen = std::move(chosen)](int result) {
        // A dialog can hold a selection even when cancelled, such as the suggested name, so the
        // result code decides.
        chosen(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

QString firstOf(const QStringList &paths)
{
    // first() needs a non-empty list; a cancelled dialog gives none and becomes a null path.
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

void DialogPrompts::confirm(const Question &question, QObject *context, std::function<void(bool yes)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, question.title, question.text,
                                QMessageBox::Yes | QMessageBox::No, m_window);
    // Pressing Enter straight away must not confirm.
    box->setDefaultButton(QMessageBox::No);
    bindToContext(box, context);
    QObject::connect(box, &QMessageBox::finished, context, [box, answer = std::move(answer)](int) {
        // Closing the box or pressing Escape does not click Yes, so both answer false.
        answer(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    box->open();
}

void DialogPrompts::askText(const Question &question, const QString &initial, QObject *context,
                            std::function<void(std::optional<QString> text)> answer)
{
    auto *input = new QInputDialog(m_window);
    input->setWindowTitle(question.title);
    input->setLabelText(question.text);
    input->setTextValue(initial);
    bindToContext(input, context);
    QObject::connect(input, &QInputDialog::finished, context, [input, answer = std::move(answer)](int result) {
        // An accepted empty text arrives as an empty string, distinct from the nullopt of a
        // cancel.
        answer(result == QDialog::Accepted ? std::optional<QString>(input->textValue()) : std::nullopt);
    });
    input->open();
}

void DialogPrompts::openFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen)
{
    answerFiles(fileDialog(m_window, request, context, QFileDialog::AcceptOpen, QFileDialog::ExistingFile), context,
                [chosen = std::move(chosen)](const QStringList &paths) { chosen(firstOf(paths)); });
}

void DialogPrompts::openFiles(const Request &request, QObject *context,
                              std::function<void(const QStringList &paths)> chosen)
{
    answerFiles(fileDialog(m_window, request, context, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles), context,
                std::move(chosen));
}

void DialogPrompts::saveFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen)
{
    // AnyFile accepts a name that does not exist yet.
    answerFiles(fileDialog(m_window, request, context, QFileDialog::AcceptSave, QFileDialog::AnyFile), context,
                [chosen = std::move(chosen)](const QStringList &paths) { chosen(firstOf(paths)); });
}
