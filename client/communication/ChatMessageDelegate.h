#pragma once

#include "ChatChannel.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

// Paints one message row of the chat list: the day separator when one is due, the avatar
// or initial, author, time and "Deleted", the quote, the text and the heart count. Row
// heights are measured once per text and width.
class ChatMessageDelegate : public QStyledItemDelegate
{
public:
    using RowAt = std::function<const ChatRow &(int row)>;
    using Picture = std::function<QByteArray(const QString &avatarId)>;

    static constexpr int AvatarPx = 32;
    static constexpr int ActionsWidthPx = 150;   // kept free at the right for the row's actions

    ChatMessageDelegate(RowAt rowAt, Picture picture, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the quote of the row lies, within the row's rectangle; empty without one.
    QRect quoteRect(const QRect &rowRect, const ChatRow &row, const QFont &font) const;
    // The part of the row below its day separator.
    QRect messageRect(const QRect &rowRect, const ChatRow &row) const;
    // The pictures changed: decoded ones are dropped.
    void picturesChanged();
    // The width rows are laid out for: the list's viewport.
    void setWidth(int width);

private:
    struct Layout;
    Layout layout(const QRect &rowRect, const ChatRow &row, const QFont &font) const;
    QPixmap avatar(const QString &avatarId) const;
    // Drawn once per name and colour: rendering the SVG on every paint costs a frame.
    QPixmap icon(const QString &name, const QColor &colour, qreal ratio) const;

    RowAt m_rowAt;
    Picture m_picture;
    mutable QHash<QString, QPixmap> m_avatars;
    mutable QHash<QString, QPixmap> m_icons;
    mutable QHash<QString, int> m_heights;
    int m_width = 600;
};
