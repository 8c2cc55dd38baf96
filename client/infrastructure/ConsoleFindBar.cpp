/*
 * Connects a small search bar to the console output and to the search that finds the matches.
 * Typing, the case button and the keys call the search, and its signals come back to update the
 * count and buttons, redraw the marks and scroll to the current match. The bar holds no matches of
 * its own. It watches its field for keys and the output for size changes through one event filter.
 */
#include "ConsoleFindBar.h"

#include "ConsoleOutputView.h"
#include "ConsoleSearch.h"
#include "Icons.h"
#include "StyledButton.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

enum class FindKey { None, Next, Previous, Close, Find };

FindKey findKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::FindNext))
        return FindKey::Next;
    if (event->matches(QKeySequence::FindPrevious))
        return FindKey::Previous;
    if (event->matches(QKeySequence::Find))
        return FindKey::Find;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, so it is removed before comparing; both
    // Enter keys then act alike.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier)
        return FindKey::Next;
    if (enter && modifiers == Qt::ShiftModifier)
        return FindKey::Previous;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
        return FindKey::Close;
    return FindKey::None;
}

QToolButton *iconButton(const QString &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("SmallIconButton"));
    button->setIcon(Icons::icon(icon, Theme::MainText));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ConsoleFindBar::ConsoleFindBar(ConsoleSearch &search, ConsoleOutputView &output, QWidget *parent)
    : QWidget(parent), m_search(search), m_output(output), m_field(new QLineEdit), m_count(new QLabel),
      m_previous(iconButton(QStringLiteral("chevron-up"), tr("Previous match"))),
      m_next(iconButton(QStringLiteral("chevron-down"), tr("Next match"))),
      m_matchCase(styledButton(tr("Aa"), QStringLiteral("ToggleButton")))
{
    // It floats over the output's top corner, so opening it moves nothing on the page.
    setParent(&output);
    setObjectName(QStringLiteral("ConsoleFindBar"));
    setAttribute(Qt::WA_StyledBackground);
    // The bar is in no layout of the output, so it learns of size changes through this filter and
    // places itself again.
    output.installEventFilter(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    m_field->setObjectName(QStringLiteral("SearchField"));
    m_field->setAccessibleName(tr("Find in console output"));
    m_field->setPlaceholderText(tr("Find"));
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText);
    m_field->installEventFilter(this);
    m_count->setObjectName(QStringLiteral("SmallMuted"));
    m_matchCase->setCheckable(true);
    m_matchCase->setAccessibleName(tr("Match case"));
    m_matchCase->setToolTip(tr("Match case"));
    QToolButton *closeButton = iconButton(QStringLiteral("close"), tr("Close find"));
    row->addWidget(m_field, 1);
    row->addWidget(m_count);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_matchCase);
    row->addWidget(closeButton);
    setVisible(false);

    connect(m_field, &QLineEdit::textEdited, this, &ConsoleFindBar::findTyped);
    // A change of the case button runs the same search again with the text that is in the field.
    connect(m_matchCase, &QPushButton::toggled, this, &ConsoleFindBar::findTyped);
    connect(m_previous, &QToolButton::clicked, &m_search, &ConsoleSearch::previous);
    connect(m_next, &QToolButton::clicked, &m_search, &ConsoleSearch::next);
    connect(closeButton, &QToolButton::clicked, this, &ConsoleFindBar::dismiss);
    connect(&m_search, &ConsoleSearch::changed, this, &ConsoleFindBar::render);
    connect(&m_search, &ConsoleSearch::currentMoved, this, [this] {
        // The current match can be empty, in which case the output stays where it is.
        if (const auto match = m_search.current())
            m_output.reveal({match->line, match->column});
    });
    connect(&m_output, &ConsoleOutputView::findRequested, this, &ConsoleFindBar::open);
    // Gives the count and the buttons their first state, before the search has reported anything.
    render();
}

// Also runs when the bar is already open; the text is then selected, so typing replaces it.
void ConsoleFindBar::open()
{
    place();
    setVisible(true);
    raise();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void ConsoleFindBar::dismiss()
{
    // Clearing the field by code does not emit textEdited, so the search has to be cleared
    // separately.
    m_field->clear();
    m_search.clear();
    setVisible(false);
    m_output.setFocus(Qt::OtherFocusReason);
}

void ConsoleFindBar::place()
{
    // Inside the text area, clear of the scroll bar.
    const QRect area = m_output.viewport()->geometry();
    // In a narrow output the bar shrinks to leave the margin on both sides.
    const int width = qMin(PreferredWidthPx, area.width() - 2 * MarginPx);
    // QRect::right() is one less than the true edge: an area from 0 with a width of 400 gives 399,
    // hence the added 1.
    setGeometry(area.right() + 1 - width - MarginPx, area.top() + MarginPx, width, sizeHint().height());
}

void ConsoleFindBar::findTyped()
{
    m_search.find(m_field->text(), m_matchCase->isChecked(), m_output.lastVisibleLine());
}

void ConsoleFindBar::render()
{
    m_count->setText(m_search.countText());
    m_count->setAccessibleName(m_count->text());
    m_previous->setEnabled(m_search.count() > 0);
    m_next->setEnabled(m_search.count() > 0);
    m_output.marksChanged();
}

bool ConsoleFindBar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed here and still reaches the output.
    if (watched == &m_output && event->type() == QEvent::Resize)
        place();
    // Qt asks with ShortcutOverride before it runs a shortcut. Accepting that makes the key arrive
    // as an ordinary KeyPress.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != m_field || !key)
        return QWidget::eventFilter(watched, event);
    const FindKey command = findKey(static_cast<QKeyEvent *>(event));
    // Other keys go on to the field, so normal typing is not affected.
    if (command == FindKey::None)
        return QWidget::eventFilter(watched, event);
    // Our keys, not a window shortcut's: Escape here closes the bar, not the page.
    event->accept();
    // The question is only answered here; the action waits for the KeyPress that follows,
    // otherwise one press would move two matches on.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    switch (command) {
    case FindKey::Next:
        m_search.next();
        break;
    case FindKey::Previous:
        m_search.previous();
        break;
    case FindKey::Close:
        dismiss();
        break;
    case FindKey::Find:
        m_field->selectAll();
        break;
    // Already returned above; listed so that the switch covers the whole enumeration.
    case FindKey::None:
        break;
    }
    return true;
}
