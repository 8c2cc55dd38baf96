/*
 * Shows staff accounts in a table, roles as a column of widgets and audit events in a list, one
 * panel per tab. The logic object owns the current tab and the data; a button click only asks it
 * to switch, and render() then marks the button, picks the panel and refreshes all three lists.
 * Tab buttons and panels are matched by position alone. The lists are updated by id rather than
 * rebuilt, so existing rows can carry on across the regular refreshes.
 */
#include "StaffUsersView.h"

#include "AlertLine.h"
#include "Card.h"
#include "StyledButton.h"
#include "TextLabel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// This order must match the names of the buttons and the order in which panels are added to the
// stack, because one index serves for all of them.
const QList<StaffUsers::Tab> Tabs{StaffUsers::Tab::Accounts, StaffUsers::Tab::Roles, StaffUsers::Tab::Audit};

} // namespace

// A role: its name emphasised, then its level and permissions.
class RoleRow : public QWidget
{
public:
    explicit RoleRow(const StaffUsers::Line &line)
        : m_name(textLabel(QString(), QStringLiteral("StrongText"))), m_text(textLabel(QString(), QStringLiteral("MutedText")))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->addWidget(m_name);
        layout->addWidget(m_text, 1);
        // The constructor and later refreshes fill the row through the same method, so the texts
        // and the accessible name stay in step.
        update(line);
    }
    void update(const StaffUsers::Line &line)
    {
        m_name->setText(line.title);
        m_text->setText(line.text);
        // Title and text are joined so that assistive tools can announce the row as one item.
        setAccessibleName(line.title + QStringLiteral(" · ") + line.text);
    }

private:
    QLabel *m_name;
    QLabel *m_text;
};

