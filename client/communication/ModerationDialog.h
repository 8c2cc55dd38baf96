#pragma once

#include <QDialog>

class AlertLine;
class ChatChannel;
class QLabel;
class QLineEdit;
class QPushButton;

// Deletes or restores one message with a reason. Opened without a nested event loop;
// Escape and "Cancel" ask the channel to close it, which it refuses while the request runs.
class ModerationDialog : public QDialog
{
    Q_OBJECT
public:
    ModerationDialog(ChatChannel &channel, QWidget *parent);
    void render();
    void reject() override;

private:
    ChatChannel &m_channel;
    QLabel *m_heading;
    QLabel *m_quote;
    QLineEdit *m_reason;
    AlertLine *m_error;
    QPushButton *m_cancel;
    QPushButton *m_submit;
};
