#pragma once

#include "Card.h"

class QLabel;

// A card with a label and icon, a value in large figures and a note line.
class MetricTile : public Card
{
    Q_OBJECT
public:
    MetricTile(const QString &label, const QString &iconName, QWidget *parent = nullptr);
    void setValue(const QString &value, const QString &note);
    QString value() const;
    QString note() const;

private:
    QString m_label;
    QLabel *m_value;
    QLabel *m_note;
};
