/*
 * Exercises VurHistoryStore and the records it keeps against in-memory stores and SQLite files on
 * disk: movements, account snapshots, synchronisation records, reserves, categories and rules.
 * Most tests build statements with the shared test-data helpers, upsert them, then compare what
 * read(), readInBackground() or the HistoryDatabase rows give back. Others write rows straight
 * through store.write() or raw SQL, to set up states that an upsert would never produce. File
 * tests work in a QTemporaryDir or TempFolder and compare bytes, modes and side files before and
 * after a refused open. Scope tests call activate() before upserting, because the active scope
 * decides which records a read sees and which record an upsert may bind.
 */
#include "support/history_test_data.h"

#include "core/categories/categorization_error.h"
#include "core/bank/movement_split.h"
#include "core/history/sorting_rule.h"
#include "core/history/vur_category.h"
#include "core/history/vur_history_store.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_reserve_entry.h"
#include "foundation/text_rules.h"
#include "support/caught.h"
#include "support/damaged_history_file.h"
#include "support/movement_text_fields.h"
#include "support/temp_folder.h"
#include "support/worker_hold.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <stdexcept>
#include <QTest>
#include <sys/stat.h>

// Lets std::optional<Instant> serve as a QTest data column in coverageInclude_data, since QFETCH
// needs the type known to the meta-type system.
Q_DECLARE_METATYPE(std::optional<zorvik::Instant>)

using namespace zorvik;
using namespace zorvik::testdata;

namespace {

// Searches all stored transactions of every account in turn and returns the first row whose vurID
// matches. When nothing matches it returns a default-constructed BankTransaction.
BankTransaction storedRecord(VurHistoryStore &store, const QString &vurID)
{
    for (const BankTransaction &r : store.database().allTransactions()) {
        if (r.vurID == vurID)
            return r;
    }
    return {};
}

// Edits one stored row directly and bypasses upsert with its sanitising and classification, so
// tests can plant states that a download never makes. Reading, editing and saving all run inside
// store.write(), so an exception thrown by the edit rolls the change back.
void changeRecord(VurHistoryStore &store, const QString &vurID, const std::function<void(BankTransaction &)> &edit)
{
    store.write([&] {
        BankTransaction r = storedRecord(store, vurID);
        edit(r);
        store.database().save(r);
    });
}

// SQLite's total_changes() counts the rows inserted, updated or deleted on this connection since
// it opened. Comparing the value before and after some reads shows whether those reads wrote
// anything. Whether exec succeeded is not checked here.
qint64 totalChanges(VurHistoryStore &store)
{
    QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
    q.exec(QStringLiteral("SELECT total_changes()"));
    q.next();
    return q.value(0).toLongLong();
}

// Builds a split whose two parts add up to the absolute amount. For "-300" that gives
// expense-software 299 and expense-hosting 1, with originalAmount -300 in CZK.
MovementSplit twoPartSplit(const char *amount)
{
    const Decimal total = dec(amount);
    MovementSplit split;
    split.originalAmount = total;
    split.currency = QStringLiteral("CZK");
    split.parts = {{QStringLiteral("expense-software"), total.abs() - dec("1")},
                   {QStringLiteral("expense-hosting"), dec("1")}};
    return split;
}

// Returns the permission bits as an octal mode such as 0600, or -1 when stat fails. stat follows
// symbolic links, so for a link it reports the target's mode, and for a dangling link it gives -1.
int unixMode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

} // namespace

class HistoryStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In test mode QStandardPaths gives test-specific locations, so no lookup made during these
    // tests reaches the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Records
    void newRecordIgnoresIncomingCategorisation();
    void updateReplacesBankFieldsOnly();
    void amountsRoundTrip_data();
    void amountsRoundTrip();
    void unreadableStoredData_data();
    void unreadableStoredData();
    void splitDataSizeLimit();
    void snapshotUpdateEmptiesPeriodEnd();
    void accountKeyIgnoresAbsentVersusEmptyBankCode();

    // Coverage
    void coverageInclude_data();
    void coverageInclude();

    // Container and reading
    void freshStoreReadsEmpty();
    void fileIsPrivateVersionedAndReopens();
    void unknownSchemaVersionIsRefused();
    void previousSchemaIsUpgradedKeepingItsRows();
    void restoreRecordLandsOnlyWithItsWrite();
    void aRefusedFileIsLeftAsItWas_data();
    void aRefusedFileIsLeftAsItWas();
    void anUnusableFileIsRefusedAndLeftAlone_data();
    void anUnusableFileIsRefusedAndLeftAlone();
    void sideFilesOfAnEarlierRunAreMadePrivate();
    void damagedIndexIsRefused();
    void aCheckLeftForLaterComesBeforeAnyReadOrWrite_data();
    void aCheckLeftForLaterComesBeforeAnyReadOrWrite();
    void readOrdersNewestFirstWithNumericIDs();
    void readOrderFollowsTheOrderingRule_data();
    void readOrderFollowsTheOrderingRule();
    void readGivesWhatEachRecordHolds();
    void textsKeepTheirForm_data();
    void textsKeepTheirForm();
    void repeatedTextsAreKeptOnce_data();
    void repeatedTextsAreKeptOnce();
    void aSplitKeepsItsParts();
    void readNeverWrites();
    void aBackgroundReadGivesWhatReadGives_data();
    void aBackgroundReadGivesWhatReadGives();
    void unchangedReadsShareTheMovements();
    void writesOfAnotherConnectionAreRead();
    void aRolledBackWriteIsNotShown();
    void aLongLogIsCopiedIntoTheFileOnAWorker();
    void closingWithACopyWaitingLosesNothing();
    void driverMustUseTheLinkedSQLite();
    void storedCategoryAndRuleTexts();
    void seedingMatchesDefaultsByID();
    void reservesByMonth();
    void unreadableReserve_data();
    void unreadableReserve();
    void snapshotMissingIsUnreadable();

    // Upsert
    void emptyStatementRefreshesSyncRecord();
    void repeatedMovementIDKeepsLastOccurrence();
    void statementRefreshesFirstRowOfAnID_data();
    void statementRefreshesFirstRowOfAnID();
    void olderKeyRowSeenAfterAnyWrite_data();
    void olderKeyRowSeenAfterAnyWrite();
    void olderKeyCheckReadsNoRowsOfTheAccount_data();
    void olderKeyCheckReadsNoRowsOfTheAccount();
    void categoryNoLongerFittingIsCleared_data();
    void categoryNoLongerFittingIsCleared();
    void onlyUncategorisedManualFreeUnsplitMovementsAreClassified();
    void tokenRunsAreReplacedBeforeStoring();
    void bookmarkFlagAndInvalidation();
    void refusedStatements_data();
    void refusedStatements();

    // Scopes
    void legacyModeShowsLastStoredAccount();
    void scopedModeBindsAndRefuses();
    void scopedInvalidationStaysInScope();

    // Transactions
    void writeMapsErrorsAndRollsBack_data();
    void writeMapsErrorsAndRollsBack();
    void failedUpsertLeavesStoreAsItWas();
    void persistenceFailureMidStatementRollsBack();
};

void HistoryStoreTest::newRecordIgnoresIncomingCategorisation()
{
    VurTransaction t = movement(QStringLiteral("123"), "-1500");
    t.categoryID = QStringLiteral("expense-ai");
    t.isManualCategory = true;
    t.matchedRuleID = QStringLiteral("R");
    t.split = twoPartSplit("-1500");
    // The storage key joins the account key and the movement id with a colon: "K" and "123" give
    // "K:123". The constructor drops every categorisation field that t carries: category, manual
    // flag, rule, split and hint.
    const BankTransaction r(QStringLiteral("K"), t, Instant(5));
    QCOMPARE(r.storageKey, QStringLiteral("K:123"));
    QVERIFY(!r.categoryID && !r.isManualCategory && !r.matchedRuleID && !r.splitData && !r.categoryHint);

    // The store also takes nothing of it from a download.
    VurHistoryStore store(true);
    // The same movement goes through a full upsert, and the read-back result must show none of
    // that categorisation either.
    const StoredVurHistory h = store.upsert(statement({t}), Instant(5), std::nullopt);
    QCOMPARE(h.transactions.size(), 1);
    QVERIFY(!h.transactions[0].categoryID && !h.transactions[0].isManualCategory && !h.transactions[0].split);
}

void HistoryStoreTest::updateReplacesBankFieldsOnly()
{
    VurTransaction t = movement(QStringLiteral("1"), "-10");
    t.variableSymbol = QStringLiteral("777");
    BankTransaction r(QStringLiteral("K"), t, Instant(1));
    r.categoryID = QStringLiteral("expense-ads");
    r.isManualCategory = true;
    r.matchedRuleID = QStringLiteral("R");
    r.splitData = QByteArray("{}");

    VurTransaction changed = movement(QStringLiteral("1"), "-12.5", day(2026, 4, 1), QStringLiteral("Jiný"));
    changed.message = QStringLiteral("zpráva");
    changed.categoryID = QStringLiteral("expense-tax");
    // update() takes the bank-side fields from the new movement, so the variableSymbol that
    // changed lacks is cleared, and updatedAt becomes 2. The row's own category, manual flag,
    // rule, split data and storage key stay, even though changed names another category.
    r.update(changed, Instant(2));
    QCOMPARE(r.amountText, QStringLiteral("-12.5"));
    QCOMPARE(r.contraName, QStringLiteral("Jiný"));
    QCOMPARE(r.userMessage, QStringLiteral("zpráva"));
    QVERIFY(!r.variableSymbol);
    QCOMPARE(r.date, day(2026, 4, 1));
    QCOMPARE(r.updatedAt, Instant(2));
    QCOMPARE(r.categoryID, QStringLiteral("expense-ads"));
    QVERIFY(r.isManualCategory);
    QCOMPARE(r.matchedRuleID, QStringLiteral("R"));
    QCOMPARE(r.splitData, QByteArray("{}"));
    QCOMPARE(r.storageKey, QStringLiteral("K:1"));
}

void HistoryStoreTest::amountsRoundTrip_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("negative fraction") << "-1500.5";
    QTest::newRow("zero") << "0";
    QTest::newRow("integer") << "12";
    QTest::newRow("small") << "0.000001";
}

// One text serves as both the movement amount and the closing balance, so both conversions are
// checked in a single upsert.
void HistoryStoreTest::amountsRoundTrip()
{
    QFETCH(QString, amount);
    VurHistoryStore store(true);
    const QByteArray text = amount.toLatin1();
    const StoredVurHistory h =
        store.upsert(statement({movement(QStringLiteral("1"), text.constData())}, account(QStringLiteral("1"), text.constData())),
                     Instant(0), std::nullopt);
    QCOMPARE(h.transactions.at(0).amount.toString(), amount);
    QCOMPARE(h.account->closingBalance.toString(), amount);
}

