/*
 * Tests the foreign-payment export screen over a test application whose fake bank holds foreign
 * card payments. The Fixture attaches the shared design preferences to an in-memory store, adds
 * one account and downloads three months of history. Its held environment swaps in a rate cache
 * over a fake daily source that waits for the test clock, so a rate refresh stays loading until
 * finishRefresh steps the clock forward. The tests drive the screen through its model, the check
 * switches of its table model and its buttons. They check which parts are visible and enabled,
 * which days the rate source was asked for, the saved files and the notices. Derived values are
 * computed synchronously throughout, except in the one test that turns this off to watch a
 * recompute.
 */
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/kit/derived_value.h"
#include "core/reports/io_export_builder.h"
#include "core/reports/io_export_table_model.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/decimal_text.h"
#include "support/fake_cnb_sources.h"
#include "support/prague_times.h"
#include "support/run_sync.h"
#include "support/temp_folder.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_sensitive.h"
#include "support/transaction_builder.h"
#include "support/worker_hold.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/export_file_writer.h"
#include "ui/reports/io_export_screen.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

using namespace zorvik;

namespace {

// The application over the fake bank with foreign card payments in the first half of
// June 2026 (the container's today is 14 June), and the design preferences in memory.
class Fixture {
public:
    // Passing false skips the history download, which leaves the account with no movements for the
    // empty-state test.
    explicit Fixture(bool history = true)
    {
        // The shared preference objects are pointed at this fixture's memory store before any
        // screen reads them.
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
        test::resetLook();
        app.synchronousFigures = true;
        app.bank.setForeignPayments(true);
        // A constructor can't use QVERIFY, so a failed setup aborts the whole run with qFatal.
        if (!app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            qFatal("No account");
        if (history && !runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::threeMonths))
            qFatal("No history");
    }
    ~Fixture()
    {
        // A run still held by the clock would never end, and its frame would be lost.
        finishRefresh();
        // The presenter set by answerSave holds references to that call's locals; clearing it
        // stops a later dialog from calling into them after they are gone.
        ExportFileWriter::setPresenter({});
        test::resetLook();
    }

    // With the rate cache whose answers wait for the clock.
    ViewEnvironment heldEnvironment()
    {
        ViewEnvironment environment = app.environment();
        // Every other service stays the container's; only the rates come from the cache that waits
        // for the clock.
        environment.cnbRates = &heldRates;
        daily.hold = 5;
        return environment;
    }
    std::unique_ptr<IOExportScreen> show(const ViewEnvironment &environment)
    {
        // A fixed size keeps the layout, and so the pixel checks and screenshots, the same from
        // run to run.
        auto screen = std::make_unique<IOExportScreen>(environment);
        screen->resize(1100, 900);
        screen->show();
        // Lets the first show, and the rate refresh it starts, take effect before the caller
        // inspects the screen.
        QApplication::processEvents();
        return screen;
    }
    // Without an argument the screen uses the held rates, so every such test starts with a refresh
    // that is still loading.
    std::unique_ptr<IOExportScreen> show() { return show(heldEnvironment()); }
    // Lets the held refresh run to its end.
    bool finishRefresh()
    {
        // Each step first delivers queued events, then moves the clock one unit. The bound of 1000
        // steps ends a run that never finishes, and the call then returns false instead of
        // hanging.
        for (int step = 0; heldRates.isLoading() && step < 1000; ++step) {
            QApplication::processEvents();
            app.clock.advance(1);
        }
        // Delivers whatever the last clock step posted, so the screen has seen the end of the run
        // before the result is checked.
        QApplication::processEvents();
        return !heldRates.isLoading();
    }

