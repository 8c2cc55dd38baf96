#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <functional>

// The model of a long list (messages, players, tickets, audit lines) drawn virtually by a view
// and a delegate. setItems() turns a new load into row moves, inserts, removals and changes by
// key, so the selection and the scroll position survive every poll and nothing flickers.
// The delegate reads item(row); DisplayRole gives the row's text for assistive technology.
template <typename Item>
class KeyedListModel : public QAbstractListModel
{
public:
    struct Hooks
    {
        std::function<QString(const Item &)> key;
        std::function<QString(const Item &)> text; // what assistive technology reads for the row
    };

    explicit KeyedListModel(Hooks hooks, QObject *parent = nullptr)
        : QAbstractListModel(parent), m_hooks(std::move(hooks))
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_hooks.text(m_items[index.row()]);
        return {};
    }

    const Item &item(int row) const { return m_items[row]; }
    const QList<Item> &items() const { return m_items; }
    int rowOf(const QString &key) const { return rowOfFrom(key, 0); }

    // Linear when the keys keep their order (the usual poll); a moved row costs a scan.
    // A key given twice keeps its first item.
    void setItems(const QList<Item> &given)
    {
        QList<Item> items;
        items.reserve(given.size());
        QSet<QString> wanted;
        wanted.reserve(given.size());
        for (const Item &item : given) {
            const QString key = m_hooks.key(item);
            if (!wanted.contains(key)) {
                wanted.insert(key);
                items.append(item);
            }
        }

        // Rows whose key is gone leave first, from the end. The rows' keys are unique.
        for (int row = int(m_items.size()) - 1; row >= 0; --row) {
            if (!wanted.contains(m_hooks.key(m_items[row]))) {
                beginRemoveRows({}, row, row);
                m_items.removeAt(row);
                endRemoveRows();
            }
        }
        // Then each wanted place is filled: kept in place, moved up from below, or inserted.
        QSet<QString> present;
        present.reserve(m_items.size());
        for (const Item &item : std::as_const(m_items))
            present.insert(m_hooks.key(item));
        for (int i = 0; i < items.size(); ++i) {
            const QString key = m_hooks.key(items[i]);
            if (!present.contains(key)) {
                beginInsertRows({}, i, i);
                m_items.insert(i, items[i]);
                endInsertRows();
                present.insert(key);
                continue;
            }
            if (m_hooks.key(m_items[i]) != key) {
                const int at = rowOfFrom(key, i + 1);
                beginMoveRows({}, at, at, {}, i);
                m_items.move(at, i);
                endMoveRows();
            }
            if (!(m_items[i] == items[i])) {
                m_items[i] = items[i];
                Q_EMIT dataChanged(index(i), index(i));
            }
        }
    }

private:
    int rowOfFrom(const QString &key, int from) const
    {
        for (int row = from; row < m_items.size(); ++row) {
            if (m_hooks.key(m_items[row]) == key)
                return row;
        }
        return -1;
    }

    Hooks m_hooks;
    QList<Item> m_items;
};
