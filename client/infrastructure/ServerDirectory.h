#pragma once

#include "GameServerLabels.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QObject>

// Mode "servers" of the infrastructure view: which screen is shown (host view, one
// server, or the directory) and the directory's list loop with its last outcome.
class ServerDirectory : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 4000;
    static constexpr int TimeoutMs = 5000;

    enum class Screen { Directory, Server, Host };

    struct ServerList
    {
        QList<GameServerListing> servers;
        bool canManage = false;
    };

    // One card of the directory, as shown. Formed only for a card on screen: with thousands
    // of servers, forming every card's texts on each poll would stall the window.
    struct Card
    {
        QString name;
        GameServerLabels::Badge badge;
        QString versionLine;
        QString players;
        QString heartbeat;
    };

    ServerDirectory(const ViewContext &context, QObject *parent = nullptr);

    const ViewContext &context() const { return m_context; }
    Screen screen() const;
    QString selectedId() const { return m_selectedId; }
    bool isCreateFormOpen() const { return m_createOpen; }
    bool hasList() const { return m_list.value().has_value(); }
    const QList<GameServerListing> &servers() const;
    Card card(const GameServerListing &server) const;
    QString errorText() const { return m_list.errorText(); }
    // "Loading servers…" before the first list, "No servers registered." for an empty one.
    QString statusText() const;
    bool offersCreate() const;

    void select(const QString &id);
    void showDirectory();
    void openHost();
    void setCreateFormOpen(bool open);
    // The create form reports a new server: its detail opens.
    void created(const QString &id);

    static std::optional<ServerList> readList(const QJsonValue &body);

Q_SIGNALS:
    void changed();

private:
    void followScreen();

    ViewContext m_context;
    PolledValue<ServerList> m_list;
    QString m_selectedId;
    bool m_hostOpen = false;
    bool m_createOpen = false;
};
