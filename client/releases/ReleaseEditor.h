/*
 * Declares a form that stores no release values of its own: it keeps pointers to its widgets and
 * reads and writes the values through the desk it is given.
 */
#pragma once

#include "Card.h"

class PlannedTimeEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReleaseDesk;

// The release editor's heading, fields and "Save draft"; every edit goes to the desk.
class ReleaseEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ReleaseEditor(ReleaseDesk &desk, QWidget *parent = nullptr);

    void render();

private:
    QLineEdit *lineField(QLatin1String name, const QString &label, const QString &placeholder);
    QPlainTextEdit *textField(QLatin1String name, const QString &label, const QString &placeholder, int lines);
    void addLabelled(const QString &label, QWidget *field);
    void saveAndPoint();

    ReleaseDesk &m_desk;
    class QVBoxLayout *m_fields;
    QLabel *m_heading;
    // In order of creation; code that marks or focuses fields uses index 0 for version and 1 for
    // title.
    QList<QPair<QLatin1String, QLineEdit *>> m_lines;
    QList<QPair<QLatin1String, QPlainTextEdit *>> m_texts;
    QLabel *m_counter;
    QComboBox *m_mode;
    QWidget *m_plannedRow;
    PlannedTimeEdit *m_planned;
    QPushButton *m_save;
};
