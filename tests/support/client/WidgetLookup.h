#pragma once

#include <QWidget>

// Finds a widget the way a user or assistive technology would: by its accessible name.
template <typename T = QWidget>
T *findByName(QWidget &root, const QString &accessibleName)
{
    for (T *widget : root.findChildren<T *>()) {
        if (widget->accessibleName() == accessibleName)
            return widget;
    }
    return nullptr;
}
