/*
 * Decodes data URL pictures in a background task and shows the result only if it is still wanted.
 * The key in m_key ties the two halves together: showPicture() sets it, and the finished task
 * compares it before touching the label.
 */
#include "PictureLabel.h"

#include "BackgroundTask.h"

#include <QImage>

namespace {

// Runs off the UI thread, so it works on QImage and leaves the QPixmap to the callback. Gives a
// null image if there is no comma or the data cannot be decoded. Smaller pictures are not
// enlarged; one of 1280 by 1440 is scaled by a quarter to 320 by 360.
QImage decode(const QString &dataUrl)
{
    const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QImage image = QImage::fromData(QByteArray::fromBase64(QStringView(dataUrl).mid(comma + 1).toLatin1()));
    if (image.isNull() || (image.height() <= PictureLabel::MaxHeight && image.width() <= PictureLabel::MaxWidth))
        return image;
    return image.scaled(PictureLabel::MaxWidth, PictureLabel::MaxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

PictureLabel::PictureLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PictureLabel::showPicture(const QString &key, const QString &dataUrl, const QString &alternativeText)
{
    setAccessibleName(alternativeText);
    setToolTip(alternativeText);
    // The texts above are updated even for an unchanged key; only the decoding is skipped.
    if (key == m_key)
        return;
    m_key = key;
    clear();
    BackgroundTask::run<QImage>(this, [dataUrl] { return decode(dataUrl); }, [this, key](QImage image) {
        // Another picture may have been asked for meanwhile, and a slow older decode must not
        // replace it.
        if (key != m_key)
            return;
        setPixmap(QPixmap::fromImage(image));
    });
}

// Forgetting the key also discards a decode still running, and lets the same picture be shown
// again later.
void PictureLabel::clearPicture()
{
    m_key.clear();
    clear();
}
