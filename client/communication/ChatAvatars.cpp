/*
 * Loads the pictures of a channel's authors over a few requests at a time. setIds() turns the ids
 * into a sorted key and starts the loaders, and each answer calls loadNext(), which takes the next
 * id from the shared position until the set is used up. A changed key or session token cancels the
 * run and drops its pictures before loading again.
 */
#include "ChatAvatars.h"

#include "StaffSession.h"
#include "ViewContext.h"

#include <QBuffer>
#include <QUrl>

#include <algorithm>

ChatAvatars::ChatAvatars(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

ChatAvatars::~ChatAvatars()
{
    cancel();
}

void ChatAvatars::setIds(const QStringList &ids)
{
    QStringList set = ids;
    set.removeAll(QString());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    const QString token = m_context.session.token();
    if (set == m_set && token == m_token)
        return;
    cancel();
    m_set = set;
    m_token = token;
    m_next = 0;
    const bool dropped = !m_pictures.isEmpty();
    m_pictures.clear();
    if (dropped)
        Q_EMIT changed();
    // With ten ids four requests start here and the rest follow as answers come; with two ids just
    // two start.
    for (int loader = 0; loader < Loaders && m_next < m_set.size(); ++loader)
        loadNext();
}

void ChatAvatars::cancel()
{
    for (RequestHandle &request : m_requests)
        request.cancel();
    m_requests.clear();
    for (QBuffer *picture : std::exchange(m_buffers, {}))
        picture->deleteLater();
}

void ChatAvatars::loadNext()
{
    m_requests.removeIf([](const RequestHandle &request) { return !request.isRunning(); });
    if (m_next >= m_set.size())
        return;
    // The position moves on before the request is sent, so no two loaders take the same id.
    const QString id = m_set.at(m_next++);
    ApiRequest request;
    request.path = QStringLiteral("/communication/avatar/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    request.token = m_token;
    request.timeoutMs = TimeoutMs;
    request.maxAnswerBytes = MaxPictureBytes;
    // Lives as long as this loader's run: a cancelled request leaves it to cancel().
    auto *picture = new QBuffer(this);
    picture->open(QIODevice::WriteOnly);
    request.download = picture;
    m_buffers.append(picture);
    m_requests.append(m_context.api.send(request, this, [this, id, picture](const ApiResult &result) {
        // Any other answer leaves the initial: a picture must be what it says it is.
        if (result.ok() && result.contentType == "image/jpeg") {
            m_pictures.insert(id, picture->data());
            Q_EMIT changed();
        }
        m_buffers.removeOne(picture);
        picture->deleteLater();
        // Called whatever the answer was, so a failed picture does not cost the run one of its
        // loaders.
        loadNext();
    }));
}
