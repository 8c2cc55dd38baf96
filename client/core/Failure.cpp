/*
 * Supplies the translated texts for failures; fullText() puts kindText() in front of the message.
 */
#include "Failure.h"

QString Failure::kindText() const
{
    switch (kind) {
    case Kind::Status:
    case Kind::Check:
        return tr("Error");
    case Kind::Transport:
        return tr("Connection failed");
    case Kind::Timeout:
        return tr("Timed out");
    case Kind::Malformed:
        return tr("Unreadable answer");
    case Kind::Cancelled:
        return tr("Cancelled");
    }
    // Every enumerator returns above, so this serves only a value outside the enum.
    return QString();
}

Failure Failure::unreadableAnswer()
{
    return {Kind::Malformed, tr("The API server sent an answer that could not be read."), 0};
}
