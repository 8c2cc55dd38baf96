#include "Failure.h"

#include <QCoreApplication>

QString Failure::kindText() const
{
    switch (kind) {
    case Kind::Status:
    case Kind::Check:
        return QStringLiteral("Error");
    case Kind::Transport:
        return QCoreApplication::translate("Failure", "Connection failed");
    case Kind::Timeout:
        return QCoreApplication::translate("Failure", "Timed out");
    case Kind::Malformed:
        return QCoreApplication::translate("Failure", "Unreadable answer");
    case Kind::Cancelled:
        return QCoreApplication::translate("Failure", "Cancelled");
    }
    return QString();
}