    TestAppContainer app;
    // Members are built in the order they are declared: the daily source needs app.clock and the
    // cache needs the daily source, so these must stay after app.
    FakeCnbDaily daily{app.clock};
    CNBRateCache heldRates{daily, std::nullopt, app.clock};

private:
    MemorySettingsStore m_store;
    FixedDesktopAppearance m_desktop;
    // Built after m_desktop, which it is given, for the same reason of declaration order.
    VessaAppearanceRoot m_root{&m_desktop};
};

void switchRow(IOExportScreen &screen, int row, bool on)
{
    IOExportTableModel *model = screen.tableModel();
    // Goes through setData on the table model, the same path a click on the switch takes, so the
    // screen model reacts as it does for a user.
    QVERIFY(model->setData(model->index(row, IOExportTableModel::SwitchColumn), on ? Qt::Checked : Qt::Unchecked,
                           Qt::CheckStateRole));
}

// How many pixels of `rect` in the table's viewport are drawn in about `color`.
int pixelsNear(QTableView *table, const QRect &rect, const QColor &color)
{
    // The rectangle is in viewport coordinates; grabbing it renders only that part of the table.
    const QImage image = table->viewport()->grab(rect).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Uses the sum of the channel differences. For example, a pixel (200,100,0) against a
            // colour (220,110,10) gives 20+10+10 = 40, which is under 60 and counts.
            const int distance = qAbs(pixel.red() - color.red()) + qAbs(pixel.green() - color.green())
                               + qAbs(pixel.blue() - color.blue());
            count += distance < 60;
        }
    return count;
}

bool exportVisible(const QWidget *widget)
{
    // Checks visibility relative to the window, so a widget counts as shown when it and all its
    // parents up to the window are visible.
    return widget->isVisibleTo(widget->window());
}

