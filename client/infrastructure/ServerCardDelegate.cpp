/*
 * Draws a card row by row straight into the view's painter, from data fetched by row number at
 * paint time. cardHeight adds up the same rows and gaps that paint steps through, so a change to
 * one must be made in the other. The antialiased shapes, the card's outline and the status badge,
 * go through a shared pixmap cache, while texts outside the badge and the icons are drawn directly
 * on top.
 */
#include "ServerCardDelegate.h"

#include "Icons.h"
#include "Theme.h"

#include <QPainter>
#include <QPixmapCache>

namespace {

// The card's inner spacing and the gap between its rows.
constexpr int PadLeft = 16;
constexpr int PadTop = 14;
constexpr int PadRight = 16;
constexpr int PadBottom = 12;
constexpr int RowGap = 8;
constexpr int BoxIconPx = 20;
constexpr int FooterIconPx = 14;
constexpr int FooterIconGap = 6;
// Nothing wider than this fits on a card; a longer text is cut before it is measured.
constexpr int MaxPaintedChars = 200;

const QColor HoverBackground{0x1c, 0x21, 0x2a};

// The status badge, as the badge widget looks elsewhere.
constexpr int BadgeBorder = 1;
constexpr int BadgePadLeft = 8;
constexpr int BadgePadRight = 9;
constexpr int BadgePadVertical = 3;
constexpr int BadgeDotPx = 7;
constexpr int BadgeDotGap = 6;
constexpr qreal BadgeRadius = 9;
// The colours of one badge state; paintBadge picks a set by the online flag.
struct BadgeColours
{
    QColor background;
    QColor border;
    QColor dot;
    QColor text;
};
const BadgeColours NeutralBadge{{0x23, 0x28, 0x33}, {0x32, 0x39, 0x46}, {0x7d, 0x85, 0x94}, {0xaa, 0xb2, 0xbf}};
const BadgeColours OnlineBadge{{0x15, 0x29, 0x1f}, {0x24, 0x52, 0x38}, Theme::Connected, {0x7f, 0xdc, 0xaa}};

int badgeHeight(const QFont &font)
{
    // The border and padding count twice, for top and bottom: with a font height of 14 this is 2 *
    // (1 + 3) + 14 = 22.
    return 2 * (BadgeBorder + BadgePadVertical) + qMax(BadgeDotPx, QFontMetrics(font).height());
}

QString elided(const QString &text, const QFont &font, int width)
{
    return QFontMetrics(font).elidedText(text.left(MaxPaintedChars), Qt::ElideRight, width);
}

// One line of text across the card, cut to fit; returns where the next row starts.
int paintLine(QPainter *painter, const QRect &content, int y, const QString &text, const QFont &font,
              const QColor &colour)
{
    const int height = QFontMetrics(font).height();
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(QRect(content.left(), y, content.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(text, font, content.width()));
    return y + height + RowGap;
}

// Antialiased outlines are the costly part of a card: each look is drawn once and reused.
QPixmap cached(const QString &key, const QSize &size, qreal pixelRatio,
               const std::function<void(QPainter &, const QRectF &)> &draw)
{
    // Size and pixel ratio are part of the key, because a pixmap drawn for another size or screen
    // would be stretched or blurred. The numbers are filled into the suffix before it joins the
    // key, so a percent sign in a badge text is not taken for a place marker.
    const QString fullKey = key + QStringLiteral("/%1x%2@%3").arg(size.width()).arg(size.height()).arg(pixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(fullKey, &pixmap))
        return pixmap;
    // The pixmap has device pixels, and the ratio set on it lets the draw function work in logical
    // coordinates.
    pixmap = QPixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    // A new pixmap has undefined content, and the corners outside the rounded shape must stay
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(), QSizeF(size)));
    // Painting must be finished before the pixmap is shared with the cache.
    painter.end();
    QPixmapCache::insert(fullKey, pixmap);
    return pixmap;
}

} // namespace

