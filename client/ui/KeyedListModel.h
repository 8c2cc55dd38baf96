#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <functional>

// The model of a long list (messages, players, tickets, audit lines) drawn virtually by a view
// and a delegate. setItems() turns a new load into row moves, inserts, removals and changes by
// key, so the selection and the scroll position survive every poll and nothing flickers.
// The delegate reads item(row); DisplayRole gives the row's text for assistive technology.
// A subclass that gives columnCount() and data() per column serves a table the same way.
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
    int rowOf(const QString &key) const { return int(m_keys.indexOf(key)); }

    // Linear when the keys keep their order (the usual poll); a moved row costs a scan.
    // A key given twice keeps its first item. Each run of removed, inserted or changed rows
    // is one signal, so a poll of thousands of rows costs a handful.
    void setItems(const QList<Item> &given)
    {
        QList<QString> keys;
        keys.reserve(given.size());
        for (const Item &item : given)
            keys.append(m_hooks.key(item));
        if (keys == m_keys) {
            // The usual poll: the same rows in the same order, some of them changed.
            ChangedRuns changed{this};
            for (int i = 0; i < given.size(); ++i)
                changed.update(i, given[i]);
            changed.end(int(given.size()));
            return;
        }

        QList<Item> items;
        items.reserve(given.size());
        QSet<QString> wanted;
        wanted.reserve(given.size());
        for (int i = 0; i < given.size(); ++i) {
            if (!wanted.contains(keys[i])) {
                wanted.insert(keys[i]);
                items.append(given[i]);
            }
        }
        if (items.size() < keys.size()) {
            keys.clear();
            for (const Item &item : std::as_const(items))
                keys.append(m_hooks.key(item));
        }
        if (m_items.isEmpty()) {
            if (items.isEmpty())
                return;
            beginInsertRows({}, 0, int(items.size()) - 1);
            m_items = std::move(items);
            m_keys = std::move(keys);
            endInsertRows();
            return;
        }

        // Rows whose key is gone leave first, from the end. The rows' keys are unique.
        for (int last = int(m_keys.size()) - 1; last >= 0; --last) {
            if (wanted.contains(m_keys[last]))
                continue;
            int first = last;
            while (first > 0 && !wanted.contains(m_keys[first - 1]))
                --first;
            beginRemoveRows({}, first, last);
            m_items.remove(first, last - first + 1);
            m_keys.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
        // Then each wanted place is filled: kept in place, moved up from below, or inserted.
        QSet<QString> present(m_keys.cbegin(), m_keys.cend());
        ChangedRuns changed{this};
        for (int i = 0; i < items.size(); ++i) {
            if (!present.contains(keys[i])) {
                changed.end(i);
                int last = i;
                while (last + 1 < items.size() && !present.contains(keys[last + 1]))
                    ++last;
                const qsizetype count = last - i + 1;
                beginInsertRows({}, i, last);
                m_items = m_items.first(i) + items.mid(i, count) + m_items.sliced(i);
                m_keys = m_keys.first(i) + keys.mid(i, count) + m_keys.sliced(i);
                endInsertRows();
                for (int k = i; k <= last; ++k)
                    present.insert(keys[k]);
                i = last;
                continue;
            }
            if (m_keys[i] != keys[i]) {
                changed.end(i);
                const int at = int(m_keys.indexOf(keys[i], i + 1));
                beginMoveRows({}, at, at, {}, i);
                m_items.move(at, i);
                m_keys.move(at, i);
                endMoveRows();
            }
            changed.update(i, items[i]);
        }
        changed.end(int(items.size()));
    }

private:
    // Updates rows in place and reports consecutive changed rows as one dataChanged().
    struct ChangedRuns
    {
        KeyedListModel *model;
        int from = -1;

        void update(int row, const Item &item)
        {
            if (model->m_items[row] == item) {
                end(row);
                return;
            }
            model->m_items[row] = item;
            if (from < 0)
                from = row;
        }
        // The run, if any, ends before this row.
        void end(int row)
        {
            if (from >= 0)
                Q_EMIT model->dataChanged(model->index(from), model->index(row - 1, model->lastColumn()));
            from = -1;
        }
    };

    // A subclass may show the rows as a table; a changed row then repaints all its cells.
    int lastColumn() const { return static_cast<const QAbstractItemModel *>(this)->columnCount() - 1; }

    Hooks m_hooks;
    QList<Item> m_items;
    QList<QString> m_keys; // m_items' keys, so comparing keys calls no hook
};
