#pragma once

#include <QLabel>

// A picture sent as a data URL, decoded and scaled to fit off the UI thread, once per key.
// Until it is ready the label is empty.
class PictureLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int MaxHeight = 360;
    static constexpr int MaxWidth = 640;

    explicit PictureLabel(QWidget *parent = nullptr);

    // key names the picture's version; the same key again does nothing.
    void showPicture(const QString &key, const QString &dataUrl, const QString &alternativeText);
    void clearPicture();
    bool isDecoded() const { return !pixmap().isNull(); }

private:
    QString m_key;
};
