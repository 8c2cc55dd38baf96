/*
 * Maps a date-time field to and from text, with NoTime standing for the empty text both ways.
 * Edits pass through dateTimeChanged to fieldTextEdited, while setFieldText() blocks signals and
 * leaves the field alone when the text does not parse.
 */
#include "PlannedTimeEdit.h"

namespace {

// The minimum stands for "no time chosen" and is shown blank.
const QDateTime NoTime(QDate(2000, 1, 1), QTime(0, 0));
const QString FieldFormat = QStringLiteral("yyyy-MM-ddTHH:mm");

} // namespace

PlannedTimeEdit::PlannedTimeEdit(const QTimeZone &zone, QWidget *parent) : QDateTimeEdit(parent), m_zone(zone)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    setCalendarPopup(true);
    setMinimumDateTime(NoTime);
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(NoTime);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { Q_EMIT fieldTextEdited(fieldText()); });
}

QString PlannedTimeEdit::fieldText() const
{
    const QDateTime shown = dateTime();
    return shown == NoTime ? QString() : QDateTime(shown.date(), shown.time()).toString(FieldFormat);
}

void PlannedTimeEdit::setFieldText(const QString &text)
{
    if (text == fieldText())
        return;
    const QDateTime parsed = text.isEmpty() ? NoTime : QDateTime::fromString(text, FieldFormat);
    if (!parsed.isValid())
        return;
    const QSignalBlocker blocker(this);
    setDateTime(parsed);
}

void PlannedTimeEdit::focusInEvent(QFocusEvent *event)
{
    if (fieldText().isEmpty() && isEnabled()) {
        const QDateTime now = QDateTime::currentDateTime().toTimeZone(m_zone);
        const QDateTime nextHour(now.date(), QTime(now.time().hour(), 0));
        // From 14:25 in m_zone this gives 15:00, and from 23:40 midnight of the next day. Signals
        // are not blocked, so the suggestion is reported like an edit.
        setDateTime(QDateTime(nextHour.date(), nextHour.time()).addSecs(3600));
    }
    QDateTimeEdit::focusInEvent(event);
}