// The icons are rendered once here and reused by each paint.
ServerCardDelegate::ServerCardDelegate(CardAt cardAt, QObject *parent)
    : QStyledItemDelegate(parent), m_cardAt(std::move(cardAt)),
      m_box(Icons::pixmap(QStringLiteral("box"), BoxIconPx, Theme::NavCurrentText, 2.0)),
      m_people(Icons::pixmap(QStringLiteral("people"), FooterIconPx, Theme::Muted, 2.0)),
      m_clock(Icons::pixmap(QStringLiteral("clock"), FooterIconPx, Theme::Muted, 2.0))
{
}

// Derives the four fonts from the view's font; the line font is that font unchanged. cardHeight
// and paint both call this, which keeps measuring and drawing in step.
ServerCardDelegate::Fonts ServerCardDelegate::fontsFor(const QFont &base)
{
    Fonts fonts{base, base, base, base};
    fonts.name.setPixelSize(16);
    fonts.name.setWeight(QFont::DemiBold);
    fonts.small.setPixelSize(11);
    fonts.badge.setPixelSize(11);
    fonts.badge.setWeight(QFont::DemiBold);
    return fonts;
}

// Sums the paddings, the four rows, the one-pixel rule and the gaps. With a 22 px top row and text
// heights of 20, 16 and 14 this is 14 + 22 + 8 + 20 + 8 + 16 + 8 + 1 + 8 + 14 + 12 = 131.
int ServerCardDelegate::cardHeight(const QFont &base) const
{
    const Fonts fonts = fontsFor(base);
    const int top = qMax(BoxIconPx, badgeHeight(fonts.badge));
    const int footer = qMax(FooterIconPx, QFontMetrics(fonts.small).height());
    return PadTop + top + RowGap + QFontMetrics(fonts.name).height() + RowGap + QFontMetrics(fonts.line).height()
        + RowGap + 1 + RowGap + footer + PadBottom;
}

QSize ServerCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width is just the two side paddings, since the real column width is the view's decision.
    return QSize(PadLeft + PadRight, cardHeight(option.font));
}

void ServerCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ServerDirectory::Card card = m_cardAt(index.row());
    const Fonts fonts = fontsFor(option.font);
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    const bool focus = option.state.testFlag(QStyle::State_HasFocus);

    // Paired with restore at the end, so the pens and fonts set here do not leak into the next
    // item.
    painter->save();
    const qreal pixelRatio = painter->device()->devicePixelRatioF();
    // Both flags change the outline or the fill, so both belong in the cache key.
    const QString look = QStringLiteral("server-card/%1%2").arg(int(focus)).arg(int(hover));
    painter->drawPixmap(option.rect.topLeft(), cached(look, option.rect.size(), pixelRatio, [&](QPainter &p, const QRectF &area) {
        // Keyboard focus shows as a ring, unlike hover.
        const qreal penWidth = focus ? 2.0 : 1.0;
        p.setPen(QPen(focus ? Theme::FocusRing : hover ? Theme::NavCurrentBorder : Theme::CardBorder, penWidth));
        p.setBrush(hover ? HoverBackground : Theme::Card);
        // A stroke is centred on its path. Moving the path in by half the pen keeps the border
        // inside the pixmap, 1 px for the focus ring and 0.5 px otherwise.
        const qreal inset = penWidth / 2;
        p.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), Theme::CardRadiusPx, Theme::CardRadiusPx);
    }));

    const QRect content = option.rect.adjusted(PadLeft, PadTop, -PadRight, -PadBottom);
    const int topHeight = qMax(BoxIconPx, badgeHeight(fonts.badge));
    const QRect top(content.left(), content.top(), content.width(), topHeight);
    painter->drawPixmap(top.left(), top.top() + (topHeight - BoxIconPx) / 2, m_box);
    paintBadge(painter, top, card.badge, fonts.badge);
    // QRect's bottom() is the last row inside the rectangle, hence the extra 1.
    int y = top.bottom() + 1 + RowGap;

    y = paintLine(painter, content, y, card.name, fonts.name, Theme::MainText);
    y = paintLine(painter, content, y, card.versionLine, fonts.line, Theme::Muted);

    painter->fillRect(QRect(content.left(), y, content.width(), 1), Theme::CardBorder);
    y += 1 + RowGap;

    // Footer: players on the left, heartbeat on the right, each in at most half the row.
    const int footerHeight = qMax(FooterIconPx, QFontMetrics(fonts.small).height());
    const int iconY = y + (footerHeight - FooterIconPx) / 2;
    // For a card 210 px wide the content is 178, so a half is (178 - 6) / 2 = 86 and the text gets
    // 86 - 14 - 6 = 66.
    const int half = (content.width() - FooterIconGap) / 2;
    const int textWidth = half - FooterIconPx - FooterIconGap;
    painter->setFont(fonts.small);
    painter->setPen(Theme::Muted);
    const QString players = elided(card.players, fonts.small, textWidth);
    painter->drawPixmap(content.left(), iconY, m_people);
    painter->drawText(QRect(content.left() + FooterIconPx + FooterIconGap, y, textWidth, footerHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, players);
    const QString heartbeat = elided(card.heartbeat, fonts.small, textWidth);
    // Measured after the cut, so that the clock icon can sit directly left of the text however
    // short it is.
    const int heartbeatWidth = QFontMetrics(fonts.small).horizontalAdvance(heartbeat);
    painter->drawText(QRect(content.right() + 1 - heartbeatWidth, y, heartbeatWidth, footerHeight),
                      Qt::AlignRight | Qt::AlignVCenter, heartbeat);
    painter->drawPixmap(content.right() + 1 - heartbeatWidth - FooterIconGap - FooterIconPx, iconY, m_clock);
    painter->restore();
}

