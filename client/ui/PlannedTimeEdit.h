#pragma once

#include <QDateTimeEdit>

// A date-and-time field to the minute whose value is the text "yyyy-MM-ddTHH:mm", or empty
// while no time is chosen (the field then shows nothing). The zone is the caller's concern.
class PlannedTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit PlannedTimeEdit(QWidget *parent = nullptr);

    QString fieldText() const;
    // Does not emit fieldTextEdited.
    void setFieldText(const QString &text);

Q_SIGNALS:
    void fieldTextEdited(const QString &text);
};
