#pragma once

#include "CommandHistory.h"
#include "ConsoleLineStore.h"
#include "GameServerRecord.h"
#include "PolledValue.h"
#include "ViewContext.h"

#include <QJsonObject>
#include <QObject>

class ConsoleSearch;

// A server's console: the output stream followed by cursor, earlier output fetched back,
// and Minecraft commands sent and confirmed.
class ServerConsole : public QObject
{
    Q_OBJECT
public:
    static constexpr int OutputPeriodMs = 1200;
    static constexpr int OutputTimeoutMs = 6000;
    static constexpr int CommandTimeoutMs = 7000;
    static constexpr int ConfirmPeriodMs = 1000;
    static constexpr int ConfirmTimeoutMs = 4500;
    static constexpr int MaxCommandLength = 250;

    // PreviewReplaced: only the preview changed, which does not move the view.
    enum class DisplayChange { Replaced, Appended, Prepended, PreviewReplaced };

    struct Snapshot
    {
        QString stream;
        qint64 start = 0;
        qint64 end = 0;
        qint64 oldest = 0;
        bool connected = false;
        bool canSend = false;
    };

    // Times are shown in the locale given.
    ServerConsole(const ViewContext &context, const QString &id, bool outputAllowed, bool isOperator,
                  QObject *parent = nullptr);

    // The preview from a detail record: its last console lines, or its player events newest first.
    static QString previewText(const GameServerRecord &record, const QLocale &locale);

    void setOutputAllowed(bool allowed);
    void setFullConsole(bool fullConsole);
    void setPreview(const QString &text);

    bool isOutputAllowed() const { return m_outputAllowed; }
    bool isOperator() const { return m_isOperator; }
    const std::optional<Snapshot> &snapshot() const { return m_snapshot; }
    // The output loop's failure, else the last failure to load earlier output.
    QString errorText() const { return m_outputLoop->errorText().isEmpty() ? m_earlierError : m_outputLoop->errorText(); }
    bool followsOutput() const { return m_follow; }
    bool isLoadingEarlier() const { return m_loadingEarlier; }
    QString commandText() const { return m_commandText; }
    bool isSending() const { return m_sending; }
    QString pendingCommand() const { return m_pendingCommand; }
    QString commandStatus() const { return m_commandStatus; }

    bool isLive() const;
    bool showsStream() const;
    // What the output area shows: the stream's output, or the preview.
    const ConsoleLineStore &display() const { return showsStream() ? m_output : m_preview; }
    QString badgeText() const;
    bool canLoadEarlier() const;
    bool showsRetentionNote() const;
    bool showsPreviewNote() const;
    QString placeholderText() const;
    bool isCommandInputEnabled() const;
    bool canSendCommand() const;
    QString hintText() const;
    // Finds text in what the output area shows.
    ConsoleSearch &search() const { return *m_search; }
    const CommandHistory &history() const { return m_history; }

    void setFollowOutput(bool follow);
    void loadEarlier();
    void setCommandText(const QString &text);
    void sendCommand();
    // Up and Down in the command input.
    void recallOlder();
    void recallNewer();

Q_SIGNALS:
    void changed();
    // The output area's text changed. Appended: lines were added at the end, the last line
    // may have grown, and `lines` of the oldest were dropped. Prepended: that many lines were
    // put in front. Replaced: all of it.
    void displayChanged(ServerConsole::DisplayChange change, int lines);

private:
    ApiRequest consoleRead(const QList<QPair<QString, QString>> &query) const;
    static Snapshot snapshotFrom(const QJsonObject &reply);
    void applyRead(const QJsonObject &reply);
    void applyEarlier(const QJsonObject &reply);
    void applyStatus(const QString &status);
    void finishCommand(const QString &statusText);
    qint64 nowMs() const;
    void followDisplay(DisplayChange change, int lines);
    void showRecalled(const std::optional<QString> &command);

    ViewContext m_context;
    QString m_id;
    bool m_outputAllowed;
    bool m_isOperator;
    bool m_fullConsole = false;
    PolledLoad *m_outputLoop;
    PeriodicRefresh *m_confirmLoop;
    std::optional<Snapshot> m_snapshot;
    ConsoleLineStore m_output;
    ConsoleLineStore m_preview;
    QString m_previewText;
    std::optional<QPair<QString, qint64>> m_cursor;
    QString m_earlierError;
    std::optional<DisplayChange> m_pendingDisplayChange;
    int m_droppedLines = 0; // the oldest lines the pending append dropped
    bool m_follow = true;
    bool m_loadingEarlier = false;
    QString m_commandText;
    bool m_sending = false;
    QString m_pendingCommand;
    QString m_commandStatus;
    CommandHistory m_history;
    ConsoleSearch *m_search;
};
