#pragma once

#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

struct TicketMessage
{
    QString author;
    QString at;          // shown as received
    QString text;
    bool internal = false;
    std::optional<QString> attachment;   // a data URL
    QString filename;

    bool operator==(const TicketMessage &) const = default;
};

// A support ticket as the queue lists it.
struct TicketRecord
{
    QString id;
    QString subject;
    QString player;
    QString status;
    QString priority;
    QString assigned;
    QString punishment;
    QList<TicketMessage> messages;
    QStringList audit;

    bool operator==(const TicketRecord &) const = default;

    static std::optional<TicketRecord> read(const QJsonValue &value);
};
