/*
 * Extends a signed-in test session so that a chat test can play the server by hand. Builders make
 * the JSON of a message and of a snapshot, finders pick a waiting request out of the scripted
 * transport by method, path or action, and counters tell how many were made or still wait. A test
 * creates a channel or view on the fixture's context, looks up the request this caused and replies
 * to it; load() joins both steps for snapshots.
 */
#pragma once

#include "ChatChannel.h"
#include "SignedInFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

// A signed-in session with the chat's calls told apart: snapshots, posts by action,
// avatars; and messages made to measure.
struct ChatFixture : SignedInFixture
{
    ChatFixture() : SignedInFixture(QStringList()) {}

    static QJsonObject message(int id, const QString &author = QStringLiteral("Liora"),
                               const QString &time = QStringLiteral("2026-03-14T11:00:00Z"))
    {
        return {{"id", id}, {"time", time}, {"author", author}, {"text", QStringLiteral("message %1").arg(id)}};
    }

    // The message array sits under the channel's own name, so an answer fits one channel only.
    // load() keeps the default, team; a test of another channel builds its own reply.
    static QByteArray snapshot(const QJsonArray &messages, bool moderate = true, bool interactions = true,
                               const QString &channel = QStringLiteral("team"))
    {
        return QJsonDocument(QJsonObject{{channel, messages}, {"moderate", moderate}, {"interactions", interactions}})
            .toJson(QJsonDocument::Compact);
    }

    template <typename Match>
    ScriptedCall *firstPending(Match match) const
    {
        for (ScriptedCall *call : transport.pendingCalls()) {
            if (match(*call))
                return call;
        }
        return nullptr;
    }
    ScriptedCall *snapshotCall() const
    {
        return firstPending([](const ScriptedCall &call) {
            return call.request.method == "GET" && call.path().endsWith(QLatin1String("/communication"));
        });
    }
    int snapshotRequests() const
    {
        // Goes through the transport's whole record, so answered and aborted requests stay in the
        // number.
        int count = 0;
        for (const HttpRequest &request : transport.requests())
            count += request.method == "GET" && request.url.path().endsWith(QLatin1String("/communication"));
        return count;
    }
    ScriptedCall *postCall(const QString &action) const
    {
        return firstPending([action](const ScriptedCall &call) {
            return call.request.method == "POST" && body(call).value("action").toString() == action;
        });
    }
    static QJsonObject body(const ScriptedCall &call) { return QJsonDocument::fromJson(call.request.body).object(); }
    ScriptedCall *avatarCall(const QString &id = QString()) const
    {
        return transport.pending(QStringLiteral("/communication/avatar/") + id);
    }

    int pendingAvatars() const
    {
        // pendingCount() is added once per path, so each path may appear only once: p1 requested
        // twice with one call still waiting adds 1, not 2.
        QSet<QString> paths;
        for (const HttpRequest &request : transport.requests()) {
            if (request.url.path().contains(QLatin1String("/communication/avatar/")))
                paths.insert(request.url.path());
        }
        int count = 0;
        for (const QString &path : std::as_const(paths))
            count += transport.pendingCount(path);
        return count;
    }
    int avatarRequests() const
    {
        int count = 0;
        for (const HttpRequest &request : transport.requests())
            count += request.url.path().contains(QLatin1String("/communication/avatar/"));
        return count;
    }

    // Answers the snapshot request in flight.
    void load(const QJsonArray &messages, bool moderate = true, bool interactions = true)
    {
        // A failed check below leaves this method only; the calling test runs on.
        ScriptedCall *call = snapshotCall();
        QVERIFY2(call, "no snapshot request is waiting");
        call->reply(200, snapshot(messages, moderate, interactions));
    }
};
