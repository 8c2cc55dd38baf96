#pragma once

#include <QHash>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// Keeps a short shown list (cards, rows, tiles) in line with the logic's items by key: a
// widget whose key stays is kept and updated, so focus and hover survive a poll; new keys get
// a widget, vanished keys lose theirs, and the layout follows the items' order.
// For long lists use KeyedListModel with a delegate instead.
template <typename Item, typename W>
class KeyedWidgetList
{
public:
    struct Hooks
    {
        std::function<QString(const Item &)> key;
        std::function<W *(const Item &)> create;
        std::function<void(W *, const Item &)> update;
    };

    KeyedWidgetList(QLayout *layout, Hooks hooks) : m_layout(layout), m_hooks(std::move(hooks)) {}

    void sync(const QList<Item> &items)
    {
        QHash<QString, W *> kept;
        QList<QWidget *> order;
        order.reserve(items.size());
        for (const Item &item : items) {
            const QString key = m_hooks.key(item);
            W *widget = m_shown.take(key);
            if (!widget || kept.contains(key)) {
                widget = m_hooks.create(item);
            } else {
                m_hooks.update(widget, item);
            }
            kept.insert(key, widget);
            order.append(widget);
        }
        for (W *gone : std::as_const(m_shown)) {
            m_layout->removeWidget(gone);
            gone->hide();
            gone->deleteLater(); // it may be the sender of the signal that led here
        }
        m_shown = std::move(kept);
        placeInOrder(order);
    }

    int count() const { return int(m_shown.size()); }
    W *widget(const QString &key) const { return m_shown.value(key); }

private:
    void placeInOrder(const QList<QWidget *> &order)
    {
        bool same = m_layout->count() == order.size();
        for (int i = 0; same && i < order.size(); ++i)
            same = m_layout->itemAt(i)->widget() == order[i];
        if (same)
            return;
        while (QLayoutItem *item = m_layout->takeAt(0))
            delete item; // the widgets stay
        for (QWidget *widget : order)
            m_layout->addWidget(widget);
    }

    QLayout *m_layout;
    Hooks m_hooks;
    QHash<QString, W *> m_shown;
};
