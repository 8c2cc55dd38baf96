/*
 * Builds the widgets of the host screen once and then keeps them in step with a HostOverview,
 * which holds the state. Clicks go to the overview, and its changed signal leads back to render(),
 * which reads everything again; the widgets decide nothing themselves. Two parts are not
 * permanent: the service rows, rebuilt when their content differs, and the file browser, which
 * exists only while it is shown. The panel functions store the pointers that render() uses without
 * checking, so they must all have run before the first render().
 */
#include "HostView.h"

#include "AlertLine.h"
#include "Card.h"
#include "CardGridLayout.h"
#include "FileBrowserView.h"
#include "FormFields.h"
#include "HostLogPanel.h"
#include "Icons.h"
#include "MetricTile.h"
#include "StatusBadge.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel *heading()
{
    // A free function has no tr() of its own; calling HostView's keeps the text in that class's
    // translation context.
    auto *label = new QLabel(HostView::tr("Tarnhol Core"));
    label->setObjectName(QStringLiteral("PageTitle"));
    return label;
}

// Serves both the loading panel and the head panel. The owner is needed only for its pixel ratio,
// which keeps the icon sharp on dense screens; the returned row has no parent until the caller
// adds it to a layout.
QHBoxLayout *headingRow(QWidget *owner)
{
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("server"), 20, Theme::MainText, owner->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(heading());
    row->addStretch();
    return row;
}

} // namespace

// The overview is created in the initializer list because the panel functions called below connect
// their buttons to it. As a child of this widget it ends with the view.
HostView::HostView(const ViewContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_overview(new HostOverview(context, this)), m_content(new QWidget),
      m_error(new AlertLine)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The loading panel sits beside the scrolled content, not inside it, so that render() can show
    // one and hide the other.
    layout->addWidget(loadingPanel());

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    content->addWidget(headPanel());
    content->addWidget(m_error);
    auto *tiles = new QWidget;
    auto *grid = new CardGridLayout(tiles);
    grid->setSpacing(12);
    // Memory and disk read "used / limit": two tiles a row leave them room.
    grid->setColumns(2);
    const QPair<QString, QString> labelsAndIcons[] = {
        {tr("CPU"), {}}, {tr("RAM"), {}}, {tr("Disk"), {}}, {tr("Uptime"), QStringLiteral("clock")}};
    // The order here is a contract with HostOverview::tiles(): render() matches figures to tiles
    // by position, so a tile added or moved here needs the same change there. With two columns,
    // CPU and RAM form the first row, Disk and Uptime the second.
    for (const auto &[label, icon] : labelsAndIcons) {
        auto *widget = new MetricTile(label, icon);
        m_tiles.append(widget);
        grid->addWidget(widget);
    }
    content->addWidget(tiles);
    auto *network = new Card;
    auto *networkLabel = new QLabel(tr("Network in / out"));
    networkLabel->setObjectName(QStringLiteral("SmallMuted"));
    m_network = new QLabel;
    m_network->setObjectName(QStringLiteral("StrongText"));
    network->body()->addWidget(networkLabel);
    network->body()->addWidget(m_network);
    content->addWidget(network);
    content->addWidget(tabRow());

    m_servicesArea = new QWidget;
    auto *servicesLayout = new QHBoxLayout(m_servicesArea);
    servicesLayout->setContentsMargins(0, 0, 0, 0);
    servicesLayout->setSpacing(12);
    // The stretch factors 2 and 1 share the width: of 900 pixels, 12 go to the spacing, and the
    // services get 592 and the backup 296, as far as their minimum sizes allow. The top alignment
    // keeps the backup card at its own height beside a taller table.
    servicesLayout->addWidget(servicesPanel(), 2);
    servicesLayout->addWidget(backupPanel(), 1, Qt::AlignTop);
    content->addWidget(m_servicesArea);
    // An empty holder that keeps the browser's place between the services and the log panel;
    // renderFiles() fills and empties it.
    m_filesPlace = new QWidget;
    auto *filesLayout = new QVBoxLayout(m_filesPlace);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_filesPlace);
    m_logPanel = new HostLogPanel(m_overview->logs());
    content->addWidget(m_logPanel);
    content->addStretch();
    m_scroll = FormFields::plainScroll(m_content);
    layout->addWidget(m_scroll, 1);

    connect(m_overview, &HostOverview::changed, this, &HostView::render);
    // The signal only reports later changes, so the present state, normally still without a
    // status, has to be drawn once by hand.
    render();
}

QWidget *HostView::loadingPanel()
{
    auto *card = new Card;
    card->body()->addLayout(headingRow(this));
    m_loadingError = new AlertLine;
    m_loadingLine = new QLabel(tr("Loading host status…"));
    m_loadingLine->setObjectName(QStringLiteral("MutedText"));
    m_loadingLine->setAccessibleName(m_loadingLine->text());
    card->body()->addWidget(m_loadingError);
    card->body()->addWidget(m_loadingLine);
    m_loadingPanel = card;
    return card;
}

