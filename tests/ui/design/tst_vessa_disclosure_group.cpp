/*
 * Checks two widgets: a disclosure group whose header button shows or hides its content and
 * signals only on a real change of state, and a day picker that reads and reports days on the
 * Prague calendar.
 */
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_disclosure_group.h"
#include "foundation/prague_calendar.h"
#include "support/prague_times.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace zorvik;

class TestVessaDisclosureGroup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensAndClosesFromItsHeader()
    {
        VessaDisclosureGroup group(QStringLiteral("Další údaje"));
        auto *content = new QLabel(QStringLiteral("obsah"));
        group.setContent(content);
        group.show();
        QSignalSpy changes(&group, &VessaDisclosureGroup::expandedChanged);
        QVERIFY(!group.isExpanded());
        QVERIFY(!content->isVisible());
        QCOMPARE(group.headerButton()->text(), QStringLiteral("Další údaje"));

        QTest::mouseClick(group.headerButton(), Qt::LeftButton);
        QVERIFY(group.isExpanded());
        QVERIFY(content->isVisible());
        // The spy is made after show(), so this single emission comes from the click alone.
        QCOMPARE(changes.size(), 1);
        // Setting the state it has is no change.
        group.setExpanded(true);
        QCOMPARE(changes.size(), 1);
        QTest::mouseClick(group.headerButton(), Qt::LeftButton);
        QVERIFY(!content->isVisible());
        QCOMPARE(changes.size(), 2);
    }

    // The machine runs far from Prague: the picker still speaks in Prague days.
    void dayPickerUsesPragueDays()
    {
        VessaDayPicker picker;
        QCOMPARE(picker.calendarWidget()->firstDayOfWeek(), Qt::Monday);
        QSignalSpy picks(&picker, &VessaDayPicker::dayPicked);
        // An instant at 23:30 Prague time still reads back as 2 April, and showing a day emits no
        // dayPicked, unlike setDate below.
        picker.showDay(pragueAt(QStringLiteral("2026-04-02 23:30")));
        QCOMPARE(picker.date(), QDate(2026, 4, 2));
        QCOMPARE(picks.size(), 0);
        picker.setDate(QDate(2026, 10, 25));
        QCOMPARE(picks.size(), 1);
        // The reported value is an Instant equal to the start of 25 October on the Prague
        // calendar, not a bare date.
        QCOMPARE(picks.first().first().value<Instant>(), *PragueCalendar::dayStart(2026, 10, 25));
    }
};

QTEST_MAIN(TestVessaDisclosureGroup)
#include "tst_vessa_disclosure_group.moc"
