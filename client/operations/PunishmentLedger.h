#pragma once

#include "PlayerRecords.h"
#include "ViewContext.h"

#include <QObject>

class ClockTimer;

// The punishment manager's state and rules: each record's status against a clock renewed
// every second, the tiles, the status filter, the cards and the revocation dialog. It sends
// nothing itself: a confirmed revocation goes to the page as revokeRequested().
class PunishmentLedger : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMs = 1000;

    enum class Status { Active, Expired, Revoked, Completed, Legacy };
    static Status statusOf(const PunishmentRecord &record, qint64 nowMs);
    static QString statusName(Status status);

    struct Field
    {
        QString label;
        QString value;
        bool operator==(const Field &) const = default;
    };
    struct Card
    {
        QString id;
        QString type;
        QString number;        // "#" and the number
        Status status = Status::Completed;
        QList<Field> fields;
        QStringList revokedBox;   // empty while not revoked
        QString revokeAction;     // "UNBAN", "UNMUTE", or empty when not offered
        bool operator==(const Card &) const = default;
    };
    struct Tile
    {
        QString label;
        int count = 0;
    };

    PunishmentLedger(const ViewContext &context, QObject *parent = nullptr);

    void setRecords(const QList<PunishmentRecord> &records);
    void setRevocationAllowed(bool allowed);

    // "ALL" or a status name.
    QString filter() const { return m_filter; }
    static QStringList filters();
    void setFilter(const QString &filter);

    QList<Tile> tiles() const;
    QList<Card> cards() const;

    bool isDialogOpen() const { return m_dialogRecord.has_value(); }
    QString dialogHeading() const;
    QString dialogNumber() const;
    QString reason() const { return m_reason; }
    bool canConfirm() const;
    void openRevocation(const QString &recordId);
    void setReason(const QString &reason);
    void closeDialog();
    void confirm();

Q_SIGNALS:
    void changed();
    void revokeRequested(const QString &recordId, const QString &reason);

private:
    qint64 nowMs() const;
    const PunishmentRecord *dialogRecord() const;

    ViewContext m_context;
    ClockTimer *m_timer;
    QList<PunishmentRecord> m_records;
    bool m_revocationAllowed = false;
    QString m_filter = QStringLiteral("ALL");
    std::optional<QString> m_dialogRecord;
    QString m_reason;
};