QWidget *HostView::headPanel()
{
    auto *card = new Card;
    auto *row = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addLayout(headingRow(this));
    m_hostname = new QLabel;
    m_hostname->setObjectName(QStringLiteral("Code"));
    // The name comes from the host's reply; without this, QLabel would guess the format and could
    // read a name with tags as rich text.
    m_hostname->setTextFormat(Qt::PlainText);
    titles->addWidget(m_hostname, 0, Qt::AlignLeft);
    row->addLayout(titles, 1);
    m_badge = new StatusBadge;
    row->addWidget(m_badge, 0, Qt::AlignTop);
    card->body()->addLayout(row);
    return card;
}

QWidget *HostView::tabRow()
{
    auto *tabs = new QWidget;
    auto *row = new QHBoxLayout(tabs);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *label = new QLabel(tr("Host view"));
    label->setObjectName(QStringLiteral("SmallMuted"));
    row->addWidget(label);
    m_servicesTab = styledButton(tr("Services"), QStringLiteral("ToggleButton"));
    m_logsTab = styledButton(tr("Logs"), QStringLiteral("ToggleButton"),
                             Icons::icon(QStringLiteral("terminal"), Theme::MainText));
    m_filesTab = styledButton(tr("Files"), QStringLiteral("ToggleButton"),
                              Icons::icon(QStringLiteral("folder"), Theme::MainText));
    // The group is exclusive by default, so a click on the tab already chosen leaves it checked.
    auto *group = new QButtonGroup(tabs);
    const std::pair<QPushButton *, HostOverview::Tab> buttons[] = {{m_servicesTab, HostOverview::Tab::Services},
                                                                   {m_logsTab, HostOverview::Tab::Logs},
                                                                   {m_filesTab, HostOverview::Tab::Files}};
    for (const auto &[button, tab] : buttons) {
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button);
        // The lambda takes its own copy of the tab, because the binding refers to the local array,
        // which is gone when the click comes.
        connect(button, &QPushButton::clicked, m_overview, [this, tab = tab] { m_overview->setTab(tab); });
    }
    row->addStretch();
    return tabs;
}

QWidget *HostView::servicesPanel()
{
    auto *card = new Card(tr("Services"));
    m_services = new QTableWidget(0, 4);
    m_services->setHorizontalHeaderLabels({tr("Service"), tr("Status"), tr("Autostart"), tr("Actions")});
    m_services->setAccessibleName(tr("Services"));
    m_services->verticalHeader()->hide();
    m_services->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_services->setSelectionMode(QAbstractItemView::NoSelection);
    m_services->setFocusPolicy(Qt::NoFocus);
    m_services->setShowGrid(false);
    // This call sets the mode of all columns, so it must come before the next one, which lets the
    // service name alone take the spare width.
    m_services->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_services->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_services->setMinimumHeight(280);
    card->body()->addWidget(m_services);
    m_message = new AlertLine(AlertLine::Kind::Status);
    card->body()->addWidget(m_message);
    return card;
}

QWidget *HostView::backupPanel()
{
    auto *card = new Card(tr("Infrastructure backup"));
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("archive"), 16, Theme::MainText, devicePixelRatioF()));
    card->addHeadingWidget(icon);
    m_backupLine = new QLabel;
    m_backupLine->setWordWrap(true);
    m_backupName = new QLabel;
    m_backupName->setObjectName(QStringLiteral("Code"));
    m_backupName->setTextFormat(Qt::PlainText);
    m_createBackup = styledButton(tr("Create backup"), QStringLiteral("PrimaryButton"));
    connect(m_createBackup, &QPushButton::clicked, m_overview, &HostOverview::requestBackup);
    card->body()->addWidget(m_backupLine);
    card->body()->addWidget(m_backupName, 0, Qt::AlignLeft);
    card->body()->addWidget(m_createBackup, 0, Qt::AlignLeft);
    return card;
}

