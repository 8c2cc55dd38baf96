#pragma once

#include "ApiClient.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class QBuffer;
struct ViewContext;

// The pictures of a channel's authors, one per avatar id. A new set of ids (or a new
// token) drops every picture and loads the whole set again; the same set loads nothing.
class ChatAvatars : public QObject
{
    Q_OBJECT
public:
    static constexpr int Loaders = 4;
    static constexpr int TimeoutMs = 7000;
    static constexpr qint64 MaxPictureBytes = 4 * 1024 * 1024;

    ChatAvatars(const ViewContext &context, QObject *parent = nullptr);
    ~ChatAvatars() override;

    // The distinct non-empty ids of the channel's messages, in any order and with repeats.
    void setIds(const QStringList &ids);
    // JPEG bytes; empty while none is loaded.
    QByteArray picture(const QString &id) const { return m_pictures.value(id); }
    bool isEmpty() const { return m_pictures.isEmpty(); }

Q_SIGNALS:
    // A picture arrived, or the pictures were all dropped.
    void changed();

private:
    void cancel();
    void loadNext();

    const ViewContext &m_context;
    QStringList m_set;          // the sorted key of the current run
    QString m_token;
    qsizetype m_next = 0;       // the position the loaders share
    QList<RequestHandle> m_requests;
    QList<QBuffer *> m_buffers;   // where the pictures in flight are written
    QHash<QString, QByteArray> m_pictures;
};
