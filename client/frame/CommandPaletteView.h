#pragma once

#include "CommandPalette.h"
#include "KeyedListModel.h"
#include "OverlayPanel.h"

class QLabel;
class QLineEdit;
class QListView;

// The command palette over the window: a field, and the matching choices under it. The
// keys stay in the field; Up and Down move through the choices, Enter opens one.
class CommandPaletteView : public OverlayPanel
{
    Q_OBJECT
public:
    CommandPaletteView(const ViewContext &context, CommandPalette::Sources sources, QWidget *parent);

    CommandPalette &palette() const { return *m_palette; }
    QLineEdit *field() const { return m_field; }

Q_SIGNALS:
    void chosen(const CommandPalette::Choice &choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void choose();

    CommandPalette *m_palette;
    QLineEdit *m_field;
    KeyedListModel<CommandPalette::Choice> *m_model;
    QListView *m_list;
    QLabel *m_status;
};
