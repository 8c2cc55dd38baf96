#pragma once

#include <QString>
#include <QTextOption>
#include <QWidget>

class QFont;

// Text that keeps its line breaks and wraps at word boundaries, inside a word only where the
// word is longer than the line. QLabel's word wrap cannot do this: it leaves such a word cut off.
namespace WrappedText {

QTextOption option();
// The text with its line breaks as line separators, which is how QTextLayout keeps them.
QString laidOut(const QString &text);
int height(const QString &text, const QFont &font, int width);

} // namespace WrappedText

// A paragraph of plain text wrapped as above, its height following its width.
class WrappedTextLabel : public QWidget
{
public:
    explicit WrappedTextLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
