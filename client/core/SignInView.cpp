/*
 * Builds the sign-in card and mirrors the session in it. Typed text goes straight to StaffSession,
 * which owns the login, password, error and busy state; its changed() signal brings everything
 * back through render(). The view itself remembers only the last error shown, to decide when to
 * announce one.
 */
#include "SignInView.h"

#include "StaffSession.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int CardWidthPx = 340;

// A label with the field 6 pixels below it, as one block of the card.
QWidget *labelledField(const QString &text, QLineEdit *field)
{
    // Created without a parent; adding the block to the card's layout gives it one.
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = new QLabel(text);
    label->setBuddy(field);
    field->setAccessibleName(text);
    layout->addWidget(label);
    layout->addWidget(field);
    return block;
}

} // namespace

SignInView::SignInView(StaffSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_card(new QFrame), m_login(new QLineEdit),
      m_password(new QLineEdit), m_error(new QLabel), m_button(new QPushButton)
{
    setObjectName(QStringLiteral("SignInView"));
    // A QWidget subclass needs this attribute to paint a background set by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    m_card->setObjectName(QStringLiteral("SignInCard"));

    auto *heading = new QLabel(tr("KELDROWN"));
    heading->setObjectName(QStringLiteral("SignInHeading"));
    QFont headingFont = heading->font();
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    heading->setFont(headingFont);

    auto *subtitle = new QLabel(tr("Staff authentication · VELMORA Core"));
    subtitle->setObjectName(QStringLiteral("SignInSubtitle"));

    m_login->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    m_error->setObjectName(QStringLiteral("SignInError"));
    m_error->setWordWrap(true);
    // Any markup in an error message is shown literally instead of being rendered.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAccessibleDescription(tr("Alert"));

    m_button->setObjectName(QStringLiteral("SignInButton"));
    m_button->setCursor(Qt::PointingHandCursor);

    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(32, 32, 32, 32);
    cardLayout->setSpacing(16);
    cardLayout->addWidget(heading);
    cardLayout->addWidget(subtitle);
    cardLayout->addWidget(labelledField(tr("Username or email"), m_login));
    cardLayout->addWidget(labelledField(tr("Password"), m_password));
    cardLayout->addWidget(m_error);
    cardLayout->addWidget(m_button);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint); // the card follows the window, not the other way
    layout->addStretch();
    layout->addWidget(m_card, 0, Qt::AlignHCenter);
    layout->addStretch();

    // textEdited fires for user input but not for setText(), so render() cannot feed its own text
    // back into the session.
    connect(m_login, &QLineEdit::textEdited, &m_session, &StaffSession::setLogin);
    connect(m_password, &QLineEdit::textEdited, &m_session, &StaffSession::setPassword);
    connect(m_login, &QLineEdit::returnPressed, &m_session, &StaffSession::signIn);
    connect(m_password, &QLineEdit::returnPressed, &m_session, &StaffSession::signIn);
    connect(m_button, &QPushButton::clicked, &m_session, &StaffSession::signIn);
    connect(&m_session, &StaffSession::changed, this, &SignInView::render);

    // Tab order needs widgets of the same window, so it is set after the layouts have adopted
    // them.
    setTabOrder(m_login, m_password);
    setTabOrder(m_password, m_button);
    m_login->setFocus();
    // The button has no text and the error label is not yet hidden until this first pass.
    render();
}

void SignInView::render()
{
    // Rewriting identical text would move the cursor to the end while the user is typing in the
    // middle.
    if (m_login->text() != m_session.login())
        m_login->setText(m_session.login());
    if (m_password->text() != m_session.password())
        m_password->setText(m_session.password());

    const QString error = m_session.errorText();
    m_error->setText(error);
    m_error->setAccessibleName(error);
    m_error->setVisible(!error.isEmpty());
    // Every keystroke can lead here through changed(), so an unchanged error is not announced
    // again. A new attempt clears the error first, which resets m_shownError and lets the same
    // message be announced a second time.
    if (!error.isEmpty() && error != m_shownError) {
        QAccessibleEvent alert(m_error, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    m_shownError = error;

    const bool busy = m_session.isBusy();
    m_button->setText(busy ? tr("Connecting…") : tr("Sign in"));
    m_button->setAccessibleName(m_button->text());
    m_button->setEnabled(!busy);
}

void SignInView::resizeEvent(QResizeEvent *event)
{
    // The card takes 90% of the width up to its limit: 300 gives 270, while 400 would give 360 and
    // is held at 340.
    m_card->setFixedWidth(qMin(CardWidthPx, int(width() * 0.9)));
    QWidget::resizeEvent(event);
}