void HostView::render()
{
    // Until a status exists only the loading panel is shown, and the rest of the function, which
    // dereferences the status, must not run.
    const bool hasStatus = m_overview->status().has_value();
    m_loadingPanel->setVisible(!hasStatus);
    m_scroll->setVisible(hasStatus);
    if (!hasStatus) {
        m_loadingError->setMessage(m_overview->hostError());
        // An error takes the place of the loading text, so the two do not appear together.
        m_loadingLine->setVisible(m_overview->hostError().isEmpty());
        // Without a status showsFiles() is false, so this call removes a browser that is still
        // open instead of leaving it alive in the hidden content.
        renderFiles();
        return;
    }
    m_hostname->setText(m_overview->status()->metrics.hostname);
    m_badge->setStatus(m_overview->badgeText(), m_overview->badgeOnline());
    // A status and an error can be present together; then the figures stay on screen under the
    // error, and the badge turns to its offline style.
    m_error->setMessage(m_overview->hostError());
    const QList<HostOverview::Tile> tiles = m_overview->tiles();
    // Both lengths bound the loop, so a shorter list leaves the last tiles with their former
    // figures. Labels and icons were fixed at construction and are not read again.
    for (int i = 0; i < tiles.size() && i < m_tiles.size(); ++i)
        m_tiles[i]->setFigure(tiles[i].value, tiles[i].trend);
    m_network->setText(m_overview->networkText());
    m_network->setAccessibleName(m_network->text());

    const HostOverview::Tab tab = m_overview->tab();
    m_logsTab->setVisible(m_overview->offersLogsTab());
    m_filesTab->setVisible(m_overview->offersFilesTab());
    // The exclusive group ignores unchecking its checked button, so the order of these calls does
    // not matter. Going from Services to Logs, the false for Services has no effect, and the true
    // for Logs then unchecks Services.
    m_servicesTab->setChecked(tab == HostOverview::Tab::Services);
    m_logsTab->setChecked(tab == HostOverview::Tab::Logs);
    m_filesTab->setChecked(tab == HostOverview::Tab::Files);
    m_servicesArea->setVisible(tab == HostOverview::Tab::Services);
    renderServices();
    renderFiles();
    // The log panel follows its own state, not the tab compared above.
    m_logPanel->setVisible(m_overview->logs().isShown());
}

void HostView::renderServices()
{
    const QList<HostOverview::ServiceRow> rows = m_overview->services();
    // Every change signal leads here, even when the services are the same. Rebuilding only on a
    // difference spares the row buttons, which would otherwise lose focus or a press in progress.
    // The comparison covers the actions too, so a single enabled flag that flips is enough to
    // rebuild.
    if (rows != m_shownServices) {
        m_shownServices = rows;
        // Going through zero rows drops the old items and cell widgets, so nothing of the former
        // list remains under the new one.
        m_services->setRowCount(0);
        m_services->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const HostOverview::ServiceRow &row = rows.at(i);
            m_services->setItem(i, 0, new QTableWidgetItem(row.name));
            m_services->setItem(i, 1, new QTableWidgetItem(row.status));
            m_services->setItem(i, 2, new QTableWidgetItem(row.autostart));
            auto *actions = new QWidget;
            auto *actionRow = new QHBoxLayout(actions);
            actionRow->setContentsMargins(2, 2, 2, 2);
            actionRow->setSpacing(4);
            if (row.offersLogs) {
                auto *logs = styledButton(tr("Logs"), QStringLiteral("SecondaryButton"));
                logs->setAccessibleName(tr("Logs of %1").arg(row.name));
                // The id is captured by value, since the row belongs to a list that does not
                // outlive this function.
                connect(logs, &QPushButton::clicked, m_overview, [this, id = row.id] { m_overview->showLogsOf(id); });
                actionRow->addWidget(logs);
            }
            for (const HostOverview::ActionButton &action : row.actions) {
                auto *button = styledButton(action.action, QStringLiteral("SecondaryButton"));
                button->setAccessibleName(action.action + QLatin1Char(' ') + row.name);
                button->setEnabled(action.enabled);
                connect(button, &QPushButton::clicked, m_overview,
                        [this, id = row.id, name = action.action] { m_overview->act(id, name); });
                actionRow->addWidget(button);
            }
            actionRow->addStretch();
            m_services->setCellWidget(i, 3, actions);
        }
        m_services->resizeRowsToContents();
    }
    // These lines are outside the comparison because the message and backup can change while the
    // rows stay equal.
    m_message->setMessage(m_overview->operationMessage());
    m_backupLine->setText(m_overview->backupLine());
    m_backupLine->setAccessibleName(m_backupLine->text());
    m_backupName->setText(m_overview->backupName());
    m_backupName->setVisible(!m_overview->backupName().isEmpty());
    m_createBackup->setVisible(m_overview->offersCreateBackup());
    m_createBackup->setEnabled(m_overview->canCreateBackup());
}

// The host's files live while the "Files" tab is chosen; leaving the tab discards them.
void HostView::renderFiles()
{
    const bool shows = m_overview->showsFiles();
    // When neither branch applies the browser is left alone, so a refresh of the host status does
    // not reset it.
    if (shows && !m_files) {
        auto *browser = new FileBrowser(m_context, HostRequests::path(QStringLiteral("/files")));
        m_files = new FileBrowserView(browser);
        m_filesPlace->layout()->addWidget(m_files);
        browser->start();
    } else if (!shows && m_files) {
        delete m_files;
        // Deleting the view also takes it out of the layout; the pointer must be cleared, as it
        // decides on the next visit whether a new browser is made.
        m_files = nullptr;
    }
    m_filesPlace->setVisible(shows);
}
