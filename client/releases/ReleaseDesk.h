#pragma once

#include "ApiClient.h"
#include "ReleaseReadiness.h"
#include "ViewContext.h"

#include <QObject>

// The Releases page: the draft list (loaded on entry and on the frame's refresh counter),
// the selected draft and its form, save, and the publication and test actions below it.
class ReleaseDesk : public QObject
{
    Q_OBJECT
public:
    static constexpr int ActionTimeoutMs = 10000;

    enum class Missing { None, Version, Title, PlannedTime };
    enum class Outcome { Success, Failure };

    ReleaseDesk(const ViewContext &context, const QString &query, int refreshCounter, QObject *parent = nullptr);

    // From the frame: the header's filter text and the refresh counter.
    void setQuery(const QString &query);
    void setRefreshCounter(int counter);

    QList<ReleaseDraft> shownDrafts() const;
    QString entryLine(const ReleaseDraft &draft) const;
    bool isSelected(const ReleaseDraft &draft) const;
    const std::optional<ReleaseDraft> &selected() const { return m_selected; }
    const QJsonObject &form() const { return m_form; }
    QString formText(QLatin1String name) const { return ReleaseField::text(m_form, name); }
    QString plannedTime() const { return m_plannedTime; }
    bool isChanged() const { return m_changed; }
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    QString noticeText() const { return m_noticeText; }
    bool queueEnabled() const { return m_queueEnabled; }
    bool isTestConfirmationShown() const { return m_testConfirmation; }
    Missing missingField() const { return m_missing; }

    QString listText() const;          // "Loading…", "No matching drafts." or empty
    QString editorHeading() const;
    bool fieldsEnabled() const;
    QString notificationCounter() const;

    ReleaseReadiness::State readinessState() const;
    bool publicationReady() const;
    QString publicationButtonText() const;
    bool publicationEnabled() const;
    QString publicationNote() const;
    QString testText() const;          // the readiness text, or the ready text
    bool testButtonEnabled() const;
    bool showsTestQuestion() const;
    QString nightlyNote() const;
    bool canQueueNightly() const;
    bool canSimulate() const;

    void load();
    void select(const QString &key);
    void newDraft();
    void setField(QLatin1String name, const QString &value);
    void setPlannedTime(const QString &text);
    void save();
    void publish();
    void openTestConfirmation();
    void cancelTestConfirmation();
    void confirmTest();
    void queueNightly();
    void simulate(Outcome outcome);

Q_SIGNALS:
    void changed();

private:
    void choose(std::optional<ReleaseDraft> draft);
    void post(const QJsonObject &body, std::function<void(const QJsonObject &answer)> done);
    QJsonObject actionBody(const QString &action) const;
    // The answer's draft replaces the selection and its list entry (at the top for a save).
    std::optional<ReleaseDraft> applyReturned(const QJsonObject &answer, bool toTop);

    ViewContext m_context;
    QString m_query;
    int m_refreshCounter;
    RequestHandle m_loadRequest;

    QList<ReleaseDraft> m_drafts;
    std::optional<ReleaseDraft> m_selected;
    QJsonObject m_form = ReleaseField::newDraftData();
    QString m_plannedTime;
    bool m_changed = false;
    bool m_loading = true;
    bool m_busy = false;
    QString m_errorText;
    QString m_noticeText;
    bool m_queueEnabled = false;
    bool m_testEnabled = false;
    bool m_nightlyEnabled = false;
    bool m_testConfirmation = false;
    Missing m_missing = Missing::None;
};
