// Console text as it arrives: replaced, then grown at the end and put in front in pieces.
// The store must hold exactly the text given, and show it with the same log line times as a
// conversion of the whole text at once.
#include "ConsoleLineStore.h"
#include "FuzzInput.h"
#include "MinecraftTimestamps.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Pieces are separated by 0x01; a piece that begins with "<" is put in front.
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList pieces = input.split(QChar(0x01));
    // Any moment of a day, so that placing crosses midnight.
    const qint64 nowMs = 1767225600000 + qint64(size % 86400) * 1000;
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);

    ConsoleLineStore store(locale);
    QString expected = pieces.front();
    store.replace(expected, nowMs);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (pieces[i].startsWith(QLatin1Char('<'))) {
            const QString front = pieces[i].mid(1);
            store.prepend(front, nowMs);
            expected = front + expected;
        } else {
            store.append(pieces[i], nowMs);
            expected += pieces[i];
        }
    }

    QStringList raw;
    for (int line = 0; line < store.lineCount(); ++line)
        raw.append(store.rawLine(line));
    if (raw.join(QLatin1Char('\n')) != expected)
        FuzzInput::broken("the store holds the text it was given");
    if (store.displayText() != MinecraftTimestamps::convert(expected, nowMs, locale))
        FuzzInput::broken("times placed piece by piece are those of the whole text");
    return 0;
}
