/*
 * Declares the page model that a view draws from: setters and actions change the state, changed()
 * announces it without saying what changed, and the view reads everything again through the
 * getters. Display texts are built on request from the stored list and records, so they follow the
 * latest answer. What the user may do comes from flags in the loaded list, combined with the busy
 * state.
 */
#pragma once

#include "PlayerRecords.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QObject>

// The Players page's state and rules: the search term and list cycle, the selected account
// with its detail cycle, the profile tab, the action dialog and the actions with their
// reloads, and the page's error text with its lifetime.
class PlayersPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;
    static constexpr int MaxReasonLength = 4000;

    // The order matters: PlayersView uses the numeric value as the index of both the tab button
    // and the stacked page, so Notes, as 3, must be fourth in each.
    enum class Tab { Overview, Statistics, Punishments, Notes, Audit };

    struct Row
    {
        QString id;
        QString name;
        QString rank;
        QString staffRole;
        QString access;
        QString registered;
        bool banned = false;
        bool operator==(const Row &) const = default;
    };
    struct Line
    {
        QString label;
        QString value;
    };
    // The key identifies a record between refreshes, and the comparison covers every text shown
    // for it.
    struct RecordLine
    {
        QString key;
        QString title;
        QString reason;
        QString byline;
        QString revoked;    // empty while not revoked
        bool operator==(const RecordLine &) const = default;
    };

    PlayersPage(const ViewContext &context, const QString &frameQuery, QObject *parent = nullptr);

    // The search.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    void setFrameQuery(const QString &query);
    QString searchTerm() const;
    QList<Row> rows() const;
    QString footerText() const;
    QString errorText() const { return m_error; }

    // The profile.
    QString selectedId() const { return m_selectedId; }
    bool hasSelection() const { return !m_selectedId.isEmpty(); }
    void select(const QString &id);
    void back();
    QString heading() const;
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QList<Line> overview() const;
    QList<RecordLine> recordLines(bool notesOnly) const;
    const QList<PunishmentRecord> &records() const { return m_records; }
    bool offersSanctions() const { return m_list.canCreate; }
    bool offersNote() const { return m_list.canNote; }
    // Also false while an action or its reload is running, so a second revocation is not offered
    // meanwhile.
    bool revocationAllowed() const { return m_list.canRevoke && !m_busy; }
    bool isBusy() const { return m_busy; }

    // The action dialog.
    static QStringList durations();
    // An empty value means the dialog is closed; there is no separate open flag.
    std::optional<QString> dialogKind() const { return m_dialogKind; }
    QString dialogHeading() const;
    QString dialogNote() const;   // empty for a warning or a note
    bool dialogTakesDuration() const;
    QString reason() const { return m_reason; }
    QString duration() const { return m_duration; }
    bool canConfirm() const;
    void openDialog(const QString &kind);
    void setReason(const QString &reason);
    void setDuration(const QString &duration);
    void closeDialog();
    void confirm();
    void revoke(const QString &recordId, const QString &reason);

Q_SIGNALS:
    void changed();

private:
    void restartList();
    void applyDetail(const PlayerDetail &detail);
    void act(const QJsonObject &body, bool note);
    void reload(const QString &accountId);
    const PlayerSummary *selectedSummary() const;

    ViewContext m_context;
    QString m_searchText;
    QString m_frameQuery;
    PlayerList m_list;
    PolledLoad *m_listLoad;
    // Empty while the list is shown.
    QString m_selectedId;
    QList<PunishmentRecord> m_records;
    QString m_language;
    // Empty until a detail answer supplies it; overview() then shows "Unavailable".
    std::optional<QString> m_connection;
    PolledLoad *m_detailLoad;
    Tab m_tab = Tab::Overview;
    std::optional<QString> m_dialogKind;
    QString m_reason;
    QString m_duration = QStringLiteral("24 hours");
    QString m_error;
    // Raised by act() and lowered on failure, or after both answers of reload().
    bool m_busy = false;
};
