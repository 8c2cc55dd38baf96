/*
 * Declares a page that creates its own ReleaseDesk and shares it through desk(); the page owns the
 * desk, so the reference must not outlive it.
 */
#pragma once

#include "KeyedWidgetList.h"
#include "ReleaseDraft.h"

#include <QWidget>

class AlertLine;
class QBoxLayout;
class QLabel;
class QPushButton;
class ReleaseDesk;
// Defined in ReleasesView.cpp outside the anonymous namespace, so that it is the class declared
// here.
class ReleaseEntry;
struct ViewContext;

// The Releases page: draft list, editor, and the publication and test areas.
class ReleasesView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int NarrowWidthPx = 850;

    ReleasesView(const ViewContext &context, const QString &query, int refreshCounter, QWidget *parent = nullptr);

    ReleaseDesk &desk() const { return *m_desk; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void presentEntry(ReleaseEntry *entry, const ReleaseDraft &draft);

    ReleaseDesk *m_desk;
    QList<AlertLine *> m_errors;
    QList<AlertLine *> m_notices;
    QBoxLayout *m_columns;
    QPushButton *m_new;
    QLabel *m_listText;
    QWidget *m_entries;
    // Declared after m_entries because members are initialised in this order and the list's layout
    // is made on that widget.
    KeyedWidgetList<ReleaseDraft, ReleaseEntry> m_entryList;
};
