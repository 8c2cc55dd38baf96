#pragma once

#include "FileBrowser.h"

#include <QWidget>

class AlertLine;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The file browser: breadcrumb and head buttons, the running note, the open form, the
// status and error lines, the transfer's progress, and the table of entries. Local files
// dropped on the table (or on the empty folder's line) upload like chosen ones.
class FileBrowserView : public QWidget
{
    Q_OBJECT
public:
    // Takes the browser as its child.
    explicit FileBrowserView(FileBrowser *browser, QWidget *parent = nullptr);

    FileBrowser &browser() const { return *m_browser; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *headRow();
    QWidget *formBox();
    void render();
    void renderCrumbs();
    void renderForm();
    void renderTable();
    void renderTransfer();
    QPushButton *rowButton(const QString &icon, const QString &tooltip, const QString &name);

    FileBrowser *m_browser;
    QHBoxLayout *m_crumbRow = nullptr;
    QString m_crumbsFolder;
    QList<QPushButton *> m_crumbButtons;
    QPushButton *m_newFolder = nullptr;
    QPushButton *m_upload = nullptr;
    QLabel *m_runningNote;
    QWidget *m_form = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_inputLabel = nullptr;
    QLineEdit *m_input = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_cancel = nullptr;
    FileBrowser::Form m_shownForm = FileBrowser::Form::None;
    QString m_shownFormEntry;
    AlertLine *m_status;
    AlertLine *m_error;
    QProgressBar *m_progress;
    QLabel *m_loading;
    QLabel *m_empty;
    QTableWidget *m_table;
    QList<FileBrowser::Row> m_shownRows;
    QList<QPushButton *> m_rowButtons;
};
