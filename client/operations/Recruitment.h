#pragma once

#include "RecruitmentRecords.h"
#include "ViewContext.h"

#include <QObject>

#include <optional>

class WorkflowSync;

// The Recruitments page: positions with the form builder, and the applications with their
// status, rating, notes and conversation.
class Recruitment : public QObject
{
    Q_OBJECT
public:
    enum class Tab { Positions, Applications };

    struct Entry
    {
        QString id;
        QString title;
        QString detail;   // "OPEN"/"CLOSED", or player · status
        bool operator==(const Entry &) const = default;
    };

    Recruitment(const ViewContext &context, QObject *parent = nullptr);

    QString errorText() const;
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QString applicationsTabText() const;
    QList<Entry> entries() const;
    QString selectedId() const { return m_selectedId; }
    void choose(const QString &id);

    std::optional<RecruitmentPosition> selectedPosition() const;
    std::optional<RecruitmentApplication> selectedApplication() const;
    // The detail area's text when nothing is selected or the selection is gone.
    QString detailPlaceholder() const;
    // "label · kind" with " *" for a required question.
    static QString questionLine(const PositionQuestion &question);

    // The form builder.
    const std::optional<RecruitmentPosition> &editor() const { return m_editor; }
    void newPosition();
    void editSelected();
    void edit(const RecruitmentPosition &position);
    void addQuestion();
    void removeQuestion(int index);
    void cancelEditor();
    bool canSavePosition() const;
    void savePosition();

    // The open application.
    void setStatus(const QString &status);
    void setRating(int rating);
    QString noteText() const { return m_noteText; }
    void setNoteText(const QString &text);
    bool canAddNote() const { return !m_noteText.trimmed().isEmpty(); }
    void addNote();
    QString messageText() const { return m_messageText; }
    void setMessageText(const QString &text);
    bool canSendMessage() const { return !m_messageText.trimmed().isEmpty(); }
    void sendMessage();

    // An action's answer counts as done unless it is null, false, 0 or an empty text.
    static bool isDone(const std::optional<QJsonValue> &answer);

Q_SIGNALS:
    void changed();

private:
    void act(const QString &action, const QJsonObject &fields, std::function<void(bool done)> then = {});

    ViewContext m_context;
    RecruitmentData m_data;
    Tab m_tab = Tab::Positions;
    QString m_selectedId;
    std::optional<RecruitmentPosition> m_editor;
    QString m_noteText;
    QString m_messageText;
    WorkflowSync *m_sync;
};
