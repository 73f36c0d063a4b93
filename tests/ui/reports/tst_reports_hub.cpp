/*
 * Tests the finance reports hub, which shows either the monthly report or the annual overview
 * under a segmented period picker. It builds the chosen screen and drops the other one. The checks
 * cover figures that come from a worker and match the plain computation, and a year that survives
 * switches while a picked month does not. They also cover a month card that opens its month in a
 * fresh monthly screen, where the picker sits, and what privacy masks. Switching goes through the
 * segment helper, which flushes deferred deletes so the replaced screen is gone before any check
 * runs.
 */
#include "core/shell/dashboard_navigation.h"
#include "report_screen_fixture.h"
#include "support/prague_times.h"
#include "support/worker_hold.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/reports/annual_report_screen.h"
#include "ui/reports/finance_reports_screen.h"
#include "ui/reports/monthly_category_report.h"
#include "ui/reports/monthly_report_screen.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/screen_frame.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTableView>

using namespace zorvik;
using reportui::visible;

namespace {

// The month of now on the fixture's clock and a past month, as the hub checks expect them.
const ReserveMonth hubJune(pragueDay(QStringLiteral("2026-06-01")));
const ReserveMonth hubApril(pragueDay(QStringLiteral("2026-04-01")));

FinanceReportsScreen *hub(reportui::Fixture &f)
{
    return f.show(new FinanceReportsScreen(f.app.environment()));
}

// Clicks a segment and lets the screen it replaces go.
void segment(FinanceReportsScreen *hub, int index)
{
    // processEvents alone does not run deferred deletes, so they are sent here. A screen the hub
    // scheduled for deletion is then gone before the caller looks for children or checks
    // visibility.
    hub->periodPicker()->segment(index)->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class ReportsHubTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Synchronous derived values for every test, except where a test turns them off to exercise
    // the workers.
    void initTestCase() { DerivedValueSignals::setSynchronousEverywhere(true); }
    void cleanupTestCase() { DerivedValueSignals::setSynchronousEverywhere(false); }

    // Either report opens with its loading state while the worker makes the figures, then
    // shows the figures the plain function makes; one left before they land takes nothing
    // down with it.
    void figuresComeFromAWorker_data()
    {
        QTest::addColumn<bool>("annual");
        QTest::newRow("monthly") << false;
        QTest::newRow("annual") << true;
    }
    void figuresComeFromAWorker()
    {
        QFETCH(bool, annual);
        reportui::Fixture f;
        // This test needs real workers, so it turns synchronous values off; the scope guard turns
        // them back on even when a failed check returns early.
        DerivedValueSignals::setSynchronousEverywhere(false);
        const auto synchronousAgain = qScopeGuard([] { DerivedValueSignals::setSynchronousEverywhere(true); });
        // Not shown while the pool is held: painting a window waits for the pool too.
        auto hold = std::make_unique<PoolHold>();
        // The hub goes straight into the host's layout, and the year period is set before any
        // figures can land.
        auto *screen = new FinanceReportsScreen(f.app.environment());
        f.host.layout()->addWidget(screen);
        if (annual)
            screen->setPeriod(FinanceReportsScreen::Period::year);
        const auto loading = [&] {
            return annual ? screen->annualScreen()->loadingLabel() : screen->monthlyScreen()->loadingLabel();
        };
        const auto content = [&] {
            return annual ? screen->annualScreen()->reportContent() : screen->monthlyScreen()->reportContent();
        };
        // While the pool is held, the chosen screen shows only its loading label. After letGo,
        // QTRY_VERIFY runs the event loop until the worker's figures replace it.
        QVERIFY(visible(loading()));
        QVERIFY(!visible(content()));
        hold->letGo();
        QTRY_VERIFY(!visible(loading()));
        QVERIFY(visible(content()));
        const Instant now = f.app.clock.now();
        if (annual) {
            AnnualReportScreenModel &model = screen->annualScreen()->model();
            // The figures that arrived must equal what the static make builds from the same
            // inputs, period and now; the annual report must exist and the monthly one must hold
            // movements.
            QVERIFY(model.figures() == AnnualReportScreenModel::make(model.inputs(), model.year(), now));
            QVERIFY(model.figures().report);
        } else {
            MonthlyReportScreenModel &model = screen->monthlyScreen()->model();
            QVERIFY(model.figures() == MonthlyReportScreenModel::make(model.inputs(), model.month(), now));
            QVERIFY(!model.figures().report.transactions.isEmpty());
        }

        // Another screen, left while its worker is held.
        hold = std::make_unique<PoolHold>();
        screen->setPeriod(annual ? FinanceReportsScreen::Period::month : FinanceReportsScreen::Period::year);
        QVERIFY(visible(annual ? screen->monthlyScreen()->loadingLabel() : screen->annualScreen()->loadingLabel()));
        // The hub is deleted while that worker is held, and deferred deletes are flushed. Then the
        // pool is released, waitForWorkers lets the worker finish and processEvents delivers
        // whatever it posted, with the screens already gone.
        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        hold->letGo();
        waitForWorkers();
        QApplication::processEvents();
    }

    void aNewHubShowsThisMonth()
    {
        reportui::Fixture f;
        FinanceReportsScreen *screen = hub(f);
        QCOMPARE(screen->objectName(), QStringLiteral("screen-reports"));
        // A new hub starts on the first segment, the monthly report, and builds no annual screen
        // until that is chosen; its year follows the clock's 2026.
        QCOMPARE(screen->periodPicker()->currentIndex(), 0);
        QCOMPARE(screen->periodPicker()->segment(0)->text(), QStringLiteral("Měsíční report"));
        QCOMPARE(screen->periodPicker()->segment(1)->text(), QStringLiteral("Roční přehled"));
        QVERIFY(screen->monthlyScreen());
        QVERIFY(!screen->annualScreen());
        QCOMPARE(screen->monthlyScreen()->model().month(), hubJune);
        QCOMPARE(screen->year(), 2026);
    }

    void theYearStaysAcrossSwitches()
    {
        reportui::Fixture f;
        FinanceReportsScreen *screen = hub(f);
        segment(screen, 1);
        QVERIFY(screen->annualScreen());
        QVERIFY(!screen->monthlyScreen());
        // The year is picked in the annual screen but read back from the hub. After switching away
        // and back, the newly built annual screen takes that year both in its model and in its
        // picker.
        reportui::pick(screen->annualScreen()->yearPicker(), 2025);
        QCOMPARE(screen->year(), 2025);
        segment(screen, 0);
        segment(screen, 1);
        QCOMPARE(screen->annualScreen()->model().year(), 2025);
        QCOMPARE(screen->annualScreen()->yearPicker()->currentText(), QStringLiteral("2025"));
        // The annual screen's own choices start afresh.
        QCOMPARE(screen->annualScreen()->model().currency(), QStringLiteral("CZK"));
    }

    void aMonthPickedInTheMonthlyScreenIsGoneAfterASwitch()
    {
        reportui::Fixture f;
        FinanceReportsScreen *screen = hub(f);
        // A month picked in the monthly screen is not kept: after a round trip through the annual
        // screen, both the new monthly screen and the hub are back on June.
        reportui::pick(screen->monthlyScreen()->monthPicker(), hubApril.start().secondsSinceReference());
        QCOMPARE(screen->monthlyScreen()->model().month(), hubApril);
        segment(screen, 1);
        segment(screen, 0);
        QCOMPARE(screen->monthlyScreen()->model().month(), hubJune);
        QCOMPARE(screen->month(), hubJune);
    }

    void aMonthCardOpensItsMonthAfresh()
    {
        reportui::Fixture f;
        FinanceReportsScreen *screen = hub(f);
        // A notice and a selection in the monthly screen first.
        MonthlyReportScreen *before = screen->monthlyScreen();
        // The CSV export leaves a notice and the selected category row leaves a selected id, so
        // the checks below can show that the monthly screen built for April carries neither.
        reportui::answerWith(f.app.folder.at(QStringLiteral("r.csv")));
        before->csvButton()->click();
        QVERIFY(before->model().notice());
        before->categoryReport()->table()->selectRow(0);
        QVERIFY(before->categoryReport()->selectedID());

        segment(screen, 1);
        // Each month card of the annual screen has a button named by its year and month. Clicking
        // April's switches the hub to the monthly period on the first segment and drops the annual
        // screen.
        auto *open = screen->annualScreen()->findChild<VessaButton *>(QStringLiteral("annual-month-2026-04"));
        QVERIFY(open);
        open->click();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(screen->period(), FinanceReportsScreen::Period::month);
        QCOMPARE(screen->periodPicker()->currentIndex(), 0);
        QVERIFY(!screen->annualScreen());
        MonthlyReportScreen *monthly = screen->monthlyScreen();
        QVERIFY(monthly);
        QCOMPARE(monthly->model().month(), hubApril);
        QCOMPARE(monthly->model().notice(), std::nullopt);
        QCOMPARE(monthly->categoryReport()->selectedID(), std::nullopt);
        QVERIFY(visible(monthly));
    }

    // The period picker heads whichever screen is shown, centred above it and never part
    // of it; in a narrow window with the largest text it stays whole.
    void thePickerHeadsTheShownScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<VessaTextSize>("size");
        QTest::newRow("wide") << 1300 << VessaTextSize::Standard;
        QTest::newRow("narrow, largest text") << 640 << VessaTextSize::Largest;
    }
    void thePickerHeadsTheShownScreen()
    {
        QFETCH(int, width);
        QFETCH(VessaTextSize, size);
        reportui::Fixture f;
        VessaTextPreferences::shared().setSize(size);
        const auto restore = qScopeGuard([] { VessaTextPreferences::shared().setSize(VessaTextSize::Standard); });
        FinanceReportsScreen *screen = hub(f);
        f.host.resize(width, 800);
        // Annual, monthly, then annual again, so a rebuilt annual screen is checked as well.
        for (int index : {1, 0, 1}) {
            segment(screen, index);
            QApplication::processEvents();
            QWidget *shown = index == 1 ? static_cast<QWidget *>(screen->annualScreen())
                                        : static_cast<QWidget *>(screen->monthlyScreen());
            VessaSegmentedControl *picker = screen->periodPicker();
            // The picker belongs to the hub, never to the shown screen, and is not squeezed below
            // its minimum size hint.
            QVERIFY(!shown->isAncestorOf(picker));
            QVERIFY(picker->isVisible());
            QCOMPARE(picker->currentIndex(), index);
            QVERIFY(picker->width() >= picker->minimumSizeHint().width());
            // Both rectangles are mapped into hub coordinates. The picker must end above the shown
            // screen's top, stay inside the frame margin on both sides and sit on the hub's centre
            // line within one pixel.
            const QRect placed(picker->mapTo(screen, QPoint(0, 0)), picker->size());
            const QRect below(shown->mapTo(screen, QPoint(0, 0)), shown->size());
            QVERIFY(placed.bottom() < below.top());
            QVERIFY(placed.left() >= ScreenFrame::margin && placed.right() < screen->width() - ScreenFrame::margin);
            QVERIFY(qAbs(placed.center().x() - screen->rect().center().x()) <= 1);
        }
    }

