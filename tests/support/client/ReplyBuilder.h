#pragma once

#include "ScriptedTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Answers for scripted calls, shared by the tests and the benchmarks.
namespace Reply {

inline QByteArray body(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Answers call with JSON; a missing call fails the running test instead of crashing it.
inline void json(ScriptedCall *call, const QJsonObject &object, int status = 200)
{
    QVERIFY2(call, "no such request is waiting");
    call->reply(status, body(object));
}

// One read of a server's console output stream.
struct ConsoleRead
{
    QString stream = QStringLiteral("s1"); // empty: no stream (sent as null)
    qint64 start = 0;
    qint64 end = 0;
    QString output;
    qint64 oldest = 0;
    bool connected = true;
    bool canSend = true;

    QByteArray toJson() const
    {
        return body({{"stream", stream.isEmpty() ? QJsonValue() : QJsonValue(stream)},
                     {"start", start},
                     {"end", end},
                     {"oldest", oldest},
                     {"output", output},
                     {"connected", connected},
                     {"canSend", canSend}});
    }
};

} // namespace Reply
