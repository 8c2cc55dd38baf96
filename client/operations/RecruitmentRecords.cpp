/*
 * Turns the recruitment page's JSON into plain records, and edited positions back into JSON.
 * Reading goes from the outside in: the whole data set reads its positions and applications, and a
 * position reads its questions. Positions and questions can also be written back, whereas
 * applications are just read here. The fixed lists of question kinds and application statuses hold
 * the untranslated texts that both the records and the selectors use.
 */
#include "RecruitmentRecords.h"

#include "JsonRead.h"

#include <QJsonArray>
#include <QUuid>

namespace {

QString freshId()
{
    // A random UUID without the surrounding braces, 36 characters long. The form builder finds a
    // question by this id, so two questions in one form must not share it.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}



} // namespace

std::optional<PositionQuestion> PositionQuestion::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    return PositionQuestion{f.text(QLatin1String("id")), f.text(QLatin1String("label")), f.text(QLatin1String("kind")),
                            f.flag(QLatin1String("required")), f.text(QLatin1String("options"))};
}

PositionQuestion PositionQuestion::fresh()
{
    // The values follow the field order of the struct. With its empty label the new question makes
    // blocksSave() true until a label is typed.
    return {freshId(), QString(), QStringLiteral("text"), true, QString()};
}

QJsonObject PositionQuestion::toJson() const
{
    // The keys must match those in read(). Options are written for the other kinds too, not just
    // for "choice".
    return {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}, {QStringLiteral("kind"), kind},
            {QStringLiteral("required"), required}, {QStringLiteral("options"), options}};
}

bool PositionQuestion::blocksSave() const
{
    // Blank text counts as empty: a label of two spaces blocks, and so does a choice whose options
    // are just line breaks. A labelled "text" question passes without options.
    return label.trimmed().isEmpty() || (kind == QLatin1String("choice") && options.trimmed().isEmpty());
}

const QStringList &PositionQuestion::kinds()
{
    // Selectors work with the index into this list, so its order is the order shown, while the
    // record stores the text itself.
    static const QStringList kinds{QStringLiteral("text"), QStringLiteral("long"), QStringLiteral("number"),
                                   QStringLiteral("choice"), QStringLiteral("boolean")};
    return kinds;
}

std::optional<RecruitmentPosition> RecruitmentPosition::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    return RecruitmentPosition{f.text(QLatin1String("id")), f.text(QLatin1String("title")),
                               f.text(QLatin1String("description")), f.flag(QLatin1String("open")),
                               JsonRead::records<PositionQuestion>(f.array(QLatin1String("questions")))};
}

RecruitmentPosition RecruitmentPosition::fresh()
{
    return {freshId(), QString(), QString(), false, {}};
}

QJsonObject RecruitmentPosition::toJson() const
{
    QJsonArray form;
    for (const PositionQuestion &question : questions)
        form.append(question.toJson());
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("description"), description},
            {QStringLiteral("open"), open}, {QStringLiteral("questions"), form}};
}

std::optional<RecruitmentApplication> RecruitmentApplication::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    // Positional as well: the two empty braces are the answers and messages, which the loops below
    // fill in array order.
    RecruitmentApplication application{f.text(QLatin1String("id")), f.text(QLatin1String("title")),
                                       f.text(QLatin1String("player")), f.text(QLatin1String("status")),
                                       f.integer(QLatin1String("rating")), {},
                                       JsonRead::texts(f.array(QLatin1String("notes"))), JsonRead::texts(f.array(QLatin1String("audit"))),
                                       {}};
    for (const QJsonValue &answer : f.array(QLatin1String("answers"))) {
        const JsonRead::Fields a(answer);
        application.answers.append({a.text(QLatin1String("label")), a.text(QLatin1String("value"))});
    }
    for (const QJsonValue &message : f.array(QLatin1String("messages"))) {
        const JsonRead::Fields m(message);
        application.messages.append({m.text(QLatin1String("author")), m.text(QLatin1String("text"))});
    }
    return application;
}

const QStringList &RecruitmentApplication::statuses()
{
    static const QStringList statuses{QStringLiteral("Submitted"), QStringLiteral("Under review"),
                                      QStringLiteral("Interview"), QStringLiteral("Decision pending"),
                                      QStringLiteral("Accepted"), QStringLiteral("Rejected")};
    return statuses;
}

std::optional<RecruitmentData> RecruitmentData::read(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const JsonRead::Fields f(value);
    return RecruitmentData{JsonRead::records<RecruitmentPosition>(f.array(QLatin1String("positions"))),
                           JsonRead::records<RecruitmentApplication>(f.array(QLatin1String("applications")))};
}
