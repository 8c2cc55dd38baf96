/*
 * Builds three groups of controls and mirrors a ReleaseDesk in them. Clicks go straight to the
 * desk, which holds all the state; its changed() signal then runs render(), which reads every text
 * and enabled flag anew. Nothing is decided here except where the keyboard focus goes when a
 * control is disabled or hidden.
 */
#include "ReleaseAreas.h"

#include "FormFields.h"
#include "ReleaseDesk.h"
#include "StyledButton.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The label is created without a parent; the layout it is added to gives it one and with it an
// owner.
QLabel *note(const QString &style = QStringLiteral("MutedText"))
{
    auto *label = new QLabel;
    label->setObjectName(style);
    label->setWordWrap(true);
    // Notes can carry text that came from the server, such as a queue state. Plain format shows
    // characters like < literally, where QLabel's automatic detection could take them for rich
    // text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Sets the accessible name along with the text, so a screen reader does not keep announcing an
// earlier state after render() changes the note.
void setNote(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

void setButtonText(QPushButton *button, const QString &text)
{
    button->setText(text);
    button->setAccessibleName(text);
}

QFrame *box()
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("Card"));
    return frame;
}

} // namespace

// The widgets made in the initializer list have no parent yet; adding them to layouts below this
// widget hands them over to it.
ReleaseAreas::ReleaseAreas(ReleaseDesk &desk, QWidget *parent)
    : QWidget(parent), m_desk(desk), m_publication(new QWidget),
      m_publish(styledButton(tr("Publish News now"), QStringLiteral("PrimaryButton"))), m_publicationNote(note()),
      m_test(styledButton(tr("Publish local News test"), QStringLiteral("SecondaryButton"))), m_testNote(note()),
      m_testQuestion(box()),
      m_queueNightly(styledButton(tr("Queue nightly test"), QStringLiteral("SecondaryButton"))),
      m_simulateSuccess(styledButton(tr("Simulate successful restart"), QStringLiteral("SecondaryButton"))),
      m_simulateFailure(styledButton(tr("Simulate failed restart"), QStringLiteral("DangerButton"))),
      m_nightlyNote(note())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *publication = new QHBoxLayout(m_publication);
    publication->setContentsMargins(0, 0, 0, 0);
    publication->addWidget(m_publish);
    publication->addWidget(m_publicationNote, 1);
    layout->addWidget(m_publication);

    auto *test = new QHBoxLayout;
    test->addWidget(m_test);
    test->addWidget(m_testNote, 1);
    layout->addLayout(test);

    auto *question = new QVBoxLayout(m_testQuestion);
    // An empty object name keeps the MutedText style of the default argument off the question.
    QLabel *questionText = note(QString());
    setNote(questionText, tr("Publish [TEST] News and one in-app notice per active local account? No game release or restart."));
    question->addWidget(questionText);
    auto *answers = new QHBoxLayout;
    m_confirm = styledButton(tr("Confirm test publication"), QStringLiteral("PrimaryButton"));
    QPushButton *confirm = m_confirm;
    auto *cancel = styledButton(tr("Cancel"), QStringLiteral("SecondaryButton"));
    answers->addWidget(confirm);
    answers->addWidget(cancel);
    answers->addStretch();
    question->addLayout(answers);
    layout->addWidget(m_testQuestion);

    QFrame *nightly = box();
    auto *nightlyLayout = new QVBoxLayout(nightly);
    QLabel *nightlyTitle = note(QStringLiteral("StrongText"));
    setNote(nightlyTitle, tr("Nightly release – local simulation"));
    nightlyLayout->addWidget(nightlyTitle);
    QLabel *nightlyText = note();
    setNote(nightlyText, tr("No real backup, restart, file deployment or game activation. Successful simulation "
                            "publishes [TEST] News and in-app notices only."));
    nightlyLayout->addWidget(nightlyText);
    auto *nightlyButtons = new QHBoxLayout;
    nightlyButtons->addWidget(m_queueNightly);
    nightlyButtons->addWidget(m_simulateSuccess);
    nightlyButtons->addWidget(m_simulateFailure);
    nightlyButtons->addStretch();
    nightlyLayout->addLayout(nightlyButtons);
    nightlyLayout->addWidget(m_nightlyNote);
    layout->addWidget(nightly);

    connect(m_publish, &QPushButton::clicked, &desk, &ReleaseDesk::publish);
    connect(m_test, &QPushButton::clicked, &desk, &ReleaseDesk::openTestConfirmation);
    connect(confirm, &QPushButton::clicked, &desk, &ReleaseDesk::confirmTest);
    connect(cancel, &QPushButton::clicked, &desk, &ReleaseDesk::cancelTestConfirmation);
    connect(m_queueNightly, &QPushButton::clicked, &desk, &ReleaseDesk::queueNightly);
    // The lambda uses this although its context object is the desk. The sending button is a child
    // of this widget, so the connection ends when either side is destroyed.
    connect(m_simulateSuccess, &QPushButton::clicked, &desk, [this] { m_desk.simulate(ReleaseDesk::Outcome::Success); });
    connect(m_simulateFailure, &QPushButton::clicked, &desk, [this] { m_desk.simulate(ReleaseDesk::Outcome::Failure); });
    connect(&desk, &ReleaseDesk::changed, this, &ReleaseAreas::render);
    // The desk emits changed() only on later events, so the first state has to be drawn by hand.
    render();
}

// Can run at any time and any number of times, since it derives everything from the desk. The
// order matters around the test question: focus leaves it before it is hidden, and it is shown
// before focus may move into it.
void ReleaseAreas::render()
{
    // Buttons that go disabled under the user's focus hand it to the area.
    setFocusPolicy(Qt::ClickFocus);
    m_publication->setVisible(m_desk.queueEnabled());
    setButtonText(m_publish, m_desk.publicationButtonText());
    FormFields::setEnabledKeepingFocus(m_publish, m_desk.publicationEnabled(), this);
    setNote(m_publicationNote, m_desk.publicationNote());
    const bool asking = m_desk.showsTestQuestion();
    // Hiding a widget that holds the focus lets Qt pass it on to some other control, so the area
    // takes it first. With no focus widget, isAncestorOf() gets null and returns false.
    if (!asking && m_testQuestion->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    m_testQuestion->setVisible(asking);
    // Clicking m_test opens the question, which disables m_test itself; focus is then meant for
    // m_confirm, already visible by now. The cast gives both branches of the conditional a common
    // pointer type.
    FormFields::setEnabledKeepingFocus(m_test, m_desk.testButtonEnabled(), asking ? m_confirm : static_cast<QWidget *>(this));
    setNote(m_testNote, m_desk.testText());
    FormFields::setEnabledKeepingFocus(m_queueNightly, m_desk.canQueueNightly(), this);
    FormFields::setEnabledKeepingFocus(m_simulateSuccess, m_desk.canSimulate(), this);
    FormFields::setEnabledKeepingFocus(m_simulateFailure, m_desk.canSimulate(), this);
    setNote(m_nightlyNote, m_desk.nightlyNote());
}
