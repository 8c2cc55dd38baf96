/*
 * Chooses the message for a failed answer and builds the common rules. The server's own text comes
 * first if the rule reads it, then an exact text for the status, then the general text.
 */
#include "FailureRule.h"

QString FailureRule::messageFor(int status, const QString &errorText) const
{
    if (body != Body::StatusFirst && !errorText.isEmpty())
        return shownServerText(errorText);
    const auto exact = byStatus.constFind(status);
    if (exact != byStatus.constEnd())
        return exact.value();
    return appendStatus ? statusText + QString::number(status) + statusSuffix : statusText;
}

QString FailureRule::shownServerText(const QString &text)
{
    if (text.size() <= MaxServerTextLength)
        return text;
    // One unit is reserved for the ellipsis: 501 units become 499 plus the ellipsis, or 498 plus
    // it when the cut would split a surrogate pair.
    qsizetype keep = MaxServerTextLength - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    return text.left(keep) + QChar(0x2026);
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

// With this rule 401 gives its own text, while 500 gives "API error 500".
FailureRule FailureRule::session()
{
    FailureRule rule = prefixed(tr("API error "));
    rule.byStatus.insert(403, tr("Access denied: staff only."));
    rule.byStatus.insert(401, tr("Invalid credentials or expired session."));
    return rule;
}
