/*
 * Rows are drawn from geometry computed in one place: layout() splits a row into rectangles,
 * sizeHint() takes the height from it, paint() fills the same rectangles and quoteRect() hands one
 * of them to callers. Because sizeHint() measures with the width given to setWidth() while paint()
 * uses the rectangle from the view, the two widths must agree or the text wraps differently from
 * the space reserved. Row data and avatar bytes are fetched through the two callbacks at the
 * moment they are needed. Heights, round avatars and icons are kept in mutable hashes, so the
 * const paint and measure methods can fill them.
 */
#include "ChatMessageDelegate.h"

#include "ChatText.h"
#include "Icons.h"
#include "Theme.h"
#include "WrappedText.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Pixel sizes that layout() adds up. SeparatorPx is used by messageRect() as well, so the
// separator must stay the first band of a row. The quote and heart bands have fixed heights and do
// not grow with the font.
constexpr int SeparatorPx = 30;
constexpr int PadX = 14;
constexpr int PadY = 8;
constexpr int Gap = 10;
constexpr int QuotePx = 22;
constexpr int HeartsPx = 20;

const QColor Accent{0x7f, 0xb2, 0xff};
const QColor Highlight{0x22, 0x2a, 0x38};

// Takes the font by value, so the caller's option.font stays regular for the parts drawn later.
QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

// Rectangles share the coordinates of the row rectangle passed to layout(). Separator, quote and
// hearts stay null when the row lacks them, and paint() tests for that instead of repeating the
// conditions.
struct ChatMessageDelegate::Layout
{
    QRect separator;
    QRect avatar;
    QRect header;
    QRect quote;
    QRect text;
    QRect hearts;
    int bottom = 0;   // just below the row
};

ChatMessageDelegate::ChatMessageDelegate(RowAt rowAt, Picture picture, QObject *parent)
    : QStyledItemDelegate(parent), m_rowAt(std::move(rowAt)), m_picture(std::move(picture))
{
}

// Walks down the row with y, adding a band for each part present. For a 600 px row at the origin
// without separator, the avatar spans x 14 to 45, the text column starts at 56 and its width is
// 599 - 150 - 56 = 393.
ChatMessageDelegate::Layout ChatMessageDelegate::layout(const QRect &rowRect, const ChatRow &row, const QFont &font) const
{
    const QFontMetrics metrics(font);
    Layout l;
    int y = rowRect.top();
    if (!row.daySeparator.isEmpty()) {
        l.separator = QRect(rowRect.left() + PadX, y, rowRect.width() - 2 * PadX, SeparatorPx);
        y += SeparatorPx;
    }
    y += PadY;
    l.avatar = QRect(rowRect.left() + PadX, y, AvatarPx, AvatarPx);
    const int left = l.avatar.right() + 1 + Gap;
    // The floor of 40 keeps the column positive in a narrow list: a 200 px row would otherwise
    // give 199 - 150 - 56 = -7.
    const int width = qMax(40, rowRect.right() - ActionsWidthPx - left);
    l.header = QRect(left, y, width, metrics.height());
    y += metrics.height() + 2;
    if (row.message.reply || row.message.replyUnavailable) {
        l.quote = QRect(left, y, width, QuotePx);
        y += QuotePx + 2;
    }
    // An empty text still takes one line of height.
    l.text = QRect(left, y, width, qMax(metrics.height(), WrappedText::height(row.message.text, font, width)));
    y += l.text.height();
    if (row.hearts > 0) {
        l.hearts = QRect(left, y + 2, width, HeartsPx);
        y += HeartsPx + 2;
    }
    // A short message must not cut off the avatar. With a font 14 px high, one line of text ends
    // at 38 but the avatar ends at 40, so the row becomes 48 high.
    l.bottom = qMax(y, l.avatar.bottom() + 1) + PadY;
    return l;
}

// Measures at the origin, so the bottom coordinate equals the height.
QSize ChatMessageDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChatRow &row = m_rowAt(index.row());
    const int width = m_width;
    // The key holds what changes the height of a row: its text, and whether separator, quote and
    // hearts are there. Going from one heart to two keeps the key, while the first heart makes a
    // new one. The width is not part of it, since setWidth() empties the hash.
    const QString cacheKey = row.key + QLatin1Char('|') + QString::number(qHash(row.message.text))
        + (row.daySeparator.isEmpty() ? QLatin1Char('-') : QLatin1Char('d'))
        + (row.message.reply || row.message.replyUnavailable ? QLatin1Char('q') : QLatin1Char('-'))
        + (row.hearts > 0 ? QLatin1Char('h') : QLatin1Char('-'));
    const auto known = m_heights.constFind(cacheKey);
    if (known != m_heights.cend())
        return QSize(width, *known);
    const Layout l = layout(QRect(0, 0, width, 0), row, option.font);
    const int height = l.bottom;
    m_heights.insert(cacheKey, height);
    return QSize(width, height);
}