// Each row plants text that read() must refuse. The amounts are letters, empty or NaN. The split
// data is empty, lacks the split's fields, or has parts of 50 and 40 that add to 90 against a
// total of 100.
void HistoryStoreTest::unreadableStoredData_data()
{
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QByteArray>("splitData");
    QTest::addColumn<bool>("hasSplit");
    QTest::newRow("letters") << "abc" << QByteArray() << false;
    QTest::newRow("empty amount") << "" << QByteArray() << false;
    QTest::newRow("NaN") << "NaN" << QByteArray() << false;
    QTest::newRow("empty split data") << "-100" << QByteArray("") << true;
    QTest::newRow("not a split") << "-100" << QByteArray("{\"parts\":[]}") << true;
    QTest::newRow("parts off the total")
        << "-100" << QByteArray(R"({"currency":"CZK","originalAmount":-100,"parts":[{"amount":50,"categoryID":"a"},)"
                                R"({"amount":40,"categoryID":"b"}]})")
        << true;
}

void HistoryStoreTest::unreadableStoredData()
{
    QFETCH(QString, amountText);
    QFETCH(QByteArray, splitData);
    QFETCH(bool, hasSplit);
    VurHistoryStore store(true);
    store.upsert(statement({movement(QStringLiteral("1"), "-100")}), Instant(0), std::nullopt);
    changeRecord(store, QStringLiteral("1"), [&](BankTransaction &r) {
        r.amountText = amountText;
        // In these rows a null QByteArray stands for present-but-empty, so the planted split data
        // is an empty array rather than no split.
        if (hasSplit)
            r.splitData = splitData.isNull() ? QByteArray("") : splitData;
    });
    // A single bad row makes the whole read fail with Kind::unreadable instead of the row being
    // skipped.
    const auto error = caught<VurHistoryError>([&] { store.read(); });
    QVERIFY(error);
    QCOMPARE(error->kind(), VurHistoryError::Kind::unreadable);
    // The record itself stays as it was.
    QCOMPARE(storedRecord(store, QStringLiteral("1")).amountText, amountText);
}

void HistoryStoreTest::splitDataSizeLimit()
{
    // A split naming a category that no longer exists, made for another amount, still reads.
    const QByteArray encoded = twoPartSplit("-300").encoded();
    BankTransaction r(QStringLiteral("K"), movement(QStringLiteral("1"), "-100"), Instant(0));
    // Pads the encoded split with spaces to exactly maximumSplitDataSize bytes. Text of that
    // length still decodes to the same split, and one byte more makes value() throw.
    r.splitData = encoded + QByteArray(BankTransaction::maximumSplitDataSize - encoded.size(), ' ');
    // A split made for -300 decodes on a -100 movement. Its parts are measured against the split's
    // own originalAmount, which is the check the "parts off the total" row fails.
    QCOMPARE(r.value().split, twoPartSplit("-300"));
    r.splitData->append(' ');
    QVERIFY(caught<VurHistoryError>([&] { r.value(); }));
}

void HistoryStoreTest::snapshotUpdateEmptiesPeriodEnd()
{
    VurAccount a = account();
    a.periodEnd = day(2026, 3, 31);
    AccountSnapshot s(QStringLiteral("K"), a, Instant(1));
    QCOMPARE(s.value().periodEnd, day(2026, 3, 31));
    VurAccount later = a;
    later.periodEnd.reset();
    later.closingBalance = dec("-5.25");
    later.accountID = QStringLiteral("ignored");
    // update() takes the later account's missing periodEnd as missing, and takes its new balance.
    // It keeps the snapshot's accountID although later carries another one, and sets fetchedAt to
    // the update instant.
    s.update(later, Instant(2));
    QVERIFY(!s.periodEnd);
    QCOMPARE(s.value().closingBalance, dec("-5.25"));
    QCOMPARE(s.accountID, a.accountID);
    QCOMPARE(s.fetchedAt, Instant(2));
    // Empty closing-balance text cannot be read, so value() throws.
    s.closingBalanceText = QString();
    QVERIFY(caught<VurHistoryError>([&] { s.value(); }));
}

void HistoryStoreTest::accountKeyIgnoresAbsentVersusEmptyBankCode()
{
    VurAccount a = account(QStringLiteral("19-2000145399"));
    a.bankID.reset();
    VurAccount b = a;
    b.bankID = QString();
    // A missing bank code and an empty one must give the same key.
    QCOMPARE(VurHistoryStore::accountKey(a), VurHistoryStore::accountKey(b));
    // The key is the lowercase hex SHA-256 of account id, bank code and currency joined by
    // slashes. With no bank code the middle part is empty, which gives "19-2000145399//CZK"; the
    // regular expression then checks for 64 lowercase hex characters.
    QCOMPARE(VurHistoryStore::accountKey(a), sha256Hex(QStringLiteral("19-2000145399//CZK")));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(VurHistoryStore::accountKey(a)).hasMatch());
}

// Each row gives the old bounds, the range to add and the expected result. Old Jan 1–10 plus Jan
// 11–20 touch and give Jan 1–20, but Jan 12–20 leaves Jan 11 uncovered and replaces the old range.
// Ranges that lie inside or overlap merge, and inverted or half-missing old bounds count as no
// coverage, so the new range stands alone.
void HistoryStoreTest::coverageInclude_data()
{
    QTest::addColumn<std::optional<Instant>>("oldStart");
    QTest::addColumn<std::optional<Instant>>("oldEnd");
    QTest::addColumn<Instant>("start");
    QTest::addColumn<Instant>("end");
    QTest::addColumn<Instant>("expectedStart");
    QTest::addColumn<Instant>("expectedEnd");
    const auto jan = [](int d) { return std::optional<Instant>(day(2026, 1, d)); };
    QTest::newRow("touching after") << jan(1) << jan(10) << day(2026, 1, 11) << day(2026, 1, 20) << day(2026, 1, 1)
                                    << day(2026, 1, 20);
    QTest::newRow("gap after replaces") << jan(1) << jan(10) << day(2026, 1, 12) << day(2026, 1, 20)
                                        << day(2026, 1, 12) << day(2026, 1, 20);
    QTest::newRow("touching before") << jan(1) << jan(10) << day(2025, 12, 20) << day(2025, 12, 31)
                                     << day(2025, 12, 20) << day(2026, 1, 10);
    QTest::newRow("gap before replaces") << jan(1) << jan(10) << day(2025, 12, 20) << day(2025, 12, 30)
                                         << day(2025, 12, 20) << day(2025, 12, 30);
    QTest::newRow("inside") << jan(1) << jan(31) << day(2026, 1, 10) << day(2026, 1, 15) << day(2026, 1, 1)
                            << day(2026, 1, 31);
    QTest::newRow("around") << jan(1) << jan(31) << day(2025, 12, 1) << day(2026, 2, 28) << day(2025, 12, 1)
                            << day(2026, 2, 28);
    QTest::newRow("overlapping") << jan(5) << jan(20) << day(2026, 1, 15) << day(2026, 1, 25) << day(2026, 1, 5)
                                 << day(2026, 1, 25);
    // The old coverage ends Oct 25 and the new range starts Oct 26, a day the row's name marks as
    // 25 hours long. The two must still count as touching and merge into Oct 1–31.
    QTest::newRow("across the 25-hour day")
        << std::optional<Instant>(day(2026, 10, 1)) << std::optional<Instant>(day(2026, 10, 25)) << day(2026, 10, 26)
        << day(2026, 10, 31) << day(2026, 10, 1) << day(2026, 10, 31);
    QTest::newRow("inverted bounds") << jan(20) << jan(10) << day(2026, 5, 5) << day(2026, 5, 6) << day(2026, 5, 5)
                                     << day(2026, 5, 6);
    QTest::newRow("only a start") << jan(1) << std::optional<Instant>() << day(2026, 1, 2) << day(2026, 1, 3)
                                  << day(2026, 1, 2) << day(2026, 1, 3);
    QTest::newRow("none") << std::optional<Instant>() << std::optional<Instant>() << day(2026, 1, 2)
                          << day(2026, 1, 3) << day(2026, 1, 2) << day(2026, 1, 3);
}

void HistoryStoreTest::coverageInclude()
{
    QFETCH(std::optional<Instant>, oldStart);
    QFETCH(std::optional<Instant>, oldEnd);
    QFETCH(Instant, start);
    QFETCH(Instant, end);
    QFETCH(Instant, expectedStart);
    QFETCH(Instant, expectedEnd);
    SyncMeta meta(QStringLiteral("K"), Instant(0), false);
    meta.coverageStart = oldStart;
    meta.coverageEnd = oldEnd;
    // Old bounds that are inverted or half missing must already give no coverage() before
    // include() runs.
    if (oldStart && oldEnd && *oldStart > *oldEnd)
        QVERIFY(!meta.coverage());
    if (!oldStart || !oldEnd)
        QVERIFY(!meta.coverage());
    meta.include(VurDateRange(start, end));
    QCOMPARE(meta.coverageStart, std::optional<Instant>(expectedStart));
    QCOMPARE(meta.coverageEnd, std::optional<Instant>(expectedEnd));
}

void HistoryStoreTest::freshStoreReadsEmpty()
{
    VurHistoryStore store(true);
    const StoredVurHistory h = store.read();
    // A fresh in-memory store must read as exactly a default-constructed StoredVurHistory.
    QCOMPARE(h, StoredVurHistory());
}

void HistoryStoreTest::fileIsPrivateVersionedAndReopens()
{
    QTemporaryDir dir;
    // The path is two folders deep in folders that do not exist yet, so opening must create them.
    const QString path = dir.filePath(QStringLiteral("data/zorvik/VurHistory.sqlite"));
    {
        VurHistoryStore store(false, path);
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
        // While the store is open its write-ahead log exists and already has mode 0600.
        QCOMPARE(unixMode(path + QStringLiteral("-wal")), 0600);
    }
    QCOMPARE(unixMode(path), 0600);
    // Both created folders get mode 0700, the file 0600.
    QCOMPARE(unixMode(dir.filePath(QStringLiteral("data"))), 0700);
    QCOMPARE(unixMode(dir.filePath(QStringLiteral("data/zorvik"))), 0700);
    VurHistoryStore again(true, path); // a given file wins over in-memory
    QCOMPARE(again.read().transactions.size(), 1);
    QSqlQuery q(QSqlDatabase::database(again.database().connectionName()));
    // The reopened file keeps its user_version stamp and stays in WAL journal mode.
    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), 10100);
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
}

void HistoryStoreTest::unknownSchemaVersionIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    {
        VurHistoryStore store(false, path);
        QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
        // Stamps a schema version above any this code handles. Reopening must then throw
        // HistoryStorageError from the constructor.
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 20000")));
    }
    QVERIFY(caught<HistoryStorageError>([&] { VurHistoryStore store(false, path); }));
}

