#pragma once

#include "ApiClient.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;

// Runs a load at once and then every period, counted from the previous start.
// Serves every live view: it knows whether a tick waits for the previous load and
// whether loads still running are cancelled or left to finish when the refresh stops.
class PeriodicRefresh : public QObject
{
    Q_OBJECT
public:
    enum class Overlap { SkipWhileRunning, StartRegardless };
    enum class Leaving { Cancel, LetFinish };

    // A run still going after this long is abandoned at the next tick, so a request without a
    // time-out on a dead connection cannot hold the loop for good.
    static constexpr int StallLimitMs = 60000;

    // One run of the load. The load tracks its requests on it: the run ends when the last of
    // them ends, however it ends (answered, cancelled, its context gone), or by finish().
    class Run
    {
    public:
        void track(const RequestHandle &handle);
        // Sends the run's last request: when it completes the run is finished, and the
        // completion is called only while the run is current.
        void send(ApiClient &api, const ApiRequest &request, QObject *context,
                  std::function<void(const ApiResult &)> completion);
        void finish();
        // False once the refresh was stopped or restarted after this run began:
        // its result must not be applied.
        bool isCurrent() const;

    private:
        friend class PeriodicRefresh;
        struct State;
        std::shared_ptr<State> m_state;
    };

    using Load = std::function<void(Run run)>;

    PeriodicRefresh(Clock &clock, int periodMs, Overlap overlap, Leaving leaving, Load load,
                    QObject *parent = nullptr);
    ~PeriodicRefresh() override;

    // Starts from the beginning: an immediate load, then the period.
    void start();
    void stop();
    // A run between ticks that leaves the period as it is (a push from elsewhere says the
    // data changed). Skipped while a run is going, as a tick would be; forced, it first
    // abandons the runs going. Nothing while stopped.
    void runNow(bool forced = false);
    bool isActive() const;
    bool isLoading() const;

private:
    void tick();
    void abandon(const std::shared_ptr<Run::State> &state);

    Clock &m_clock;
    ClockTimer *m_timer;
    int m_periodMs;
    Overlap m_overlap;
    Leaving m_leaving;
    Load m_load;
    QList<std::shared_ptr<Run::State>> m_running;
};
