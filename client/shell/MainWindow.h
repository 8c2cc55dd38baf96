#pragma once

#include <QWidget>

#include <functional>

class StaffSession;
struct WindowConfiguration;

// The one window. Shows the sign-in form while signed out and a page built by
// the signed-in factory while a session exists; that page is destroyed at sign-out.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    using SignedInFactory = std::function<QWidget *(StaffSession &session)>;

    MainWindow(const WindowConfiguration &configuration, QWidget *parent = nullptr);

    // Leaves the window empty, as after an invalid API origin.
    void showNothing();
    void attach(StaffSession &session, SignedInFactory signedIn);

private:
    void showContent(QWidget *content);
    void follow();

    StaffSession *m_session = nullptr;
    SignedInFactory m_signedIn;
    QWidget *m_content = nullptr;
};