// Draws the badge at the right end of the top row, centred vertically. Its width follows the text,
// up to the room left beside the box icon.
void ServerCardDelegate::paintBadge(QPainter *painter, const QRect &topRow, const GameServerLabels::Badge &badge,
                                    const QFont &font) const
{
    const BadgeColours &colours = badge.online ? OnlineBadge : NeutralBadge;
    const QFontMetrics metrics(font);
    // On a content width of 178 the text may take 178 - 20 - 8 - 2 - 8 - 7 - 6 - 9 = 118.
    const int maxText = topRow.width() - BoxIconPx - RowGap - 2 * BadgeBorder - BadgePadLeft - BadgeDotPx
        - BadgeDotGap - BadgePadRight;
    const QString text = elided(badge.text, font, maxText);
    const int textWidth = metrics.horizontalAdvance(text);
    const QSize size(2 * BadgeBorder + BadgePadLeft + BadgeDotPx + BadgeDotGap + textWidth + BadgePadRight,
                     badgeHeight(font));
    // The pixmap contains the text itself, so the key needs the font and the cut text as well as
    // the state.
    const QString look = QStringLiteral("server-badge/%1/%2/%3").arg(int(badge.online)).arg(font.key(), text);
    const QPixmap pixmap = cached(look, size, painter->device()->devicePixelRatioF(), [&](QPainter &p, const QRectF &area) {
        p.setPen(QPen(colours.border, BadgeBorder));
        p.setBrush(colours.background);
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), BadgeRadius, BadgeRadius);
        const int dotX = BadgeBorder + BadgePadLeft;
        p.setPen(Qt::NoPen);
        p.setBrush(colours.dot);
        p.drawEllipse(QRectF(dotX, (area.height() - BadgeDotPx) / 2, BadgeDotPx, BadgeDotPx));
        p.setFont(font);
        p.setPen(colours.text);
        p.drawText(QRectF(dotX + BadgeDotPx + BadgeDotGap, 0, textWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
    });
    painter->drawPixmap(topRow.right() + 1 - size.width(), topRow.top() + (topRow.height() - size.height()) / 2, pixmap);
}
