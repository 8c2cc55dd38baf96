#pragma once

#include "CaseFilter.h"
#include "KeyedListModel.h"

#include <QStyledItemDelegate>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;
class QVBoxLayout;

// Pieces the Ticket and Reports pages share.
namespace CaseWidgets {

// The pages' own look for the inputs they use, on top of the theme.
QString styleSheet();
// A plain-text label kept on one line.
QLabel *unwrappedLabel(const QString &style = QString());
// Shows the value without reporting it as the user's choice.
void showValue(QComboBox *box, const QString &value);

// The places of a queue page that the page fills.
struct PageParts
{
    QVBoxLayout *above;   // between the heading and the columns
    QVBoxLayout *foot;    // the detail column below its scrolled part
};
// Lays out a queue page: heading with its caption, then the list column and, wider, the
// detail column, which scrolls the placeholder and the detail.
PageParts layOutPage(QWidget *page, const QString &heading, QWidget *list, QWidget *placeholder, QWidget *detail);

} // namespace CaseWidgets

// Paints a queue entry in three lines, the second emphasised; rows are of one height so a
// list of thousands scrolls without measuring them.
class CaseEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Model = KeyedListModel<CaseEntry>;
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The list column: search field, status filter and the entries, with the text shown for an
// empty queue.
class CaseListColumn : public QWidget
{
    Q_OBJECT
public:
    // filterValues: the statuses, after "All statuses"; an empty emptyText shows nothing.
    CaseListColumn(const QString &listName, const QString &searchPlaceholder, const QStringList &filterValues,
                   const QString &emptyText, QWidget *parent = nullptr);

    // emptyQueue shows the empty text; entries hidden by the filters show nothing.
    void show(const QList<CaseEntry> &entries, const QString &selectedId, bool emptyQueue);
    QLineEdit *searchField() const { return m_search; }

    // Forwards the user's search, filter and choice to a queue's logic.
    template <typename Queue>
    void drive(Queue &queue)
    {
        connect(this, &CaseListColumn::searchChanged, &queue, &Queue::setSearch);
        connect(this, &CaseListColumn::statusChosen, &queue, &Queue::setStatusFilter);
        // A choice the logic already has keeps its note, outcome or composer.
        connect(this, &CaseListColumn::chosen, &queue, [&queue](const QString &id) {
            if (id != queue.selectedId())
                queue.select(id);
        });
    }

Q_SIGNALS:
    void searchChanged(const QString &text);
    void statusChosen(const QString &status);
    void chosen(const QString &id);

private:
    QLineEdit *m_search;
    QComboBox *m_filter;
    QListView *m_list;
    CaseEntryDelegate::Model *m_model;
    QLabel *m_empty;
};

// "Audit history", closed at first, one paragraph per line.
class AuditSection : public QWidget
{
    Q_OBJECT
public:
    explicit AuditSection(QWidget *parent = nullptr);
    void setLines(const QStringList &lines);

private:
    QToolButton *m_toggle;
    QWidget *m_body;
    QVBoxLayout *m_lines;
    QStringList m_shown;
};
