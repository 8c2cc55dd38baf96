#pragma once

#include <QWidget>

class AlertLine;
class HostLogs;
class QComboBox;
class QLabel;
class QPlainTextEdit;

// The log panel under the host view's tabs: heading, the service choice on the "Logs" tab,
// and the lines, the loading or empty line, or the error.
class HostLogPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HostLogPanel(HostLogs &logs, QWidget *parent = nullptr);

private:
    void render();

    HostLogs &m_logs;
    QLabel *m_heading;
    QWidget *m_choiceRow;
    QComboBox *m_choice;
    AlertLine *m_error;
    QLabel *m_placeholder;
    QPlainTextEdit *m_lines;
};