QRect ChatMessageDelegate::quoteRect(const QRect &rowRect, const ChatRow &row, const QFont &font) const
{
    return layout(rowRect, row, font).quote;
}

// Skips the separator band without running the full layout, and must therefore match the way
// layout() places it.
QRect ChatMessageDelegate::messageRect(const QRect &rowRect, const ChatRow &row) const
{
    return row.daySeparator.isEmpty() ? rowRect : rowRect.adjusted(0, SeparatorPx, 0, 0);
}

// Heights measured for the old width are useless after a change, so they are dropped. Zero and
// negative widths are ignored and leave the last usable width in force. No sizeHintChanged is
// emitted here.
void ChatMessageDelegate::setWidth(int width)
{
    if (width == m_width || width <= 0)
        return;
    m_width = width;
    m_heights.clear();
}

QPixmap ChatMessageDelegate::icon(const QString &name, const QColor &colour, qreal ratio) const
{
    // The pixel ratio belongs to the key so that a screen with another scale gets its own sharp
    // pixmap: "heart" in #f07a9a at ratio 2 is stored as "heart#f07a9a2".
    const QString key = name + colour.name() + QString::number(ratio);
    auto cached = m_icons.constFind(key);
    if (cached == m_icons.cend())
        cached = m_icons.insert(key, Icons::pixmap(name, 14, colour, ratio));
    return *cached;
}

void ChatMessageDelegate::picturesChanged()
{
    m_avatars.clear();
}

