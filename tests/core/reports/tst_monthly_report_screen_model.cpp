/*
 * Tests the monthly report screen model. The model turns inputs, a clock and a chosen month into
 * figures, and offers PDF, CSV and zip package bytes to an injected saver. The fixture writes
 * notes and receipts for account A into a temp store and activates it. It then builds the model
 * with synchronous mode, a saver that only records each offer, and the shared movements. A test
 * presses a save button, then calls the recorded completion with true or false to stand for the
 * dialog's outcome, and checks the notice line. Package contents are checked with the `unzip`
 * tool, and the package button follows whether the notes account matches the active one.
 */
#include "core/notes/movement_notes_model.h"
#include "core/notes/movement_notes_store.h"
#include "core/notes/notes_test_data.h"
#include "core/reports/monthly_report_pdf.h"
#include "core/reports/monthly_report_screen_model.h"
#include "platform/clock.h"
#include "report_test_data.h"
#include "support/temp_folder.h"
#include "zip_reader.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

using namespace zorvik;
using namespace zorvik::reporttest;
using notestest::documentFor;
using notestest::receipt;

namespace {

// 2026-06-14 10:00 makes May a finished month and June the running one.
const Instant monthlyReportScreenModelJune14 = pragueAt(QStringLiteral("2026-06-14 10:00"));
const ReserveMonth monthlyReportScreenModelMay(pragueDay(QStringLiteral("2026-05-01")));
const ReserveMonth monthlyReportScreenModelJune(pragueDay(QStringLiteral("2026-06-01")));
// Account A gets notes in the fixture; account B never has any.
const QUuid accountA = QUuid::fromString(QStringLiteral("{0a0a0a0a-0000-4000-8000-00000000000a}"));
const QUuid accountB = QUuid::fromString(QStringLiteral("{0b0b0b0b-0000-4000-8000-00000000000b}"));

// What the save dialog was given, and how it ended.
struct Offer {
    QByteArray data;
    QString name;
    QString type;
    // The model's callback for the dialog's end: true means written, false means not written. A
    // test that never calls it leaves the dialog open, which counts as cancelled.
    std::function<void(bool)> completion;
};

QList<VurTransaction> movements()
{
    // Three May movements (1, 2 and 3) and one June movement (9). The May report therefore holds 3
    // transactions.
    return {movement("1", "-100", "2026-05-02"), movement("2", "-200", "2026-05-03"),
            movement("3", "500", "2026-05-04"), movement("9", "-40", "2026-06-02")};
}

// Notes of account A: movements 1 and 2 share a receipt, movement 9 (June) has its own.
class MonthlyReportScreenModelFixture {
public:
    MonthlyReportScreenModelFixture()
    {
        // The same receipt is attached to movements 1 and 2. Because documents are keyed by
        // digest, the backup stores its bytes once.
        MovementNotesBackup form;
        form.includesDocuments = true;
        const QByteArray shared = receipt(1);
        const QByteArray juneReceipt = receipt(2);
        sharedDocument = documentFor(shared, QStringLiteral("uctenka.png"));
        const MovementDocument other = documentFor(juneReceipt, QStringLiteral("cerven.png"));
        form.records[QStringLiteral("1")].text = QStringLiteral("Oběd s klientem");
        form.records[QStringLiteral("1")].documents = {sharedDocument};
        form.records[QStringLiteral("2")].documents = {sharedDocument};
        form.records[QStringLiteral("9")].text = QStringLiteral("Poznámka z června");
        form.records[QStringLiteral("9")].documents = {other};
        form.documents.insert(sharedDocument.digest, shared);
        form.documents.insert(other.digest, juneReceipt);
        // Writes the notes for A and activates A, so the notes model and the active account agree
        // and the package is enabled.
        store.write(form, accountA);
        notes.activate(accountA);

        model = std::make_unique<MonthlyReportScreenModel>(&clock, monthlyReportScreenModelMay, &notes);
        // Tests inspect `offers` right after a press, so the offer must be recorded before `save`
        // returns.
        model->setSynchronous(true);
        // Records the offer without completing it, so each test decides how the dialog ends.
        model->setSaver([this](const QByteArray &data, const QString &name, const QString &type,
                               std::function<void(bool)> completion) {
            offers.append({data, name, type, std::move(completion)});
        });
        setInputs(movements());
    }

