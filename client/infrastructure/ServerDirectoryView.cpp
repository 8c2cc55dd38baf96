#include "ServerDirectoryView.h"

#include "AlertLine.h"
#include "Card.h"
#include "CardGridLayout.h"
#include "Icons.h"
#include "ServerCard.h"
#include "ServerDirectory.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ServerDirectoryView::ServerDirectoryView(ServerDirectory &directory, QWidget *parent)
    : QWidget(parent), m_directory(directory),
      m_create(styledButton(tr("Create server"), QStringLiteral("PrimaryButton"),
                            Icons::icon(QStringLiteral("plus"), Qt::white))),
      m_error(new AlertLine), m_status(new QLabel), m_cards(new QWidget), m_grid(new CardGridLayout(m_cards)),
      m_cardList(m_grid, {[](const ServerSummary &card) { return card.id; },
                          [this](const ServerSummary &card) {
                              auto *widget = new ServerCard(card);
                              connect(widget, &QPushButton::clicked, &m_directory,
                                      [this, id = card.id] { m_directory.select(id); });
                              return widget;
                          },
                          [](ServerCard *widget, const ServerSummary &card) { widget->setSummary(card); }})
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
    connect(m_create, &QPushButton::clicked, &directory, [&directory] { directory.setCreateFormOpen(true); });
    head->addWidget(m_create, 0, Qt::AlignVCenter);
    layout->addLayout(head);

    // The create form's place: its fields come with the form; "Cancel" closes it.
    auto *createCard = new Card(tr("Create server"));
    auto *cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    connect(cancel, &QPushButton::clicked, &directory, [&directory] { directory.setCreateFormOpen(false); });
    createCard->body()->addWidget(cancel, 0, Qt::AlignLeft);
    m_createPlace = createCard;
    m_createPlace->hide();
    layout->addWidget(m_createPlace);
    layout->addWidget(m_error);
    m_status->setObjectName(QStringLiteral("MutedText"));
    layout->addWidget(m_status);

    m_grid->setMinimumColumnWidth(210);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PlainScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_cards);
    contentLayout->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    connect(&directory, &ServerDirectory::changed, this, &ServerDirectoryView::render);
    render();
}

void ServerDirectoryView::render()
{
    m_create->setVisible(m_directory.offersCreate());
    m_createPlace->setVisible(m_directory.isCreateFormOpen());
    m_error->setMessage(m_directory.errorText());

    const QString status = m_directory.statusText();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());

    const bool failed = !m_directory.errorText().isEmpty();
    m_cards->setVisible(!failed);
    if (!failed)
        m_cardList.sync(m_directory.cards());
}
