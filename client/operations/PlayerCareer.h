#pragma once

#include "PolledValue.h"
#include "ViewContext.h"

#include <QHash>
#include <QObject>

// The career panel of one account: its own detail request every 5000 ms on a fixed timer,
// the statistics it read, its own error text and its own tab.
class PlayerCareer : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;

    struct Tile
    {
        QString label;
        QString value;
    };
    enum class Tab { Statistics, RareInventory, Activity };

    PlayerCareer(const ViewContext &context, const QString &accountId, const QString &name, QObject *parent = nullptr);

    QString heading() const;
    // The page's heading for the account, which falls back to the id when a search loses it.
    void setName(const QString &name);
    QString caption() const;
    QString errorText() const { return m_load->errorText(); }
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QList<Tile> tiles() const;
    bool hasStatistics() const { return m_metrics.has_value(); }
    bool hasLoaded() const { return m_load->hasLoaded(); }

Q_SIGNALS:
    void changed();

private:
    ViewContext m_context;
    QString m_accountId;
    QString m_name;
    PolledLoad *m_load;
    std::optional<QHash<QString, double>> m_metrics;
    Tab m_tab = Tab::Statistics;
};