// Answers the save dialog with `path`, or cancels it when the path is empty; gives the
// name it proposed.
QString answerSave(IOExportScreen &screen, bool json, const QString &path)
{
    QString proposed;
    ExportFileWriter::setPresenter([&](QFileDialog *dialog) {
        // Keeps only the last path segment of the file the dialog proposed, so "dir/a.csv" gives
        // "a.csv".
        proposed = dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // QFileDialog makes its done() override protected; calling it through QDialog lets the
        // call compile.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    (json ? screen.jsonButton() : screen.csvButton())->click();
    // Runs pending deferred deletes, so a dialog queued for deletion by the click is gone before
    // the caller goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return proposed;
}

} // namespace

class TestIOExportScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Makes derived values compute synchronously for every test; cleanupTestCase turns this off
    // again at the end.
    void initTestCase() { DerivedValueSignals::setSynchronousEverywhere(true); }
    void cleanupTestCase() { DerivedValueSignals::setSynchronousEverywhere(false); }

    void startsWithThisMonthAndForeignPayments()
    {
        Fixture f;
        auto screen = f.show();
        // Checks the table model's invariants while the test runs and reports any breach as a test
        // failure.
        QAbstractItemModelTester tester(screen->tableModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const IOExportScreenModel &model = screen->model();
        QCOMPARE(model.from(), pragueDay("2026-06-01"));
        // The end of the period is the container clock's current time, while the picker below
        // shows only its day.
        QCOMPARE(model.through(), f.app.clock.now());
        QCOMPARE(screen->fromPicker()->dayStart(), std::optional(pragueDay("2026-06-01")));
        QCOMPARE(screen->throughPicker()->dayStart(), std::optional(pragueDay("2026-06-14")));
        QVERIFY(screen->candidatesSwitch()->isChecked());
        QVERIFY(!screen->incomeSwitch()->isChecked());
        QVERIFY(!screen->explanation()->isExpanded());
        QVERIFY(!exportVisible(screen->periodWarning()));

        // Nine card payments abroad and the EUR transfer to an own account.
        QCOMPARE(model.rows().size(), 10);
        QVERIFY(exportVisible(screen->table()));
        QVERIFY(!exportVisible(screen->emptyState()) && !exportVisible(screen->syncEmptyState()));
        QCOMPARE(screen->table()->model()->rowCount(), 10);
        const QModelIndex first = screen->tableModel()->index(0, IOExportTableModel::SwitchColumn);
        QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Zahrnout řádek 2026-06-02"));
        QCOMPARE(first.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        const QModelIndex supplier = screen->tableModel()->index(0, IOExportTableModel::SupplierColumn);
        QCOMPARE(supplier.data().toString(), QStringLiteral("Booking.com\nkandidát"));
        // The summary counts the chosen rows against all rows before the rates arrive.
        QVERIFY(screen->summary()->text().startsWith(QStringLiteral("Vybráno 10 z 10 · součet dostupných přepočtů ")));
        // The first show asked for the days of the foreign rows.
        QVERIFY(f.heldRates.isLoading());
        QVERIFY(f.finishRefresh());
        QVERIFY(!exportVisible(screen->missingWarning()));
        // Once the refresh has finished, the first row's CZK cell shows the rate it used.
        QVERIFY(screen->tableModel()->index(0, IOExportTableModel::CZKColumn).data(Qt::ToolTipRole)
                    .toString().startsWith(QStringLiteral("Kurz ")));
    }

    void emptyStates()
    {
        {
            // The inner block destroys this fixture, and the screen with it, before the second
            // fixture points the shared preferences at its own store.
            Fixture f(false);
            auto screen = f.show();
            QVERIFY(exportVisible(screen->syncEmptyState()));
            QVERIFY(!exportVisible(screen->emptyState()) && !exportVisible(screen->table()) && !exportVisible(screen->summary()));
            // The first download brings movements, none of them in the export.
            screen->candidatesSwitch()->click();
            QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
            QApplication::processEvents();
            QVERIFY(screen->model().rows().isEmpty());
            QVERIFY(exportVisible(screen->emptyState()));
            QVERIFY(!exportVisible(screen->syncEmptyState()));
        }
        Fixture f;
        auto screen = f.show();
        // With candidates off, none of the synced rows stays in the export.
        screen->candidatesSwitch()->click();
        QVERIFY(screen->model().rows().isEmpty());
        QVERIFY(exportVisible(screen->emptyState()));
        QVERIFY(!exportVisible(screen->syncEmptyState()) && !exportVisible(screen->csvButton()));
        QCOMPARE(screen->emptyState()->titleLabel()->text(), QStringLiteral("Zatím tu nic není"));
        VessaButton *showMovements = screen->emptyState()->findChild<VessaButton *>();
        QVERIFY(showMovements);
        QCOMPARE(showMovements->text(), QStringLiteral("Zobrazit pohyby"));
        // The empty state's button opens the transactions section of the dashboard.
        showMovements->click();
        QCOMPARE(f.app.navigation.selection(), OptionalDashboardSection(DashboardSection::Transactions));
    }

    void invertedPeriodWarns()
    {
        Fixture f;
        auto screen = f.show();
        // The start is set later than the end, so the period is inverted.
        screen->model().setFrom(pragueAt("2026-06-14 23:00"));
        screen->model().setThrough(pragueAt("2026-06-13 23:30"));
        QVERIFY(exportVisible(screen->periodWarning()));
        QCOMPARE(screen->periodWarning()->text(), QStringLiteral("Začátek období musí být před koncem."));
        QVERIFY(exportVisible(screen->emptyState()));
    }

    void everyRowSwitchedOff()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        const qsizetype count = screen->model().rows().size();
        // Records how many days had been asked for, so the test can show that switching rows off
        // asks for none.
        const quint64 asked = f.daily.asked.size();
        for (int row = 0; row < count; ++row)
            switchRow(*screen, row, false);
        QCOMPARE(screen->model().rows().size(), count);
        QVERIFY(exportVisible(screen->table()));
        QCOMPARE(screen->summary()->text(),
                 QStringLiteral("Vybráno 0 z %1 · součet dostupných přepočtů 0,00\u00A0Kč").arg(count));
        QVERIFY(!screen->csvButton()->isEnabled());
        QVERIFY(!screen->jsonButton()->isEnabled());
        // With no row chosen there is nothing to refresh rates for, so refresh is disabled along
        // with both exports.
        QVERIFY(!screen->refreshButton()->isEnabled());
        QVERIFY(screen->model().neededDates().isEmpty());
        QCOMPARE(f.daily.asked.size(), asked);
    }

    void czkOnlyStartsNoFetch()
    {
        Fixture f;
        VurSyncService *sync = f.app.services().sync();
        // Looks for an outgoing CZK payment on the first day of the month; when several match, the
        // last one is kept.
        QString rent;
        for (const VurTransaction &t : sync->transactions()) {
            if (PragueCalendar::dayKey(t.date) == QStringLiteral("2026-06-01") && t.currency == QStringLiteral("CZK")
                && t.amount.signum() < 0)
                rent = t.id;
        }
        QVERIFY(!rent.isEmpty());
        // Putting it in the foreign-service category makes this CZK payment a row of the export.
        sync->assignCategory(rent, IOExportBuilder::foreignServiceCategoryID, true);
        ViewEnvironment environment = f.heldEnvironment();
        // Built without Fixture::show, so the candidates switch is turned off before the first
        // show, and that show's refresh sees only the CZK row.
        auto screen = std::make_unique<IOExportScreen>(environment);
        screen->candidatesSwitch()->click();
        screen->show();
        QApplication::processEvents();
        QCOMPARE(screen->model().rows().size(), 1);
        QCOMPARE(screen->model().rows().first().currency, QStringLiteral("CZK"));
        QVERIFY(!screen->refreshButton()->isEnabled());
        QVERIFY(screen->csvButton()->isEnabled());
        QVERIFY(!exportVisible(screen->missingWarning()));
        QVERIFY(!f.heldRates.isLoading());
        // A CZK row needs no rate, so the source is never asked.
        QVERIFY(f.daily.asked.isEmpty());
    }

    void neededDaysFollowTheSwitches()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        IOExportScreenModel &model = screen->model();
        // One entry per distinct day of the foreign rows, which gives ten days for the ten rows.
        QCOMPARE(model.neededDates(), (QStringList{"2026-06-02", "2026-06-03", "2026-06-04", "2026-06-05",
                                                   "2026-06-06", "2026-06-07", "2026-06-08", "2026-06-09",
                                                   "2026-06-11", "2026-06-13"}));
        // Row 4 is the only one of 5 June.
        QCOMPARE(model.rows().at(3).date, QStringLiteral("2026-06-05"));
        // Switching off the only row of a day drops that day from the needed dates and takes one
        // row out of the selection.
        switchRow(*screen, 3, false);
        QVERIFY(!model.neededDates().contains(QStringLiteral("2026-06-05")));
        QCOMPARE(model.selected().size(), model.rows().size() - 1);
        switchRow(*screen, 3, true);
        QVERIFY(model.neededDates().contains(QStringLiteral("2026-06-05")));
    }

    void buttonsDuringASlowRefresh()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.heldRates.isLoading());
        QVERIFY(exportVisible(screen->progressRow()));
        // The progress label shows the rate requests completed against the total.
        QCOMPARE(screen->progressLabel()->text(),
                 QStringLiteral("Kurzy ČNB: %1 / %2").arg(f.heldRates.completed()).arg(f.heldRates.total()));
        QVERIFY(!screen->csvButton()->isEnabled());
        QVERIFY(!screen->jsonButton()->isEnabled());
        QVERIFY(!screen->refreshButton()->isEnabled());
        QVERIFY(screen->stopButton()->isEnabled());
        // Stopping puts the cache into its stopping state and disables the stop button, so stop
        // can't be asked twice.
        screen->stopButton()->click();
        QVERIFY(f.heldRates.isStopping());
        QVERIFY(!screen->stopButton()->isEnabled());
        QVERIFY(f.finishRefresh());
        QVERIFY(!exportVisible(screen->progressRow()));
        QVERIFY(screen->csvButton()->isEnabled());
        QVERIFY(screen->refreshButton()->isEnabled());
        // Stopped early: some rows lack their rate and say so.
        QVERIFY(exportVisible(screen->missingWarning()));
        QVERIFY(screen->missingWarning()->text().startsWith(QStringLiteral("Chybí kurz ČNB u ")));
    }

    void periodChangeDuringARefreshStartsNone()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.heldRates.isLoading());
        // The period is widened while a run is loading; the days asked for below show that the
        // change itself started no new request.
        screen->model().setFrom(pragueDay("2026-05-01"));
        QVERIFY(f.finishRefresh());
        for (const QString &day : f.daily.asked)
            QVERIFY2(day >= QStringLiteral("2026-06-01"), qPrintable(day));
        QVERIFY(!f.heldRates.isLoading());
        // Only a later change of the needed days asks for May.
        switchRow(*screen, 0, false);
        QVERIFY(f.heldRates.isLoading());
        QVERIFY(f.finishRefresh());
        QVERIFY(std::any_of(f.daily.asked.cbegin(), f.daily.asked.cend(),
                            [](const QString &day) { return day.startsWith(QStringLiteral("2026-05")); }));
    }

    void closedDuringARefresh()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.heldRates.isLoading());
        // Destroying the screen in the middle of a run still lets the cache finish and keep what
        // it fetched.
        screen.reset();
        QVERIFY(f.finishRefresh());
        QVERIFY(!f.heldRates.packets().isEmpty());
    }

    void savingAndItsNotices()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        // A narrower period, so the proposed file names carry both ends of the new period.
        screen->model().setThrough(pragueAt("2026-06-10 23:30"));
        TempFolder folder;

        // Cancelled: no notice appears, none is replaced.
        QCOMPARE(answerSave(*screen, false, {}), QStringLiteral("Zorvik-IO-2026-06-01-2026-06-10.csv"));
        QVERIFY(!exportVisible(screen->notice()));

        const QString path = folder.path() + QStringLiteral("/export.csv");
        answerSave(*screen, false, path);
        QCOMPARE(screen->model().notice(), std::optional(IOExportScreenModel::savedNotice));
        QVERIFY(exportVisible(screen->notice()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The written file must match exactly what the builder makes from the chosen rows.
        QCOMPARE(file.readAll(), IOExportBuilder::csv(screen->model().selected()));

        QCOMPARE(answerSave(*screen, true, {}), QStringLiteral("Zorvik-IO-2026-06-01-2026-06-10.json"));
        QCOMPARE(screen->notice()->text(), IOExportScreenModel::savedNotice);

        // A folder that doesn't exist makes the write fail, and the failure notice replaces the
        // saved one.
        answerSave(*screen, true, folder.path() + QStringLiteral("/missing-folder/export.json"));
        QCOMPARE(screen->notice()->text(), IOExportScreenModel::failedWriteNotice);
    }

    void anotherAccountClearsTheChoices()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        screen->incomeSwitch()->click();
        screen->model().setFrom(pragueDay("2026-06-03"));
        switchRow(*screen, 0, false);
        // Puts up a notice, so the test can show that the account change clears it.
        screen->model().saved(false);
        QVERIFY(!screen->model().excluded().isEmpty());

        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        // The new account reaches the screen later, so the check is retried until the exclusions
        // are gone.
        QTRY_VERIFY(screen->model().excluded().isEmpty());
        QCOMPARE(screen->model().notice(), std::nullopt);
        QVERIFY(!exportVisible(screen->notice()));
        // Only the exclusions and the notice are reset; the period start and both switches keep
        // their values.
        QCOMPARE(screen->model().from(), pragueDay("2026-06-03"));
        QVERIFY(screen->model().includeIncome());
        QVERIFY(screen->model().includeCandidates());
    }

    // A supplier written over two lines stays one line: the candidate line under it keeps
    // its place in the row and its warning colour.
    void supplierLineBreakKeepsTheCandidateLine()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        const VurTransaction payment = TransactionBuilder(QStringLiteral("901")).amount("-12").currency(QStringLiteral("EUR"))
                                           .date(pragueAt("2026-06-03 12:00")).counterpart(QStringLiteral("Acme\nIreland Ltd"));
        // With the day's rate at hand, so that nothing is fetched and no re-read replaces the row.
        CNBDailyRates ticket;
        ticket.requestedDate = ticket.rateDate = QStringLiteral("2026-06-03");
        ticket.rates = {{QStringLiteral("EUR"), 1, testdata::dec("25")}};
        // Passes the one payment together with that day's rate, keyed by the day.
        screen->model().setInputs({payment}, {}, {{ticket.requestedDate, ticket}});
        QApplication::processEvents();
        QVERIFY(!f.heldRates.isLoading());
        QCOMPARE(screen->table()->model()->rowCount(), 1);
        const QModelIndex cell = screen->table()->model()->index(0, IOExportTableModel::SupplierColumn);
        // The line break in the counterpart becomes a space, so the second line is left to the
        // candidate mark.
        QCOMPARE(cell.data().toString(), QStringLiteral("Acme Ireland Ltd\nkandidát"));
        const QRect area = screen->table()->visualRect(cell);
        // The lower half of the cell, from its centre down, is where the candidate line is drawn.
        const QRect secondLine(area.left(), area.center().y(), area.width(), area.bottom() - area.center().y());
        QVERIFY(pixelsNear(screen->table(), secondLine, VessaTheme::color(VessaTheme::Token::Warning)) > 0);
    }

    // After a period change the rows on view are the former period's until the new ones
    // land: an export then would write them under the new period's name.
    void noExportWhileTheRowsRecompute()
    {
        Fixture f;
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        QVERIFY(screen->csvButton()->isEnabled() && screen->jsonButton()->isEnabled());
        DerivedValueSignals::setSynchronousEverywhere(false);
        // The scope guard turns synchronous computing back on even when a check fails and the test
        // returns early, so later tests are not affected.
        const auto restore = qScopeGuard([] { DerivedValueSignals::setSynchronousEverywhere(true); });
        const int rowsBefore = screen->model().rows().size();
        {
            // While the hold lives the recompute can't finish, which lets the test look at the
            // screen in the middle of it.
            PoolHold hold;
            screen->fromPicker()->setDate(QDate(2026, 6, 5));
            QCOMPARE(screen->model().from(), pragueDay("2026-06-05"));
            QVERIFY(screen->model().isComputing());
            // The rows on view are still those of the former period, and both exports stay
            // disabled until the new rows land.
            QCOMPARE(screen->model().rows().size(), rowsBefore);
            QVERIFY(!screen->csvButton()->isEnabled());
            QVERIFY(!screen->jsonButton()->isEnabled());
            hold.letGo();
            QTRY_VERIFY(!screen->model().isComputing());
        }
        // A later start date leaves fewer rows.
        QVERIFY(screen->model().rows().size() < rowsBefore);
        QVERIFY(f.finishRefresh());
        QVERIFY(screen->csvButton()->isEnabled() && screen->jsonButton()->isEnabled());
    }

    void privacyHidesTheScreen()
    {
        Fixture f;
        auto screen = f.show();
        // Turning on privacy must make every sensitive cover on the screen mask its content; the
        // setting is turned back off at the end.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        const QList<VessaSensitive *> covers = screen->findChildren<VessaSensitive *>();
        QVERIFY(!covers.isEmpty());
        QVERIFY(std::all_of(covers.cbegin(), covers.cend(), [](const VessaSensitive *c) { return c->isMasking(); }));
        PrivacyPreferences::shared().setEnabled(false);
    }

    void looks()
    {
        Fixture f;
        VurSyncService *sync = f.app.services().sync();
        for (const VurTransaction &t : sync->transactions()) {
            if (PragueCalendar::dayKey(t.date) == QStringLiteral("2026-06-01") && t.currency == QStringLiteral("CZK")
                && t.amount.signum() < 0)
                sync->assignCategory(t.id, IOExportBuilder::foreignServiceCategoryID, true);
        }
        // The rate for this one day fails, so exactly one row ends up without a rate, giving a
        // missing-rate warning to capture.
        f.daily.failing = {QStringLiteral("2026-06-13")};
        auto screen = f.show();
        QVERIFY(f.finishRefresh());
        QCOMPARE(screen->model().missing(), 1);
        // A taller window, so the whole screen, warning included, fits in the screenshots.
        screen->resize(1100, 1200);
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            // Fills the background with the theme colour before each screenshot, so areas the
            // widgets don't paint match the look.
            test::fillBackground(screen.get(), VessaTheme::background());
            test::saveScreenshot(screen.get(), QStringLiteral("io-export-%1").arg(look));
        });
    }
};

QTEST_MAIN(TestIOExportScreen)
#include "tst_io_export_screen.moc"
