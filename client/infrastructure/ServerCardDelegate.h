#pragma once

#include "ServerDirectory.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

// Paints one server of the directory as a card: box icon and status badge, the name, the
// kind and version line, and a footer with players and heartbeat. Drawn, not built of
// widgets, so a directory of any length costs only what is on screen.
class ServerCardDelegate : public QStyledItemDelegate
{
public:
    using CardAt = std::function<ServerDirectory::Card(int row)>;

    ServerCardDelegate(CardAt cardAt, QObject *parent);

    // The card's height for the view's font; every card has it.
    int cardHeight(const QFont &base) const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Fonts
    {
        QFont name;
        QFont line;
        QFont small;
        QFont badge;
    };
    static Fonts fontsFor(const QFont &base);
    void paintBadge(QPainter *painter, const QRect &topRow, const GameServerLabels::Badge &badge,
                    const QFont &font) const;

    CardAt m_cardAt;
    QPixmap m_box;
    QPixmap m_people;
    QPixmap m_clock;
};
