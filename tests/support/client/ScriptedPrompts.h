/*
 * Queues each request for a prompt or a file instead of showing a dialog. The request methods turn
 * their different callbacks into one form, a list of strings and an accepted flag, and put()
 * stores that with the title and context. accept() and reject() then answer from the front of the
 * queue, so prompts are answered in the order in which they were asked.
 */
#pragma once

#include "FileChooser.h"
#include "Prompts.h"

#include <QList>
#include <QPointer>

// Prompts and file choosers whose answers the test gives. An answer reaches the asker only
// while its context object lives, as with the real dialogs.
class ScriptedPrompts final : public Prompts, public FileChooser
{
public:
    struct Open
    {
        enum class Kind { Confirm, Text, OpenFile, OpenFiles, SaveFile };
        Kind kind;
        QString title;
        // For OpenFile and OpenFiles this holds the name filter, for SaveFile the suggested name.
        QString text;
        QPointer<QObject> context;
        std::function<void(const QStringList &answer, bool accepted)> answer;
    };

    void confirm(const Question &question, QObject *context, std::function<void(bool yes)> answer) override
    {
        put(Open::Kind::Confirm, question.title, question.text, context,
            [answer](const QStringList &, bool accepted) { answer(accepted); });
    }
    void askText(const Question &question, const QString &, QObject *context,
                 std::function<void(std::optional<QString> text)> answer) override
    {
        put(Open::Kind::Text, question.title, question.text, context, [answer](const QStringList &given, bool accepted) {
            // Accepting with nothing given yields an empty string, which is not the same as the
            // nullopt of a rejected prompt.
            answer(accepted ? std::optional<QString>(given.value(0)) : std::nullopt);
        });
    }
    void openFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen) override
    {
        // An empty path means cancelled; accepting without a path gives the same result.
        put(Open::Kind::OpenFile, request.title, request.nameFilter, context,
            [chosen](const QStringList &paths, bool accepted) { chosen(accepted ? paths.value(0) : QString()); });
    }
    void openFiles(const Request &request, QObject *context,
                   std::function<void(const QStringList &paths)> chosen) override
    {
        put(Open::Kind::OpenFiles, request.title, request.nameFilter, context,
            [chosen](const QStringList &paths, bool accepted) { chosen(accepted ? paths : QStringList()); });
    }
    void saveFile(const Request &request, QObject *context, std::function<void(const QString &path)> chosen) override
    {
        put(Open::Kind::SaveFile, request.title, request.suggestedName, context,
            [chosen](const QStringList &paths, bool accepted) { chosen(accepted ? paths.value(0) : QString()); });
    }

    int openCount() const { return int(m_open.size()); }
    // Needs an open prompt, as first() must not be called on an empty list; check openCount()
    // first.
    const Open &oldest() const { return m_open.first(); }
    // Answers the oldest open prompt: Yes / the given text or paths, or No / cancel.
    void accept(const QStringList &given = {}) { answer(given, true); }
    void reject() { answer({}, false); }

private:
    void put(Open::Kind kind, const QString &title, const QString &text, QObject *context,
             std::function<void(const QStringList &, bool)> answer)
    {
        m_open.append({kind, title, text, context, std::move(answer)});
    }
    void answer(const QStringList &given, bool accepted)
    {
        // Taken off the queue before the callback runs, so a prompt opened by the callback joins a
        // queue that this one has already left.
        const Open open = m_open.takeFirst();
        // A prompt whose context is gone is used up all the same, without calling back.
        if (open.context)
            open.answer(given, accepted);
    }

    QList<Open> m_open;
};
