#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

// How one kind of call turns a failed answer into a message. Each view names its rule;
// the request code is shared.
struct FailureRule
{
    Q_DECLARE_TR_FUNCTIONS(FailureRule)
public:
    // How the body of an answer is treated with respect to its status.
    enum class Body {
        StatusFirst,      // a failed status is reported without reading the body
        ErrorLenient,     // a failed answer's `error` text is used when the body is JSON
        ErrorParsedFirst, // the body is parsed before the status: non-JSON fails as malformed
    };

    QString statusText;             // prefix, or the whole message when !appendStatus
    bool appendStatus = true;       // append the status code to statusText
    QString statusSuffix;           // after the appended status code
    QHash<int, QString> byStatus;   // exact messages for particular statuses
    Body body = Body::StatusFirst;

    // A server's own text longer than this is cut, so that a huge one cannot stall the label showing it.
    static constexpr int MaxServerTextLength = 500;

    QString messageFor(int status, const QString &errorText) const;
    // The text as shown: at most MaxServerTextLength UTF-16 units, ending in "…" when cut.
    static QString shownServerText(const QString &text);

    static FailureRule prefixed(const QString &prefix, Body body = Body::StatusFirst);
    static FailureRule fixed(const QString &text, Body body = Body::StatusFirst);

    // The rule of the session's calls: sign-in steps and keep-alive.
    static FailureRule session();
};
