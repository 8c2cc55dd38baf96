#pragma once

#include "PeriodicRefresh.h"

#include <QObject>

#include <functional>
#include <optional>

struct ViewContext;

// "Load by poll": on success the view's data is replaced and the error cleared; on failure the
// data is kept or dropped as the view's rule says and the error text is set; then changed() is
// emitted once. Serves every live screen that shows the outcome of its last load.
class PolledLoad : public QObject
{
    Q_OBJECT
public:
    struct Loop
    {
        int periodMs = 0;
        PeriodicRefresh::Overlap overlap = PeriodicRefresh::Overlap::SkipWhileRunning;
        PeriodicRefresh::Leaving leaving = PeriodicRefresh::Leaving::Cancel;
    };
    enum class OnFailure { KeepData, DropData };

    // Takes the answer's body; false when the body is not what the view expects.
    using Apply = std::function<bool(const QJsonValue &body)>;
    // Ends a run with its one result; a chain of requests calls it once, at its end.
    using Fetch = std::function<void(PeriodicRefresh::Run run, std::function<void(const ApiResult &)> done)>;
    using FailureText = std::function<QString(const Failure &failure)>;

    struct Rules
    {
        Loop loop;
        OnFailure onFailure = OnFailure::KeepData;
        FailureText failureText;   // the error text shown for a failure
        Apply apply;               // replaces the data
        std::function<void()> drop; // clears the data, with DropData
    };

    // The rules of a view whose whole data goes on any failure, the failure shown in full
    // ("Error: …") until a load succeeds.
    static Rules droppingOnFailure(Loop loop, Apply apply, std::function<void()> drop);

    // One request per run.
    PolledLoad(Clock &clock, std::function<ApiRequest()> request, ApiClient &api, Rules rules,
               QObject *parent);
    // Any fetch per run.
    PolledLoad(Clock &clock, Fetch fetch, Rules rules, QObject *parent);

    void start() { m_refresh->start(); }
    void stop() { m_refresh->stop(); }
    void runNow(bool forced = false) { m_refresh->runNow(forced); }
    bool isActive() const { return m_refresh->isActive(); }
    bool isLoading() const { return m_refresh->isLoading(); }
    QString errorText() const { return m_errorText; }
    // At least one load succeeded since construction.
    bool hasLoaded() const { return m_hasLoaded; }

Q_SIGNALS:
    void changed();
    // A load succeeded after the previous one failed.
    void recovered();

private:
    void settle(const ApiResult &result);

    Rules m_rules;
    PeriodicRefresh *m_refresh;
    QString m_errorText;
    bool m_hasLoaded = false;
};

// A polled value of a typed record: the usual case of PolledLoad.
template <typename T>
class PolledValue
{
public:
    using Read = std::function<std::optional<T>(const QJsonValue &body)>;

    PolledValue(Clock &clock, std::function<ApiRequest()> request, ApiClient &api, PolledLoad::Loop loop,
                PolledLoad::OnFailure onFailure, PolledLoad::FailureText failureText, Read read, QObject *parent)
        : m_load(new PolledLoad(clock, std::move(request), api,
                                rulesFor(loop, onFailure, std::move(failureText), std::move(read)), parent))
    {
    }

    PolledLoad &load() const { return *m_load; }
    const std::optional<T> &value() const { return *m_value; }
    QString errorText() const { return m_load->errorText(); }

private:
    PolledLoad::Rules rulesFor(PolledLoad::Loop loop, PolledLoad::OnFailure onFailure,
                               PolledLoad::FailureText failureText, Read read)
    {
        PolledLoad::Rules rules;
        rules.loop = loop;
        rules.onFailure = onFailure;
        rules.failureText = std::move(failureText);
        rules.apply = [value = m_value, read = std::move(read)](const QJsonValue &body) {
            auto record = read(body);
            if (!record)
                return false;
            *value = std::move(record);
            return true;
        };
        rules.drop = [value = m_value] { value->reset(); };
        return rules;
    }

    // Shared with the load's rules, which may outlive this wrapper by a moment on destruction.
    std::shared_ptr<std::optional<T>> m_value = std::make_shared<std::optional<T>>();
    PolledLoad *m_load;
};
