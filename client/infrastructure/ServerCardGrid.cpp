/*
 * Lays out cards as a wrapping list with a fixed grid cell. fitColumns derives the column count
 * and the cell and card widths from the viewport, and visualRect then places a card inside its
 * cell using those numbers. Hit testing goes through visualRect too, so drawing and clicking agree
 * on where a card ends.
 */
#include "ServerCardGrid.h"

#include <QKeyEvent>
#include <QScrollBar>

ServerCardGrid::ServerCardGrid(QWidget *parent) : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // The entered signal, which sets the hand cursor, needs mouse tracking to arrive without a
    // pressed button.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);

    connect(this, &QAbstractItemView::clicked, this, &ServerCardGrid::cardActivated);
    connect(this, &QAbstractItemView::entered, this, [this] { viewport()->setCursor(Qt::PointingHandCursor); });
    connect(this, &QAbstractItemView::viewportEntered, this, [this] { viewport()->unsetCursor(); });
}

void ServerCardGrid::setCardHeight(int height)
{
    m_cardHeight = height;
    fitColumns();
}

void ServerCardGrid::fitColumns()
{
    // The list lays out within the viewport less the scroll bar's width, whether the bar
    // shows or not, and wraps an item that would touch the right edge.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // With 922 px and a 16 px scroll bar, 904 are available. That gives (904 + 16) / 226 = 4
    // columns, cells of 226 and cards of (904 - 48) / 4 = 214.
    const int available = qMax(MinimumCardWidth, maximumViewportSize().width() - scrollBar - 2);
    m_columns = qMax(1, (available + Gap) / (MinimumCardWidth + Gap));
    m_cellWidth = available / m_columns;
    m_cardWidth = (m_cellWidth * m_columns - Gap * (m_columns - 1)) / m_columns;
    const QSize cell(m_cellWidth, m_cardHeight + Gap);
    // Setting the grid size triggers a new layout, so an unchanged size is left alone.
    if (gridSize() != cell)
        setGridSize(cell);
    verticalScrollBar()->setSingleStep(qMax(1, m_cardHeight / 4));
}

QRect ServerCardGrid::visualRect(const QModelIndex &index) const
{
    const QRect cell = QListView::visualRect(index);
    if (!cell.isValid())
        return cell;
    // Adding the offset undoes scrolling, so the division yields the column.
    const int column = (cell.left() + horizontalOffset()) / m_cellWidth;
    // Cells lie closer together than card plus gap, so each column shifts further: by 214 + 16 -
    // 226 = 4 px in the example, which puts the fourth card at 690 to 904.
    return QRect(cell.left() + column * (m_cardWidth + Gap - m_cellWidth), cell.top(), m_cardWidth, m_cardHeight);
}

QModelIndex ServerCardGrid::indexAt(const QPoint &point) const
{
    const QModelIndex index = QListView::indexAt(point);
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

void ServerCardGrid::resizeEvent(QResizeEvent *event)
{
    fitColumns();
    QListView::resizeEvent(event);
}

void ServerCardGrid::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    // Enter on the number pad carries the keypad modifier, so that one is masked out.
    if (activates && currentIndex().isValid() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Q_EMIT cardActivated(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}
