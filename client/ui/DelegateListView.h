#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
class QListView;
class QString;

// The view of a long list (a KeyedListModel painted by its delegate): rows of one height, so
// scrolling through thousands measures none of them, and the hovered row known to the
// delegate. The view takes the delegate over; the name is for assistive technology.
QListView *delegateListView(const QString &objectName, const QString &accessibleName, QAbstractItemModel *model,
                            QAbstractItemDelegate *delegate);