void HistoryStoreTest::previousSchemaIsUpgradedKeepingItsRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    {
        VurHistoryStore store(false, path);
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
        QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
        // Turns the file into one of the previous schema: the RestoreRecord table is dropped and
        // user_version is set to 10000.
        QVERIFY(q.exec(QStringLiteral("DROP TABLE RestoreRecord")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 10000")));
    }
    // Reopening upgrades the file. The movement is kept, user_version rises to
    // HistoryDatabase::schemaVersion, and no restore reads as recorded until one is written.
    VurHistoryStore store(false, path);
    QCOMPARE(store.read().transactions.size(), 1);
    QCOMPARE(store.recordedRestore(), std::nullopt);
    QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), HistoryDatabase::schemaVersion);
    q.finish();
    const QUuid id = QUuid::createUuid();
    // Recording and reading back a restore works only if the upgrade recreated the dropped table.
    store.recordRestore(id);
    QCOMPARE(store.recordedRestore(), std::optional<QUuid>(id));
}

void HistoryStoreTest::restoreRecordLandsOnlyWithItsWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid();
    {
        VurHistoryStore store(false, path);
        // restoreBackup runs the callback as part of its write, so recordRestore(first) commits
        // together with it.
        store.restoreBackup({}, {}, ConflictPolicy::keepLocal, {}, [&] { store.recordRestore(first); });
        // The last statement of a write that is then rolled back leaves nothing.
        QVERIFY(caught<VurHistoryError>([&] {
            store.restoreBackup({}, {}, ConflictPolicy::keepLocal, {}, [&] {
                store.recordRestore(second);
                throw std::runtime_error("later failure");
            });
        }));
        // The failed second restore left the first id as the one recorded, and reopening the file
        // shows the same.
        QCOMPARE(store.recordedRestore(), std::optional<QUuid>(first));
    }
    VurHistoryStore reopened(false, path);
    QCOMPARE(reopened.recordedRestore(), std::optional<QUuid>(first));
}

void HistoryStoreTest::aRefusedFileIsLeftAsItWas_data()
{
    QTest::addColumn<QStringList>("statements");
    // A newer schema stamp over an extra table, and a file holding only another program's table:
    // the store must refuse both.
    QTest::newRow("a newer version") << QStringList{"CREATE TABLE later (x)", "PRAGMA user_version = 20000"};
    QTest::newRow("another program's file") << QStringList{"CREATE TABLE notes (x)", "INSERT INTO notes VALUES (1)"};
}

void HistoryStoreTest::aRefusedFileIsLeftAsItWas()
{
    QFETCH(QStringList, statements);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    {
        // A plain QSQLITE connection under its own name writes the foreign file without any store
        // code.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        q.finish();
        db.close();
    }
    // removeDatabase comes after the handle has gone out of scope, since Qt warns about removing a
    // connection that is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    // Mode 0644 is set on purpose, so that a refused open which still tightened the mode would
    // show up.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto contents = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();

    QVERIFY(caught<HistoryStorageError>([&] { VurHistoryStore store(false, path); }));

    // The refused open must leave every byte, the mode and the absence of a log file as they were.
    QCOMPARE(contents(), before);
    QCOMPARE(unixMode(path), 0644);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// A file that is no store of ours, or one this user could not keep writing to, is
// refused with the open sentence; it stays as it was and nothing is made beside it.
void HistoryStoreTest::anUnusableFileIsRefusedAndLeftAlone_data()
{
    // The rows are an empty file, a link to a sound store, a link to a missing file, a read-only
    // copy (0400) and a copy with no permissions (0000).
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("link to a store") << QStringLiteral("link");
    QTest::newRow("link to nothing") << QStringLiteral("dangling");
    QTest::newRow("read-only store") << QStringLiteral("0400");
    QTest::newRow("store without access") << QStringLiteral("0000");
}

void HistoryStoreTest::anUnusableFileIsRefusedAndLeftAlone()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.sqlite"));
    {
        // A real store beside the test path serves as the link target and as the source of the
        // copies.
        VurHistoryStore store(false, elsewhere);
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    }
    if (kind == QLatin1String("empty")) {
        QVERIFY(writePlainFile(path, QByteArray()));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.sqlite")), path));
    } else {
        QVERIFY(QFile::copy(elsewhere, path));
        // The "0400" row gives the copy owner-read only, and the "0000" row gives it no
        // permissions at all.
        QVERIFY(QFile::setPermissions(path, kind == QLatin1String("0400") ? QFile::ReadOwner : QFile::Permissions()));
    }
    // Captures the link target, size, mode and the linked store's bytes, so that a write made
    // through the link into elsewhere.sqlite would also change the result.
    const auto state = [&] {
        QFileInfo info(path);
        QFile f(elsewhere);
        const QByteArray target = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return QStringList{info.symLinkTarget(), QString::number(info.size()), QString::number(unixMode(path)),
                           QString::fromLatin1(target.toHex())};
    };
    const QStringList before = state();

    QVERIFY(caught<HistoryStorageError>([&] { VurHistoryStore store(false, path); }));

    QCOMPARE(state(), before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-shm")));
    // Opening through the dangling link must not create the file it points to.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone.sqlite"))));
}

// SQLite gives the log and shared memory the database's mode: those a read-only file
// left behind would otherwise keep every later start from writing.
void HistoryStoreTest::sideFilesOfAnEarlierRunAreMadePrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    {
        VurHistoryStore store(false, path);
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    }
    // Leaves empty -wal and -shm files with mode 0400 beside a sound store.
    for (const QString &side : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        QVERIFY(writePlainFile(side, QByteArray()));
        QVERIFY(QFile::setPermissions(side, QFile::ReadOwner));
    }
    // The store opens, reads its one row and brings the file and both side files to 0600.
    VurHistoryStore store(false, path);
    QCOMPARE(store.read().transactions.size(), 1);
    QCOMPARE(unixMode(path), 0600);
    QCOMPARE(unixMode(path + QStringLiteral("-wal")), 0600);
    QCOMPARE(unixMode(path + QStringLiteral("-shm")), 0600);
}

// VurHistoryStore::open() run to its end: the store, or nothing when it threw.
std::shared_ptr<VurHistoryStore> openedOnAWorker(const QString &path)
{
    bool done = false;
    std::shared_ptr<VurHistoryStore> store;
    // The lambda captures nothing; path is a by-value parameter, so the coroutine frame keeps its
    // own copy, while done and store are written through references to this function's locals.
    auto opening = [](QString path, bool &done, std::shared_ptr<VurHistoryStore> &store) -> QCoro::Task<> {
        try {
            store = co_await VurHistoryStore::open(path);
        } catch (const HistoryStorageError &) {
        }
        done = true;
    }(path, done, store);
    // Pumps events in 20 ms steps for at most 30 s. The result is null when open threw
    // HistoryStorageError or had not finished by then.
    QDeadlineTimer bound(30000);
    while (!done && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return store;
}

void HistoryStoreTest::damagedIndexIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    // fillForIndexDamage writes a store that reads back 1300 movements, large enough for an index
    // that damageAccountIndex can later break.
    fillForIndexDamage(path);
    {
        const auto sound = openedOnAWorker(path);
        QVERIFY(sound);
        QCOMPARE(sound->read().transactions.size(), 1300);
    }
    // damageAccountIndex gives the file's bytes after the damage, so empty bytes would mean
    // nothing was damaged.
    const QByteArray bytes = damageAccountIndex(path);
    QVERIFY(!bytes.isEmpty());

    // Both the synchronous constructor and the coroutine open must refuse the file.
    QVERIFY(caught<HistoryStorageError>([&] { VurHistoryStore store(false, path); }));
    QVERIFY(!openedOnAWorker(path));

    // Neither refused open may change a byte of it.
    QVERIFY(fileBytes(path) == bytes);
}

