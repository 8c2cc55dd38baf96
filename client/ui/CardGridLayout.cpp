/*
 * Arranges items in a grid whose column count is fixed or derived from the width at hand.
 * Measuring and placing share arrange(): heightForWidth() runs it without moving anything and
 * setGeometry() runs it to place the items, so both agree on the row heights. A minimum column
 * width above zero selects the derived count, and setColumns() sets it back to zero.
 */
#include "CardGridLayout.h"

#include <QWidget>

CardGridLayout::CardGridLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(16);
}

CardGridLayout::~CardGridLayout()
{
    // The layout owns its items; takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void CardGridLayout::setMinimumColumnWidth(int width)
{
    m_minimumColumnWidth = width;
    invalidate();
}

void CardGridLayout::setColumns(int columns)
{
    m_minimumColumnWidth = 0;
    m_columns = qMax(1, columns);
    invalidate();
}

int CardGridLayout::columnsFor(int width) const
{
    if (m_minimumColumnWidth <= 0)
        return m_columns;
    // n columns have only n - 1 gaps, so one gap is added to the width as well: 1000 wide with a
    // minimum of 300 and spacing 16 gives 1016 / 316 = 3.
    return qMax(1, (width + spacing()) / (m_minimumColumnWidth + spacing()));
}

void CardGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *CardGridLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize CardGridLayout::sizeHint() const
{
    return minimumSize();
}

QSize CardGridLayout::minimumSize() const
{
    int width = m_minimumColumnWidth;
    for (const QLayoutItem *item : m_items)
        width = qMax(width, m_minimumColumnWidth > 0 ? m_minimumColumnWidth : item->minimumSize().width());
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), heightForWidth(width + margins.left() + margins.right()));
}

int CardGridLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void CardGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int CardGridLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int columns = columnsFor(area.width());
    const int gap = spacing();
    const int columnWidth = qMax(1, (area.width() - gap * (columns - 1)) / columns);
    int y = area.y();
    for (int first = 0; first < m_items.size(); first += columns) {
        int rowHeight = 0;
        for (int i = first; i < qMin(first + columns, int(m_items.size())); ++i) {
            QLayoutItem *item = m_items[i];
            rowHeight = qMax(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                                  : item->sizeHint().height());
        }
        if (apply) {
            for (int i = first; i < qMin(first + columns, int(m_items.size())); ++i) {
                const int x = area.x() + (i - first) * (columnWidth + gap);
                m_items[i]->setGeometry(QRect(x, y, columnWidth, rowHeight));
            }
        }
        y += rowHeight + gap;
    }
    const QMargins margins = contentsMargins();
    // Each row added a gap below itself, so the last one is taken off again.
    return (m_items.isEmpty() ? 0 : y - gap - area.y()) + margins.top() + margins.bottom();
}
