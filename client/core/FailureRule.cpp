#include "FailureRule.h"

QString FailureRule::messageFor(int status, const QString &errorText) const
{
    if (body != Body::StatusFirst && !errorText.isEmpty())
        return errorText;
    const auto exact = byStatus.constFind(status);
    if (exact != byStatus.constEnd())
        return exact.value();
    return appendStatus ? statusText + QString::number(status) : statusText;
}

FailureRule FailureRule::prefixed(const QString &prefix, Body body)
{
    FailureRule rule;
    rule.statusText = prefix;
    rule.body = body;
    return rule;
}

FailureRule FailureRule::fixed(const QString &text, Body body)
{
    FailureRule rule;
    rule.statusText = text;
    rule.appendStatus = false;
    rule.body = body;
    return rule;
}

FailureRule FailureRule::session()
{
    FailureRule rule = prefixed(tr("API error "));
    rule.byStatus.insert(403, tr("Access denied: staff only."));
    rule.byStatus.insert(401, tr("Invalid credentials or expired session."));
    return rule;
}
