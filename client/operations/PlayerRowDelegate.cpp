/*
 * Draws a table row by hand: background first, then the separator line, the five texts and last
 * the focus frame, so that later parts lie on top. The texts come from the row model, not from the
 * index's data roles, and the column widths come from Shares.
 */
#include "PlayerRowDelegate.h"

#include "Theme.h"

#include <QPainter>

// The model is held by reference and has to outlive the delegate.
PlayerRowDelegate::PlayerRowDelegate(const PlayerRowModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

void PlayerRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view's row number is used directly on m_model, so the view must show that model in its
    // own order, with no sorting or filtering in between.
    const PlayersPage::Row &row = m_model.item(index.row());
    painter->save();
    const QRect area = option.rect;
    // Selection is tested first, so a selected row keeps its colour under the mouse.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(area, Theme::NavCurrentBackground);
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(area, QColor(0x1e, 0x23, 0x2b));
    painter->setPen(Theme::Separator);
    painter->drawLine(area.bottomLeft(), area.bottomRight());

    // In the order of Shares; the tests on i below also depend on it, with 3 as access and 4 as
    // registered.
    const QStringList cells{row.name, row.rank, row.staffRole, row.access, row.registered};
    int total = 0;
    for (int share : Shares)
        total += share;
    int x = area.left() + 10;
    const int width = area.width() - 20;
    for (int i = 0; i < cells.size(); ++i) {
        // The shares add up to 100, so with a width of 800 the name gets 240 and the rank 112.
        // Integer division may leave a few pixels over at the right.
        const int cellWidth = width * Shares[i] / total;
        // The text is kept 8 pixels narrower than its column, while x moves on by the full width,
        // which leaves a gap between columns.
        const QRect cell(x, area.top(), cellWidth - 8, area.height());
        QFont font = option.font;
        QColor colour = Theme::MainText;
        if (i == 0) {
            font.setWeight(QFont::DemiBold);
            colour = QColor(0x9c, 0xc2, 0xf5);   // the name reads as the row's button
        } else if (i == 3) {
            colour = row.banned ? QColor(0xf1, 0xa5, 0xa5) : Theme::Muted;
            font.setWeight(row.banned ? QFont::DemiBold : QFont::Normal);
        } else if (i == 4) {
            colour = Theme::Muted;
        }
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(cells[i], Qt::ElideRight, cell.width()));
        x += cellWidth;
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Theme::NavCurrentText, 1));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to stay within the row.
        painter->drawRect(area.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize PlayerRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, RowHeight};   // as wide as the view: the cells share whatever width there is
}
