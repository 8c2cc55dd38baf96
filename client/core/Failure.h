#pragma once

#include <QCoreApplication>
#include <QString>

// A failed request or check, as the views show it.
struct Failure
{
    Q_DECLARE_TR_FUNCTIONS(Failure)
public:
    enum class Kind { Status, Check, Transport, Timeout, Malformed, Cancelled };

    Kind kind = Kind::Check;
    QString message;
    int status = 0; // the HTTP status of a status failure

    static Failure check(const QString &message) { return {Kind::Check, message, 0}; }
    // JSON, but not the answer the call expects.
    static Failure unreadableAnswer();

    // "Error" for status and check failures; a name of the class of failure otherwise.
    QString kindText() const;
    // The full form: kind, ": ", message.
    QString fullText() const { return kindText() + QLatin1String(": ") + message; }
};
