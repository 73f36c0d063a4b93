/*
 * Drives the monthly report screen through the shared report fixture, as a user would. It checks
 * the empty state before the first statement, the month picker and its limits, the coverage
 * warning, the export notice, the package button, the category links and selection, table heights,
 * privacy masking and the screen's look in each theme. Each test builds its own fixture and shows
 * a screen through the local fixture subclass. It then mostly changes month through the picker
 * helper and reads the model's figures back to compare with what the widgets show. Derived values
 * are made synchronous for the whole run, so each month or account change has its figures ready
 * before the next check.
 */
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/derived_value.h"
#include "core/notes/movement_notes_model.h"
#include "core/notes/notes_test_data.h"
#include "core/reports/monthly_report_table_models.h"
#include "report_screen_fixture.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/prague_times.h"
#include "support/run_sync.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/export_file_writer.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/kit/screen_frame.h"
#include "ui/reports/monthly_category_report.h"
#include "ui/reports/monthly_changes_card.h"
#include "ui/reports/monthly_report_screen.h"
#include "ui/reports/monthly_services_report.h"
#include "ui/reports/period_comparison_card.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// Months the checks compare against: the tests expect the fixture's clock to fall in June 2026, so
// june is the month of now and april is a past month inside the three loaded months.
const ReserveMonth june(pragueDay(QStringLiteral("2026-06-01")));
const ReserveMonth april(pragueDay(QStringLiteral("2026-04-01")));

// The screen over the shared fixture, for the month given or the month of now.
class MonthlyReportScreenFixture : public reportui::Fixture {
public:
    using reportui::Fixture::Fixture;

    // Builds the screen for the given month, or with no month so the screen follows the clock
    // itself, and hands it to the base fixture to host. It keeps the screen in a QPointer, which
    // Qt clears when the widget is deleted, so a test that deletes the screen leaves no dangling
    // pointer here.
    MonthlyReportScreen *show(std::optional<ReserveMonth> month = std::nullopt)
    {
        screen = reportui::Fixture::show(month ? new MonthlyReportScreen(app.environment(), *month)
                                               : new MonthlyReportScreen(app.environment()));
        return screen;
    }

    QPointer<MonthlyReportScreen> screen;
};

using reportui::visible;

// Picks the month as a user would.
void choose(MonthlyReportScreen &screen, const ReserveMonth &month)
{
    // The picker's items carry each month's start in seconds since the reference as their data, so
    // the month is chosen by that value and not by its label.
    reportui::pick(screen.monthPicker(), month.start().secondsSinceReference());
}

using reportui::categoryRow;

// Builds the i-th paid service with an id and title unique to i and a fixed 99 CZK paid once, so a
// test can fill the services table with any number of rows.
MonthlyReport::PaidService serviceRow(int i)
{
    MonthlyReport::PaidService row;
    row.id = QStringLiteral("s%1").arg(i);
    row.title = QStringLiteral("Služba %1").arg(i);
    row.currency = QStringLiteral("CZK");
    row.paid = *Decimal::parse(QStringLiteral("99"));
    row.count = 1;
    row.status = QStringLiteral("Aktivní");
    return row;
}

} // namespace

class MonthlyReportScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Derived values notify synchronously for every test here, so a month pick or an account
    // switch updates the figures before the next line checks them; cleanup turns this off again
    // for anything run later in the process.
    void initTestCase() { DerivedValueSignals::setSynchronousEverywhere(true); }
    void cleanupTestCase() { DerivedValueSignals::setSynchronousEverywhere(false); }

    void beforeTheFirstStatementOnlyTheEmptyState()
    {
        // The fixture is built with no import period, so nothing has been synced and only the
        // empty state shows, while the month picker, status line and heading stay visible above
        // it.
        MonthlyReportScreenFixture f(std::nullopt);
        MonthlyReportScreen *screen = f.show();
        QVERIFY(visible(screen->emptyState()));
        QVERIFY(!visible(screen->reportContent()));
        QVERIFY(visible(screen->monthPicker()));
        QVERIFY(visible(screen->frame()->statusLine()));
        QCOMPARE(screen->frame()->heading()->titleLabel()->text(), QStringLiteral("Měsíční report"));

        // The first statement brings the report, for the month of now.
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        // Lets the screen take in what the finished sync posted; with no month given, the report
        // then follows the clock to June and the picker shows that month.
        QApplication::processEvents();
        QVERIFY(!visible(screen->emptyState()));
        QVERIFY(visible(screen->reportContent()));
        QCOMPARE(screen->model().month(), june);
        QCOMPARE(screen->monthPicker()->currentText(), QStringLiteral("červen 2026"));
    }

    void theRunningMonthAndAPastMonth()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show();
        // The testers check both table models against Qt's item model rules for as long as they
        // live, and fail the test through QtTest when a model breaks one.
        QAbstractItemModelTester categories(screen->categoryReport()->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester services(screen->servicesReport()->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The running month carries the partial marker, and the summary and comparison cards take
        // their title and data straight from the model's figures.
        QVERIFY(visible(screen->partialLabel()));
        QCOMPARE(screen->partialLabel()->text(), QStringLiteral("Rozpracovaný měsíc · včetně dneška"));
        QCOMPARE(screen->summaryCard()->title(),
                 std::optional<QString>(MonthlyReport::rangeTitle(screen->model().figures().report.interval)));
        QCOMPARE(screen->changesCard()->card()->title(), std::optional<QString>(QStringLiteral("Co se tento měsíc změnilo")));
        QCOMPARE(screen->comparisonCard()->comparison(), screen->model().figures().comparison);

        // A past month drops the partial marker and gives the changes card its general title, and
        // the model's figures move to April too.
        choose(*screen, april);
        QCOMPARE(screen->model().month(), april);
        QVERIFY(!visible(screen->partialLabel()));
        QCOMPARE(screen->changesCard()->card()->title(), std::optional<QString>(QStringLiteral("Co se v měsíci změnilo")));
        QCOMPARE(screen->monthPicker()->currentText(), QStringLiteral("duben 2026"));
        QCOMPARE(screen->model().figures().report.month, april);
    }

    void aFutureMonthIsNeverOffered()
    {
        MonthlyReportScreenFixture f;
        // July lies after the clock's month. The screen still shows it when asked, but the picker
        // holds no item for it: findData gives -1, the first item is June and no item is current.
        const ReserveMonth july(pragueDay("2026-07-01"));
        MonthlyReportScreen *screen = f.show(july);
        QCOMPARE(screen->model().month(), july);
        QComboBox *picker = screen->monthPicker();
        QCOMPARE(picker->findData(july.start().secondsSinceReference()), -1);
        QCOMPARE(picker->itemText(0), QStringLiteral("červen 2026"));
        QCOMPARE(picker->currentIndex(), -1);
    }

    void anUnloadedMonthWarns()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show();
        // The loaded month's coverage label must not be in the theme's warning colour; only a
        // month without coverage takes it.
        const QColor warning = VessaTheme::color(VessaTheme::Token::Warning);
        QVERIFY(screen->model().figures().report.hasCoverage);
        QVERIFY(screen->coverageLabel()->palette().color(QPalette::WindowText) != warning);
        // Three months are loaded; a year ago is not.
        choose(*screen, ReserveMonth(pragueDay("2025-06-01")));
        // The label shows the model's coverage message word for word, and its palette switches to
        // the warning colour.
        QVERIFY(!screen->model().figures().report.hasCoverage);
        QCOMPARE(screen->coverageLabel()->text(), screen->model().figures().report.coverageMessage);
        QVERIFY(screen->coverageLabel()->text().startsWith(QStringLiteral("Neúplná nebo nedoložená historie")));
        QCOMPARE(screen->coverageLabel()->palette().color(QPalette::WindowText), warning);
    }

    void aNewMonthOrAccountClearsTheNotice()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show();
        // answerWith makes the save dialog return this path, so the CSV button writes the file
        // without user input and the saved notice appears under its result object name.
        const QString path = f.app.folder.at(QStringLiteral("report.csv"));
        reportui::answerWith(path);
        screen->csvButton()->click();
        QVERIFY(QFile::exists(path));
        QVERIFY(visible(screen->noticeLabel()));
        QCOMPARE(screen->noticeLabel()->text(), MonthlyReportScreenModel::reportSaved);
        QCOMPARE(screen->noticeLabel()->objectName(), QStringLiteral("report-result"));

        // A new month clears the notice; the second export brings it back so the account switch
        // below has a notice to clear.
        choose(*screen, april);
        QVERIFY(!visible(screen->noticeLabel()));

        screen->csvButton()->click();
        QVERIFY(visible(screen->noticeLabel()));
        // Another account: no result line and the month of now again.
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        // The account just added is the last one in the registry. It is selected only if adding it
        // did not already make it active, so the switch happens either way.
        const QUuid second = f.app.services().accounts()->registry()->accounts().last().id;
        if (f.activeID() != second)
            QVERIFY(f.app.services().accounts()->select(second));
        // Two event passes let the switch reach the screen before the checks; the new account
        // clears the notice and takes the screen back to the month of now.
        QApplication::processEvents();
        QApplication::processEvents();
        QVERIFY(!visible(screen->noticeLabel()));
        QCOMPARE(screen->model().month(), june);
        QCOMPARE(screen->monthPicker()->currentText(), QStringLiteral("červen 2026"));
    }

    void theCompletionMayComeAfterTheScreenWent()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show();
        QPointer<QFileDialog> open;
        // The presenter hook receives the dialog instead of showing it, and the QPointer lets the
        // test see that the dialog exists.
        ExportFileWriter::setPresenter([&open](QFileDialog *dialog) { open = dialog; });
        screen->pdfButton()->click();
        QVERIFY(open);
        // The screen is deleted while its PDF dialog is still open; accepting the dialog
        // afterwards must still write a file starting with the PDF signature.
        delete screen;
        const QString path = f.app.folder.at(QStringLiteral("report.pdf"));
        open->selectFile(path);
        // QFileDialog declares done as protected, so it is called through the QDialog base, where
        // it is public, to accept the chosen file.
        static_cast<QDialog *>(open.data())->done(QDialog::Accepted);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("%PDF"));
    }

    void thePackageButtonFollowsTheNotesAccount()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show();
        // Activating notes for an unknown id disables only the package button, while the PDF and
        // CSV exports stay enabled; activating the shown account's notes enables it again.
        QVERIFY(screen->packageButton()->isEnabled());
        f.app.services().notes()->activate(QUuid::createUuid());
        QVERIFY(!screen->packageButton()->isEnabled());
        QVERIFY(screen->pdfButton()->isEnabled());
        QVERIFY(screen->csvButton()->isEnabled());
        f.app.services().notes()->activate(f.activeID());
        QVERIFY(screen->packageButton()->isEnabled());
    }

    void uncategorisedOpensItsMovements()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show(april);
        const MonthlyReport &report = screen->model().figures().report;
        // Finds April's uncategorised total by its shown name; its link in the category table is
        // found by the object name built from the row's id.
        const auto row = std::find_if(report.categories.cbegin(), report.categories.cend(),
                                      [](const auto &r) { return r.name == QStringLiteral("Nezařazeno"); });
        QVERIFY(row != report.categories.cend());
        auto *link = screen->categoryReport()->findChild<QAbstractButton *>(QStringLiteral("report-category-") + row->id());
        QVERIFY(link);
        QCOMPARE(link->toolTip(), QStringLiteral("Zobrazit pohyby: Nezařazeno · ") + row->currency);
        link->click();
        // The click leaves a pending movement request on the navigation. Its filter must equal
        // what the model's movementFilter builds from the row, April's interval and now, and it
        // must name the active account.
        const auto request = f.app.navigation.pendingMovementRequest();
        QVERIFY(request);
        QCOMPARE(request->filter, MonthlyReportScreenModel::movementFilter(*row, report.interval, f.app.clock.now()));
        QCOMPARE(request->filter.category, MovementFilter::Category::uncategorized());
        // For past April the filter ends at the last second of April, which is the start of May
        // minus one second.
        QCOMPARE(request->filter.through, pragueDay("2026-05-01").addingSeconds(-1));
        QCOMPARE(request->accountID, std::optional<QUuid>(f.activeID()));
    }

    void tableHeights_data()
    {
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("categoryHeight");
        QTest::addColumn<int>("services");
        QTest::addColumn<int>("servicesHeight");
        QTest::newRow("below the limits") << 6 << 272 << 5 << 234;
        QTest::newRow("at the limits") << 7 << 300 << 6 << 250;
        QTest::newRow("beyond") << 12 << 300 << 9 << 250;
    }
    void tableHeights()
    {
        QFETCH(int, categories);
        QFETCH(int, categoryHeight);
        QFETCH(int, services);
        QFETCH(int, servicesHeight);
        // Both report widgets are built on their own, with no screen, from a fixture with no
        // import period, so only the rows set here fill them.
        MonthlyReportScreenFixture f(std::nullopt);
        MonthlyCategoryReport categoryReport(f.app.environment());
        MonthlyServicesReport servicesReport;
        QList<MonthlyReport::CategoryTotal> rows;
        for (int i = 0; i < categories; ++i)
            rows.append(categoryRow(i));
        QList<MonthlyReport::PaidService> paid;
        for (int i = 0; i < services; ++i)
            paid.append(serviceRow(i));
        categoryReport.setRows(rows, {pragueDay("2026-05-01"), pragueDay("2026-06-01")}, f.app.clock.now());
        servicesReport.setServices(paid);
        QCOMPARE(categoryReport.table()->height(), categoryHeight);
        QCOMPARE(servicesReport.table()->height(), servicesHeight);
        QCOMPARE(categoryReport.table()->verticalHeader()->defaultSectionSize(), 38);
        // The rows keep the report's order.
        QCOMPARE(categoryReport.model()->index(1, MonthlyCategoryTableModel::nameColumn).data().toString(),
                 QStringLiteral("Kategorie 1"));
        // With no services, the table hides and the empty label shows instead. isVisibleTo is
        // measured against the report widget, which is never shown itself.
        servicesReport.setServices({});
        QVERIFY(!servicesReport.table()->isVisibleTo(&servicesReport));
        QCOMPARE(servicesReport.emptyLabel()->text(), QStringLiteral("V období nejsou platby nalezeným předplatným."));
    }

    void theSelectionOutlivesAMonthChange()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show(april);
        // The open button starts disabled because nothing is selected. Selecting the uncategorised
        // row, found by its missing category id, gives a selected id and enables the button.
        MonthlyCategoryReport *categories = screen->categoryReport();
        VessaButton *open = categories->openSelectedButton();
        QCOMPARE(open->objectName(), QStringLiteral("report-category-movements"));
        QVERIFY(!open->isEnabled());
        const QList<MonthlyReport::CategoryTotal> rows = categories->model()->rows();
        const auto uncategorised = std::find_if(rows.cbegin(), rows.cend(), [](const auto &r) { return !r.categoryID; });
        QVERIFY(uncategorised != rows.cend());
        // The row's index in the table is its position in the model's rows, taken from the
        // iterator distance.
        categories->table()->selectRow(int(uncategorised - rows.cbegin()));
        QCOMPARE(categories->selectedID(), std::optional<QString>(uncategorised->id()));
        QVERIFY(open->isEnabled());

        // After moving to May the same id stays selected, with exactly one selected row, and the
        // button opens May's movements from 1 May.
        choose(*screen, ReserveMonth(pragueDay("2026-05-01")));
        QCOMPARE(categories->selectedID(), std::optional<QString>(uncategorised->id()));
        QVERIFY(open->isEnabled());
        QCOMPARE(categories->table()->selectionModel()->selectedRows().size(), 1);
        open->click();
        QCOMPARE(f.app.navigation.pendingMovementRequest()->filter.from, pragueDay("2026-05-01"));

        // A month without that row leaves the button disabled, and keeps the choice.
        choose(*screen, ReserveMonth(pragueDay("2025-06-01")));
        // June 2025 has no such row, so the button disables. Back in April the kept id selects the
        // row again.
        QVERIFY(!open->isEnabled());
        choose(*screen, april);
        QVERIFY(open->isEnabled());
    }

    void privacyCoversEverything()
    {
        MonthlyReportScreenFixture f;
        MonthlyReportScreen *screen = f.show();
        // Turning privacy on reaches the screen through the event loop; the cover then masks the
        // whole frame and cannot be dismissed.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        QVERIFY(screen->privacyCover()->isMasking());
        QVERIFY(!screen->privacyCover()->canDismiss());
        QCOMPARE(screen->privacyCover()->content(), screen->frame());
    }

    void looks_data()
    {
        QTest::addColumn<QString>("month");
        QTest::newRow("current") << "2026-06-01";
        QTest::newRow("past") << "2026-04-01";
    }
    void looks()
    {
        QFETCH(QString, month);
        // Twelve months of history give April enough movements to attach notes to.
        MonthlyReportScreenFixture f(HistoryImportPeriod::twelveMonths);
        // Two documents on two movements of April.
        const QList<VurTransaction> movements = f.app.services().sync()->transactions();
        // Collects the ids of movements dated in April, comparing by month, so two of them can
        // carry receipts.
        QStringList april;
        for (const VurTransaction &movement : movements)
            if (ReserveMonth(movement.date) == ReserveMonth(pragueDay("2026-04-01")))
                april.append(movement.id);
        QVERIFY(april.size() >= 2);
        MovementNotesModel *notes = f.app.services().notes();
        // A notes backup with a receipt on each of the first two April movements, and a text note
        // on the first, is written for the active account and then activated so the screen reads
        // it.
        MovementNotesBackup form =
            notestest::formWith({{april.at(0), notestest::receipt(1)}, {april.at(1), notestest::receipt(2)}});
        form.records[april.at(0)].text = QStringLiteral("Podklad pro účetní");
        notes->store().write(form, f.activeID());
        notes->activate(f.activeID());
        MonthlyReportScreen *screen = f.show(ReserveMonth(pragueDay(month)));
        f.host.resize(1440, 900);
        QVERIFY(!screen->categoryReport()->model()->rows().isEmpty());
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            // In each look, every visible word-wrapped label in the report must be at least as
            // tall as its text needs at its width; a failure names the clipped label by its text.
            for (QLabel *label : screen->reportContent()->findChildren<QLabel *>()) {
                if (label->isVisibleTo(&f.host) && label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            }
            // Each look saves two screenshots: the host as it appears, and the whole report
            // content, which includes cards below the window's edge.
            test::saveScreenshot(&f.host, QStringLiteral("monthly-report-%1-%2").arg(QTest::currentDataTag(), look));
            // Every card, below the fold too.
            test::saveScreenshot(screen->reportContent(),
                                 QStringLiteral("monthly-report-cards-%1-%2").arg(QTest::currentDataTag(), look));
        });
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test; the
// moc include supplies the Q_OBJECT code for a class defined in a source file.
QTEST_MAIN(MonthlyReportScreenTest)
#include "tst_monthly_report_screen.moc"
