#include "DelegateListView.h"

#include <QAbstractItemDelegate>
#include <QListView>

QListView *delegateListView(const QString &objectName, const QString &accessibleName, QAbstractItemModel *model,
                            QAbstractItemDelegate *delegate)
{
    auto *view = new QListView;
    view->setObjectName(objectName);
    view->setAccessibleName(accessibleName);
    view->setModel(model);
    delegate->setParent(view);
    view->setItemDelegate(delegate);
    view->setUniformItemSizes(true);
    // The viewport gets hover events only when asked, and the delegate paints the row under the mouse.
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    return view;
}
