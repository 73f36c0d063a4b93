/*
 * Tests the export screen model that picks payments for a period, converts them to CZK with the
 * given daily rates, and reports counts, sums, missing rates, file names and save notices. Most
 * tests build the shared fixture in synchronous mode, so each setter recomputes the rows before it
 * returns. The recompute test switches to asynchronous mode and holds the worker, to observe the
 * window between a changed input and the rows computed for it. Per-row switches are kept apart
 * from the rows, so they survive recomputes.
 */
#include "core/reports/io_export_screen_model.h"
#include "report_test_data.h"
#include "support/worker_hold.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

const QString ioExportScreenModelForeign = QStringLiteral("expense-foreign-service");

// Builds one payment at noon Prague time on the given day, with a counterpart derived from the id
// and an optional category id.
VurTransaction ioExportScreenModelPayment(const QString &id, const char *amount, const QString &currency, const QString &day,
                       std::optional<QString> category = std::nullopt)
{
    return TransactionBuilder(id).amount(amount).currency(currency).date(pragueAt(day + QStringLiteral(" 12:00")))
        .counterpart(QStringLiteral("Služba ") + id).category(std::move(category));
}

// Two EUR payments on 3 May, USD on 5 May, a CZK one in the category on 6 May; EUR rates
// known for 3 May only.
struct Model {
    Model() : model(pragueAt("2026-05-20 09:00"))
    {
        // Synchronous mode makes every setter below, including setInputs, produce the rows before
        // it returns, so the tests can read them at once.
        model.setSynchronous(true);
        // Only one rate ticket is given, keyed by its requested day, so the USD payment on 5 May
        // has no rate and counts as missing.
        CNBDailyRates ticket;
        ticket.requestedDate = ticket.rateDate = QStringLiteral("2026-05-03");
        ticket.rates = {{QStringLiteral("EUR"), 1, dec("25")}};
        model.setInputs({ioExportScreenModelPayment("1", "-10", "EUR", "2026-05-03"), ioExportScreenModelPayment("2", "-4", "EUR", "2026-05-03"),
                         ioExportScreenModelPayment("3", "-7", "USD", "2026-05-05"), ioExportScreenModelPayment("4", "-100", "CZK", "2026-05-06", ioExportScreenModelForeign)},
                        categories(), {{ticket.requestedDate, ticket}});
    }
    IOExportScreenModel model;
};

} // namespace

class TestIOExportScreenModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fresh model starts at the first Prague day of the month of the given instant and runs
    // through that instant itself, with no notice shown.
    void startsWithThisMonth()
    {
        IOExportScreenModel model(pragueAt("2026-05-20 09:00"));
        QCOMPARE(model.from(), pragueDay("2026-05-01"));
        QCOMPARE(model.through(), pragueAt("2026-05-20 09:00"));
        QVERIFY(model.includeCandidates());
        QVERIFY(!model.includeIncome());
        QCOMPARE(model.notice(), std::nullopt);
    }

    void figuresFollowTheSwitches_data()
    {
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QStringList>("needed");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("canRefresh");

        // All on: EUR −10 and −4 at 25 give 250 + 100, plus the 100 CZK payment, 450 in total; the
        // USD payment on 5 May has no rate, so one row is missing and both days stay needed.
        QTest::newRow("all on") << QStringList{} << QStringList{"2026-05-03", "2026-05-05"} << 1
                                << QStringLiteral("Vybráno 4 z 4 · součet dostupných přepočtů 450,00\u00A0Kč") << true;
        // Without payment 1 the sum is 100 + 100 = 200, and 3 May stays needed because payment 2
        // is still on.
        QTest::newRow("one of two on a day off")
            << QStringList{"1"} << QStringList{"2026-05-03", "2026-05-05"} << 1
            << QStringLiteral("Vybráno 3 z 4 · součet dostupných přepočtů 200,00\u00A0Kč") << true;
        // With both EUR payments off, 3 May drops from the needed days and only the CZK 100
        // remains in the sum.
        QTest::newRow("the day's last row off") << QStringList{"1", "2"} << QStringList{"2026-05-05"} << 1
                                                << QStringLiteral("Vybráno 2 z 4 · součet dostupných přepočtů 100,00\u00A0Kč")
                                                << true;
        // The CZK payment needs no rate, so no day is needed and there is nothing to refresh.
        QTest::newRow("only CZK left") << QStringList{"1", "2", "3"} << QStringList{} << 0
                                       << QStringLiteral("Vybráno 1 z 4 · součet dostupných přepočtů 100,00\u00A0Kč") << false;
        // With every row off the sum is zero, and the test below expects export to be refused as
        // well.
        QTest::newRow("nothing left") << QStringList{"1", "2", "3", "4"} << QStringList{} << 0
                                      << QStringLiteral("Vybráno 0 z 4 · součet dostupných přepočtů 0,00\u00A0Kč") << false;
    }
    void figuresFollowTheSwitches()
    {
        QFETCH(QStringList, off);
        QFETCH(QStringList, needed);
        QFETCH(int, missing);
        QFETCH(QString, summary);
        QFETCH(bool, canRefresh);
        Model m;
        QSignalSpy recomputed(&m.model, &IOExportScreenModel::rowsChanged);
        for (const QString &id : off)
            m.model.setIncluded(id, false);
        QCOMPARE(recomputed.count(), 0); // switching a row never recomputes the rows
        QCOMPARE(m.model.rows().size(), 4);
        QCOMPARE(m.model.neededDates(), needed);
        QCOMPARE(m.model.missing(), missing);
        QCOMPARE(m.model.summary(), summary);
        // Passing true makes both canRefreshRates and canExport false in every row of this table,
        // whatever the selection.
        QCOMPARE(m.model.canRefreshRates(false), canRefresh);
        QVERIFY(!m.model.canRefreshRates(true));
        QCOMPARE(m.model.canExport(false), off.size() < 4);
        QVERIFY(!m.model.canExport(true));
        QCOMPARE(m.model.missingWarning().has_value(), missing > 0);
    }

    // The warning text embeds the count of rows without a rate; the fixture leaves exactly one.
    void missingWarningKeepsItsWord()
    {
        Model m;
        QCOMPARE(m.model.missingWarning(),
                 std::optional(QStringLiteral("Chybí kurz ČNB u 1 řádků — zkus Obnovit kurzy. V exportu zůstanou "
                                              "prázdné / null; součet je neúplný.")));
    }

    // Payment 3 is switched off and then filtered out of the period; when the period widens again
    // it comes back still off, so the selection holds 3 of the 4 rows.
    void switchedOffRowsOutliveThePeriod()
    {
        Model m;
        m.model.setIncluded(QStringLiteral("3"), false);
        // From 6 May only the CZK payment falls in the period.
        m.model.setFrom(pragueDay("2026-05-06"));
        QCOMPARE(m.model.rows().size(), 1);
        m.model.setFrom(pragueDay("2026-05-01"));
        QVERIFY(!m.model.isIncluded(QStringLiteral("3")));
        QCOMPARE(m.model.selected().size(), 3);
    }

    // Between a change of the inputs and the rows computed for them, the rows on view are
    // the former ones: no export until the new ones land.
    void noExportWhileTheRowsRecompute_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("from") << 0;
        QTest::newRow("through") << 1;
        QTest::newRow("candidates") << 2;
        QTest::newRow("inputs") << 3;
    }
    // Each change is made with the worker held, so the model must show the computing state and
    // keep the old four rows until the hold is let go.
    void noExportWhileTheRowsRecompute()
    {
        QFETCH(int, change);
        Model m;
        QVERIFY(m.model.canExport(false));
        m.model.setSynchronous(false);
        QSignalSpy computing(&m.model, &IOExportScreenModel::isComputingChanged);
        // The hold keeps the background computation from finishing until letGo, which is what
        // makes the intermediate state observable.
        PoolHold hold;
        switch (change) {
        // From 4 May drops both EUR payments of 3 May.
        case 0: m.model.setFrom(pragueDay("2026-05-04")); break;
        // Through the start of 4 May keeps only the two payments of 3 May.
        case 1: m.model.setThrough(pragueDay("2026-05-04")); break;
        case 2: m.model.setIncludeCandidates(false); break;
        // Empty inputs leave no rows, so the final check expects export to stay off.
        default: m.model.setInputs({}, categories(), {}); break;
        }
        // The computing flag flips on once at the change and off once when the rows land, hence
        // the spy counts of 1 and then 2.
        QVERIFY(m.model.isComputing());
        QCOMPARE(computing.size(), 1);
        QVERIFY(!m.model.canExport(false));
        QCOMPARE(m.model.rows().size(), 4);
        hold.letGo();
        // QTRY_VERIFY spins the event loop until the result from the worker is delivered.
        QTRY_VERIFY(!m.model.isComputing());
        QCOMPARE(computing.size(), 2);
        QVERIFY(m.model.rows().size() < 4);
        // Once the new rows are in, export depends only on whether any rows remain.
        QCOMPARE(m.model.canExport(false), !m.model.rows().isEmpty());
    }

    void fileNameUsesThePragueDaysPicked_data()
    {
        QTest::addColumn<Instant>("from");
        QTest::addColumn<Instant>("through");
        QTest::addColumn<QString>("csv");
        QTest::newRow("month") << pragueDay("2025-01-01") << pragueAt("2025-01-31 23:59")
                               << QStringLiteral("Zorvik-IO-2025-01-01-2025-01-31.csv");
        // Still 31 December on this machine's clock, 1 January in Prague.
        QTest::newRow("early morning") << pragueAt("2026-01-01 00:30") << pragueAt("2026-01-02 08:00")
                                       << QStringLiteral("Zorvik-IO-2026-01-01-2026-01-02.csv");
    }
    // The name carries the Prague days of both ends; the JSON name is the CSV name with its
    // three-letter extension swapped.
    void fileNameUsesThePragueDaysPicked()
    {
        QFETCH(Instant, from);
        QFETCH(Instant, through);
        QFETCH(QString, csv);
        Model m;
        m.model.setFrom(from);
        m.model.setThrough(through);
        QCOMPARE(m.model.fileName(false), csv);
        // chopped(3) removes "csv" and keeps the dot, so appending "json" gives the JSON
        // extension.
        QCOMPARE(m.model.fileName(true), csv.chopped(3) + QStringLiteral("json"));
    }

    // Save outcomes only set a notice; resetForAccount clears the row switches and the notice but
    // keeps the income switch and the period.
    void saveOutcomesAndAccountChange()
    {
        Model m;
        // The CSV file data is compared wrapped in an optional, while the JSON data is compared
        // directly with the builder output.
        QCOMPARE(m.model.fileData(false), std::optional(IOExportBuilder::csv(m.model.selected())));
        QCOMPARE(m.model.fileData(true), IOExportBuilder::json(m.model.selected()));
        QCOMPARE(m.model.notice(), std::nullopt);
        m.model.saved(true);
        QCOMPARE(m.model.notice(), std::optional(IOExportScreenModel::savedNotice));
        m.model.saved(false);
        QCOMPARE(m.model.notice(), std::optional(IOExportScreenModel::failedWriteNotice));

        m.model.setIncluded(QStringLiteral("1"), false);
        m.model.setIncludeIncome(true);
        m.model.setFrom(pragueDay("2026-05-02"));
        m.model.resetForAccount();
        QVERIFY(m.model.excluded().isEmpty());
        QCOMPARE(m.model.notice(), std::nullopt);
        QVERIFY(m.model.includeIncome());
        QCOMPARE(m.model.from(), pragueDay("2026-05-02"));
    }

    // The period is judged by Prague day: a through time earlier on the same day as from gives no
    // warning, while through on the day before does, and then no rows are produced.
    void periodWarning()
    {
        Model m;
        m.model.setFrom(pragueAt("2026-05-10 23:00"));
        m.model.setThrough(pragueAt("2026-05-10 01:00"));
        QCOMPARE(m.model.periodWarning(), std::nullopt);
        m.model.setThrough(pragueAt("2026-05-09 23:59"));
        QCOMPARE(m.model.periodWarning(), std::optional(IOExportScreenModel::invertedPeriodWarning));
        QVERIFY(m.model.rows().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIOExportScreenModel)
#include "tst_io_export_screen_model.moc"