    // Privacy masks the shown report, not the picker above it: the other report can still
    // be chosen, and it is masked in its turn.
    void privacyMasksTheReportButNotThePicker()
    {
        reportui::Fixture f;
        // Privacy is on before the hub is built, so every report screen made from here on is under
        // it.
        PrivacyPreferences::shared().setEnabled(true);
        FinanceReportsScreen *screen = hub(f);
        VessaSegmentedControl *picker = screen->periodPicker();
        for (int index : {1, 0}) {
            QVERIFY(picker->isVisible());
            QVERIFY(picker->isEnabled());
            // No privacy cover in the host may hold the picker, so the picker stays visible and
            // enabled. A real mouse click then switches report, and the shown screen must hold a
            // cover that already masks.
            for (const VessaSensitive *cover : f.host.findChildren<VessaSensitive *>())
                QVERIFY(cover->content() != picker && !cover->content()->isAncestorOf(picker));
            QTest::mouseClick(picker->segment(index), Qt::LeftButton);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QWidget *shown = index == 1 ? static_cast<QWidget *>(screen->annualScreen())
                                        : static_cast<QWidget *>(screen->monthlyScreen());
            QVERIFY(shown);
            const QList<VessaSensitive *> covers = shown->findChildren<VessaSensitive *>();
            QVERIFY(!covers.isEmpty());
            QVERIFY(covers.first()->isMasking());
        }
    }

    void looks()
    {
        // Only the hub's monthly view is captured, once per look, with twelve months of history in
        // a 1440 by 900 host.
        reportui::Fixture f(HistoryImportPeriod::twelveMonths);
        QVERIFY(hub(f)->monthlyScreen());
        f.host.resize(1440, 900);
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            test::saveScreenshot(&f.host, QStringLiteral("reports-hub-month-%1").arg(look));
        });
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot as a test; the moc include
// supplies the Q_OBJECT code for this class.
QTEST_MAIN(ReportsHubTest)
#include "tst_reports_hub.moc"
