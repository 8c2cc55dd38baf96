#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;

// Rows of a muted label on the left and a value on the right, optionally with rules between.
class LabelValueRows : public QWidget
{
    Q_OBJECT
public:
    explicit LabelValueRows(bool ruled = false, QWidget *parent = nullptr);
    // Updates the rows in place while their labels stay the same.
    void setRows(const QList<QPair<QString, QString>> &rows);
    // Rows of any record with `label` and `value` texts.
    template <typename Row>
    void setLabelledRows(const QList<Row> &rows)
    {
        QList<QPair<QString, QString>> pairs;
        pairs.reserve(rows.size());
        for (const Row &row : rows)
            pairs.append({row.label, row.value});
        setRows(pairs);
    }
    // A row whose value is a widget of the caller's.
    void addRow(const QString &label, QWidget *value);
    QString value(const QString &label) const;

private:
    void addLabel(const QString &label);

    bool m_ruled;
    QGridLayout *m_grid;
    QList<QPair<QLabel *, QWidget *>> m_rows;
};
