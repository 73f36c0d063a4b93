/*
 * Tests the dashboard period picker: a fixed width at every text size, segment labels and
 * periodChanged signals, the fill of the chosen segment, and screenshots. init resets the shared
 * theme and text size before each test, because several tests change them for the whole
 * application.
 */
#include "support/ui/screenshot.h"
#include "ui/design/vessa_period_picker.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using P = DashboardPeriod;


class VessaPeriodPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    void keepsItsWidthAtEveryTextSize_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::newRow("standard") << VessaTextSize::Standard;
        QTest::newRow("larger") << VessaTextSize::Larger;
        QTest::newRow("largest") << VessaTextSize::Largest;
    }
    void keepsItsWidthAtEveryTextSize()
    {
        QFETCH(VessaTextSize, size);
        VessaTextPreferences::shared().setSize(size);
        QWidget window;
        // The 800-wide window leaves the picker room to grow; width() and sizeHint both staying
        // 320 show it keeps that width at every text size.
        auto *picker = new VessaPeriodPicker(P::Month, &window);
        window.resize(800, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(picker->width(), 320);
        QCOMPARE(picker->sizeHint().width(), 320);
        // Every label still fits its segment.
        for (P period : allDashboardPeriods()) {
            QAbstractButton *segment = picker->segment(period);
            // Each label's advance in its own font must not exceed its segment width, so no text
            // is clipped even at Largest.
            QVERIFY(QFontMetrics(segment->font()).horizontalAdvance(segment->text()) <= segment->width());
        }
        test::saveScreenshot(&window, QStringLiteral("period-picker-%1").arg(vessaTextSizeRawValue(size)));
    }

    void segmentsWriteThePeriod()
    {
        VessaPeriodPicker picker(P::Month);
        QCOMPARE(picker.objectName(), QStringLiteral("dashboard-period"));
        QCOMPARE(picker.accessibleName(), QStringLiteral("Období přehledu"));
        QStringList labels;
        for (P period : allDashboardPeriods())
            labels << picker.segment(period)->text();
        // Segments follow the order of allDashboardPeriods: week, month, quarter, year.
        QCOMPARE(labels, (QStringList{QStringLiteral("Týden"), QStringLiteral("Měsíc"), QStringLiteral("Čtvrtletí"),
                                      QStringLiteral("Rok")}));
        QVERIFY(picker.segment(P::Month)->isChecked());

        QSignalSpy changed(&picker, &VessaPeriodPicker::periodChanged);
        picker.show();
        QTest::mouseClick(picker.segment(P::Quarter), Qt::LeftButton);
        QCOMPARE(picker.period(), P::Quarter);
        QCOMPARE(changed.count(), 1);
        QVERIFY(picker.segment(P::Quarter)->isChecked());
        QVERIFY(!picker.segment(P::Month)->isChecked());
        // Clicking the segment already chosen emits nothing, so the count stays at 1.
        QTest::mouseClick(picker.segment(P::Quarter), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);

        // setPeriod to a new period also emits periodChanged, bringing the count to 2.
        picker.setPeriod(P::Year);
        QVERIFY(picker.segment(P::Year)->isChecked());
        QCOMPARE(changed.count(), 2);
    }

    void chosenSegmentIsFilledWithPrimaryFill()
    {
        VessaPeriodPicker picker(P::Week);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QWidget *week = picker.segment(P::Week);
        // The pixel 3 in from the left at mid-height must equal primaryFill in RGB; alpha is not
        // compared.
        const QColor fill = week->grab().toImage().pixelColor(3, week->height() / 2);
        QCOMPARE(fill.rgb(), VessaTheme::primaryFill().rgb());
    }

    void screenshots()
    {
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            VessaPeriodPicker picker(P::Quarter);
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            // The file name carries the appearance name, so the light and dark shots are kept
            // apart.
            test::saveScreenshot(&picker, QStringLiteral("period-picker-%1").arg(vessaResolvedAppearanceName(appearance)));
        }
    }
};

QTEST_MAIN(VessaPeriodPickerTest)
#include "tst_vessa_period_picker.moc"
