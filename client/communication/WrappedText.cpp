/*
 * Measures and paints wrapped plain text. height() and paintEvent() both go through laidOut() and
 * option(), and must keep doing so: if their line breaks differed, the painted text would not fit
 * the height the layout reserved.
 */
#include "WrappedText.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace WrappedText {

QTextOption option()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

QString laidOut(const QString &text)
{
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return laid;
}

// Adds up the lines that fit the given width. Each line needs its width set before its height is
// read and before the next is created, since the width decides where the next one starts. Rounded
// up so that the last line is not cut.
int height(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(laidOut(text), font);
    layout.setTextOption(option());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return qCeil(height);
}

} // namespace WrappedText

namespace {

// Without a width to wrap to, a paragraph asks for about this many characters a line.
constexpr int PreferredCharacters = 60;

} // namespace

WrappedTextLabel::WrappedTextLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only if the size policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

int WrappedTextLabel::heightForWidth(int width) const
{
    // Never less than one line of text.
    return qMax(fontMetrics().height(), WrappedText::height(m_text, font(), width));
}

QSize WrappedTextLabel::sizeHint() const
{
    // With an average character 7 pixels wide this asks for 420 pixels.
    const int width = fontMetrics().averageCharWidth() * PreferredCharacters;
    return {width, heightForWidth(width)};
}

QSize WrappedTextLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void WrappedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(rect()), WrappedText::laidOut(m_text), WrappedText::option());
}