// A task run to its end on the main thread's event loop.
template <typename T>
T finished(QCoro::Task<T> task)
{
    // The value is optional because T need not be default-constructible. An exception is kept as
    // exception_ptr and rethrown on the calling thread.
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto waiting = [](QCoro::Task<T> task, std::optional<T> &value, std::exception_ptr &error,
                      bool &done) -> QCoro::Task<> {
        try {
            value = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    }(std::move(task), value, error, done);
    // Waits up to 30 s. A task that fails rethrows its error, and one that never ends throws
    // runtime_error, so no test waits forever.
    QDeadlineTimer bound(30000);
    while (!done && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (error)
        std::rethrow_exception(error);
    if (!value)
        throw std::runtime_error("task never finished");
    return std::move(*value);
}

// Setups for aBackgroundReadGivesWhatReadGives, passed as int through the QTest data column.
enum class BackgroundCase { empty, legacy, scopedAmongOthers, inMemory, insideWrite, snapshotMissing };

void HistoryStoreTest::aBackgroundReadGivesWhatReadGives_data()
{
    QTest::addColumn<int>("setup");
    QTest::newRow("nothing stored yet") << int(BackgroundCase::empty);
    QTest::newRow("one account before local accounts") << int(BackgroundCase::legacy);
    QTest::newRow("the selected account among others") << int(BackgroundCase::scopedAmongOthers);
    QTest::newRow("in memory") << int(BackgroundCase::inMemory);
    QTest::newRow("inside a write") << int(BackgroundCase::insideWrite);
    QTest::newRow("account snapshot missing") << int(BackgroundCase::snapshotMissing);
}

// The worker's read is on a connection of its own: it must see the same rows under the
// same selection, in the same order, and fail as read() fails.
void HistoryStoreTest::aBackgroundReadGivesWhatReadGives()
{
    QFETCH(int, setup);
    const auto which = BackgroundCase(setup);
    TempFolder folder;
    const bool inMemory = which == BackgroundCase::inMemory;
    VurHistoryStore store(inMemory, inMemory ? QString() : folder.at(QStringLiteral("VurHistory.sqlite")));
    const VurAccount other = account(QStringLiteral("2200987654"), "5");
    QList<VurTransaction> movements;
    // Multiples of 7 take id i*100 (0, 700, … 3500) and every other i keeps its own number, so all
    // 40 ids differ. Amounts alternate between -12.5 and 300, and dates spread over March 1–5.
    for (int i = 0; i < 40; ++i)
        movements << movement(QString::number(i % 7 == 0 ? i * 100 : i), i % 2 ? "-12.5" : "300",
                              day(2026, 3, 1 + i % 5));
    switch (which) {
    case BackgroundCase::empty:
        break;
    case BackgroundCase::legacy:
    case BackgroundCase::inMemory:
    case BackgroundCase::snapshotMissing:
        store.upsert(statement(movements), Instant(10), std::nullopt);
        break;
    case BackgroundCase::scopedAmongOthers:
    case BackgroundCase::insideWrite:
        // Scope B binds the other account first. Scope A then binds the default account and gets a
        // manual category on "3", so the background read must apply the same selection and
        // categorisation as read().
        store.activate(ownerB, VurHistoryStore::accountKey(other));
        store.upsert(statement({movement(QStringLiteral("b"), "-1")}, other), Instant(5), std::nullopt);
        store.activate(ownerA, VurHistoryStore::accountKey(account()));
        store.upsert(statement(movements), Instant(10), std::nullopt);
        store.assignCategory(QStringLiteral("3"), QStringLiteral("expense-software"), true);
        break;
    }
    if (which == BackgroundCase::snapshotMissing) {
        // Removes the only snapshot. Both the background read and readAccount must then fail with
        // VurHistoryError instead of returning a partial history.
        store.write([&] { store.database().remove(store.database().allSnapshots().first()); });
        QVERIFY(caught<VurHistoryError>([&] { (void)finished(store.readInBackground()); }));
        QVERIFY(caught<VurHistoryError>([&] { (void)store.readAccount(); }));
        return;
    }
    if (which == BackgroundCase::insideWrite) {
        // Inside an open write, the background read is expected to see the uncommitted movement
        // "new", dated April 1 and so the newest, and to equal read().
        store.write([&] {
            store.upsert(statement({movement(QStringLiteral("new"), "-2", day(2026, 4, 1))}), Instant(20),
                         std::nullopt);
            const StoredVurHistory background = finished(store.readInBackground());
            QCOMPARE(background.transactions.first().id, QStringLiteral("new"));
            QCOMPARE(background, store.read());
        });
        return;
    }
    const StoredVurHistory background = finished(store.readInBackground());
    const StoredVurHistory expected = store.read();
    QCOMPARE(background, expected);
    // An empty store gives no movements, and every other setup gives all 40 of A's.
    QCOMPARE(background.transactions.size(), which == BackgroundCase::empty ? 0 : movements.size());
    QCOMPARE(store.readAccount(), expected.account);
}

void HistoryStoreTest::aCheckLeftForLaterComesBeforeAnyReadOrWrite_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<bool>("writeFirst");
    // Each row pairs a damaged or sound file with whether a write or a background read touches it
    // first.
    QTest::newRow("damaged, read on the worker first") << true << false;
    QTest::newRow("damaged, written to first") << true << true;
    QTest::newRow("sound, read on the worker first") << false << false;
    QTest::newRow("sound, written to first") << false << true;
}

// A store opened without its check: a damaged file is found by whichever comes first,
// refused from then on and left as it was; a sound one works as ever.
void HistoryStoreTest::aCheckLeftForLaterComesBeforeAnyReadOrWrite()
{
    QFETCH(bool, damaged);
    QFETCH(bool, writeFirst);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    fillForIndexDamage(path);
    if (damaged)
        QVERIFY(!damageAccountIndex(path).isEmpty());
    const QByteArray before = fileBytes(path);
    // openCheckingLater returns a store whose integrity check has not run yet; the first use has
    // to run it.
    const auto store = VurHistoryStore::openCheckingLater(path);
    // Saving a manual reserve serves as the write that may come first.
    const auto reserve = [&] { store->saveManualReserve(ReserveMonth(day(2026, 3, 2)), dec("100")); };
    if (damaged) {
        // Whichever comes first finds the damage, and every later read or write is refused in the
        // same way.
        if (writeFirst)
            QVERIFY(caught<HistoryStorageError>(reserve));
        QVERIFY(caught<HistoryStorageError>([&] { (void)finished(store->readInBackground()); }));
        QVERIFY(caught<HistoryStorageError>([&] { store->read(); }));
        QVERIFY(caught<HistoryStorageError>(reserve));
        // None of the refused calls changed the file.
        QVERIFY(fileBytes(path) == before);
        return;
    }
    if (writeFirst)
        reserve();
    const StoredVurHistory history = finished(store->readInBackground());
    QCOMPARE(history.transactions.size(), 1300);
    // A sound file works normally: the reserve written first reads back, and both read paths
    // agree.
    QCOMPARE(history.reserves.size(), writeFirst ? 1 : 0);
    QCOMPARE(history, store->read());
}

void HistoryStoreTest::readOrdersNewestFirstWithNumericIDs()
{
    VurHistoryStore store(true);
    const Instant d = day(2026, 3, 2);
    const StoredVurHistory h =
        store.upsert(statement({movement(QStringLiteral("9"), "-1", d), movement(QStringLiteral("100"), "-1", d),
                                movement(QStringLiteral("7"), "-1", day(2026, 3, 5)),
                                movement(QStringLiteral("10"), "-1", d), movement(QStringLiteral("2"), "-1", d),
                                movement(QStringLiteral("1000"), "-1", day(2026, 2, 1))}),
                     Instant(0), std::nullopt);
    QStringList ids;
    for (const VurTransaction &t : h.transactions)
        ids << t.id;
    // Order is newest date first, then numeric id descending within a day: "7" of March 5, then
    // 100, 10, 9 and 2 of March 2, then "1000" of February 1, so "100" comes before "9" despite
    // text order.
    QCOMPARE(ids, QStringList({"7", "100", "10", "9", "2", "1000"}));
}

// Rows written straight into the table (no sanitising), after one movement that brings
// the account's snapshot and synchronisation record; returns the account's key.
QString storeRows(VurHistoryStore &store, const QList<BankTransaction> &rows)
{
    // The first upsert creates the account's snapshot and synchronisation record, and the returned
    // history gives its key, or an empty key if none was set.
    const QString key = store.upsert(statement({movement(QStringLiteral("1"), "-1", day(2020, 1, 1))}), Instant(0),
                                     std::nullopt)
                            .accountKey.value_or(QString());
    store.write([&] {
        // The row is taken by value, so setting the key and storage key changes the copy and not
        // the caller's list.
        for (BankTransaction row : rows) {
            row.accountKey = key;
            // Storage keys follow the same account-key:vurID form that BankTransaction builds.
            row.storageKey = key + QLatin1Char(':') + row.vurID;
            store.database().insert(row);
        }
    });
    return key;
}

void HistoryStoreTest::readOrderFollowsTheOrderingRule_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("plain digits") << QStringList{"9", "100", "10", "2", "99", "11"};
    QTest::newRow("leading zeros") << QStringList{"007", "7", "08", "0", "00", "010", "10"};
    // Ids around and past 2^64 (18446744073709551615 and 18446744073709551616) show that ordering
    // does not depend on fitting the id into a machine word.
    QTest::newRow("longer than a machine word")
        << QStringList{"123456789012345678901", "99999999999999999999", "100000000000000000000",
                       "18446744073709551615", "18446744073709551616", "9999999999999999999", "5"};
    QTest::newRow("letters and digits") << QStringList{"a10", "A9", "b", "10b", "10a", "9", "a09", "B", "x-1"};
}

void HistoryStoreTest::readOrderFollowsTheOrderingRule()
{
    QFETCH(QStringList, ids);
    VurHistoryStore store(true);
    QList<BankTransaction> rows;
    QList<VurTransaction> expected = {movement(QStringLiteral("1"), "-1", day(2020, 1, 1))};
    // Two days, so that the ids are compared within a day and across them.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const VurTransaction t = movement(ids.at(i), "-1", day(2026, 3, 1 + int(i % 2)));
        rows.append(BankTransaction(QString(), t, Instant(0)));
        // expected starts with the movement that storeRows upserts, dated 2020, and then takes
        // each planted row's value().
        expected.append(rows.last().value());
    }
    storeRows(store, rows);
    // stable_sort with storedOrderBefore keeps equal keys in insertion order, and read() must
    // match that order exactly.
    std::stable_sort(expected.begin(), expected.end(), storedOrderBefore);
    QStringList want;
    for (const VurTransaction &t : expected)
        want << t.id;
    QStringList got;
    for (const VurTransaction &t : store.read().transactions)
        got << t.id;
    QCOMPARE(got, want);
}

void HistoryStoreTest::readGivesWhatEachRecordHolds()
{
    // Texts that repeat (more of them than any short memory holds), texts that never do,
    // empty and absent texts, diacritics, categorisations and splits.
    VurHistoryStore store(true);
    QList<BankTransaction> rows;
    for (int i = 0; i < 400; ++i) {
        BankTransaction r;
        r.vurID = QString::number(5000 + i);
        r.date = day(2026, 1 + i % 12, 1 + i % 28);
        // Every fifth row repeats "1250.5", and the others build texts such as "-7.7" from i.
        r.amountText = i % 5 == 0 ? QStringLiteral("1250.5") : QStringLiteral("-%1.%2").arg(i).arg(i % 100);
        r.currency = i % 3 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
        if (i % 4 != 0)
            r.contraName = QStringLiteral("Obchod č. %1 – Žluťoučký kůň").arg(i % 21);
        // Rows with i%6 == 1 have no message. Below 150 each message is unique; above it, odd rows
        // get an empty but present message and even rows "Nájem".
        if (i % 6 != 1)
            r.userMessage = i < 150 ? QStringLiteral("Zpráva %1").arg(i) : (i % 2 ? QString(QLatin1String("")) : QStringLiteral("Nájem"));
        if (i % 2)
            r.variableSymbol = QString::number(900000 + i);
        r.type = i % 7 == 0 ? std::optional<QString>() : std::optional<QString>(QStringLiteral("Platba kartou"));
        if (i % 3 == 1) {
            r.categoryID = i % 2 ? QStringLiteral("expense-ads") : QStringLiteral("expense-hosting");
            r.isManualCategory = i % 2 == 0;
            if (!r.isManualCategory)
                r.matchedRuleID = QStringLiteral("rule-%1").arg(i % 4);
        }
        // Every eleventh row gets a contra account. Odd ones carry an empty but present bank code
        // and even ones "0800".
        if (i % 11 == 0) {
            r.contraAccount = QStringLiteral("19-2000145399");
            r.contraBankCode = i % 2 ? QString(QLatin1String("")) : QStringLiteral("0800");
        }
        // Rows 3, 53, 103 … 353 become -300 movements carrying a matching two-part split.
        if (i % 50 == 3) {
            r.amountText = QStringLiteral("-300");
            r.splitData = twoPartSplit("-300").encoded();
        }
        rows.append(r);
    }
    const QString key = storeRows(store, rows);

    QList<VurTransaction> expected;
    // The expected list comes from each stored row's own value(), sorted the way read() orders, so
    // read() is held to exactly what every record holds.
    for (const BankTransaction &r : store.database().transactions(key))
        expected.append(r.value());
    std::stable_sort(expected.begin(), expected.end(), storedOrderBefore);
    const QList<VurTransaction> got = store.read().transactions;
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(got.at(i) == expected.at(i), qPrintable(got.at(i).id));
    // Each text keeps its exact form: empty stays empty and present, absent stays absent.
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).message.has_value(), expected.at(i).message.has_value());
        QCOMPARE(got.at(i).contraBankCode.has_value(), expected.at(i).contraBankCode.has_value());
    }
}

void HistoryStoreTest::textsKeepTheirForm_data() { addMovementTextRows(); }

// Absent stays absent and empty stays present and empty, written and read back.
void HistoryStoreTest::textsKeepTheirForm()
{
    QFETCH(int, field);
    QFETCH(std::optional<QString>, text);
    // A pointer to member chooses which optional text field of VurTransaction the row sets.
    OptionalString VurTransaction::*member = movementTextFields[size_t(field)].member;
    VurTransaction t = movement(QStringLiteral("2"), "-10", day(2026, 3, 1));
    t.*member = text;
    BankTransaction row(QString(), t, Instant(1));
    // The BankTransaction constructor drops categorisation, so the category and rule are copied
    // back for t to compare equal to the read-back movement.
    row.categoryID = t.categoryID;
    row.matchedRuleID = t.matchedRuleID;
    VurHistoryStore store(true);
    storeRows(store, {row});

    const QList<VurTransaction> got = store.read().transactions;
    // Two movements come back: t and storeRows' "1", and t's 2026 date puts it first.
    QCOMPARE(got.size(), 2);
    const VurTransaction &back = got.first();
    QCOMPARE(back.id, t.id);
    QVERIFY(back == t);
    QCOMPARE((back.*member).has_value(), text.has_value());
    if (text)
        QCOMPARE(*(back.*member), *text);
}

