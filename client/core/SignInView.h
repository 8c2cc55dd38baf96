#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class StaffSession;

// The sign-in form that fills the window while nobody is signed in.
class SignInView : public QWidget
{
    Q_OBJECT
public:
    explicit SignInView(StaffSession &session, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    StaffSession &m_session;
    QFrame *m_card;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QLabel *m_error;
    QPushButton *m_button;
    QString m_shownError;
};
