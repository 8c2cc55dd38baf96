/*
 * Supplies the shared look, page layout, list column and audit section of the queue pages. A page
 * hands its entries to CaseListColumn::show, which fills the model that CaseEntryDelegate paints
 * from; the user's search, filter and choice come back as signals. Values set from code are shown
 * with signals blocked, so a redraw is not mistaken for a choice by the user. The delegate's paint
 * and sizeHint share their fonts and spacing and have to be changed together.
 */
#include "CaseWidgets.h"

#include "Card.h"
#include "DelegateListView.h"
#include "TextLabel.h"
#include "Theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used by both paint and sizeHint; a value changed here moves the text and the row height
// together.
constexpr int RowPadding = 8;
constexpr int LineGap = 2;

} // namespace

namespace CaseWidgets {

// The numbered places are filled in argument order, from %1 for the card colour to %6 for the
// current navigation text, and a number may occur many times. A further colour needs the next
// number and an argument at the end. Rules with # match object names, so a renamed widget loses
// its look, and the one on "internal" reads a property, which has to be set before the widget is
// polished.
QString styleSheet()
{
    return QStringLiteral(R"(
QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px 8px; min-height: 20px; combobox-popup: 0; }
QComboBox:focus { border-color: %4; }
QComboBox QAbstractItemView { background: %1; color: %2; selection-background-color: %5; border: 1px solid %3; outline: none; }
QComboBoxPrivateContainer { background: %1; border: none; }
QPlainTextEdit { background: #12151b; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px; }
QPlainTextEdit:focus { border-color: %4; }
QScrollArea#CaseDetailScroll, QScrollArea#CaseDetailScroll > QWidget > QWidget { background: transparent; }
QListView#CaseList { background: transparent; border: none; outline: none; }
QListView#CaseList:focus { border: 1px solid %4; border-radius: 6px; }
QToolButton#AuditToggle { background: transparent; border: none; color: %2; font-weight: 600; padding: 4px 0; }
QToolButton#AuditToggle:focus { color: %6; }
QPushButton#LinkButton { background: transparent; border: none; color: %6; text-align: left; padding: 2px 0; text-decoration: underline; }
QPushButton#LinkButton:focus { border: 1px solid %4; border-radius: 4px; }
QFrame#MessageBlock { background: #15181e; border: 1px solid %3; border-radius: 6px; }
QFrame#MessageBlock[internal="true"] { background: #1f1b14; border-color: #4a3d28; }
)")
        .arg(Theme::Card.name(), Theme::MainText.name(), Theme::CardBorder.name(), Theme::NavCurrentBorder.name(),
             Theme::NavCurrentBackground.name(), Theme::NavCurrentText.name());
}

QLabel *unwrappedLabel(const QString &style)
{
    QLabel *label = textLabel(QString(), style);
    label->setWordWrap(false);
    return label;
}

// A value the box does not list gives index -1, which leaves the box without a choice: with "Open"
// and "Closed" listed, "Archived" shows as blank. The blocker keeps currentIndexChanged from
// reaching listeners.
void showValue(QComboBox *box, const QString &value)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findText(value));
}

// Places the given widgets into the page, which takes them over through its layouts. The two
// returned layouts start without any content of the page's own, and the page adds to them
// afterwards.
PageParts layOutPage(QWidget *page, const QString &heading, QWidget *list, QWidget *placeholder, QWidget *detail)
{
    // Set on the page, the style sheet also applies to the widgets placed inside it, now or later.
    page->setStyleSheet(styleSheet());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(heading);
    title->setObjectName(QStringLiteral("CardHeading"));
    auto *caption = new QLabel(QCoreApplication::translate("CaseWidgets", "Core API · live"));
    caption->setObjectName(QStringLiteral("MutedText"));
    titles->addWidget(title);
    titles->addWidget(caption);
    layout->addLayout(titles);
    auto *above = new QVBoxLayout;
    above->setSpacing(12);
    layout->addLayout(above);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);
    auto *listCard = new Card;
    listCard->body()->addWidget(list);
    listCard->setMinimumWidth(260);
    // The columns share the width 2 to 3. A page 1014 wide has 1000 left after the gap of 14, so
    // the list gets 400 and the detail 600, as long as the minimum widths allow it.
    columns->addWidget(listCard, 2);

    auto *detailCard = new Card;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("CaseDetailScroll"));
    // Lets the content follow the width of the scroll area, so the detail fits the column instead
    // of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 6, 0);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(placeholder);
    contentLayout->addWidget(detail);
    // Takes up the spare height, so a short detail stays at the top.
    contentLayout->addStretch();
    scroll->setWidget(content);
    detailCard->body()->addWidget(scroll, 1);
    columns->addWidget(detailCard, 3);
    layout->addLayout(columns, 1);
    // The foot is the detail card's own layout, outside the scroll area: what a page adds there
    // stays in sight while the detail scrolls.
    return {above, detailCard->body()};
}

} // namespace CaseWidgets