// Returns a null pixmap when there is no id, no bytes or no readable JPEG, and paint() then draws
// the initial. Such failures are not stored, so the next paint asks the callback again and picks
// up a picture that has arrived meanwhile.
QPixmap ChatMessageDelegate::avatar(const QString &avatarId) const
{
    if (avatarId.isEmpty())
        return {};
    const auto cached = m_avatars.constFind(avatarId);
    if (cached != m_avatars.cend())
        return *cached;
    const QByteArray bytes = m_picture(avatarId);
    if (bytes.isEmpty())
        return {};
    QPixmap source;
    if (!source.loadFromData(bytes, "JPEG"))
        return {};
    QPixmap round(AvatarPx, AvatarPx);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(0, 0, AvatarPx, AvatarPx);
    painter.setClipPath(circle);
    // Expanding fills the circle without distortion and lets the longer side overhang: 200 x 100
    // becomes 64 x 32, of which the left 32 columns are visible.
    painter.drawPixmap(0, 0, source.scaled(AvatarPx, AvatarPx, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    // Painting ends before the pixmap is copied into the hash, because copying one with an active
    // painter makes a deep copy.
    painter.end();
    m_avatars.insert(avatarId, round);
    return round;
}

void ChatMessageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChatRow &row = m_rowAt(index.row());
    const ChatMessage &message = row.message;
    const Layout l = layout(option.rect, row, option.font);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(option.font);

    if (!l.separator.isNull()) {
        // The 24 px leave a gap of 12 on both sides of the date. A date 100 px wide makes the
        // lines stop 62 px from the centre.
        const int textWidth = metrics.horizontalAdvance(row.daySeparator) + 24;
        const int mid = l.separator.center().y();
        painter->setPen(Theme::Separator);
        painter->drawLine(l.separator.left(), mid, l.separator.center().x() - textWidth / 2, mid);
        painter->drawLine(l.separator.center().x() + textWidth / 2, mid, l.separator.right(), mid);
        painter->setPen(Theme::Muted);
        painter->drawText(l.separator, Qt::AlignCenter, row.daySeparator);
    }

    const QRect messageArea = messageRect(option.rect, row);
    // A highlight replaces the hover and focus background, but the focus ring below is drawn on
    // top of either.
    if (row.highlighted) {
        painter->fillRect(messageArea, Highlight);
        painter->fillRect(QRect(messageArea.left(), messageArea.top(), 3, messageArea.height()), Accent);
    } else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        painter->fillRect(messageArea, QColor(0x17, 0x1b, 0x22));
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(Theme::FocusRing, 1));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
        // extra pixel taken off here leaves an equal inset on the four sides.
        painter->drawRect(messageArea.adjusted(1, 1, -2, -2));
    }

    const QPixmap picture = avatar(message.avatarId);
    if (!picture.isNull()) {
        painter->drawPixmap(l.avatar.topLeft(), picture);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x2a, 0x4f, 0x86));
        painter->drawEllipse(l.avatar);
        painter->setPen(Qt::white);
        painter->setFont(bold(option.font));
        painter->drawText(l.avatar, Qt::AlignCenter, row.initial);
    }

    QFont authorFont = bold(option.font);
    const QFontMetrics boldMetrics(authorFont);
    painter->setFont(authorFont);
    painter->setPen(message.own ? Accent : Theme::MainText);
    // The name gets at most half the header, which leaves room for the time and the tag placed
    // after it through x.
    const QString author = boldMetrics.elidedText(message.author, Qt::ElideRight, l.header.width() / 2);
    painter->drawText(l.header, Qt::AlignLeft | Qt::AlignVCenter, author);
    int x = l.header.left() + boldMetrics.horizontalAdvance(author) + 8;
    painter->setFont(option.font);
    painter->setPen(Theme::Muted);
    painter->drawText(QRect(x, l.header.top(), l.header.right() - x, l.header.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      row.time);
    x += metrics.horizontalAdvance(row.time) + 8;
    if (message.hidden) {
        const QString deleted = QCoreApplication::translate("ChatView", "Deleted");
        const QRect tag(x, l.header.top() + 1, metrics.horizontalAdvance(deleted) + 10, l.header.height() - 2);
        painter->setPen(QColor(0xe0, 0x8a, 0x8a));
        painter->setBrush(QColor(0x3a, 0x22, 0x24));
        painter->drawRoundedRect(tag, 4, 4);
        painter->drawText(tag, Qt::AlignCenter, deleted);
    }

    if (!l.quote.isNull()) {
        const QRect quote = l.quote;
        painter->setPen(Qt::NoPen);
        painter->setBrush(row.quoteJumps ? QColor(0x20, 0x26, 0x31) : QColor(0x1b, 0x1f, 0x27));
        painter->drawRoundedRect(quote, 4, 4);
        painter->drawPixmap(quote.left() + 6, quote.top() + (quote.height() - 14) / 2,
                            icon(QStringLiteral("reply"), Theme::Muted, painter->device()->devicePixelRatioF()));
        int qx = quote.left() + 26;
        // In the 393 px column from the layout example, the quote ends at 448, its text starts at
        // 82 and room is 360, so the quoted author may take 180.
        const int room = quote.right() - 6 - qx;
        if (message.reply) {
            const QString quotedAuthor = boldMetrics.elidedText(message.reply->author, Qt::ElideRight, room / 2);
            painter->setFont(authorFont);
            painter->setPen(row.quoteJumps ? Accent : Theme::MainText);
            painter->drawText(QRect(qx, quote.top(), room, quote.height()), Qt::AlignLeft | Qt::AlignVCenter, quotedAuthor);
            qx += boldMetrics.horizontalAdvance(quotedAuthor) + 6;
            painter->setFont(option.font);
            painter->setPen(Theme::Muted);
            QString oneLine = message.reply->text;
            // The quote band holds a single line, so line breaks become spaces before eliding.
            oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
            painter->drawText(QRect(qx, quote.top(), quote.right() - 6 - qx, quote.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(oneLine, Qt::ElideRight, quote.right() - 6 - qx));
        } else {
            painter->setPen(Theme::Muted);
            painter->drawText(QRect(qx, quote.top(), room, quote.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              QCoreApplication::translate("ChatView", "Original message unavailable"));
        }
    }

    painter->setFont(option.font);
    painter->setPen(message.hidden ? Theme::Muted : Theme::MainText);
    // Uses the WrappedText helper that also measured the height, which keeps drawing and measuring
    // in step.
    painter->drawText(QRectF(l.text), WrappedText::laidOut(message.text), WrappedText::option());

    if (!l.hearts.isNull()) {
        const QString count = ChatText::count(row.hearts);
        // The 30 px are 24 before the count, for a 14 px heart with its margins, and 6 after it.
        const QRect pill(l.hearts.left(), l.hearts.top(), metrics.horizontalAdvance(count) + 30, l.hearts.height());
        painter->setPen(Qt::NoPen);
        painter->setBrush(row.hearted ? QColor(0x3a, 0x22, 0x2c) : QColor(0x22, 0x26, 0x2e));
        painter->drawRoundedRect(pill, 9, 9);
        painter->drawPixmap(pill.left() + 6, pill.top() + 3,
                            icon(row.hearted ? QStringLiteral("heart-filled") : QStringLiteral("heart"), QColor(0xf0, 0x7a, 0x9a),
                                 painter->device()->devicePixelRatioF()));
        painter->setPen(Theme::MainText);
        painter->drawText(pill.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, count);
    }
    painter->restore();
}
