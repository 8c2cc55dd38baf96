/*
 * Turns the source of a picture into its bytes and tells listeners through changed(). show() is
 * the way in: it tries the source as a data URL first, then asks apiPath() whether it lies under
 * the API base, and sends a request if so. The answer streams into m_download and is copied to
 * m_bytes when the request succeeds.
 */
#include "EvidencePicture.h"

#include "DataUrl.h"
#include "StaffSession.h"

#include <QUrl>

namespace {

int portOf(const QUrl &url)
{
    // An address with its default port written out then equals one without: https on 443 matches
    // https with no port.
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

EvidencePicture::EvidencePicture(const ViewContext &context, QObject *parent) : QObject(parent), m_context(context) {}

std::optional<QString> EvidencePicture::apiPath(const QString &apiBase, const QString &source)
{
    // The closing slash makes the base's last segment a directory. Without it, resolving "a.png"
    // against ".../api" would replace "api", and "/apix" would pass the prefix test below.
    const QUrl base(apiBase + QLatin1Char('/'));
    const QUrl given(source, QUrl::StrictMode);
    if (!given.isValid() || source.trimmed() != source)
        return std::nullopt;
    // Resolving drops "." and ".." segments, so what is left is compared as it stands.
    const QUrl url = base.resolved(given);
    if (url.scheme() != base.scheme() || url.host() != base.host() || portOf(url) != portOf(base)
        || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    const QString basePath = base.path(QUrl::FullyEncoded);
    // An encoded dot or slash could climb out of the base once the server decodes it.
    if (!path.startsWith(basePath) || path.size() == basePath.size())
        return std::nullopt;
    for (const char *encoded : {"%2e", "%2f", "%5c"}) {
        if (path.contains(QLatin1String(encoded), Qt::CaseInsensitive))
            return std::nullopt;
    }
    // Starts at the base's closing slash, so the result keeps a leading one: base "/api/" and path
    // "/api/files/a.png" give "/files/a.png".
    QString relative = path.mid(basePath.size() - 1);
    if (url.hasQuery())
        relative += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return relative;
}

void EvidencePicture::show(const QString &source)
{
    if (source == m_source)
        return;
    // The running fetch is dropped before m_source and m_download are taken over for the new
    // source.
    m_fetch.cancel();
    m_source = source;
    m_bytes.clear();
    if (const std::optional<QByteArray> inline_ = DataUrl::decode(source)) {
        m_bytes = *inline_;
    } else if (const std::optional<QString> path = apiPath(m_context.api.apiBase(), source)) {
        ApiRequest request;
        request.path = *path;
        request.token = m_context.session.token();
        request.timeoutMs = TimeoutMs;
        request.rule = FailureRule::prefixed(tr("API HTTP "));
        // QBuffer accepts setData() only while closed, so the buffer is closed, emptied and opened
        // again for each fetch.
        m_download.close();
        m_download.setData(QByteArray());
        m_download.open(QIODevice::WriteOnly);
        request.download = &m_download;
        m_fetch = m_context.api.send(request, this, [this](const ApiResult &result) {
            m_download.close();
            if (result.ok())
                m_bytes = m_download.data();
            Q_EMIT changed();
        });
    }
    // Announces inline bytes at once. For a fetch or a refused source it announces the emptied
    // picture, and a fetch signals again from its handler.
    Q_EMIT changed();
}
