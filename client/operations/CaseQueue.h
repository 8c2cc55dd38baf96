#pragma once

#include "PolledValue.h"
#include "ViewContext.h"

#include <QJsonArray>
#include <QObject>

#include <functional>
#include <memory>

// The list-and-action mechanism of the staff queues (tickets, reports): one path, loaded
// every PeriodMs whatever the previous load is doing; changes are POSTed to the same path,
// one at a time. While a change is in flight, loads are dropped, so a list read before the
// change cannot overwrite its result. The answered record goes first in the list.
class CaseQueueCore : public QObject
{
    Q_OBJECT
public:
    static constexpr int PeriodMs = 5000;
    static constexpr int TimeoutMs = 10000;

    // Replace the list with a load's items, or put an answered record first; false when
    // the answer is not what the queue expects.
    using ReadItems = std::function<bool(const QJsonArray &items)>;
    using PutFirst = std::function<bool(const QJsonValue &record)>;

    CaseQueueCore(const ViewContext &context, const QString &path, ReadItems readItems, PutFirst putFirst,
                  QObject *parent);

    // Sends the change unless one is in flight: then it is dropped and false returned.
    // done(true) follows a successful change once the list shows it.
    bool act(const QJsonObject &body, std::function<void(bool ok)> done = {});
    bool isActing() const { return m_acting; }
    // A load has succeeded since the queue was made.
    bool hasLoaded() const { return m_load->hasLoaded(); }

    // Set by a failed load or change, or by the view's own check; only a successful change
    // clears it.
    QString errorText() const { return m_errorText; }
    void showError(const QString &text);

Q_SIGNALS:
    void changed();

private:
    ApiRequest request(std::optional<QJsonValue> body) const;
    void loaded();

    ViewContext m_context;
    QString m_path;
    PutFirst m_putFirst;
    PolledLoad *m_load;
    QString m_errorText;
    bool m_acting = false;
};

// The typed list of a queue. T has `QString id` and `static std::optional<T> read(const QJsonValue &)`.
template <typename T>
class CaseQueue
{
public:
    CaseQueue(const ViewContext &context, const QString &path, QObject *parent)
        : m_core(new CaseQueueCore(context, path, readItems(m_items), putFirst(m_items), parent))
    {
    }

    const QList<T> &items() const { return *m_items; }
    CaseQueueCore &core() const { return *m_core; }

    const T *find(const QString &id) const
    {
        for (const T &item : *m_items) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }

private:
    static CaseQueueCore::ReadItems readItems(std::shared_ptr<QList<T>> list)
    {
        return [list](const QJsonArray &items) {
            QList<T> read;
            read.reserve(items.size());
            for (const QJsonValue &value : items) {
                // A record without its key cannot be shown or chosen.
                std::optional<T> item = T::read(value);
                if (item && !item->id.isEmpty())
                    read.append(std::move(*item));
            }
            *list = std::move(read);
            return true;
        };
    }

    static CaseQueueCore::PutFirst putFirst(std::shared_ptr<QList<T>> list)
    {
        return [list](const QJsonValue &value) {
            std::optional<T> item = T::read(value);
            if (!item || item->id.isEmpty())
                return false;
            list->removeIf([&](const T &other) { return other.id == item->id; });
            list->prepend(std::move(*item));
            return true;
        };
    }

    // Shared with the core's functions, which live as long as the core object.
    std::shared_ptr<QList<T>> m_items = std::make_shared<QList<T>>();
    CaseQueueCore *m_core;
};
