#pragma once

#include "KeyedWidgetList.h"
#include "Recruitment.h"

#include <QWidget>

class AlertLine;
class ApplicationDetail;
class EntryButton;
class FormBuilder;
class PositionDetail;
class QLabel;
class QPushButton;
class QStackedWidget;

// The Recruitments page: positions and applications side by side with their detail, and the
// form builder for a position's application form.
class RecruitmentView : public QWidget
{
    Q_OBJECT
public:
    explicit RecruitmentView(const ViewContext &context, QWidget *parent = nullptr);

    Recruitment &logic() const { return *m_logic; }

private:
    void render();

    Recruitment *m_logic;
    QPushButton *m_applicationsTab;
    AlertLine *m_alert;
    std::unique_ptr<KeyedWidgetList<Recruitment::Entry, EntryButton>> m_entries;
    QStackedWidget *m_detail;
    QLabel *m_placeholder;
    FormBuilder *m_builder;
    PositionDetail *m_position;
    ApplicationDetail *m_application;
};
