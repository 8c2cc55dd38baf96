#pragma once

#include "ShortcutTargets.h"

#include <QWidget>

class AlertLine;
class AuditSection;
class CaseListColumn;
class MetricTile;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class ReportQueue;
struct ViewContext;

// The Reports page: counts per status, the queue of player reports, and one report with its
// evidence, internal notes and public outcome.
class ReportsView : public QWidget, public ShortcutTargets
{
    Q_OBJECT
public:
    static constexpr int EvidenceMaxHeight = 240;

    explicit ReportsView(const ViewContext &context, QWidget *parent = nullptr);

    ReportQueue &queue() const { return *m_queue; }
    QLineEdit *searchField() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildDetail();
    void render();
    void renderEvidence();
    static void syncText(QPlainTextEdit *edit, const QString &text);

    ReportQueue *m_queue;
    QList<MetricTile *> m_tiles;
    AlertLine *m_error;
    CaseListColumn *m_list;
    QLabel *m_nothing;
    QWidget *m_detail;
    QLabel *m_heading;
    QLabel *m_info;
    QLabel *m_reporter;
    QLabel *m_description;
    QLabel *m_evidence;
    QByteArray m_evidenceBytes;   // what the label shows, at that width
    int m_evidenceWidth = 0;
    bool m_evidenceRendered = false;
    QComboBox *m_priority;
    QLabel *m_assigned;
    QVBoxLayout *m_notes;
    QStringList m_shownNotes;
    QPlainTextEdit *m_noteText;
    QPushButton *m_addNote;
    QPlainTextEdit *m_outcome;
    QPushButton *m_resolve;
    QPushButton *m_dismiss;
    AuditSection *m_audit;
};
