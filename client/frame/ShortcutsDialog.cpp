/*
 * Lays the given shortcut entries out as a grid, keys on the left and descriptions on the right,
 * in the order received. The entries are read only in the constructor, so a changed table needs a
 * new dialog. The close button merely emits closeRequested(); taking the panel away is up to the
 * receiver.
 */
#include "ShortcutsDialog.h"

#include "StyledButton.h"
#include "TextLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShortcutsDialog::ShortcutsDialog(const QList<ShortcutMap::Entry> &entries, QWidget *parent)
    : OverlayPanel(parent, 480), m_close(styledButton(tr("Close"), QStringLiteral("SecondaryButton")))
{
    setAccessibleName(tr("Keyboard shortcuts"));
    body()->addWidget(textLabel(tr("Keyboard shortcuts"), QStringLiteral("CardHeading")));
    auto *table = new QGridLayout;
    table->setHorizontalSpacing(18);
    table->setVerticalSpacing(6);
    for (int row = 0; row < entries.size(); ++row) {
        const ShortcutMap::Entry &entry = entries.at(row);
        QLabel *keys = textLabel(ShortcutMap::keysText(entry.keys), QStringLiteral("StrongText"));
        QLabel *what = textLabel(entry.description, QStringLiteral("MutedText"));
        keys->setAccessibleName(keys->text());
        what->setAccessibleName(what->text());
        table->addWidget(keys, row, 0);
        table->addWidget(what, row, 1);
    }
    // Spare width goes to the descriptions, so the key column stays narrow.
    table->setColumnStretch(1, 1);
    body()->addLayout(table);
    body()->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &ShortcutsDialog::closeRequested);
}
