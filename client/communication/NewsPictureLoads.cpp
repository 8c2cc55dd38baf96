/*
 * Keeps one picture per wanted article and requests those whose key is new. Each call of show
 * builds the next set from the entries that still match plus new loading ones, then replaces the
 * old set. Answers are matched by id and key, so late ones change nothing.
 */
#include "NewsPictureLoads.h"

#include "JsonRead.h"
#include "NewsRequests.h"
#include "StaffSession.h"

NewsPictureLoads::NewsPictureLoads(const ViewContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
}

void NewsPictureLoads::show(const QList<Wanted> &wanted)
{
    QHash<QString, Picture> kept;
    const QString token = m_context.session.token();
    for (const Wanted &item : wanted) {
        // A new change time or token gives a new key and so a fresh load.
        const QString key = item.id + QLatin1Char('\n') + item.updatedAt + QLatin1Char('\n') + token;
        const auto known = m_pictures.constFind(item.id);
        if (known != m_pictures.constEnd() && known->key == key) {
            kept.insert(item.id, *known);
            continue;
        }
        kept.insert(item.id, {Picture::State::Loading, QString(), key});
        const QString id = item.id;
        m_context.api.send(NewsRequests::request(NewsRequests::articlePath(id, QStringLiteral("/image")), token), this,
                           [this, id, key](const ApiResult &result) {
            const auto it = m_pictures.find(id);
            if (it == m_pictures.end() || it->key != key)
                return;
            const QString image = JsonRead::Fields(result.body).text(QLatin1String("image"));
            // A successful answer without a data URL also counts as failed.
            if (result.ok() && image.startsWith(QLatin1String("data:")))
                *it = {Picture::State::Ready, image, key};
            else
                *it = {Picture::State::Failed, QString(), key};
            Q_EMIT changed();
        });
    }
    m_pictures = std::move(kept);
}

std::optional<NewsPictureLoads::Picture> NewsPictureLoads::picture(const QString &id) const
{
    const auto it = m_pictures.constFind(id);
    return it == m_pictures.constEnd() ? std::nullopt : std::optional<Picture>(*it);
}
