#pragma once

#include <QString>
#include <QStringList>

// One line of a queue's list, as shown: the second line is the emphasised one.
struct CaseEntry
{
    QString id;
    QString first;
    QString second;
    QString third;

    bool operator==(const CaseEntry &) const = default;
};

// The list column's filters: a status ("ALL" for any) and a search text, matched without
// case against some of the record's fields joined by single blanks.
struct CaseFilter
{
    static inline const QString AnyStatus = QStringLiteral("ALL");

    QString status = AnyStatus;
    QString search;

    bool passes(const QString &recordStatus, const QStringList &searchedFields) const
    {
        return (status == AnyStatus || status == recordStatus)
            && searchedFields.join(QLatin1Char(' ')).toLower().contains(search.toLower());
    }
};