void HistoryStoreTest::repeatedTextsAreKeptOnce_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("distinct");
    for (int field = 0; field < int(movementTextFields.size()); ++field) {
        // Each text field gets one row with 3 distinct texts and one with 40.
        QTest::addRow("%s: three texts", movementTextFields[size_t(field)].key) << field << 3;
        QTest::addRow("%s: forty texts", movementTextFields[size_t(field)].key) << field << 40;
    }
}

// Movements read with equal texts share one copy of them, however many different texts
// the column holds; each still reads back as its own text.
void HistoryStoreTest::repeatedTextsAreKeptOnce()
{
    QFETCH(int, field);
    QFETCH(int, distinct);
    OptionalString VurTransaction::*member = movementTextFields[size_t(field)].member;
    VurHistoryStore store(true);
    QList<BankTransaction> rows;
    QHash<QString, QString> expected; // id -> text
    for (int i = 0; i < 400; ++i) {
        VurTransaction t = movement(QString::number(100 + i), "-10", day(2026, 3, 1 + i % 28));
        // Movement i gets "Text (i mod distinct)", so 400 movements cycle through the distinct
        // texts.
        t.*member = QStringLiteral("Text %1").arg(i % distinct);
        expected.insert(t.id, *(t.*member));
        BankTransaction row(QString(), t, Instant(1));
        row.categoryID = t.categoryID;
        row.matchedRuleID = t.matchedRuleID;
        rows.append(row);
    }
    storeRows(store, rows);

    QHash<QString, const QChar *> characters; // text -> the characters every movement with it shows
    for (const VurTransaction &t : store.read().transactions) {
        // Skips storeRows' own movement "1".
        if (!expected.contains(t.id))
            continue;
        const QString &text = *(t.*member);
        QCOMPARE(text, expected.value(t.id));
        // The first movement seen with a text records that text's character pointer. Every later
        // movement with the same text must point to the same characters, which shows that they
        // share one QString.
        const QChar *first = characters.value(text, text.constData());
        characters.insert(text, first);
        QVERIFY2(text.constData() == first, qPrintable(text));
    }
    // The pointer map ends with one entry for each distinct text.
    QCOMPARE(characters.size(), distinct);
}

void HistoryStoreTest::aSplitKeepsItsParts()
{
    VurTransaction t = movement(QStringLiteral("2"), "-300", day(2026, 3, 1));
    t.split = twoPartSplit("-300");
    t.categoryID = QStringLiteral("expense-ads");
    BankTransaction row(QString(), t, Instant(1));
    row.categoryID = t.categoryID;
    row.splitData = t.split->encoded();
    VurHistoryStore store(true);
    storeRows(store, {row});

    const VurTransaction back = store.read().transactions.first();
    QVERIFY(back == t);
    QVERIFY(back.split == twoPartSplit("-300"));
    // The last movement is storeRows' "1", which has no split.
    QVERIFY(!store.read().transactions.last().split);
}

void HistoryStoreTest::readNeverWrites()
{
    VurHistoryStore store(true, {}, true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    // Two reads must not raise the connection's change count.
    const qint64 before = totalChanges(store);
    store.read();
    store.read();
    QCOMPARE(totalChanges(store), before);
}

void HistoryStoreTest::unchangedReadsShareTheMovements()
{
    VurHistoryStore store(true, {}, true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1"), movement(QStringLiteral("2"), "-2")}), Instant(0),
                 std::nullopt);
    const StoredVurHistory first = store.read();
    const StoredVurHistory second = store.read();
    // Two reads with no write between them return the same implicitly shared list storage and not
    // a rebuilt copy.
    QVERIFY(first.transactions.constData() == second.transactions.constData());

    changeRecord(store, QStringLiteral("1"), [](BankTransaction &r) { r.userMessage = QStringLiteral("nová zpráva"); });
    const StoredVurHistory changed = store.read();
    // After a change, read() builds a new list in which exactly one movement carries the new
    // message.
    QVERIFY(changed.transactions.constData() != first.transactions.constData());
    QCOMPARE(std::count_if(changed.transactions.cbegin(), changed.transactions.cend(),
                           [](const VurTransaction &t) { return t.message == QStringLiteral("nová zpráva"); }),
             1);
}

void HistoryStoreTest::writesOfAnotherConnectionAreRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    // Two stores on one file have separate connections. The reader sees each committed write
    // without reopening.
    VurHistoryStore reader(false, path);
    VurHistoryStore writer(false, path);
    writer.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    QCOMPARE(reader.read().transactions.size(), 1);
    writer.upsert(statement({movement(QStringLiteral("2"), "-2")}), Instant(1), std::nullopt);
    QCOMPARE(reader.read().transactions.size(), 2);
}

namespace {

// A write of over a thousand pages through the store's own connection: the length at which
// the log is copied back into the file.
void writeLongLog(VurHistoryStore &store)
{
    QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE Filler(data BLOB)")));
    // A zero-filled blob of 6,000,000 bytes.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO Filler VALUES (zeroblob(6000000))")));
}

} // namespace

void HistoryStoreTest::aLongLogIsCopiedIntoTheFileOnAWorker()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    VurHistoryStore store(false, path);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    const qint64 before = QFileInfo(path).size();
    PoolHold hold;
    writeLongLog(store);
    // The writing thread went on at once: the file has not been touched yet.
    QCOMPARE(QFileInfo(path).size(), before);
    // After the hold is released and the workers finish, the file has grown by more than 5,000,000
    // bytes, as the blob moved from the log into it, and the movement still reads.
    hold.letGo();
    waitForWorkers();
    QVERIFY(QFileInfo(path).size() > before + 5000000);
    QCOMPARE(store.read().transactions.size(), 1);
}

void HistoryStoreTest::closingWithACopyWaitingLosesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    PoolHold hold;
    {
        VurHistoryStore store(false, path);
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
        writeLongLog(store);
    } // closed while its copy still waits for a worker: the close neither waits for it nor loses the log
    // Right after closing there is no -wal left and the file already holds the blob, so closing
    // carried the log into the file itself.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QVERIFY(QFileInfo(path).size() > 5000000);
    hold.letGo();
    waitForWorkers();
    // Once the held copy has run too, reopening still finds the movement.
    VurHistoryStore again(false, path);
    QCOMPARE(again.read().transactions.size(), 1);
}

