#pragma once

#include <QListView>

// The directory's cards in rows of equal columns, each at least MinimumCardWidth wide and
// as many as fit, drawn virtually by a delegate. A click, Enter or Space on a card
// activates it. The column count does not change when the scroll bar appears.
class ServerCardGrid : public QListView
{
    Q_OBJECT
public:
    static constexpr int MinimumCardWidth = 210;
    static constexpr int Gap = 16;

    explicit ServerCardGrid(QWidget *parent = nullptr);

    void setCardHeight(int height);
    int columns() const { return m_columns; }

    // The card inside its cell: the cells carry the gaps between the cards.
    QRect visualRect(const QModelIndex &index) const override;
    // Only a card, not a gap, is under the pointer.
    QModelIndex indexAt(const QPoint &point) const override;

Q_SIGNALS:
    void cardActivated(const QModelIndex &index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitColumns();

    int m_cardHeight = 0;
    int m_columns = 1;
    int m_cellWidth = MinimumCardWidth + Gap;
    int m_cardWidth = MinimumCardWidth;
};
