#pragma once

#include <QLabel>

// An error or status line that assistive technology hears about when its text changes.
class AlertLine : public QLabel
{
    Q_OBJECT
public:
    enum class Kind { Alert, Status };
    explicit AlertLine(Kind kind = Kind::Alert, QWidget *parent = nullptr);
    // Shown only while the text is not empty.
    void setMessage(const QString &text);

private:
    Kind m_kind;
};