void HistoryStoreTest::aRolledBackWriteIsNotShown()
{
    VurHistoryStore store(true, {}, true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    const StoredVurHistory before = store.read();
    QVERIFY(caught<VurHistoryError>([&] {
        store.write([&] {
            BankTransaction r = storedRecord(store, QStringLiteral("1"));
            r.userMessage = QStringLiteral("zahozeno");
            store.database().save(r);
            // Inside the write, read() shows the unsaved change.
            QCOMPARE(store.read().transactions.first().message, std::optional<QString>(QStringLiteral("zahozeno")));
            throw std::runtime_error("abandoned");
        });
    }));
    // After the rollback, read() equals the earlier result, so nothing from the abandoned write
    // stays in what it returns.
    QCOMPARE(store.read(), before);
}

void HistoryStoreTest::driverMustUseTheLinkedSQLite()
{
    VurHistoryStore store(true);
    QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
    QVERIFY(q.exec(QStringLiteral("select sqlite_version()")) && q.next());
    // sameSQLite must accept the version that the driver's connection reports, and refuse both
    // "3.0.0" and an empty version.
    QVERIFY(HistoryDatabase::sameSQLite(q.value(0).toString()));
    QVERIFY(!HistoryDatabase::sameSQLite(QStringLiteral("3.0.0")));
    QVERIFY(!HistoryDatabase::sameSQLite(QString()));
}

void HistoryStoreTest::storedCategoryAndRuleTexts()
{
    VurHistoryStore store(true);
    store.write([&] {
        VurCategory odd(CategoryValue{QStringLiteral("c1"), QStringLiteral("Příjem"), CategoryKind::income, false, 1},
                        std::nullopt);
        // A kind spelled "Income" with a capital letter, and further on an empty kind, both read
        // back as expense.
        odd.kindRaw = QStringLiteral("Income");
        store.database().insert(odd);
        VurCategory scoped(CategoryValue{QStringLiteral("c2"), QStringLiteral("Výdaj"), CategoryKind::income, true, 0},
                           std::nullopt);
        scoped.kindRaw = QString();
        store.database().insert(scoped);
        SortingRule unknown(rule(QStringLiteral("r0"), QStringLiteral("x"), QStringLiteral("c1")), std::nullopt);
        // A rule with the unrecognised field "counterparty" is left out of what read() returns.
        unknown.fieldRaw = QStringLiteral("counterparty");
        store.database().insert(unknown);
        // rB is inserted before rA with the same extra argument, yet read() lists rA first.
        SortingRule second(rule(QStringLiteral("rB"), QStringLiteral("x"), QStringLiteral("c1"), 1), std::nullopt);
        store.database().insert(second);
        SortingRule first(rule(QStringLiteral("rA"), QStringLiteral("x"), QStringLiteral("c1"), 1), std::nullopt);
        store.database().insert(first);
    });
    const StoredVurHistory h = store.read();
    // Only the two inserted categories come back. c2, whose last value is 0, comes before c1.
    QCOMPARE(h.categories.size(), 2);
    QCOMPARE(h.categories[0].id, QStringLiteral("c2"));
    QCOMPARE(h.categories[0].kind, CategoryKind::expense);
    QCOMPARE(h.categories[1].kind, CategoryKind::expense);
    QCOMPARE(h.rules.size(), 2);
    QCOMPARE(h.rules[0].id, QStringLiteral("rA"));
    QCOMPARE(h.rules[1].id, QStringLiteral("rB"));
}

void HistoryStoreTest::seedingMatchesDefaultsByID()
{
    VurHistoryStore store(true, {}, true);
    // The store starts with exactly the seed values.
    QCOMPARE(store.categoryValues(), CategorySeeds::values());

    // Renamed and archived defaults are not inserted again; a removed one comes back.
    store.write([&] {
        QList<VurCategory> rows = store.database().allCategories();
        rows[0].name = QStringLiteral("Moje AI");
        rows[1].isArchived = true;
        store.database().save(rows[0]);
        store.database().save(rows[1]);
        // Renames the first default category, archives the second and removes the third.
        store.database().remove(rows[2]);
    });
    // Seeding matches defaults by id. The renamed and archived defaults stay as edited, the
    // removed one returns with its seed value, and the count stays at 15.
    store.seedCategories();
    const QList<CategoryValue> values = store.categoryValues();
    QCOMPARE(values.size(), 15);
    QCOMPARE(values[0].name, QStringLiteral("Moje AI"));
    QVERIFY(values[1].isArchived);
    QCOMPARE(values[2], CategorySeeds::values()[2]);

    // A scope gets its own copies, with the scope in front of the stored id.
    store.activate(ownerA, std::nullopt);
    QCOMPARE(store.categoryValues(), CategorySeeds::values());
    // Activating scope A adds scoped copies, so the table holds 30 rows and the last id begins
    // with the scope and '|'.
    QCOMPARE(store.database().allCategories().size(), 30);
    QVERIFY(store.database().allCategories().last().id.startsWith(scopeA + QLatin1Char('|')));
}

void HistoryStoreTest::reservesByMonth()
{
    VurHistoryStore store(true);
    const StoredVurHistory h = store.upsert(statement({}), Instant(0), std::nullopt);
    const QString key = *h.accountKey;
    store.write([&] {
        // March 15 and April 1 each map to their own month. An entry of another account is stored
        // but must not appear.
        TaxReserveEntry march(key, ReserveMonth(day(2026, 3, 15)), dec("1234.5"));
        store.database().insert(march);
        TaxReserveEntry april(key, ReserveMonth(day(2026, 4, 1)), dec("0"));
        store.database().insert(april);
        TaxReserveEntry other(VurHistoryStore::accountKey(account(QStringLiteral("999"))),
                              ReserveMonth(day(2026, 3, 1)), dec("7"));
        store.database().insert(other);
    });
    QMap<QString, Decimal> expected;
    expected.insert(QStringLiteral("2026-03"), dec("1234.5"));
    expected.insert(QStringLiteral("2026-04"), dec("0"));
    // Reserves are keyed "yyyy-MM", and the zero amount for April is kept.
    QCOMPARE(store.read().reserves, expected);
    // An entry's id joins the account key and the month with '|'.
    QCOMPARE(store.database().reserves(key).first().id, key + QStringLiteral("|2026-03"));
}

void HistoryStoreTest::unreadableReserve_data()
{
    QTest::addColumn<QString>("amountText");
    // A negative amount is refused like text that is not a number.
    QTest::newRow("negative") << "-5";
    QTest::newRow("letters") << "abc";
    QTest::newRow("NaN") << "NaN";
}

void HistoryStoreTest::unreadableReserve()
{
    QFETCH(QString, amountText);
    VurHistoryStore store(true);
    const QString key = *store.upsert(statement({}), Instant(0), std::nullopt).accountKey;
    store.write([&] {
        TaxReserveEntry entry(key, ReserveMonth(day(2026, 3, 1)), dec("1"));
        entry.amountText = amountText;
        store.database().insert(entry);
    });
    const auto error = caught<VurHistoryError>([&] { store.read(); });
    QVERIFY(error);
    QCOMPARE(error->kind(), VurHistoryError::Kind::unreadable);
}

void HistoryStoreTest::snapshotMissingIsUnreadable()
{
    VurHistoryStore store(true);
    store.upsert(statement({}), Instant(0), std::nullopt);
    store.write([&] { store.database().remove(store.database().allSnapshots().first()); });
    // A synchronisation record without its account snapshot makes read() fail.
    QVERIFY(caught<VurHistoryError>([&] { store.read(); }));
}

void HistoryStoreTest::emptyStatementRefreshesSyncRecord()
{
    VurHistoryStore store(true);
    const VurDateRange january(day(2026, 1, 1), day(2026, 1, 10));
    // The first upsert records January 1–10 as coverage.
    const StoredVurHistory first =
        store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(10), january);
    // An empty statement with balance 55 and a true flag still refreshes the snapshot, the success
    // time, the bookmark flag and the revision.
    const StoredVurHistory second =
        store.upsert(statement({}, account(QStringLiteral("2100123456"), "55"), true), Instant(20), std::nullopt);
    QCOMPARE(second.transactions, first.transactions);
    QCOMPARE(second.account->closingBalance, dec("55"));
    QCOMPARE(second.lastSuccessAt, std::optional<Instant>(Instant(20)));
    QVERIFY(second.bookmarkUsable);
    // Each upsert gives a new revision in uppercase UUID text form.
    QVERIFY(second.revision != first.revision);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                .match(*second.revision)
                .hasMatch());
    QCOMPARE(second.coverage, std::optional<VurDateRange>(january)); // no range: coverage unchanged
    QCOMPARE(store.database().allSnapshots().first().fetchedAt, Instant(20));

    // Jan 11–20 touches Jan 1–10, so the coverage grows to Jan 1–20.
    const StoredVurHistory third =
        store.upsert(statement({}), Instant(30), VurDateRange(day(2026, 1, 11), day(2026, 1, 20)));
    QCOMPARE(third.coverage, std::optional<VurDateRange>(VurDateRange(day(2026, 1, 1), day(2026, 1, 20))));
}

void HistoryStoreTest::repeatedMovementIDKeepsLastOccurrence()
{
    VurHistoryStore store(true);
    VurTransaction later = movement(QStringLiteral("5"), "-2", day(2026, 3, 3), QStringLiteral("Druhý"));
    const StoredVurHistory h =
        store.upsert(statement({movement(QStringLiteral("5"), "-1"), later}), Instant(0), std::nullopt);
    // Two movements with id "5" in one statement leave one row, holding the later movement.
    QCOMPARE(store.database().allTransactions().size(), 1);
    QCOMPARE(h.transactions, QList<VurTransaction>{later});
}

// A statement refreshes the first row of each id it names, as a scan of the account finds
// it, also where an older version stored the id under another key or twice; a new id
// becomes a row of its own.
void HistoryStoreTest::statementRefreshesFirstRowOfAnID_data()
{
    QTest::addColumn<QString>("older"); // how an older version stored movement "4"
    QTest::newRow("under its own key") << QString();
    QTest::newRow("under an older key only") << QStringLiteral("only");
    QTest::newRow("twice, the first under an older key") << QStringLiteral("twice");
}

void HistoryStoreTest::statementRefreshesFirstRowOfAnID()
{
    QFETCH(QString, older);
    VurHistoryStore store(true);
    store.upsert(statement({movement(QStringLiteral("3"), "-3"), movement(QStringLiteral("4"), "-4")}), Instant(0),
                 std::nullopt);
    const QString key = store.database().allTransactions().constFirst().accountKey;
    if (!older.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
        // Raw SQL moves row "4" to the storage key 'older-4', which no current key would produce.
        QVERIFY(q.exec(QStringLiteral("UPDATE BankTransaction SET storageKey = 'older-4' WHERE vurID = '4'")));
    }
    if (older == QLatin1String("twice")) {
        store.write([&] {
            // The second stored row is movement "4". A copy goes in under the current key key:4
            // after the older-key row, so a scan finds the older row first.
            BankTransaction again = store.database().allTransactions().at(1);
            again.storageKey = key + QStringLiteral(":4");
            store.database().insert(again);
        });
    }
    const qsizetype rowsBefore = store.database().allTransactions().size();
    const VurTransaction changed = movement(QStringLiteral("4"), "-40", day(2026, 3, 4), QStringLiteral("Nový"));
    store.upsert(statement({movement(QStringLiteral("5"), "-5"), changed}), Instant(10), std::nullopt);

    const QList<BankTransaction> rows = store.database().allTransactions();
    // Only the new movement "5" adds a row.
    QCOMPARE(rows.size(), rowsBefore + 1);
    QStringList fours;
    for (const BankTransaction &row : rows) {
        if (row.vurID != QLatin1String("4"))
            continue;
        fours.append(row.storageKey);
        // The first row of "4" gets -40; a second row, where there is one, keeps -4.
        QCOMPARE(row.value().amount, fours.size() == 1 ? changed.amount : movement(QStringLiteral("4"), "-4").amount);
    }
    QCOMPARE(fours.size(), older == QLatin1String("twice") ? 2 : 1);
    // The refreshed row keeps the storage key it had, even an older one.
    QCOMPARE(fours.constFirst(), older.isEmpty() ? key + QStringLiteral(":4") : QStringLiteral("older-4"));
    QCOMPARE(rows.constLast().vurID, QStringLiteral("5"));
    // A new id is stored last, under the current key form.
    QCOMPARE(rows.constLast().storageKey, key + QStringLiteral(":5"));
}

// Whether an account holds rows under an older key is remembered between statements;
// whatever stores such a row afterwards is seen by the next statement, which then
// refreshes that row instead of adding a second one.
void HistoryStoreTest::olderKeyRowSeenAfterAnyWrite_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("a record saved under an older key") << QStringLiteral("save");
    QTest::newRow("a statement on the same connection") << QStringLiteral("sql");
    QTest::newRow("another connection") << QStringLiteral("other");
    QTest::newRow("its removal rolled back") << QStringLiteral("rollback");
}

void HistoryStoreTest::olderKeyRowSeenAfterAnyWrite()
{
    QFETCH(QString, writer);
    TempFolder folder;
    const QString path = folder.at(QStringLiteral("VurHistory.sqlite"));
    VurHistoryStore store(false, path);
    store.upsert(statement({movement(QStringLiteral("3"), "-3"), movement(QStringLiteral("4"), "-4")}), Instant(0),
                 std::nullopt);
    HistoryDatabase &db = store.database();
    const QString key = db.allTransactions().constFirst().accountKey;
    const QString older = QStringLiteral("UPDATE BankTransaction SET storageKey = 'older-4' WHERE vurID = '4'");
    // Plants an older-key row, then removes it in an open transaction. The check must not see it
    // inside the transaction, and after the rollback it must see it again.
    if (writer == QLatin1String("rollback")) {
        QVERIFY(QSqlQuery(QSqlDatabase::database(db.connectionName())).exec(older));
        QVERIFY(db.hasUnkeyedTransactions(key));
        db.begin();
        db.remove(storedRecord(store, QStringLiteral("4")));
        QVERIFY(!db.hasUnkeyedTransactions(key));
        db.rollback();
    } else {
        // The other writers start from a store with no older-key row.
        QVERIFY(!db.hasUnkeyedTransactions(key));
        if (writer == QLatin1String("save")) {
            changeRecord(store, QStringLiteral("4"), [](BankTransaction &r) { r.storageKey = QStringLiteral("older-4"); });
        } else if (writer == QLatin1String("sql")) {
            QVERIFY(QSqlQuery(QSqlDatabase::database(db.connectionName())).exec(older));
        } else {
            // A second HistoryDatabase on the same file with Check::alreadyDone is another
            // connection writing behind the store's back.
            HistoryDatabase other(path, HistoryDatabase::Check::alreadyDone);
            QVERIFY(QSqlQuery(QSqlDatabase::database(other.connectionName())).exec(older));
        }
    }
    // Every writer ends with the older-key row visible for this account, and with no such row for
    // an unknown account.
    QVERIFY(db.hasUnkeyedTransactions(key));
    QVERIFY(!db.hasUnkeyedTransactions(QStringLiteral("another account")));

    const qsizetype rows = db.allTransactions().size();
    // A statement naming "4" refreshes the older-key row: the row count stays and the amount
    // becomes -40.
    store.upsert(statement({movement(QStringLiteral("4"), "-40")}), Instant(10), std::nullopt);
    QCOMPARE(db.allTransactions().size(), rows);
    QCOMPARE(storedRecord(store, QStringLiteral("4")).value().amount, dec("-40"));
}

