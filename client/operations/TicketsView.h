/*
 * Declares the widget that joins one TicketQueue with the controls for a single ticket and its
 * answer. QWidget stands before ShortcutTargets because Qt's moc takes the first base as the
 * QObject one.
 */
#pragma once

#include "ShortcutTargets.h"
#include "TicketRecord.h"

#include <QWidget>

// Pointers and references suffice for these types here, while TicketMessage sits by value in a
// QList and so needs its header.
class AlertLine;
class AuditSection;
class CaseListColumn;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TicketQueue;
struct ViewContext;

// The Ticket page: the queue of support tickets, one ticket's conversation with its
// controls, and the answer composer.
class TicketsView : public QWidget, public ShortcutTargets
{
    Q_OBJECT
public:
    explicit TicketsView(const ViewContext &context, QWidget *parent = nullptr);

    // Dereferences m_queue, so the constructor has to set it before any caller asks.
    TicketQueue &queue() const { return *m_queue; }
    QLineEdit *searchField() const override;

private:
    QWidget *buildDetail();
    QWidget *buildComposer();
    void render();
    void renderMessages(const TicketRecord &ticket);

    TicketQueue *m_queue;
    AlertLine *m_error;
    CaseListColumn *m_list;
    QLabel *m_nothing;
    QWidget *m_detail;
    QLabel *m_subject;
    QLabel *m_info;
    QComboBox *m_status;
    QComboBox *m_priority;
    QLabel *m_assigned;
    QVBoxLayout *m_messages;
    QList<TicketMessage> m_shownMessages;
    QString m_shownId;
    AuditSection *m_audit;
    QWidget *m_composer;
    QPlainTextEdit *m_text;
    QPushButton *m_removeAttachment;
    QCheckBox *m_internal;
    QPushButton *m_submit;
};
