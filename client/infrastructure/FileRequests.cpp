/*
 * Builds the request of a file call, with the target path as a query value and the failure rule
 * attached.
 */
#include "FileRequests.h"

#include "GameServerRequests.h"

ApiRequest FileRequests::request(const QString &basePath, const QString &path, const QString &token, int timeoutMs,
                                 bool download)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("path"), path}};
    if (download)
        query.append({QStringLiteral("download"), QStringLiteral("1")});
    ApiRequest result;
    // formQuery encodes the slashes of the target too: "a/b" becomes "path=a%2Fb", followed by
    // "&download=1" for a download.
    result.path = basePath + QLatin1Char('?') + GameServerRequests::formQuery(query);
    result.token = token;
    result.timeoutMs = timeoutMs;
    result.rule = rule();
    return result;
}

FailureRule FileRequests::rule()
{
    FailureRule rule = FailureRule::prefixed(tr("File request failed ("), FailureRule::Body::ErrorLenient);
    rule.statusSuffix = QStringLiteral(")");
    // 128 MiB is 134217728 bytes, the value of MaxFileBytes, so the text and the constant must
    // change together.
    rule.byStatus.insert(413, tr("Upload limit is 128 MiB"));
    return rule;
}
