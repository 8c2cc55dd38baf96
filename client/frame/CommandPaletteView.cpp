/*
 * Shows the palette's state in an overlay panel and turns typing, keys and clicks into calls on
 * it. Typed text goes to setQuery(); the palette answers with changed(), and render() redraws the
 * list, the current row and the status line. The palette decides which row is current, and the
 * list merely mirrors it. Enter and a click both end in choose(), which emits chosen() for the
 * current choice.
 */
#include "CommandPaletteView.h"

#include "DelegateListView.h"
#include "TextLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int VisibleRows = 10;

QString choiceKey(const CommandPalette::Choice &choice)
{
    // The kind is part of the key because ids may repeat across kinds: server 7 becomes "1:7" and
    // player 7 becomes "2:7".
    return QString::number(int(choice.kind)) + QLatin1Char(':') + choice.key;
}

QString choiceText(const CommandPalette::Choice &choice)
{
    return choice.title + QStringLiteral("  ·  ") + choice.detail;
}

} // namespace

CommandPaletteView::CommandPaletteView(const ViewContext &context, CommandPalette::Sources sources, QWidget *parent)
    : OverlayPanel(parent, 560), m_palette(new CommandPalette(context, std::move(sources), this)),
      m_field(new QLineEdit), m_model(new KeyedListModel<CommandPalette::Choice>({choiceKey, choiceText}, this)),
      m_list(delegateListView(QStringLiteral("PaletteChoices"), tr("Choices"), m_model, new QStyledItemDelegate)),
      m_status(textLabel(QString(), QStringLiteral("MutedText")))
{
    setAccessibleName(tr("Command palette"));
    m_field->setObjectName(QStringLiteral("SearchField"));
    m_field->setPlaceholderText(tr("Go to a page, server, player or ticket…"));
    m_field->setAccessibleName(tr("Command palette"));
    // The filter sees each key before the field does, so the arrows can move through the list
    // while the cursor stays in the text.
    m_field->installEventFilter(this);
    // A click on a row must not take the focus, or the field would stop receiving keys.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Room for VisibleRows rows: a font 16 pixels high gives (16 + 12) * 10 = 280.
    m_list->setMinimumHeight((m_list->fontMetrics().height() + 12) * VisibleRows);
    m_list->setStyleSheet(QStringLiteral("QListView { background: #101217; color: #e4e7ed; border: 1px solid #2c323d;"
                                         " border-radius: 6px; padding: 4px; }"
                                         " QListView::item { padding: 5px 6px; }"
                                         " QListView::item:selected { background: #253247; color: #b6d0f8; }"));
    m_status->setAccessibleDescription(tr("Status"));
    body()->addWidget(m_field);
    body()->addWidget(m_list);
    body()->addWidget(m_status);

    // textEdited reports the user's edits only, not text set by code.
    connect(m_field, &QLineEdit::textEdited, m_palette, &CommandPalette::setQuery);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Comes before choose(), which takes the palette's current choice rather than the clicked
        // index.
        m_palette->setCurrent(index.row());
        choose();
    });
    connect(m_palette, &CommandPalette::changed, this, &CommandPaletteView::render);
    // The palette made its first ranking in its own constructor, before the connection above
    // existed.
    render();
}

void CommandPaletteView::render()
{
    m_model->setItems(m_palette->choices());
    const QModelIndex current = m_model->index(m_palette->current());
    m_list->setCurrentIndex(current);
    // An empty list has current row -1, and so no row to scroll to.
    if (current.isValid())
        m_list->scrollTo(current);
    QString status;
    // One message at a time: a running search hides the last error, and an error hides "Nothing
    // matches."
    if (m_palette->isSearchingPlayers())
        status = tr("Searching players…");
    else if (!m_palette->playersError().isEmpty())
        status = m_palette->playersError();
    else if (m_palette->choices().isEmpty())
        status = tr("Nothing matches.");
    m_status->setText(status);
    m_status->setAccessibleName(status);
    m_status->setVisible(!status.isEmpty());
}

void CommandPaletteView::choose()
{
    if (const std::optional<CommandPalette::Choice> choice = m_palette->currentChoice())
        Q_EMIT chosen(*choice);
}

bool CommandPaletteView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            m_palette->moveCurrent(1);
            return true;
        case Qt::Key_Up:
            m_palette->moveCurrent(-1);
            return true;
        case Qt::Key_PageDown:
            m_palette->moveCurrent(VisibleRows);
            return true;
        case Qt::Key_PageUp:
            m_palette->moveCurrent(-VisibleRows);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose();
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The field is the palette's only stop; Tab would reach the page behind it.
            return true;
        default:
            break;
        }
    }
    // Other keys, and events of other objects, go on to the panel's own filter.
    return OverlayPanel::eventFilter(watched, event);
}
