#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Questions put to the user: a Yes/No confirmation and a text (a reason). Asynchronous:
// the answer arrives later into a context object and is dropped when that object is gone,
// so a view can be destroyed while its prompt is open. Views use the one in ViewContext;
// tests script the answers.
class Prompts
{
public:
    struct Question
    {
        QString title;
        QString text;
    };

    virtual ~Prompts() = default;
    // answer(true) for Yes, answer(false) for No or a closed prompt.
    virtual void confirm(const Question &question, QObject *context, std::function<void(bool yes)> answer) = 0;
    // answer(text) when given; answer(std::nullopt) when cancelled.
    virtual void askText(const Question &question, const QString &initial, QObject *context,
                         std::function<void(std::optional<QString> text)> answer) = 0;
};
