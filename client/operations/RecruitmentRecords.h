#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

struct PositionQuestion
{
    QString id;
    QString label;
    QString kind;       // "text", "long", "number", "choice" or "boolean"
    bool required = true;
    QString options;    // one per line; used with "choice"

    static std::optional<PositionQuestion> read(const QJsonValue &value);
    // A new question: fresh random id, "text", required.
    static PositionQuestion fresh();
    QJsonObject toJson() const;
    // Why the form cannot be saved with this question, or false when it can.
    bool blocksSave() const;

    static const QStringList &kinds();
};

struct RecruitmentPosition
{
    QString id;
    QString title;
    QString description;
    bool open = false;
    QList<PositionQuestion> questions;

    static std::optional<RecruitmentPosition> read(const QJsonValue &value);
    static RecruitmentPosition fresh();
    QJsonObject toJson() const;
};

struct ApplicationAnswer
{
    QString label;
    QString value;
};

struct ApplicationMessage
{
    QString author;
    QString text;
};

struct RecruitmentApplication
{
    QString id;
    QString title;
    QString player;
    QString status;
    std::optional<qint64> rating;
    QList<ApplicationAnswer> answers;
    QStringList notes;
    QStringList audit;
    QList<ApplicationMessage> messages;

    static std::optional<RecruitmentApplication> read(const QJsonValue &value);

    static const QStringList &statuses();
};

struct RecruitmentData
{
    QList<RecruitmentPosition> positions;
    QList<RecruitmentApplication> applications;

    static std::optional<RecruitmentData> read(const QJsonValue &value);
};