    // Coverage runs up to now, and the active account defaults to A. Passing nullopt makes no
    // account active.
    void setInputs(QList<VurTransaction> transactions, std::optional<QUuid> active = accountA)
    {
        MonthlyReportScreenModel::Inputs inputs;
        inputs.transactions = std::move(transactions);
        inputs.categories = categories();
        inputs.account = VurAccount();
        inputs.coverage = VurDateRange(pragueDay("2026-01-01"), monthlyReportScreenModelJune14);
        inputs.scope = scope;
        inputs.accountLabel = QStringLiteral("Firma");
        inputs.activeAccountID = active;
        model->setInputs(std::move(inputs));
    }

    // Presses a save button: 0 PDF, 1 CSV, 2 package.
    void press(int kind)
    {
        if (kind == 2)
            model->savePackage();
        else
            model->save(kind == 0);
    }

    // The file the store holds for a document, used to delete or overwrite it.
    QString documentPath(const MovementDocument &document) const
    {
        return store.accountFolder(accountA) + u'/' + document.fileName();
    }

    // Declared before `model` so that the store, the notes model and the clock outlive it. Members
    // are destroyed in reverse order.
    TempFolder folder;
    MovementNotesStore store{folder.at(QStringLiteral("notes"))};
    MovementNotesModel notes{store};
    ManualClock clock{monthlyReportScreenModelJune14};
    MovementDocument sharedDocument;
    std::unique_ptr<MonthlyReportScreenModel> model;
    QList<Offer> offers;
};

// A PDF maker that always throws `ReportPDFError`, to reach the failure notices.
QByteArray failingPdf(const MonthlyReport &)
{
    throw ReportPDFError();
}

} // namespace

class MonthlyReportScreenModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFiguresAreThePlainFunctionsWithOneNow()
    {
        MonthlyReportScreenModelFixture f;
        const MonthlyReportScreenModel::Figures &figures = f.model->figures();
        // The figures must equal the static `make` over the same inputs, month and clock time.
        // Only 3 of the 4 movements fall in May.
        QCOMPARE(figures, MonthlyReportScreenModel::make(f.model->inputs(), monthlyReportScreenModelMay, monthlyReportScreenModelJune14));
        QCOMPARE(figures.report.transactions.size(), 3);
        QCOMPARE(figures.report.generatedAt, monthlyReportScreenModelJune14);
        QCOMPARE(figures.comparison.currentInterval, figures.changes.currentInterval);
        // The clock moves: a refresh makes everything with the new moment.
        f.clock.setNow(pragueAt(QStringLiteral("2026-06-20 08:00")));
        // After the clock moves, `refresh` rebuilds the figures, and `now` and `generatedAt` both
        // take the new moment.
        f.model->refresh();
        QCOMPARE(f.model->figures().now, f.clock.now());
        QCOMPARE(f.model->figures().report.generatedAt, f.clock.now());
    }

    void futureMonthsAreNeverOffered()
    {
        MonthlyReportScreenModelFixture f;
        const ReserveMonth july(pragueDay("2026-07-01"));
        f.model->chooseMonth(july);
        const QList<ReserveMonth> choices = f.model->figures().choices;
        // The choices list 24 months, newest first, starting at the running June. July is never
        // among them.
        QVERIFY(!choices.contains(july));
        QCOMPARE(choices.first(), monthlyReportScreenModelJune);
        QCOMPARE(choices.size(), 24);
        // The title is the lowercase Czech month name followed by the year.
        QCOMPARE(MonthlyReportScreenModel::monthTitle(ReserveMonth(pragueDay("2025-03-01"))),
                 QStringLiteral("březen 2025"));
    }

    void saveOutcomes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("outcome"); // 1 written, 0 failed, -1 cancelled
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("notice");
        const QString pdf = QStringLiteral("Zorvik-report-2026-05.pdf");
        const QString csv = QStringLiteral("Zorvik-report-2026-05.csv");
        const QString zip = QStringLiteral("Zorvik-podklady-2026-05.zip");
        const QString pdfType = QStringLiteral("application/pdf");
        const QString csvType = QStringLiteral("text/csv");
        const QString zipType = QStringLiteral("application/zip");
        using M = MonthlyReportScreenModel;
        // File names carry the report month, 2026-05, not the month of now.
        QTest::newRow("PDF written") << 0 << 1 << pdf << pdfType << M::reportSaved;
        QTest::newRow("PDF not written") << 0 << 0 << pdf << pdfType << M::reportNotSaved;
        QTest::newRow("PDF cancelled") << 0 << -1 << pdf << pdfType << QString();
        QTest::newRow("CSV written") << 1 << 1 << csv << csvType << M::reportSaved;
        QTest::newRow("CSV not written") << 1 << 0 << csv << csvType << M::reportNotSaved;
        QTest::newRow("CSV cancelled") << 1 << -1 << csv << csvType << QString();
        QTest::newRow("package written") << 2 << 1 << zip << zipType << M::packageSaved;
        QTest::newRow("package not written") << 2 << 0 << zip << zipType << M::packageNotSaved;
        QTest::newRow("package cancelled") << 2 << -1 << zip << zipType << QString();
    }
    void saveOutcomes()
    {
        QFETCH(int, kind);
        QFETCH(int, outcome);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, notice);
        MonthlyReportScreenModelFixture f;
        const QString earlier = QStringLiteral("earlier");
        // The first dialog is completed with false, so the line holds the "not saved" notice that
        // the cancelled case must keep.
        if (outcome < 0) {
            // A cancelled dialog keeps whatever the line said.
            f.press(kind);
            f.offers.takeLast().completion(false);
        }
        const std::optional<QString> before = f.model->notice();
        f.press(kind);
        // Exactly one open offer, because the cancelled case has taken its first offer out.
        QCOMPARE(f.offers.size(), 1);
        const Offer offer = f.offers.first();
        QCOMPARE(offer.name, name);
        QCOMPARE(offer.type, type);
        // Each kind starts with its format's signature: "%PDF", the UTF-8 BOM, or the zip local
        // header "PK\x03\x04".
        const QByteArray start = kind == 0 ? QByteArray("%PDF") : kind == 1 ? QByteArray("\xEF\xBB\xBF") : QByteArray("PK\x03\x04");
        QVERIFY(offer.data.startsWith(start));
        // Nothing changes while the dialog is open.
        QCOMPARE(f.model->notice(), before);
        // Cancelled means the completion is never called.
        if (outcome >= 0)
            offer.completion(outcome == 1);
        QCOMPARE(f.model->notice(), outcome < 0 ? before : std::optional<QString>(notice));
        if (outcome < 0)
            QVERIFY(before.has_value());
    }

    void aFailingPdf()
    {
        MonthlyReportScreenModelFixture f;
        // The package also contains the PDF, so a failing PDF maker blocks both the PDF and the
        // package. Neither offers anything.
        f.model->setPdfMaker(&failingPdf);
        f.model->save(true);
        QVERIFY(f.offers.isEmpty());
        QCOMPARE(f.model->notice(), std::optional<QString>(MonthlyReportScreenModel::pdfFailed));
        f.model->savePackage();
        QVERIFY(f.offers.isEmpty());
        QCOMPARE(f.model->notice(), std::optional<QString>(MonthlyReportScreenModel::packageFailed));
        // The CSV needs no PDF.
        f.model->save(false);
        QCOMPARE(f.offers.size(), 1);
        f.offers.first().completion(true);
        QCOMPARE(f.model->notice(), std::optional<QString>(MonthlyReportScreenModel::reportSaved));
    }

    void tooManyMovementsForThePackage()
    {
        MonthlyReportScreenModelFixture f;
        // The PDF maker returns fixed bytes starting with "%PDF". The package can then fail only
        // on the number of movements.
        f.model->setPdfMaker([](const MonthlyReport &) { return QByteArray("%PDF-stand-in"); });
        QList<VurTransaction> many;
        many.reserve(10'001);
        for (int i = 0; i < 10'001; ++i)
            many.append(movement(QString::number(100'000 + i), "-1", QStringLiteral("2026-05-%1").arg(1 + i % 28, 2, 10,
                                                                                                      QLatin1Char('0'))));
        f.setInputs(many);
        QCOMPARE(f.model->figures().report.transactions.size(), 10'001);
        f.model->savePackage();
        QVERIFY(f.offers.isEmpty());
        // 10,001 movements are refused for the package, while the PDF and the CSV below are still
        // offered.
        QCOMPARE(f.model->notice(), std::optional<QString>(MonthlyReportScreenModel::packageFailed));
        f.model->save(true);
        f.model->save(false);
        QCOMPARE(f.offers.size(), 2);
        QCOMPARE(f.offers.at(0).name, QStringLiteral("Zorvik-report-2026-05.pdf"));
        QCOMPARE(f.offers.at(1).name, QStringLiteral("Zorvik-report-2026-05.csv"));
    }

    void documentsOnDisk_data()
    {
        // 0 replaces the shared receipt with other bytes, 1 deletes it, and 2 writes invalid JSON
        // as the notes file.
        QTest::addColumn<int>("damage"); // 0 other content, 1 deleted, 2 notes file unreadable
        QTest::addColumn<QString>("notice");
        const QString missing = MovementNotesModel::message(MovementNotesError::Kind::missing);
        QTest::newRow("document with other content") << 0 << missing;
        QTest::newRow("document deleted") << 1 << missing;
        QTest::newRow("notes file unreadable") << 2 << MonthlyReportScreenModel::packageFailed;
    }
    void documentsOnDisk()
    {
        QFETCH(int, damage);
        QFETCH(QString, notice);
        MonthlyReportScreenModelFixture f;
        const QString path = f.documentPath(f.sharedDocument);
        // An unreadable notes file gives the general package failure, while a missing or changed
        // document gives the notes model's "missing" message.
        if (damage == 2) {
            QVERIFY(writePlainFile(f.store.accountFolder(accountA) + QStringLiteral("/notes.json"), "{ not json"));
        } else {
            QVERIFY(QFile::remove(path));
            if (damage == 0)
                QVERIFY(writePlainFile(path, receipt(5)));
        }
        f.model->savePackage();
        QVERIFY(f.offers.isEmpty());
        QCOMPARE(f.model->notice(), std::optional<QString>(notice));
    }

    void onlyThisMonthsNotesAndEachDocumentOnce()
    {
        MonthlyReportScreenModelFixture f;
        f.model->savePackage();
        QCOMPARE(f.offers.size(), 1);
        const QByteArray archive = f.offers.first().data;
        // `unzip -Z1` lists one entry name per line, in archive order.
        const QString file = ziptest::archiveFile(f.folder, archive);
        const ziptest::ToolResult listing = ziptest::run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), file});
        QVERIFY(listing.started);
        QCOMPARE(listing.exitCode, 0);
        const QStringList names = QString::fromUtf8(listing.output).split(u'\n', Qt::SkipEmptyParts);
        const QString document = QStringLiteral("doklady/") + f.sharedDocument.fileName();
        // The shared receipt appears once, although two movements point to it.
        QCOMPARE(names, (QStringList{QStringLiteral("CTI-ME.txt"), QStringLiteral("pohyby.csv"),
                                     QStringLiteral("report.pdf"), QStringLiteral("doklady.csv"),
                                     QStringLiteral("poznamky.csv"), document}));
        QVERIFY(ziptest::passesUnzipTest(f.folder, archive));
        const QString notes = QString::fromUtf8(ziptest::extracted(f.folder, archive, QStringLiteral("poznamky.csv")));
        QVERIFY(notes.contains(QStringLiteral("Oběd s klientem")));
        // Only May notes are exported; movement 9's June note is left out.
        QVERIFY(!notes.contains(QStringLiteral("Poznámka z června")));
        QCOMPARE(ziptest::extracted(f.folder, archive, document), receipt(1));
    }

    void packageButtonAndAccounts_data()
    {
        QTest::addColumn<int>("notesAccount"); // 0 none, 1 A, 2 B
        QTest::addColumn<int>("activeAccount");
        QTest::addColumn<bool>("enabled");
        // The button is enabled when the notes account equals the active account, including the
        // case where neither exists.
        QTest::newRow("same account") << 1 << 1 << true;
        QTest::newRow("notes of another account") << 2 << 1 << false;
        QTest::newRow("notes of none") << 0 << 1 << false;
        QTest::newRow("no active account") << 1 << 0 << false;
        QTest::newRow("neither") << 0 << 0 << true;
    }
    void packageButtonAndAccounts()
    {
        QFETCH(int, notesAccount);
        QFETCH(int, activeAccount);
        QFETCH(bool, enabled);
        const auto account = [](int which) -> std::optional<QUuid> {
            if (which == 0)
                return std::nullopt;
            return which == 1 ? accountA : accountB;
        };
        MonthlyReportScreenModelFixture f;
        f.notes.activate(account(notesAccount));
        f.setInputs(movements(), account(activeAccount));
        QCOMPARE(f.model->packageEnabled(), enabled);
        f.model->savePackage();
        // Only when both are account A is an offer made.
        if (notesAccount == 1 && activeAccount == 1) {
            QCOMPARE(f.offers.size(), 1);
            return;
        }
        // Pressed anyway (or enabled with neither): nothing is offered and the line says why.
        QVERIFY(f.offers.isEmpty());
        QCOMPARE(f.model->notice(),
                 std::optional<QString>(QStringLiteral(
                     "Místní poznámky a doklady nejsou dostupné. Původní data zůstala zachovaná.")));
    }

    void packageButtonFollowsTheNotes()
    {
        MonthlyReportScreenModelFixture f;
        QVERIFY(f.model->packageEnabled());
        bool told = false;
        // `packageEnabledChanged` fires when the notes model switches to another account, without
        // new inputs.
        connect(f.model.get(), &MonthlyReportScreenModel::packageEnabledChanged, this, [&] { told = true; });
        f.notes.activate(accountB);
        QVERIFY(told);
        QVERIFY(!f.model->packageEnabled());
        f.notes.activate(accountA);
        QVERIFY(f.model->packageEnabled());
    }

    void throughOfACategoryRow_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("nextDay"); // through is its last second before
        // The running month runs through today's last second.
        QTest::newRow("running month") << "2026-06-01" << "2026-06-15";
        QTest::newRow("past month") << "2026-05-01" << "2026-06-01";
    }
    void throughOfACategoryRow()
    {
        QFETCH(QString, month);
        QFETCH(QString, nextDay);
        MonthlyReportScreenModelFixture f;
        f.model->chooseMonth(ReserveMonth(pragueDay(month)));
        const MonthlyReport &report = f.model->figures().report;
        QVERIFY(!report.categories.isEmpty());
        const auto uncategorised = std::find_if(report.categories.cbegin(), report.categories.cend(),
                                                [](const auto &row) { return !row.categoryID; });
        QVERIFY(uncategorised != report.categories.cend());
        const MovementFilter filter = MonthlyReportScreenModel::movementFilter(*uncategorised, report.interval, monthlyReportScreenModelJune14);
        QCOMPARE(filter.from, pragueDay(month));
        // For a past month the filter runs to the month's last second. For the running month it
        // runs to today's last second, not to the end of the month.
        QCOMPARE(filter.through, pragueDay(nextDay).addingSeconds(-1));
        QCOMPARE(filter.category, MovementFilter::Category::uncategorized());
        QCOMPARE(filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(filter.currency, std::optional<QString>(QStringLiteral("CZK")));
        QVERIFY(filter.usesDates);
    }

    void aNewScopeOrMonthClearsTheLine()
    {
        MonthlyReportScreenModelFixture f;
        // Scope "demo" with account A, then a save leaves a notice on the line.
        f.model->setScope(QStringLiteral("demo"), accountA);
        f.model->save(false);
        f.offers.takeLast().completion(true);
        QVERIFY(f.model->notice());
        // Chosen again: the same month keeps nothing either.
        f.model->chooseMonth(monthlyReportScreenModelMay);
        QCOMPARE(f.model->notice(), std::nullopt);

        f.model->save(false);
        f.offers.takeLast().completion(true);
        // The first statement turns "demo" into the account's key.
        f.model->setScope(scope, accountA);
        QCOMPARE(f.model->notice(), std::nullopt);
        QCOMPARE(f.model->month(), monthlyReportScreenModelJune);
        QCOMPARE(f.model->figures().month, monthlyReportScreenModelJune);

        f.model->chooseMonth(monthlyReportScreenModelMay);
        f.model->save(false);
        f.offers.takeLast().completion(true);
        // Setting the same scope and account again keeps both the notice and the chosen May.
        f.model->setScope(scope, accountA);
        QVERIFY(f.model->notice());
        QCOMPARE(f.model->month(), monthlyReportScreenModelMay);
        // Switching to another account clears the line and resets the month.
        f.model->setScope(scope, accountB);
        QCOMPARE(f.model->notice(), std::nullopt);
        QCOMPARE(f.model->month(), monthlyReportScreenModelJune);
    }

    void aCompletionAfterTheScreenWentIsDropped()
    {
        MonthlyReportScreenModelFixture f;
        f.model->save(false);
        f.model.reset();
        // A completion that arrives after the model is destroyed must do nothing. The test passes
        // if this call does not crash.
        f.offers.first().completion(true);
    }
};

QTEST_MAIN(MonthlyReportScreenModelTest)
#include "tst_monthly_report_screen_model.moc"
