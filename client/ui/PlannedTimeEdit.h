#pragma once

#include <QDateTimeEdit>
#include <QTimeZone>

// A date-and-time field to the minute whose value is the text "yyyy-MM-ddTHH:mm", or empty
// while no time is chosen (the field then shows nothing). The zone is the caller's concern.
class PlannedTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    // zone: where the field's times are read, for the time it suggests.
    explicit PlannedTimeEdit(const QTimeZone &zone, QWidget *parent = nullptr);

    QString fieldText() const;
    // Does not emit fieldTextEdited.
    void setFieldText(const QString &text);

Q_SIGNALS:
    void fieldTextEdited(const QString &text);

protected:
    // An empty field starts at the next full hour rather than at a time long past.
    void focusInEvent(QFocusEvent *event) override;

private:
    QTimeZone m_zone;
};
