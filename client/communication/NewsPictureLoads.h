#pragma once

#include "ViewContext.h"

#include <QHash>
#include <QObject>

// The pictures of the articles on screen (the expanded card, the editor's preview), each
// loaded once per article id, picture flag, change time and token. An answer for an
// article that left the screen or changed meanwhile is dropped.
class NewsPictureLoads : public QObject
{
    Q_OBJECT
public:
    struct Wanted
    {
        QString id;
        QString updatedAt;
    };
    struct Picture
    {
        enum class State { Loading, Ready, Failed };
        State state = State::Loading;
        QString dataUrl;
        QString key;     // the article's id, change time and the token it was loaded with
    };

    NewsPictureLoads(const ViewContext &context, QObject *parent = nullptr);

    // Loads what is newly wanted and forgets what is no longer.
    void show(const QList<Wanted> &wanted);
    std::optional<Picture> picture(const QString &id) const;

Q_SIGNALS:
    void changed();

private:
    ViewContext m_context;
    QHash<QString, Picture> m_pictures;
};