// Every statement asks whether its account holds rows under an older key: the answer
// comes without reading the account's rows, also right after another connection or
// process wrote to the file, and on a file written before such rows were looked up fast.
void HistoryStoreTest::olderKeyCheckReadsNoRowsOfTheAccount_data()
{
    QTest::addColumn<QString>("sql"); // what another connection commits after the first check
    QTest::addColumn<bool>("unindexedFile");
    QTest::addColumn<bool>("older");
    QTest::newRow("nothing written since") << QString() << false << false;
    QTest::newRow("another connection stored a movement under its own key")
        << QStringLiteral("INSERT INTO BankTransaction (storageKey, accountKey, vurID, date, amountText, currency,"
                          " updatedAt) SELECT accountKey || ':9999', accountKey, '9999', date, amountText, currency,"
                          " updatedAt FROM BankTransaction LIMIT 1")
        << false << false;
    QTest::newRow("another connection stored a movement under an older key")
        << QStringLiteral("UPDATE BankTransaction SET storageKey = 'older-3000' WHERE vurID = '3000'") << false << true;
    QTest::newRow("another connection wrote something else")
        << QStringLiteral("INSERT INTO TaxReserveEntry (id, accountKey, monthID, amountText)"
                          " VALUES ('r', 'k', '2026-03', '1')")
        << false << false;
    QTest::newRow("a file of an earlier version, then an older key")
        << QStringLiteral("UPDATE BankTransaction SET storageKey = 'older-3000' WHERE vurID = '3000'") << true << true;
}

void HistoryStoreTest::olderKeyCheckReadsNoRowsOfTheAccount()
{
    QFETCH(QString, sql);
    QFETCH(bool, unindexedFile);
    QFETCH(bool, older);
    TempFolder folder;
    const QString path = folder.at(QStringLiteral("VurHistory.sqlite"));
    {
        QList<VurTransaction> movements;
        // 3000 movements, so a check that read the account's rows would take far more steps than
        // one that does not.
        for (int i = 1; i <= 3000; ++i)
            movements.append(movement(QString::number(i), "-1"));
        VurHistoryStore(false, path).upsert(statement(movements), Instant(0), std::nullopt);
    }
    if (unindexedFile) {
        // Dropping the index BankTransactionUnderOlderKey stands in for a file written before that
        // lookup existed.
        HistoryDatabase earlier(path, HistoryDatabase::Check::alreadyDone);
        QVERIFY(QSqlQuery(QSqlDatabase::database(earlier.connectionName()))
                    .exec(QStringLiteral("DROP INDEX IF EXISTS BankTransactionUnderOlderKey")));
    }
    VurHistoryStore store(false, path);
    HistoryDatabase &db = store.database();
    const QString key = db.allTransactions().constFirst().accountKey;
    const auto check = [&] {
        bool found = true;
        // found starts true, so a check that never ran reads as a finding. The check runs inside a
        // write, as a statement's does.
        store.write([&] { found = db.hasUnkeyedTransactions(key); });
        return found;
    };
    QCOMPARE(db.findsUnkeyedQuickly(), !unindexedFile);
    QVERIFY(!check());
    // After the first check the file can be searched quickly, whether it could before or not.
    QVERIFY(db.findsUnkeyedQuickly());
    // A write rolled back leaves the file's index as it was.
    db.begin();
    db.rollback();
    QVERIFY(db.findsUnkeyedQuickly());
    if (!sql.isEmpty()) {
        HistoryDatabase other(path, HistoryDatabase::Check::alreadyDone);
        QSqlQuery q(QSqlDatabase::database(other.connectionName()));
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    // The check finds an older-key row exactly when the committed SQL planted one.
    QCOMPARE(check(), older);
    // Fewer than 100 steps against 3000 rows, so the answer did not come from reading the
    // account's rows.
    QVERIFY2(db.lastUnkeyedCheckSteps() < 100, qPrintable(QString::number(db.lastUnkeyedCheckSteps())));
    QVERIFY(!db.hasUnkeyedTransactions(QStringLiteral("another account")));
}

void HistoryStoreTest::categoryNoLongerFittingIsCleared_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("newAmount");
    QTest::addColumn<QString>("expectedCategory");
    QTest::addColumn<QString>("expectedRule");
    // The income rule "Obchod" -> income-client sorts the movement again once it is free.
    QTest::newRow("manual expense, now income") << true << false << "100" << "income-client" << "R";
    QTest::newRow("rule-given expense, now income") << false << false << "100" << "income-client" << "R";
    // A zero amount clears the category and is not sorted again.
    QTest::newRow("now zero") << true << false << "0" << "" << "";
    // A movement that is still an expense keeps its manual category.
    QTest::newRow("still an expense") << true << false << "-3" << "expense-software" << "";
    // With a split the category is cleared and no rule runs, but the split data stays.
    QTest::newRow("split: cleared, not sorted") << false << true << "100" << "" << "";
}

void HistoryStoreTest::categoryNoLongerFittingIsCleared()
{
    QFETCH(bool, manual);
    QFETCH(bool, split);
    QFETCH(QString, newAmount);
    QFETCH(QString, expectedCategory);
    QFETCH(QString, expectedRule);
    VurHistoryStore store(true, {}, true);
    // The income rule is added before any movement exists.
    addRule(store, rule(QStringLiteral("R"), QStringLiteral("obchod"), QStringLiteral("income-client")));
    store.upsert(statement({movement(QStringLiteral("1"), "-100")}), Instant(0), std::nullopt);
    // Plants an expense category, a manual flag as the row says and an optional split on the
    // stored row.
    changeRecord(store, QStringLiteral("1"), [&](BankTransaction &r) {
        r.categoryID = QStringLiteral("expense-software");
        r.isManualCategory = manual;
        if (split)
            r.splitData = twoPartSplit("-100").encoded();
    });
    const QByteArray amount = newAmount.toLatin1();
    store.upsert(statement({movement(QStringLiteral("1"), amount.constData())}), Instant(1), std::nullopt);
    const BankTransaction r = storedRecord(store, QStringLiteral("1"));
    QCOMPARE(r.categoryID.value_or(QString()), expectedCategory);
    QCOMPARE(r.matchedRuleID.value_or(QString()), expectedRule);
    // The manual flag survives only where the expense category is kept.
    QCOMPARE(r.isManualCategory, manual && expectedCategory == QLatin1String("expense-software"));
    QCOMPARE(r.splitData.has_value(), split);
}

void HistoryStoreTest::onlyUncategorisedManualFreeUnsplitMovementsAreClassified()
{
    VurHistoryStore store(true, {}, true);
    QList<VurTransaction> movements;
    for (const char *id : {"plain", "manualNone", "ruled", "unknownCategory", "split"})
        movements << movement(QString::fromLatin1(id), "-100");
    store.upsert(statement(movements), Instant(0), std::nullopt);
    QVERIFY(!storedRecord(store, QStringLiteral("plain")).categoryID); // no rules yet
    // Each movement gets one reason to stay untouched: a manual flag without a category, a
    // category from another rule, a category id no longer known, or a split.
    changeRecord(store, QStringLiteral("manualNone"), [](BankTransaction &r) { r.isManualCategory = true; });
    changeRecord(store, QStringLiteral("ruled"), [](BankTransaction &r) {
        r.categoryID = QStringLiteral("expense-ads");
        r.matchedRuleID = QStringLiteral("old");
    });
    changeRecord(store, QStringLiteral("unknownCategory"),
                 [](BankTransaction &r) { r.categoryID = QStringLiteral("gone"); });
    changeRecord(store, QStringLiteral("split"),
                 [](BankTransaction &r) { r.splitData = twoPartSplit("-100").encoded(); });

    addRule(store, rule(QStringLiteral("R"), QStringLiteral("OBCHOD"), QStringLiteral("expense-software")));
    // The second upsert repeats all five movements and adds "new" after the rule exists. Only
    // "plain" and "new" get classified, and the others keep what they had.
    store.upsert(statement(movements << movement(QStringLiteral("new"), "-1")), Instant(1), std::nullopt);

    QCOMPARE(storedRecord(store, QStringLiteral("plain")).categoryID, QStringLiteral("expense-software"));
    QCOMPARE(storedRecord(store, QStringLiteral("plain")).matchedRuleID, QStringLiteral("R"));
    QCOMPARE(storedRecord(store, QStringLiteral("new")).categoryID, QStringLiteral("expense-software"));
    QVERIFY(!storedRecord(store, QStringLiteral("manualNone")).categoryID);
    QCOMPARE(storedRecord(store, QStringLiteral("ruled")).categoryID, QStringLiteral("expense-ads"));
    QCOMPARE(storedRecord(store, QStringLiteral("ruled")).matchedRuleID, QStringLiteral("old"));
    QCOMPARE(storedRecord(store, QStringLiteral("unknownCategory")).categoryID, QStringLiteral("gone"));
    QVERIFY(!storedRecord(store, QStringLiteral("split")).categoryID);
}

void HistoryStoreTest::tokenRunsAreReplacedBeforeStoring()
{
    // A run of 64 characters: 32 'a' then 32 '7'.
    const QString token = QString(QLatin1Char('a')).repeated(32) + QString(QLatin1Char('7')).repeated(32);
    VurHistoryStore store(true);
    VurTransaction t = movement(QStringLiteral("1"), "-1");
    t.message = QStringLiteral("platba ") + token + QStringLiteral("xyz");
    t.counterpart = token + token;
    // The same run is also the account id, so snapshot and key must be sanitised as well.
    const StoredVurHistory h = store.upsert(statement({t}, account(token)), Instant(0), std::nullopt);
    QCOMPARE(h.account->accountID, QStringLiteral("***TOKEN***"));
    VurAccount sanitised = account(QStringLiteral("***TOKEN***"));
    // The account key comes from the sanitised identity, not from the raw account id.
    QCOMPARE(*h.accountKey, sha256Hex(sanitised.identity()));
    QCOMPARE(h.transactions[0].message, QStringLiteral("platba ***TOKEN***xyz"));
    // Two runs back to back become two markers. Text after a run, such as "xyz", stays.
    QCOMPARE(h.transactions[0].counterpart, QStringLiteral("***TOKEN******TOKEN***"));
}

