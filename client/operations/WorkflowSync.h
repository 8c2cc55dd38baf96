#pragma once

#include "ApiClient.h"
#include "ViewContext.h"

#include <QObject>

#include <functional>
#include <optional>

class PeriodicRefresh;

// The load-and-act loop of the shared workflow collections (the board, recruitment): a load
// at once and every 5 s without waiting for the previous one; a failed load sets the error and
// keeps the data, a good one replaces it and leaves the error alone. An action POSTs its body,
// then runs a load and waits for it, and only then clears the error.
class WorkflowSync : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;

    // Replaces the data from a load's body; false when the body is not what is expected.
    using Apply = std::function<bool(const QJsonValue &body)>;
    // The action's answer (undefined for 204), or nothing when the action failed.
    using Done = std::function<void(std::optional<QJsonValue> answer)>;

    WorkflowSync(const ViewContext &context, QString path, Apply apply, QObject *parent);

    QString errorText() const { return m_errorText; }
    void act(const QJsonObject &body, Done done = {});

Q_SIGNALS:
    void changed();

private:
    ApiRequest request(std::optional<QJsonValue> body = std::nullopt) const;
    void loaded(const ApiResult &result);
    void fail(const Failure &failure);

    ViewContext m_context;
    QString m_path;
    Apply m_apply;
    QString m_errorText;
    PeriodicRefresh *m_refresh;
};
