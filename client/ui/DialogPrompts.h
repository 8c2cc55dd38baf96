#pragma once

#include "FileChooser.h"
#include "Prompts.h"

#include <QPointer>
#include <QWidget>

// The program's prompts and file choosers: window-modal dialogs opened with open(), never
// exec(), so no nested event loop runs. A dialog whose context object goes away closes and
// answers nothing.
class DialogPrompts final : public Prompts, public FileChooser
{
public:
    // Dialogs are children of window; the object must live as long as the views that use it.
    explicit DialogPrompts(QWidget *window = nullptr) : m_window(window) {}

    void setWindow(QWidget *window) { m_window = window; }

    void confirm(const Question &question, QObject *context, std::function<void(bool yes)> answer) override;
    void askText(const Question &question, const QString &initial, QObject *context,
                 std::function<void(std::optional<QString> text)> answer) override;

    void openFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen) override;
    void openFiles(const Request &request, QObject *context,
                   std::function<void(const QStringList &paths)> chosen) override;
    void saveFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen) override;

private:
    QPointer<QWidget> m_window;
};
