/*
 * Centres the program's window and swaps its single content widget as the session signs in and
 * out. attach() stores the session and factory before follow() uses them; follow() chooses the
 * page and passes it to showContent(), which deletes the old one.
 */
#include "MainWindow.h"

#include "ButtonKeyboard.h"
#include "ProgramIdentity.h"
#include "SignInView.h"
#include "StaffSession.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

MainWindow::MainWindow(const WindowConfiguration &configuration, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(configuration.title);
    setMinimumSize(configuration.minimumSize);
    resize(configuration.initialSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), configuration.initialSize);
        // An available area of 1920 by 1040 at the origin puts a 1440 by 900 window at (240, 70).
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    new ButtonKeyboard(this);
}

void MainWindow::showNothing()
{
    showContent(nullptr);
}

void MainWindow::attach(StaffSession &session, SignedInFactory signedIn)
{
    m_session = &session;
    m_signedIn = std::move(signedIn);
    connect(&session, &StaffSession::signedInChanged, this, &MainWindow::follow);
    // The signal reports later changes; this call shows the page for the present state.
    follow();
}

void MainWindow::follow()
{
    showContent(m_session->isSignedIn() ? m_signedIn(*m_session) : new SignInView(*m_session));
}

void MainWindow::showContent(QWidget *content)
{
    // Deleting the old page at once stops its timers and drops its requests' results.
    delete m_content;
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        content->show();
    }
}
