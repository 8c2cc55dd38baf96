/*
 * Checks that turning the wheel over an unfocused form field scrolls the form and leaves the value
 * alone, and that the same turn changes the value once the field has focus. Each data row supplies
 * a factory for one kind of field, and the test builds a tall form around it. Both halves send the
 * same wheel event, so focus is what differs between them.
 */
#include "FormFields.h"
#include "PlannedTimeEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <functional>

namespace {

QWidget *selector()
{
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Starts in the middle because a downward turn must have somewhere to go: it moves "b" to "c",
    // while starting at "c" would leave the value unchanged.
    combo->setCurrentIndex(1);
    return combo;
}

QWidget *plannedTime()
{
    auto *edit = new PlannedTimeEdit(QTimeZone::utc());
    edit->setFieldText(QStringLiteral("2025-06-01T22:30"));
    return edit;
}

QString valueOf(QWidget *field)
{
    // Anything that is not a combo box is cast unchecked to PlannedTimeEdit, so a third kind of
    // field needs its own branch here.
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    return static_cast<PlannedTimeEdit *>(field)->fieldText();
}

void turnWheel(QWidget *field)
{
    const QPointF inside(field->width() / 2.0, field->height() / 2.0);
    // A vertical angle delta of -120 is one notch downwards. Going through sendEvent() matters,
    // because QApplication passes a wheel event the field ignores on to its parents, which is how
    // the form gets to scroll.
    QWheelEvent wheel(inside, field->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &wheel);
}

} // namespace

class FormFieldsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wheelScrollsTheFormUntilTheFieldHasFocus_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::newRow("selector") << std::function<QWidget *()>(selector);
        QTest::newRow("planned time") << std::function<QWidget *()>(plannedTime);
    }

    void wheelScrollsTheFormUntilTheFieldHasFocus()
    {
        QFETCH(std::function<QWidget *()>, make);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *elsewhere = new QLineEdit;
        layout->addWidget(elsewhere);
        QWidget *field = make();
        FormFields::prepare(field, QStringLiteral("Field"));
        layout->addWidget(field);
        // Makes the content far taller than the 300 pixel view set below, so the scroll bar has a
        // range to move in.
        layout->addSpacing(2000);
        QScrollArea *scroll = FormFields::plainScroll(content);
        scroll->resize(400, 300);
        scroll->show();
        scroll->activateWindow();
        // Widgets gain keyboard focus only in an active window, so the focus checks below depend
        // on this wait.
        QVERIFY(QTest::qWaitForWindowActive(scroll));
        // Parks the focus on another widget, so the field is certainly unfocused for the first
        // turn.
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
        const QString before = valueOf(field);

        turnWheel(field);
        QCOMPARE(valueOf(field), before);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        // Brings the form back to the top, so the second turn starts from the same position as the
        // first.
        scroll->verticalScrollBar()->setValue(0);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        turnWheel(field);
        QVERIFY(valueOf(field) != before);
        delete scroll;
    }
};

QTEST_MAIN(FormFieldsTest)
#include "tst_FormFields.moc"
