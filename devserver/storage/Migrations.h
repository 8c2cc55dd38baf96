#pragma once

#include <QList>
#include <QStringList>

namespace devserver {

struct Migration
{
    int version = 0;
    QStringList statements;
};

// The schema's history, oldest first. Only ever append: a released step never changes.
const QList<Migration> &migrations();

} // namespace devserver
