#pragma once

#include <QComboBox>

// A selector for forms that scroll: the wheel changes its value only while it has the focus,
// otherwise the wheel scrolls the form, so scrolling past a selector never changes it.
class ChoiceBox : public QComboBox
{
    Q_OBJECT
public:
    ChoiceBox(const QStringList &values, const QString &accessibleName, QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