void HistoryStoreTest::bookmarkFlagAndInvalidation()
{
    VurHistoryStore store(true);
    QVERIFY(store.upsert(statement({}, account(), true), Instant(0), std::nullopt).bookmarkUsable);
    // Another account stored in between does not reset the default account's flag.
    store.upsert(statement({}, account(QStringLiteral("2")), true), Instant(0), std::nullopt);
    // A later statement with a false flag leaves the bookmark unusable until a true one comes.
    QVERIFY(!store.upsert(statement({}, account(), false), Instant(1), std::nullopt).bookmarkUsable);
    QVERIFY(store.upsert(statement({}, account(), true), Instant(2), std::nullopt).bookmarkUsable);
    const QString revision = *store.read().revision;
    // Unscoped invalidation clears the flag on every record but leaves the revision as it was.
    store.invalidateBookmarks();
    for (const SyncMeta &meta : store.database().allSyncMetas())
        QVERIFY(!meta.bookmarkUsable); // unscoped: every record
    QCOMPARE(*store.read().revision, revision);
}

void HistoryStoreTest::refusedStatements_data()
{
    QTest::addColumn<QString>("accountID");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("movementID");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("kind");
    // Faults in the account give Kind::unreadable, and faults in a movement give
    // Kind::writeFailed.
    QTest::newRow("no account number") << "" << "1" << "1" << "-1" << int(VurHistoryError::Kind::unreadable);
    QTest::newRow("balance not a number") << "1" << "NaN" << "1" << "-1" << int(VurHistoryError::Kind::unreadable);
    QTest::newRow("movement without id") << "1" << "1" << "" << "-1" << int(VurHistoryError::Kind::writeFailed);
    QTest::newRow("amount not a number") << "1" << "1" << "2" << "NaN" << int(VurHistoryError::Kind::writeFailed);
}

void HistoryStoreTest::refusedStatements()
{
    QFETCH(QString, accountID);
    QFETCH(QString, balance);
    QFETCH(QString, movementID);
    QFETCH(QString, amount);
    QFETCH(int, kind);
    VurHistoryStore store(true);
    VurAccount a = account(accountID);
    // Decimal::nan() stands for a balance that is not a number.
    a.closingBalance = balance == QLatin1String("NaN") ? Decimal::nan() : dec(balance.toLatin1().constData());
    VurTransaction bad = movement(movementID, "-1");
    if (amount == QLatin1String("NaN"))
        bad.amount = Decimal::nan();
    const auto error =
        caught<VurHistoryError>([&] { store.upsert(statement({movement(QStringLiteral("9"), "-1"), bad}, a), Instant(0), std::nullopt); });
    QVERIFY(error);
    QCOMPARE(int(error->kind()), kind);
    // A refused statement leaves no movement, snapshot or synchronisation record behind.
    QVERIFY(store.database().allTransactions().isEmpty());
    QVERIFY(store.database().allSnapshots().isEmpty());
    QVERIFY(store.database().allSyncMetas().isEmpty());
}

void HistoryStoreTest::legacyModeShowsLastStoredAccount()
{
    VurHistoryStore store(true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}, account(QStringLiteral("A"))), Instant(0),
                 std::nullopt);
    const StoredVurHistory b =
        store.upsert(statement({movement(QStringLiteral("2"), "-2")}, account(QStringLiteral("B"))), Instant(1),
                     std::nullopt);
    QCOMPARE(b.account->accountID, QStringLiteral("B"));
    // Only B's movement is shown, not A's as well.
    QCOMPARE(b.transactions.size(), 1);
    int active = 0;
    for (const SyncMeta &meta : store.database().allSyncMetas()) {
        active += meta.isActive;
        QVERIFY(!meta.accountScope); // unscoped writes leave records legacy
    }
    // Exactly one synchronisation record is active: the last stored account, B.
    QCOMPARE(active, 1);
    QCOMPARE(store.read().account->accountID, QStringLiteral("B"));
    QVERIFY(!store.selection().selectedAccountKey);
}

void HistoryStoreTest::scopedModeBindsAndRefuses()
{
    VurHistoryStore store(true, {}, true);
    // A legacy record of bank account A, made before accounts existed.
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}, account(QStringLiteral("A"))), Instant(0),
                 std::nullopt);

    // Scoped without a scope: nothing is visible, nothing can be stored.
    store.activate(std::nullopt, std::nullopt);
    StoredVurHistory h = store.read();
    QVERIFY(!h.account && h.categories.isEmpty() && h.rules.isEmpty());
    auto error = caught<VurHistoryError>(
        [&] { store.upsert(statement({}, account(QStringLiteral("A"))), Instant(1), std::nullopt); });
    QVERIFY(error && error->kind() == VurHistoryError::Kind::writeFailed);

    // The scope takes over the legacy record of A and binds to it.
    store.activate(ownerA, std::nullopt);
    h = store.upsert(statement({}, account(QStringLiteral("A"))), Instant(2), std::nullopt);
    QCOMPARE(h.account->accountID, QStringLiteral("A"));
    QCOMPARE(h.transactions.size(), 1);
    QCOMPARE(store.selection().selectedAccountKey, h.accountKey);
    // The record taken over now carries scope A.
    QCOMPARE(store.database().allSyncMetas().first().accountScope, std::optional<QString>(scopeA));

    // Another bank account is refused while A is bound.
    error = caught<VurHistoryError>(
        [&] { store.upsert(statement({}, account(QStringLiteral("B"))), Instant(3), std::nullopt); });
    QVERIFY(error && error->kind() == VurHistoryError::Kind::writeFailed);

    // Another local account cannot take A.
    store.activate(ownerB, std::nullopt);
    QVERIFY(!store.read().account);
    error = caught<VurHistoryError>(
        [&] { store.upsert(statement({}, account(QStringLiteral("A"))), Instant(4), std::nullopt); });
    QVERIFY(error && error->kind() == VurHistoryError::Kind::writeFailed);
    // The refused upsert of B's scope left only A's record, with its success time still 2.
    QCOMPARE(store.database().allSyncMetas().size(), 1);
    QCOMPARE(store.database().allSyncMetas().first().lastSuccessAt, Instant(2));

    // The second scope binds to its own bank account; the first still sees A.
    h = store.upsert(statement({}, account(QStringLiteral("B"))), Instant(5), std::nullopt);
    QCOMPARE(h.account->accountID, QStringLiteral("B"));
    store.activate(ownerA, std::nullopt);
    QCOMPARE(store.read().account->accountID, QStringLiteral("A"));
}

void HistoryStoreTest::scopedInvalidationStaysInScope()
{
    VurHistoryStore store(true);
    store.upsert(statement({}, account(QStringLiteral("legacy")), true), Instant(0), std::nullopt);
    store.activate(ownerA, std::nullopt);
    store.upsert(statement({}, account(QStringLiteral("A")), true), Instant(0), std::nullopt);
    store.activate(ownerB, std::nullopt);
    store.upsert(statement({}, account(QStringLiteral("B")), true), Instant(0), std::nullopt);
    store.invalidateBookmarks();
    for (const SyncMeta &meta : store.database().allSyncMetas())
        QCOMPARE(meta.bookmarkUsable, meta.accountScope != std::optional<QString>(scopeB));
}

void HistoryStoreTest::writeMapsErrorsAndRollsBack_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("categorisation") << 0 << "CategorizationError";
    QTest::newRow("manual reserve") << 1 << "ManualReserveError";
    // Categorisation and manual-reserve errors pass through as they are, while an unreadable error
    // or any other exception becomes writeFailed.
    QTest::newRow("unreadable") << 2 << "writeFailed";
    QTest::newRow("anything else") << 3 << "writeFailed";
}

void HistoryStoreTest::writeMapsErrorsAndRollsBack()
{
    QFETCH(int, thrown);
    QFETCH(QString, expected);
    VurHistoryStore store(true, {}, true);
    QString got;
    try {
        // The outer write inserts a category and a nested write removes a seeded one, then the
        // outer write throws.
        store.write([&] {
            VurCategory extra(CategoryValue{QStringLiteral("x"), QStringLiteral("X"), CategoryKind::expense, false, 99},
                              std::nullopt);
            store.database().insert(extra);
            store.write([&] { store.database().remove(store.database().allCategories().first()); });
            switch (thrown) {
            case 0:
                throw CategorizationError(CategorizationError::Kind::duplicateName);
            case 1:
                throw ManualReserveError();
            case 2:
                throw VurHistoryError::unreadable();
            default:
                throw std::runtime_error("disk");
            }
        });
    } catch (const CategorizationError &e) {
        QCOMPARE(e.kind(), CategorizationError::Kind::duplicateName);
        got = QStringLiteral("CategorizationError");
    } catch (const ManualReserveError &) {
        got = QStringLiteral("ManualReserveError");
    } catch (const VurHistoryError &e) {
        // Any other kind leaves got empty, so the comparison fails.
        if (e.kind() == VurHistoryError::Kind::writeFailed)
            got = QStringLiteral("writeFailed");
    }
    QCOMPARE(got, expected);
    // Both the insert and the nested removal are undone, so the categories equal the seeds again.
    QCOMPARE(store.categoryValues(), CategorySeeds::values());
}

void HistoryStoreTest::failedUpsertLeavesStoreAsItWas()
{
    VurHistoryStore store(true, {}, true);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}, account(), true), Instant(0),
                 VurDateRange(day(2026, 1, 1), day(2026, 1, 2)));
    const StoredVurHistory before = store.read();
    QVERIFY(caught<VurHistoryError>([&] {
        // The third movement has no id and fails the statement. The changed "1", the new "2", the
        // balance of 9, the false flag and the February range must all stay out.
        store.upsert(statement({movement(QStringLiteral("1"), "-7"), movement(QStringLiteral("2"), "-2"),
                                movement(QString(), "-3")},
                               account(QStringLiteral("2100123456"), "9"), false),
                     Instant(5), VurDateRange(day(2026, 2, 1), day(2026, 2, 2)));
    }));
    QCOMPARE(store.read(), before);
}

void HistoryStoreTest::persistenceFailureMidStatementRollsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VurHistory.sqlite"));
    VurHistoryStore store(false, path);
    store.upsert(statement({movement(QStringLiteral("1"), "-1")}), Instant(0), std::nullopt);
    const StoredVurHistory before = store.read();
    {
        // The disk refuses the third movement of the next statement.
        QSqlQuery q(QSqlDatabase::database(store.database().connectionName()));
        // A temporary trigger on this connection aborts the insert of movement "3" with a message,
        // after "1" and "2" of the same statement.
        QVERIFY(q.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON BankTransaction "
                                      "WHEN NEW.vurID = '3' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    const auto error = caught<VurHistoryError>([&] {
        store.upsert(statement({movement(QStringLiteral("1"), "-9"), movement(QStringLiteral("2"), "-2"),
                                movement(QStringLiteral("3"), "-3")},
                               account(QStringLiteral("2100123456"), "77"), true),
                     Instant(9), std::nullopt);
    });
    // The failure from the database comes back as writeFailed.
    QVERIFY(error && error->kind() == VurHistoryError::Kind::writeFailed);
    QCOMPARE(store.read(), before);
    VurHistoryStore reopened(false, path);
    // Reopening shows that the file, and not just the store's memory, holds the earlier state.
    QCOMPARE(reopened.read(), before);
}

// Runs the tests under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(HistoryStoreTest)
#include "tst_history_store.moc"
