/*
 * Shows the server directory as a grid of cards under a head row and a place for the create form.
 * The state lives in ServerDirectory: buttons and cards call into it, and its changed() signal
 * runs render(), which brings the widgets in line. The model holds the plain records, and the
 * delegate asks the directory for a card's texts by row. The directory is held by reference and
 * must outlive this view.
 */
#include "ServerDirectoryView.h"

#include "AlertLine.h"
#include "Card.h"
#include "CreateServerForm.h"
#include "Icons.h"
#include "KeyedListModel.h"
#include "ServerCardDelegate.h"
#include "ServerCardGrid.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The cards by server key; assistive technology reads a card's name and its status.
class ServerCardModel : public KeyedListModel<GameServerListing>
{
public:
    explicit ServerCardModel(QObject *parent)
        : KeyedListModel({[](const GameServerListing &server) { return server.id; },
                          [](const GameServerListing &server) { return server.name; }},
                         parent)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row check keeps an index from a longer, earlier list away from item(); such an index
        // goes to the base class instead.
        if (role == Qt::AccessibleDescriptionRole && index.isValid() && index.row() < rowCount())
            return GameServerLabels::statusBadge(item(index.row())).text;
        return KeyedListModel::data(index, role);
    }
};

ServerDirectoryView::ServerDirectoryView(ServerDirectory &directory, QWidget *parent)
    : QWidget(parent), m_directory(directory),
      m_create(styledButton(tr("Create server"), QStringLiteral("PrimaryButton"),
                            Icons::icon(QStringLiteral("plus"), Qt::white))),
      m_error(new AlertLine), m_status(new QLabel), m_model(new ServerCardModel(this)), m_grid(new ServerCardGrid)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *heading = new QLabel(tr("Server directory"));
    heading->setObjectName(QStringLiteral("CardHeading"));
    auto *subtitle = new QLabel(tr("Minecraft instances connected to VELMORA"));
    subtitle->setObjectName(QStringLiteral("MutedText"));
    titles->addWidget(heading);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    auto *host = styledButton(tr("Tarnhol Core"), QStringLiteral("SecondaryButton"),
                              Icons::icon(QStringLiteral("server"), Theme::MainText));
    connect(host, &QPushButton::clicked, &directory, &ServerDirectory::openHost);
    head->addWidget(host, 0, Qt::AlignVCenter);
    // The click only sets the state; the form itself is made in render(), once changed() comes
    // back.
    connect(m_create, &QPushButton::clicked, &directory, [&directory] { directory.setCreateFormOpen(true); });
    head->addWidget(m_create, 0, Qt::AlignVCenter);
    layout->addLayout(head);

    // The create form's place: a form is made each time it opens, so it opens empty.
    m_createPlace = new QWidget;
    m_createPlace->setLayout(new QVBoxLayout);
    m_createPlace->layout()->setContentsMargins(0, 0, 0, 0);
    m_createPlace->hide();
    layout->addWidget(m_createPlace);
    layout->addWidget(m_error);
    m_status->setObjectName(QStringLiteral("MutedText"));
    layout->addWidget(m_status);

    // The row is looked up in the model at the time of the call, so a card shows the record of the
    // latest successful poll.
    auto *delegate = new ServerCardDelegate([this](int row) { return m_directory.card(m_model->item(row)); }, m_grid);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(delegate);
    // One height serves for all cards, worked out once from the font the grid has now.
    m_grid->setCardHeight(delegate->cardHeight(m_grid->font()));
    m_grid->setAccessibleName(tr("Server directory"));
    connect(m_grid, &ServerCardGrid::cardActivated, this, [this](const QModelIndex &index) {
        // Opening a server destroys this view: not while the grid is still handling the event.
        QMetaObject::invokeMethod(&m_directory, [directory = &m_directory, id = m_model->item(index.row()).id] {
            // The id was copied when the card was activated: by now a poll may have moved the
            // rows, and the view with its model may be gone. The directory is the receiver, so the
            // call does not depend on the view.
            directory->select(id);
        }, Qt::QueuedConnection);
    });
    layout->addWidget(m_grid, 1);
    layout->addStretch(); // takes the room while there are no cards

    connect(&directory, &ServerDirectory::changed, this, &ServerDirectoryView::render);
    render();
}

void ServerDirectoryView::render()
{
    m_create->setVisible(m_directory.offersCreate());
    const bool formOpen = m_directory.isCreateFormOpen();
    // Compares the wanted state with the form at hand. A poll that arrives while the form is open
    // takes neither branch, so the user's input stays.
    if (formOpen && !m_createForm) {
        m_createForm = new CreateServerForm(m_directory.context());
        connect(&m_createForm->creation(), &ServerCreation::closed, &m_directory,
                [this] { m_directory.setCreateFormOpen(false); });
        connect(&m_createForm->creation(), &ServerCreation::created, &m_directory, &ServerDirectory::created);
        m_createPlace->layout()->addWidget(m_createForm);
    } else if (!formOpen && m_createForm) {
        // The request to close can come from a signal of the form's own creation object, so the
        // form is deleted only once control is back in the event loop. The pointer is cleared at
        // once, so the next opening makes a new form.
        m_createForm->deleteLater();
        m_createForm = nullptr;
    }
    m_createPlace->setVisible(formOpen);
    m_error->setMessage(m_directory.errorText());

    const QString status = m_directory.statusText();
    m_status->setText(status);
    // A visible label without text would still take up a line and its spacing in the layout.
    m_status->setVisible(!status.isEmpty());

    const bool failed = !m_directory.errorText().isEmpty();
    // Hidden in three cases: after an error, before the first list, and when the list is empty.
    m_grid->setVisible(!failed && status.isEmpty());
    // After a failure the model keeps its cards unseen behind the hidden grid; the next successful
    // poll brings them up to date.
    if (!failed)
        m_model->setItems(m_directory.servers());
}
