/*
 * Lays labels and values out in a two-column grid whose second column takes the spare width.
 * addRow() builds on addLabel(), which appends a null value to m_rows for addRow() to fill at
 * once. setRows() compares the new labels with those in m_rows, in order: if they match, the
 * widgets stay and only get new text, otherwise the whole grid is rebuilt.
 */
#include "LabelValueRows.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

LabelValueRows::LabelValueRows(bool ruled, QWidget *parent) : QWidget(parent), m_ruled(ruled), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setVerticalSpacing(ruled ? 0 : 6);
    m_grid->setColumnStretch(1, 1);
}

void LabelValueRows::addLabel(const QString &label)
{
    // rowCount() is one past the last row, so in a ruled grid of 4 rows the rule takes row 4 and
    // the label row 5, which addRow() then finds as rowCount() - 1.
    int row = m_grid->rowCount();
    if (m_ruled && !m_rows.isEmpty()) {
        auto *rule = new QFrame;
        rule->setObjectName(QStringLiteral("Rule"));
        rule->setFixedHeight(1);
        m_grid->addWidget(rule, row++, 0, 1, 2);
    }
    auto *name = new QLabel(label);
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("MutedText"));
    if (m_ruled)
        name->setMinimumHeight(38);
    m_grid->addWidget(name, row, 0);
    m_rows.append({name, nullptr});
}

void LabelValueRows::addRow(const QString &label, QWidget *value)
{
    addLabel(label);
    m_rows.last().second = value;
    m_grid->addWidget(value, m_grid->rowCount() - 1, 1, Qt::AlignRight);
}

void LabelValueRows::setRows(const QList<QPair<QString, QString>> &rows)
{
    bool same = rows.size() == m_rows.size();
    for (int i = 0; same && i < rows.size(); ++i)
        same = m_rows[i].first->text() == rows[i].first;
    if (!same) {
        // A rebuild also deletes value widgets handed to addRow().
        while (QLayoutItem *item = m_grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_rows.clear();
        for (const auto &row : rows) {
            auto *value = new QLabel;
            value->setTextFormat(Qt::PlainText);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            addRow(row.first, value);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        // A value that is no QLabel fails the cast and stays as it is.
        if (auto *label = qobject_cast<QLabel *>(m_rows[i].second))
            label->setText(rows[i].second);
    }
}

QString LabelValueRows::value(const QString &label) const
{
    for (const auto &row : m_rows) {
        if (row.first->text() == label) {
            if (auto *value = qobject_cast<QLabel *>(row.second))
                return value->text();
        }
    }
    return QString();
}
