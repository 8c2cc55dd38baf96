/*
 * Declares the widget that shows one PlayersPage, which it creates and owns as a child object. The
 * widget keeps no player data of its own; its members are the controls to redraw, plus the account
 * ids for which two tab panels were built. The outer frame passes its query in through setQuery()
 * and reaches the search field through searchField().
 */
#pragma once

#include "KeyedWidgetList.h"
#include "PlayerRowDelegate.h"
#include "PlayersPage.h"
#include "ShortcutTargets.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class AlertLine;
class OverlayPanel;
class PlayerCareerPanel;
class PunishmentManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The Players page: the player table with its search, and the profile of the chosen account
// with its tabs and the action dialog.
class PlayersView : public QWidget, public ShortcutTargets
{
    Q_OBJECT
public:
    PlayersView(const ViewContext &context, const QString &frameQuery, QWidget *parent = nullptr);

    PlayersPage &page() const { return *m_page; }
    void setQuery(const QString &query) { m_page->setFrameQuery(query); }
    QLineEdit *searchField() const override { return m_search; }

private:
    QWidget *buildList();
    QWidget *buildProfile();
    void buildDialog();
    void render();
    void renderProfile();
    void renderDialog();
    void followTab();

    ViewContext m_context;
    PlayersPage *m_page;
    AlertLine *m_error;
    QStackedWidget *m_screens;
    // List screen
    QLineEdit *m_search;
    PlayerRowModel *m_rows;
    QListView *m_table;
    QLabel *m_footer;
    // Profile
    QLabel *m_heading;
    // In the order of PlayersPage::Tab, whose value is the index here.
    QList<QPushButton *> m_tabs;
    QList<QPushButton *> m_sanctions;
    QPushButton *m_note;
    QStackedWidget *m_tabContent;
    QList<QLabel *> m_overview;
    QVBoxLayout *m_statisticsPlace;
    QVBoxLayout *m_punishmentsPlace;
    // A guarded pointer, as followTab() deletes the panel and relies on it reading null
    // afterwards.
    QPointer<PlayerCareerPanel> m_career;
    // The account the panel was built for; another selected id means it must be rebuilt.
    // m_managerFor does the same for the manager.
    QString m_careerFor;
    QPointer<PunishmentManager> m_manager;
    QString m_managerFor;
    // Notes, then the audit history.
    std::vector<std::unique_ptr<KeyedWidgetList<PlayersPage::RecordLine, QLabel>>> m_recordLists;
    // Action dialog
    OverlayPanel *m_dialog;
    QLabel *m_dialogHeading;
    QLabel *m_dialogNote;
    QPlainTextEdit *m_reason;
    QComboBox *m_duration;
    AlertLine *m_dialogError;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
