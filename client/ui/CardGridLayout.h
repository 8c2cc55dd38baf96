#pragma once

#include <QLayout>

// Lays items out in rows of equal-width columns: either a fixed number of columns, or as
// many columns of at least a minimum width as fit. Rows take the height of their tallest item.
class CardGridLayout : public QLayout
{
public:
    explicit CardGridLayout(QWidget *parent = nullptr);
    ~CardGridLayout() override;

    void setMinimumColumnWidth(int width);
    void setColumns(int columns);
    int columnsFor(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minimumColumnWidth = 0;
    int m_columns = 1;
};
