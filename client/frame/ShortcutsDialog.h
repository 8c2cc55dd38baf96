#pragma once

#include "OverlayPanel.h"
#include "ShortcutMap.h"

class QPushButton;

// "Keyboard shortcuts": the shortcut table as it stands, over the window.
class ShortcutsDialog : public OverlayPanel
{
    Q_OBJECT
public:
    ShortcutsDialog(const QList<ShortcutMap::Entry> &entries, QWidget *parent);

    QPushButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

private:
    QPushButton *m_close;
};
