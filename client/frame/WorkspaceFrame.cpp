#include "WorkspaceFrame.h"

#include "StaffSession.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WorkspaceFrame::WorkspaceFrame(StaffSession &session, ApiClient &, Clock &, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(session.user() ? session.user()->username() : QString());
    auto *signOut = new QPushButton(tr("Sign out"));
    layout->addStretch();
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(signOut, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(signOut, &QPushButton::clicked, &session, &StaffSession::signOut);
}
