#pragma once

#include "KeyedListModel.h"
#include "PlayersPage.h"

#include <QStyledItemDelegate>

using PlayerRowModel = KeyedListModel<PlayersPage::Row>;

// Paints one row of the player table in its five columns; the header uses the same shares.
class PlayerRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 36;
    // The columns' shares of the width: Player, Rank, Staff role, Game access, Registered.
    static constexpr int Shares[] = {30, 14, 14, 18, 24};

    explicit PlayerRowDelegate(const PlayerRowModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const PlayerRowModel &m_model;
};
