/*
 * Draws a landscape into raw RGB rows and wraps them in a PNG by hand. The variant seeds one
 * generator, whose draws fix the colours, the ground's height per column and the tower's place.
 * Each pixel then follows from its row and its column's ground height, and the rows are compressed
 * and framed as chunks.
 */
#include "DemoPicture.h"

#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

#include <array>

namespace devserver::DemoPicture {

namespace {

// The CRC-32 that PNG asks for: the register starts as all ones and is inverted at the end. The
// table is built once, on the first call.
quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> result{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            result[n] = c;
        }
        return result;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// PNG stores its integers with the highest byte first: 640 becomes 00 00 02 80.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The length counts the data alone, while the checksum covers type and data together.
QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type, 4) + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

struct Rgb
{
    int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

} // namespace

QByteArray png(int width, int height, quint32 variant)
{
    QRandomGenerator random(variant);
    // Braces evaluate left to right, so the draws come in a fixed order; adding or moving one
    // changes the pictures of existing variants.
    const Rgb skyTop{40 + random.bounded(40), 90 + random.bounded(60), 170 + random.bounded(60)};
    const Rgb skyBottom{170, 200, 230};
    const Rgb grass{60 + random.bounded(40), 140 + random.bounded(40), 50};
    const Rgb dirt{120, 85, 55};
    const int block = qMax(4, width / 24);
    // The ground's height per column of blocks, a gentle random walk.
    QList<int> ground;
    int level = height * 2 / 3;
    // One entry more than the whole blocks, for the cut-off block at the right edge: a width of
    // 110 gives blocks of 4, 27 whole ones and 28 entries.
    for (int x = 0; x <= width / block; ++x) {
        level = qBound(height / 2, level + (random.bounded(3) - 1) * block, height - 2 * block);
        ground.append(level);
    }
    const int towerColumn = random.bounded(qMax(1, int(ground.size()) - 2));
    const Rgb tower{150 + random.bounded(100), 60 + random.bounded(80), 40 + random.bounded(60)};

    QByteArray raw;
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append(char(0)); // no filter
        for (int x = 0; x < width; ++x) {
            const int column = x / block;
            const int top = ground[column];
            Rgb pixel = mix(skyTop, skyBottom, double(y) / height);
            // Rows count downwards, so the tower's three blocks stand on the ground at the rows
            // just above top.
            if (column == towerColumn && y >= top - 3 * block && y < top)
                pixel = tower;
            if (y >= top)
                pixel = y < top + block ? grass : dirt;
            // Block edges, so it reads as a game scene.
            if (y >= top && (x % block == 0 || y % block == 0))
                pixel = mix(pixel, {0, 0, 0}, 0.25);
            raw.append(char(pixel.r)).append(char(pixel.g)).append(char(pixel.b));
        }
    }

    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGB
    // qCompress writes a zlib stream behind a four-byte length of its own.
    const QByteArray compressed = qCompress(raw, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed)
        + chunk("IEND", QByteArray());
}

} // namespace devserver::DemoPicture