// Draws a rounded box and three lines, each cut with an ellipsis when it is too wide. The cast is
// unchecked, so the view has to use the Model directly; a proxy model in between would make it
// invalid.
void CaseEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const Model *>(index.model());
    const CaseEntry &entry = model->item(index.row());
    painter->save();
    // Two pixels off the top and bottom leave a gap of four between neighbouring boxes.
    const QRect box = option.rect.adjusted(0, 2, 0, -2);
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(selected ? Theme::NavCurrentBorder : Theme::CardBorder);
    painter->setBrush(selected ? Theme::NavCurrentBackground : (hovered ? QColor(0x1e, 0x23, 0x2b) : Theme::Card));
    // The inset of half a pixel puts the one-pixel border on pixel centres, so antialiasing does
    // not smear it over two.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);

    const QRect text = box.adjusted(RowPadding + 2, RowPadding, -RowPadding, -RowPadding);
    QFont small = option.font;
    small.setPixelSize(Theme::BaseTextPx - 1);
    QFont strong = option.font;
    strong.setBold(true);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics strongMetrics(strong);
    int y = text.top();
    // Draws one line at y and moves y on to the next, so the order of the calls is the order on
    // screen.
    const auto line = [&](const QString &value, const QFont &font, const QFontMetrics &metrics, const QColor &colour) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QRect(text.left(), y, text.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(value, Qt::ElideRight, text.width()));
        y += metrics.height() + LineGap;
    };
    line(entry.first, small, smallMetrics, Theme::Muted);
    line(entry.second, strong, strongMetrics, selected ? Theme::NavCurrentText : Theme::MainText);
    line(entry.third, small, smallMetrics, Theme::Muted);
    painter->restore();
}

// Adds up what paint uses: three lines, two gaps, the padding and the four pixels between boxes.
// With line heights of 15 and 17 that is 30 + 17 + 4 + 16 + 4 = 71; paint then has 67 for the box
// and 51 for the text, just enough for 15 + 2 + 17 + 2 + 15. The index plays no part, which keeps
// rows equal.
QSize CaseEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QFont small = option.font;
    small.setPixelSize(Theme::BaseTextPx - 1);
    QFont strong = option.font;
    strong.setBold(true);
    const int height = 2 * QFontMetrics(small).height() + QFontMetrics(strong).height() + 2 * LineGap
        + 2 * RowPadding + 4;
    // The width is only a hint; paint goes by the rectangle it is given.
    return {200, height};
}

