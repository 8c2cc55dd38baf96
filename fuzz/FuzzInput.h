#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <optional>

// What the fuzz targets share: the application object Qt expects, the input read as JSON or
// as a script of answers, and the way a broken rule is reported.
namespace FuzzInput {

inline void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Requests delete their own objects later; between inputs those are deleted, so memory stays flat.
inline void deleteLeftovers()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline std::optional<QJsonValue> json(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

struct Answer
{
    int status = 200;
    QByteArray body;
};

// A script of server answers: blocks separated by a line "---"; a block whose first line
// is a number of three digits has that status and the rest as its body, else status 200.
inline QList<Answer> answers(const QByteArray &data)
{
    QList<Answer> result;
    qsizetype from = 0;
    while (from <= data.size()) {
        qsizetype end = data.indexOf("\n---\n", from);
        if (end < 0)
            end = data.size();
        Answer answer;
        answer.body = data.mid(from, end - from);
        const qsizetype lineEnd = answer.body.indexOf('\n');
        const QByteArray first = lineEnd < 0 ? answer.body : answer.body.left(lineEnd);
        bool isNumber = false;
        const int status = first.toInt(&isNumber);
        if (isNumber && first.size() == 3) {
            answer.status = status;
            answer.body = lineEnd < 0 ? QByteArray() : answer.body.mid(lineEnd + 1);
        }
        result.append(answer);
        from = end + 5;
    }
    return result;
}

// A rule the code promises was broken: the fuzzer keeps the input that did it.
[[noreturn]] inline void broken(const char *rule)
{
    std::fprintf(stderr, "broken: %s\n", rule);
    std::abort();
}

} // namespace FuzzInput
