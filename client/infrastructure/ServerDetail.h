#pragma once

#include "FigureTrends.h"
#include "GameServerLabels.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QObject>

#include <optional>

// One game server's screen: its record by poll, the power actions, and what is shown.
class ServerDetail : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 4000;
    static constexpr int TimeoutMs = 5000;
    static constexpr int ActionTimeoutMs = 7000;

    enum class Tab { Console, Files };
    enum class MainArea { Players, Files, ConsoleAndInstance };

    struct PowerButton
    {
        QString label;
        QString action;
        bool enabled = false;
    };
    struct Row
    {
        QString label;
        QString value;
    };
    struct FigureTile
    {
        QString label;
        QString value;
        // The values seen since the screen opened; empty for a figure without a trend.
        QList<FigureTrends::Point> trend;
    };

    // The texts of the page's head.
    struct Heading
    {
        QString kind;
        QString name;
        QString address;
        GameServerLabels::Badge badge;
    };

    ServerDetail(const ViewContext &context, const QString &id, QObject *parent = nullptr);

    QString id() const { return m_id; }
    const ViewContext &context() const { return m_context; }
    const std::optional<GameServerRecord> &record() const { return m_record.value(); }
    QString errorText() const { return m_record.errorText(); }
    // "Loading server…" until the first record or error.
    bool isLoading() const { return !record() && errorText().isEmpty(); }
    // The record is shown only while no poll error stands.
    bool showsRecord() const { return record() && errorText().isEmpty(); }
    Heading heading() const;
    // Raised each time the record comes back after an error: the panels below start afresh.
    int contentGeneration() const { return m_contentGeneration; }

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    bool showsTabs() const;
    MainArea mainArea() const;
    bool isMinecraftStatus() const;

    QList<FigureTile> figureTiles() const;
    QList<Row> instanceRows() const;
    // The rows of the players panel of a server whose status comes from Minecraft.
    QList<Row> playersPanelRows() const;
    QList<PowerButton> powerButtons() const;
    QString pendingText() const;
    // The action error, else the record's own failure.
    QString alertText() const;
    bool showsPanelNote() const;
    QStringList playerNames() const;
    bool isOnline() const;
    // The line under the players of the players panel, or of the instance panel's list.
    QString playersPanelNote() const;
    QString instancePlayersNote() const;

    // The console's inputs.
    bool canReadLogs() const;
    bool isOperator() const;
    bool fullConsole() const;

    void runPowerAction(const QString &action);

Q_SIGNALS:
    void changed();

private:
    struct Figure
    {
        QString label;
        QString text;
        bool trended = false;
        std::optional<double> amount;
    };
    QList<Figure> figures() const;
    void recordFigures();

    ViewContext m_context;
    QString m_id;
    PolledValue<GameServerRecord> m_record;
    int m_contentGeneration = 0;
    QString m_actionInFlight;
    QString m_actionError;
    Tab m_tab = Tab::Console;
    FigureTrends m_trends;
};
