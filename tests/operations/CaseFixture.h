#pragma once

#include "SignedInFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

// A signed-in staff member ("ada") with helpers to answer one queue's loads and changes,
// which share a path and differ by method.
struct CaseFixture : SignedInFixture
{
    explicit CaseFixture(const QString &path) : SignedInFixture({}, QStringLiteral("ada")), path(path) {}

    // The newest waiting call of that method; null when none.
    ScriptedCall *waiting(const QByteArray &method) const
    {
        ScriptedCall *found = nullptr;
        for (ScriptedCall *call : transport.pendingCalls(path)) {
            if (call->request.method == method)
                found = call;
        }
        return found;
    }
    void load(const QJsonArray &items) const { Reply::json(waiting("GET"), {{"items", items}}); }
    void answer(const QJsonObject &record) const { Reply::json(waiting("POST"), record); }
    QJsonObject sent() const
    {
        ScriptedCall *call = waiting("POST");
        return call ? QJsonDocument::fromJson(call->request.body).object() : QJsonObject();
    }
    int posts() const
    {
        int count = 0;
        for (const HttpRequest &request : transport.requests())
            count += request.method == "POST" && request.url.path().endsWith(path);
        return count;
    }

    QString path;
};