CaseListColumn::CaseListColumn(const QString &listName, const QString &searchPlaceholder,
                               const QStringList &filterValues, const QString &emptyText, QWidget *parent)
    : QWidget(parent), m_search(new QLineEdit), m_filter(new QComboBox),
      m_model(new CaseEntryDelegate::Model({[](const CaseEntry &e) { return e.id; },
                                            [](const CaseEntry &e) {
                                                // Joins the three lines into one text, for example
                                                // "A-7, Login fails, Open".
                                                return e.first + QLatin1String(", ") + e.second + QLatin1String(", ")
                                                    + e.third;
                                            }},
                                           this)),
      m_empty(textLabel(QString(), QStringLiteral("MutedText")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_search->setObjectName(QStringLiteral("SearchField"));
    m_search->setPlaceholderText(searchPlaceholder);
    m_search->setAccessibleName(searchPlaceholder);
    m_search->setClearButtonEnabled(true);
    // Unlike textEdited, textChanged also reports text set or cleared from code, so the filter
    // keeps up with the field.
    connect(m_search, &QLineEdit::textChanged, this, &CaseListColumn::searchChanged);
    layout->addWidget(m_search);

    m_filter->addItem(tr("All statuses"), CaseFilter::AnyStatus);
    for (const QString &status : filterValues)
        m_filter->addItem(status, status);
    m_filter->setAccessibleName(tr("Status filter"));
    connect(m_filter, &QComboBox::activated, this,
            [this](int index) { Q_EMIT statusChosen(m_filter->itemText(index)); });
    layout->addWidget(m_filter);

    // The list has its model by the time its selection model is used below. Giving the list
    // another model later would bring a new selection model, without that connection.
    m_list = delegateListView(QStringLiteral("CaseList"), listName, m_model, new CaseEntryDelegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Clicks and the keyboard both choose; a choice the logic already has changes nothing.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // The current index becomes invalid when the selection is cleared, which is not a choice.
        if (current.isValid())
            Q_EMIT chosen(m_model->item(current.row()).id);
    });
    layout->addWidget(m_list, 1);

    m_empty->setText(emptyText);
    layout->addWidget(m_empty);
    layout->addStretch(0);
}

// Replaces the entries and marks the selected one. The name hides QWidget::show(), so the column
// is made visible with setVisible(true).
void CaseListColumn::show(const QList<CaseEntry> &entries, const QString &selectedId, bool emptyQueue)
{
    {
        // Replacing the items can move the current row, and setting it below would emit chosen as
        // if the user had clicked. The block ends with this scope.
        const QSignalBlocker blocker(m_list->selectionModel());
        m_model->setItems(entries);
        const int row = m_model->rowOf(selectedId);
        // The selected entry may be filtered out of the list. Only the mark goes then; no signal
        // is sent, so the logic keeps its selection.
        if (row < 0) {
            m_list->selectionModel()->clear();
        } else {
            const QModelIndex index = m_model->index(row);
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    // The view also missed the selection model's signals while they were blocked, so the repaint
    // has to be asked for.
    m_list->viewport()->update();
    m_list->setVisible(!emptyQueue);
    m_empty->setVisible(emptyQueue && !m_empty->text().isEmpty());
}

// The body is created before its layout because m_body is declared ahead of m_lines; members are
// initialised in that order.
AuditSection::AuditSection(QWidget *parent)
    : QWidget(parent), m_toggle(new QToolButton), m_body(new QWidget), m_lines(new QVBoxLayout(m_body))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_toggle->setObjectName(QStringLiteral("AuditToggle"));
    m_toggle->setText(tr("Audit history"));
    m_toggle->setAccessibleName(tr("Audit history"));
    m_toggle->setCheckable(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    m_toggle->setCursor(Qt::PointingHandCursor);
    connect(m_toggle, &QToolButton::toggled, this, [this](bool open) {
        m_toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_body->setVisible(open);
    });
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_lines->setContentsMargins(14, 0, 0, 0);
    m_lines->setSpacing(4);
    // The toggle starts unchecked and sends no signal for that, so the body is hidden by hand to
    // match.
    m_body->hide();
    layout->addWidget(m_body);
}

// Rebuilds the labels only when the lines differ, so repeated calls with the same history cost one
// comparison. The toggle is not touched, so an open section stays open.
void AuditSection::setLines(const QStringList &lines)
{
    if (lines == m_shown)
        return;
    m_shown = lines;
    // Taking an item out of the layout frees neither the item nor its widget, so both are deleted
    // here, the widget first because it is reached through the item. An empty layout returns null
    // and ends the loop.
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &line : lines) {
        QLabel *label = textLabel(QString(), QStringLiteral("MutedText"));
        label->setText(line);
        m_lines->addWidget(label);
    }
}