// The accounts table by account id: a refresh moves, inserts and removes rows, so the
// selected account stays selected wherever its row goes.
class StaffAccountModel : public KeyedListModel<StaffUsers::AccountRow>
{
public:
    StaffAccountModel(const QStringList &headings, QObject *parent)
        : KeyedListModel({[](const StaffUsers::AccountRow &row) { return row.id; },
                          [](const StaffUsers::AccountRow &row) { return row.username; }},
                         parent),
          m_headings(headings)
    {
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A table's cells have no children, so a valid parent gets 0 columns; the root gets one
        // per heading, four here.
        return parent.isValid() ? 0 : int(m_headings.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Other roles, such as colours or icons, get an empty value, which leaves the view to its
        // defaults. The row check keeps item() within the list.
        if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        const StaffUsers::AccountRow &row = item(index.row());
        // The order must match the headings given to the constructor. A column beyond the four
        // yields an empty text rather than an out-of-range access.
        return QStringList{row.username, row.email, row.roles, row.status}.value(index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only horizontal titles within range are answered here; everything else goes to the base
        // class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headings.size())
            return m_headings.value(section);
        return KeyedListModel::headerData(section, orientation, role);
    }

private:
    QStringList m_headings;
};

StaffUsersView::StaffUsersView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_logic(new StaffUsers(context, this)), m_alert(new AlertLine),
      m_panels(new QStackedWidget),
      m_accounts(new StaffAccountModel({tr("Staff account"), tr("Email"), tr("Roles"), tr("Status")}, this)),
      m_events(new KeyedListModel<StaffUsers::Line>({[](const StaffUsers::Line &l) { return l.id; },
                                                     [](const StaffUsers::Line &l) { return l.text; }},
                                                    this)),
      m_placeholder(textLabel(QString(), QStringLiteral("MutedText")))
{
    setProperty("formPage", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new Card;
    layout->addWidget(card);
    QVBoxLayout *body = card->body();
    body->addWidget(textLabel(tr("Staff management"), QStringLiteral("CardHeading")));
    body->addWidget(textLabel(tr("Live identities · Read-only until role editor is connected"), QStringLiteral("MutedText")));

    auto *tabRow = new QHBoxLayout;
    const QStringList names{tr("Accounts"), tr("Roles"), tr("Audit")};
    for (int i = 0; i < Tabs.size(); ++i) {
        QPushButton *button = styledButton(names[i], QStringLiteral("ToggleButton"));
        button->setCheckable(true);
        // The index is captured by value, as the loop variable is gone when the click comes.
        // Clicking the marked tab unchecks its button while setTab() returns without a signal, so
        // only the direct render() call marks it again.
        connect(button, &QPushButton::clicked, m_logic, [this, i] {
            m_logic->setTab(Tabs[i]);
            render(); // a checkable button toggles itself; the logic decides which is marked
        });
        m_tabs.append(button);
        tabRow->addWidget(button);
    }
    tabRow->addStretch();
    body->addLayout(tabRow);
    body->addWidget(m_alert);

    auto *accounts = new QTableView;
    accounts->setObjectName(QStringLiteral("DataTable")); // the theme draws it as its tables
    accounts->setModel(m_accounts);
    accounts->setAccessibleName(tr("Staff accounts"));
    accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    accounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    accounts->verticalHeader()->hide();
    // The columns share the table's full width instead of keeping fixed sizes.
    accounts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    accounts->setShowGrid(false);
    m_panels->addWidget(accounts);
    auto *roles = new QWidget;
    auto *roleLines = new QVBoxLayout;
    auto *rolesLayout = new QVBoxLayout(roles);
    rolesLayout->setContentsMargins(0, 0, 0, 0);
    rolesLayout->addLayout(roleLines);
    // Takes the spare height, so a few roles stay together at the top.
    rolesLayout->addStretch();
    // The three hooks give the key, create a row for a new role and refresh a row that already
    // exists. This must be set up before the first render(), which calls sync().
    m_roles = std::make_unique<KeyedWidgetList<StaffUsers::Line, RoleRow>>(
        roleLines, KeyedWidgetList<StaffUsers::Line, RoleRow>::Hooks{
                       [](const StaffUsers::Line &line) { return line.id; },
                       [](const StaffUsers::Line &line) { return new RoleRow(line); },
                       [](RoleRow *row, const StaffUsers::Line &line) { row->update(line); }});
    // Second in the stack, at the same position as the Roles tab; the audit list follows as third.
    m_panels->addWidget(roles);
    auto *events = new QListView;
    events->setModel(m_events);
    events->setAccessibleName(tr("Staff audit"));
    // Audit lines hold time, actor and action in one text, so long ones wrap rather than being cut
    // off.
    events->setWordWrap(true);
    m_panels->addWidget(events);
    body->addWidget(m_panels, 1);
    body->addWidget(m_placeholder);
    body->addStretch(); // takes the room only while the panel is hidden

    connect(m_logic, &StaffUsers::changed, this, &StaffUsersView::render);
    // Run once by hand, after the panels and models exist, so the page shows its first state
    // without waiting for a signal.
    render();
}

void StaffUsersView::render()
{
    // Serves both as the button to mark and as the page of the stack to show.
    const int current = int(Tabs.indexOf(m_logic->tab()));
    // Each button is set, not just the current one, which also undoes a toggle the click made
    // itself.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setChecked(i == current);
    m_alert->setMessage(m_logic->errorText());
    m_panels->setCurrentIndex(current);
    // The table keeps its headings; an empty list of lines gives its room to the text below.
    const bool lines = m_logic->tab() == StaffUsers::Tab::Roles ? !m_logic->roles().isEmpty()
                     : m_logic->tab() == StaffUsers::Tab::Audit ? !m_logic->events().isEmpty() : true;
    // For example, an audit list that failed to load is empty, so its panel is hidden and
    // "Unavailable" stands alone. The accounts tab keeps its table and shows the text beneath the
    // headings.
    m_panels->setVisible(lines);

    // All three are refreshed whichever tab is open, so lists dropped after a failure are emptied
    // in the hidden panels as well.
    m_accounts->setItems(m_logic->accounts());
    m_roles->sync(m_logic->roles());
    m_events->setItems(m_logic->events());

    const QString placeholder = m_logic->placeholder();
    m_placeholder->setText(placeholder);
    // Kept equal to the visible text, so assistive tools do not announce the wording of an earlier
    // tab.
    m_placeholder->setAccessibleName(placeholder);
    m_placeholder->setVisible(!placeholder.isEmpty());
}
