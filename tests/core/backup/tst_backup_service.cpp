/*
 * Covers the backup service on a seeded local installation: makeDocument assembling a backup
 * document from the stored accounts, preview decoding bytes into a restore plan with matches,
 * counts, conflicts and a local fingerprint, plus readiness, the notice, the last export time and
 * the hooks tied to the accounts model. Most tests seed a BackupInstallation, open it, and run a
 * setup or change lambda that writes settings or swaps service members. The snapshot taken before
 * the call is compared afterwards to show that assembling and previewing leave the local files as
 * they were. Errors are turned into comparable lines by describe and errorOf.
 */
#include "backup_test_data.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_service.h"
#include "core/notes/movement_notes_error.h"
#include "core/transfers/transfer_exclusion_error.h"
#include "foundation/json/json_writer.h"
#include "foundation/workspace_settings_error.h"
#include "support/backup/backup_installation.h"

#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using namespace zorvik;
using namespace zorvik::backuptest;

namespace {

// Seeds, breaks or changes an installation.
using InstallationSetup = std::function<void(BackupInstallation &)>;
using InstallationChange = InstallationSetup;
using Local = InstallationSetup;

// A third account id used beside accountA and accountB, as a local account that matches by bank
// identity or by backupSourceID.
const QUuid serviceAccountC{QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000C3")};

// The error as a comparable line: its type and case.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackupError &e) {
        return QString::fromLatin1(e.what());
    } catch (const TransferExclusionError &e) {
        return QStringLiteral("TransferExclusionError ") + e.message();
    } catch (const WorkspaceSettingsError &e) {
        return QStringLiteral("WorkspaceSettingsError ") + e.message();
    } catch (const MovementNotesFileError &) {
        return QStringLiteral("MovementNotesFileError");
    } catch (const MovementNotesError &e) {
        return QStringLiteral("MovementNotesError ") + QString::number(int(e.kind()));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Returns "no error" when call returns normally, else the line describe makes for the thrown
// error, so tests compare failures as plain strings.
template <typename Call>
QString errorOf(Call call)
{
    try {
        call();
    } catch (...) {
        return describe(std::current_exception());
    }
    return QStringLiteral("no error");
}

// The account as makeDocument reads it back: movements and rules in the store's order,
// categories by id, notes without document bytes unless asked for.
VurBackupDocument::Account readBack(VurBackupDocument::Account a, bool includeDocuments = false)
{
    // Each sort gives a total order: categories by id code point, rules by priority then id, own
    // accounts by the accountScope of their id.
    sortStored(a.transactions);
    std::sort(a.categories.begin(), a.categories.end(),
              [](const CategoryValue &x, const CategoryValue &y) { return compareByCodePoint(x.id, y.id) < 0; });
    std::sort(a.rules.begin(), a.rules.end(), [](const RuleValue &x, const RuleValue &y) {
        return x.priority != y.priority ? x.priority < y.priority : x.id < y.id;
    });
    std::sort(a.transferAccounts.begin(), a.transferAccounts.end(),
              [](const TransferExclusionEntry &x, const TransferExclusionEntry &y) {
                  return accountScope(x.id) < accountScope(y.id);
              });
    // Without includeDocuments the stored document list is cleared, includesDocuments is set false
    // and each note's documents are dropped; an account without notes stays without them.
    if (a.notes && !includeDocuments) {
        a.notes->documents.clear();
        a.notes->includesDocuments = false;
        for (MovementNote &note : a.notes->records)
            note.documents.clear();
    }
    return a;
}

// A second bank account, so two accounts of one installation never share an identity.
VurBackupDocument::Account bankAccount(const QUuid &id, const QString &number)
{
    VurBackupDocument::Account a = fullAccount();
    a.id = id;
    a.bankAccount->accountID = number;
    // Each own-account entry moves to the new account's scope and gets an id derived by UUID v5
    // from its old id and that scope, so the same id always gives the same entries.
    for (TransferExclusionEntry &entry : a.transferAccounts) {
        entry.accountScope = id;
        entry.id = QUuid::createUuidV5(entry.id, accountScope(id));
    }
    return a;
}

// Sorted keys and pretty printing make the bytes depend only on the document's content.
QByteArray plainBytes(const VurBackupDocument &document)
{
    // Unvalidated, so a test can hand over what validation would refuse.
    return writeJson(document.toJson(), {.sortedKeys = true, .pretty = true});
}

// Only createdAt and the accounts are set; format and version keep the document's defaults.
VurBackupDocument serviceBackupOf(QList<VurBackupDocument::Account> accounts)
{
    VurBackupDocument document;
    document.createdAt = Instant(786'100'000);
    document.accounts = std::move(accounts);
    return document;
}

} // namespace

// Registered so whole documents and account lists can be data columns.
Q_DECLARE_METATYPE(VurBackupDocument)
Q_DECLARE_METATYPE(QList<VurBackupDocument::Account>)

class TestBackupService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so the installations the tests create
    // stay out of the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void assembly_data();
    void assembly();
    void storedPercentOutsideTheRangeStillEncodes();
    void failuresPassThroughUnchanged_data();
    void failuresPassThroughUnchanged();
    void lastExportAt_data();
    void lastExportAt();
    void noticeNotifiesOnlyOnChange();
    void readiness_data();
    void readiness();
    void containerHoldersLetGo();

    void preview_data();
    void preview();
    void previewMakesFreshIdsForNewAccountsOnly();
    void tamperedFilesAreRefused_data();
    void tamperedFilesAreRefused();

    void fingerprintFollowsTheLocalData_data();
    void fingerprintFollowsTheLocalData();
};

// Each row seeds an installation, chooses includeDocuments and lists the accounts makeDocument
// must return, in that order.
void TestBackupService::assembly_data()
{
    QTest::addColumn<InstallationSetup>("setup");
    QTest::addColumn<bool>("includeDocuments");
    QTest::addColumn<QList<VurBackupDocument::Account>>("expected");

    QTest::newRow("no accounts") << InstallationSetup([](BackupInstallation &) {}) << true
                                 << QList<VurBackupDocument::Account>{};

    QTest::newRow("every record, with documents")
        << InstallationSetup([](BackupInstallation &i) { i.seed(fullAccount()); }) << true
        << QList<VurBackupDocument::Account>{readBack(fullAccount(), true)};
    QTest::newRow("every record, notes without documents")
        << InstallationSetup([](BackupInstallation &i) { i.seed(fullAccount()); }) << false
        << QList<VurBackupDocument::Account>{readBack(fullAccount())};

    // The second argument of seed is the sortOrder: accounts come by ascending sortOrder, and C
    // and B, tied at 1, keep their seeding order, giving C, B, A.
    QTest::newRow("sortOrder first, ties in file order")
        << InstallationSetup([](BackupInstallation &i) {
               i.seed(plainAccount(accountA, QStringLiteral("A")), 2);
               i.seed(plainAccount(serviceAccountC, QStringLiteral("C")), 1);
               i.seed(plainAccount(accountB, QStringLiteral("B")), 1);
           })
        << true
        << QList<VurBackupDocument::Account>{plainAccount(serviceAccountC, QStringLiteral("C")),
                                             plainAccount(accountB, QStringLiteral("B")),
                                             plainAccount(accountA, QStringLiteral("A"))};

    {
        // U+FFFD sorts before U+1F600 by code point, after it by UTF-16 unit.
        VurBackupDocument::Account a = plainAccount(accountA);
        a.categories = {CategoryValue{QStringLiteral("c-") + QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("Úsměv"),
                                      CategoryKind::expense, false, 0},
                        CategoryValue{QStringLiteral("c-") + QChar(0xFFFD), QStringLiteral("Náhrada"),
                                      CategoryKind::expense, false, 1}};
        // The seeded order is the UTF-16 order; the expected account swaps the two categories into
        // code-point order.
        VurBackupDocument::Account expected = a;
        std::swap(expected.categories[0], expected.categories[1]);
        QTest::newRow("categories by code point")
            << InstallationSetup([a](BackupInstallation &i) { i.seed(a); }) << true << QList<VurBackupDocument::Account>{expected};
    }

    {
        VurBackupDocument::Account a = fullAccount();
        // The own accounts are seeded out of order and readBack sorts them; b's own account must
        // show up under b only, not also under a.
        a.transferAccounts = {ownAccount(accountA, 900000000002), ownAccount(accountA, 100000000001)};
        VurBackupDocument::Account b = plainAccount(accountB);
        b.transferAccounts = {ownAccount(accountB, 500000000005)};
        QTest::newRow("own accounts of that account only, by id")
            << InstallationSetup([a, b](BackupInstallation &i) {
                   i.seed(a, 0);
                   i.seed(b, 1);
               })
            << false << QList<VurBackupDocument::Account>{readBack(a), b};
    }

    {
        // With no notes seeded, no notes appear even when documents are requested.
        VurBackupDocument::Account a = fullAccount();
        a.notes.reset();
        QTest::newRow("no note records: no notes, also with documents")
            << InstallationSetup([a](BackupInstallation &i) { i.seed(a); }) << true << QList<VurBackupDocument::Account>{readBack(a, true)};
    }

    {
        VurBackupDocument::Account a = fullAccount();
        a.preferences.workspace.reset();
        QTest::newRow("empty workspace is left out")
            << InstallationSetup([a](BackupInstallation &i) {
                   i.seed(a);
                   // An explicitly stored empty workspace is expected to come back as no workspace
                   // at all.
                   QVERIFY(i.settings.setText(WorkspaceSettingsStore::key(accountA),
                                              WorkspaceSettingsStore::prepare(WorkspaceSettings())));
               })
            << false << QList<VurBackupDocument::Account>{readBack(a)};
        // A single alias makes the workspace present, so readBack of this account expects the
        // whole workspace, its empty collections included.
        VurBackupDocument::Account one = a;
        one.preferences.workspace = WorkspaceSettings();
        one.preferences.workspace->counterpartyAliases = {{QString(64, u'c'), QStringLiteral("Soused")}};
        QTest::newRow("one alias carries all six collections")
            << InstallationSetup([one](BackupInstallation &i) { i.seed(one); }) << false
            << QList<VurBackupDocument::Account>{readBack(one)};
    }

    {
        VurBackupDocument::Account a = fullAccount();
        VurBackupDocument::Account expected = readBack(a);
        // Every row of this block expects a percent of 15; only the basis differs, netFlow here
        // and income for the fractional row.
        expected.preferences.taxPercent = 15;
        expected.preferences.taxBasis = SetAsideBasis::netFlow;
        QTest::newRow("percent 80 and basis \"Income\" read as the tax screen reads them")
            << InstallationSetup([a](BackupInstallation &i) {
                   i.seed(a);
                   QVERIFY(i.settings.setNumber(TaxSetAsideSettings::percentKey(accountA), 80));
                   // Settings written after seed and before open are what the opened service
                   // reads, since assembly runs setup before open.
                   QVERIFY(i.settings.setText(TaxSetAsideSettings::basisKey(accountA), QStringLiteral("Income")));
               })
            << false << QList<VurBackupDocument::Account>{expected};
        QTest::newRow("percent as a text of digits, basis removed")
            << InstallationSetup([a](BackupInstallation &i) {
                   i.seed(a);
                   QVERIFY(i.settings.setText(TaxSetAsideSettings::percentKey(accountA), QStringLiteral("20")));
                   QVERIFY(i.settings.remove(TaxSetAsideSettings::basisKey(accountA)));
               })
            << false << QList<VurBackupDocument::Account>{expected};
        VurBackupDocument::Account fraction = expected;
        fraction.preferences.taxBasis = SetAsideBasis::income;
        QTest::newRow("percent with a fraction")
            << InstallationSetup([a](BackupInstallation &i) {
                   i.seed(a);
                   QVERIFY(i.settings.setNumber(TaxSetAsideSettings::percentKey(accountA), 20.5));
               })
            << false << QList<VurBackupDocument::Account>{fraction};
    }

    {
        // Never synchronised: the registry has no accountKey, the store still has the history.
        VurBackupDocument::Account a = fullAccount();
        QTest::newRow("never synchronised account is included")
            << InstallationSetup([a](BackupInstallation &i) { i.seed(a, 0, false); }) << false
            << QList<VurBackupDocument::Account>{readBack(a)};
    }
}

// Runs setup before open, compares each field of each assembled account with its expectation and
// checks that assembling changed nothing locally.
void TestBackupService::assembly()
{
    QFETCH(InstallationSetup, setup);
    QFETCH(bool, includeDocuments);
    QFETCH(QList<VurBackupDocument::Account>, expected);

    BackupInstallation installation;
    setup(installation);
    // A failing QVERIFY inside a setup lambda only returns from the lambda, so the test stops here
    // instead of checking a half-built installation.
    if (QTest::currentTestFailed())
        return;
    installation.open();
    const InstallationSnapshot before = installation.snapshot();

    // Taken before makeDocument, so createdAt >= earliest shows the document is stamped when it is
    // made, not copied from stored data.
    const Instant earliest = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    const VurBackupDocument document = installation.service->makeDocument(includeDocuments);
    QCOMPARE(document.format, QStringLiteral("ZorvikBackup"));
    QCOMPARE(document.version, 1);
    QVERIFY(document.createdAt >= earliest);
    QCOMPARE(document.accounts.size(), expected.size());
    // Fields are compared one at a time so a failure names the field that differs.
    for (qsizetype n = 0; n < expected.size(); ++n) {
        const VurBackupDocument::Account &got = document.accounts[n];
        const VurBackupDocument::Account &want = expected[n];
        QCOMPARE(got.id, want.id);
        QCOMPARE(got.label, want.label);
        QVERIFY(got.createdAt == want.createdAt);
        QVERIFY(got.bankAccount == want.bankAccount);
        QVERIFY(got.lastSuccessAt == want.lastSuccessAt);
        QVERIFY(got.coverage == want.coverage);
        QVERIFY(got.transactions == want.transactions);
        QVERIFY(got.categories == want.categories);
        QVERIFY(got.rules == want.rules);
        QVERIFY(got.reserves == want.reserves);
        QVERIFY(got.preferences == want.preferences);
        QVERIFY(got.transferAccounts == want.transferAccounts);
        QVERIFY(got.notes == want.notes);
    }
    // An empty difference means makeDocument wrote nothing to the installation.
    QCOMPARE(installation.snapshot().difference(before), QString());
}

void TestBackupService::storedPercentOutsideTheRangeStillEncodes()
{
    // An old version could store 80 while the tax screen shows 15; the backup must not
    // become invalid for it.
    BackupInstallation installation;
    installation.seed(fullAccount());
    QVERIFY(installation.settings.setNumber(TaxSetAsideSettings::percentKey(accountA), 80));
    installation.open();

    const VurBackupDocument document = installation.service->makeDocument(true);
    // The document carries 15 for the stored 80, encodes without an error, and the stored 80 stays
    // as it was.
    QCOMPARE(document.accounts.at(0).preferences.taxPercent, 15);
    QCOMPARE(errorOf([&] { (void)document.encoded(); }), QStringLiteral("no error"));
    QCOMPARE(installation.settings.value(TaxSetAsideSettings::percentKey(accountA)), SettingsValue{80.0});
}

// Each row breaks one dependency after seeding and opening; makeDocument with and without
// documents and preview must all report the same described error.
void TestBackupService::failuresPassThroughUnchanged_data()
{
    QTest::addColumn<InstallationSetup>("breakIt");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no registry") << InstallationSetup([](BackupInstallation &i) {
        // Members is copied, one member is changed, and a new service is built over the same
        // installation.
        VurBackupService::Members m = i.members();
        m.registry = nullptr;
        i.service = std::make_unique<VurBackupService>(m);
    }) << QStringLiteral("BackupError.unavailable");
    QTest::newRow("history failed to open") << InstallationSetup([](BackupInstallation &i) {
        VurBackupService::Members m = i.members();
        // The history getter throws on use; its text passes through unchanged as "opening failed".
        m.history = []() -> VurHistoryStore & { throw std::runtime_error("opening failed"); };
        i.service = std::make_unique<VurBackupService>(m);
    }) << QStringLiteral("opening failed");
    QTest::newRow("own-account model without its store") << InstallationSetup([](BackupInstallation &i) {
        // The own-accounts file holds text that is not a list, and new exclusions over it report
        // the unavailable kind.
        QVERIFY(writePlainFile(i.ownAccountsPath(), "not a list"));
        i.transfers = std::make_unique<TransferExclusions>(
            std::make_unique<FileAccountRegistryStorage>(i.ownAccountsPath()));
        i.service = std::make_unique<VurBackupService>(i.members());
    }) << QStringLiteral("TransferExclusionError ") + TransferExclusionError(TransferExclusionError::Kind::unavailable).message();
    QTest::newRow("workspace settings unreadable") << InstallationSetup([](BackupInstallation &i) {
        // Unreadable workspace text for accountB fails the whole call, although accountA's data is
        // fine; the expected line is made by describe for the invalid kind.
        QVERIFY(i.settings.setText(WorkspaceSettingsStore::key(accountB), QStringLiteral("{")));
    }) << describe(std::make_exception_ptr(WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalid)));
    QTest::newRow("notes unreadable") << InstallationSetup([](BackupInstallation &i) {
        QVERIFY(QDir().mkpath(i.notes->accountFolder(accountA)));
        // A truncated notes.json in accountA's notes folder must come through as the notes file
        // error.
        QVERIFY(writePlainFile(i.notes->accountFolder(accountA) + QStringLiteral("/notes.json"), "{"));
    }) << QStringLiteral("MovementNotesFileError");
}

void TestBackupService::failuresPassThroughUnchanged()
{
    QFETCH(InstallationSetup, breakIt);
    QFETCH(QString, expected);

    BackupInstallation installation;
    installation.seed(fullAccount(), 0);
    installation.seed(plainAccount(accountB), 1);
    installation.open();
    // The bytes are those of a valid document and are made before breaking, so preview's failure
    // must come from the local side.
    const QByteArray backup = plainBytes(validDocument());
    breakIt(installation);
    if (QTest::currentTestFailed())
        return;
    const InstallationSnapshot before = installation.snapshot();

    QCOMPARE(errorOf([&] { (void)installation.service->makeDocument(true); }), expected);
    QCOMPARE(errorOf([&] { (void)installation.service->makeDocument(false); }), expected);
    QCOMPARE(errorOf([&] { (void)installation.service->preview(backup); }), expected);
    QCOMPARE(installation.snapshot().difference(before), QString());
}

// Only finite numbers count as an export time, fractional and negative ones included; text, a
// boolean, infinity and NaN all give nullopt.
void TestBackupService::lastExportAt_data()
{
    QTest::addColumn<SettingsValue>("stored");
    QTest::addColumn<std::optional<Instant>>("expected");

    QTest::newRow("nothing") << SettingsValue{} << std::optional<Instant>();
    QTest::newRow("seconds") << SettingsValue{786'000'000.5} << std::optional<Instant>(Instant(786'000'000.5));
    QTest::newRow("before 2001") << SettingsValue{-3600.0} << std::optional<Instant>(Instant(-3600));
    QTest::newRow("text") << SettingsValue{QStringLiteral("786000000")} << std::optional<Instant>();
    QTest::newRow("boolean") << SettingsValue{true} << std::optional<Instant>();
    QTest::newRow("infinite") << SettingsValue{std::numeric_limits<double>::infinity()} << std::optional<Instant>();
    QTest::newRow("not a number") << SettingsValue{std::nan("")} << std::optional<Instant>();
}

void TestBackupService::lastExportAt()
{
    QFETCH(SettingsValue, stored);
    QFETCH(std::optional<Instant>, expected);

    BackupInstallation installation;
    installation.open();
    // A store may refuse a value that is not a number at all; then nothing is there either.
    (void)installation.settings.setValue(VurBackupService::lastExportAtKey, stored);
    // Comparison uses == on optionals, so a missing value must be nullopt and a present one equal
    // to the stored seconds.
    QVERIFY(installation.service->lastExportAt() == expected);
}

// setNotice emits noticeChanged only when the value changes: nullopt to nullopt gives no signal,
// the same text twice gives one, and clearing it again gives a second.
void TestBackupService::noticeNotifiesOnlyOnChange()
{
    BackupInstallation installation;
    installation.open();
    VurBackupService &service = *installation.service;
    QSignalSpy changes(&service, &VurBackupService::noticeChanged);

    QVERIFY(!service.notice());
    service.setNotice(std::nullopt);
    QCOMPARE(changes.size(), 0);
    service.setNotice(QStringLiteral("Záloha je uložená."));
    service.setNotice(QStringLiteral("Záloha je uložená."));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(service.notice(), std::optional<QString>(QStringLiteral("Záloha je uložená.")));
    service.setNotice(std::nullopt);
    QCOMPARE(changes.size(), 2);
}

// Each row changes one thing after opening and gives the expected isReady and canBackUp.
void TestBackupService::readiness_data()
{
    QTest::addColumn<InstallationSetup>("change");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("canBackUp");

    QTest::newRow("everything there") << InstallationSetup([](BackupInstallation &) {}) << true << true;
    // Without the own-account model both stay true, so the service works without that member.
    QTest::newRow("no own-account model") << InstallationSetup([](BackupInstallation &i) {
        VurBackupService::Members m = i.members();
        m.transfers = nullptr;
        i.service = std::make_unique<VurBackupService>(m);
    }) << true << true;
    // canRestore returning false keeps the service ready but blocks backing up.
    QTest::newRow("synchronisation running") << InstallationSetup([](BackupInstallation &i) {
        VurBackupService::Members m = i.members();
        m.canRestore = [] { return false; };
        i.service = std::make_unique<VurBackupService>(m);
    }) << true << false;
    // Removing the only seeded account keeps the service ready, but with nothing to back up
    // canBackUp is false.
    QTest::newRow("no accounts") << InstallationSetup([](BackupInstallation &i) {
        i.registry->remove(accountA);
    }) << true << false;
    // Resetting the registry after the service was built makes both checks false.
    QTest::newRow("no registry") << InstallationSetup([](BackupInstallation &i) {
        i.registry.reset();
    }) << false << false;
    QTest::newRow("history failed to open") << InstallationSetup([](BackupInstallation &i) {
        VurBackupService::Members m = i.members();
        m.history = []() -> VurHistoryStore & { throw std::runtime_error("opening failed"); };
        i.service = std::make_unique<VurBackupService>(m);
    }) << false << false;
    QTest::newRow("own-account model without its store") << InstallationSetup([](BackupInstallation &i) {
        // An own-accounts file holding "[1]" leaves the model without a usable store, which makes
        // both checks false.
        QVERIFY(writePlainFile(i.ownAccountsPath(), "[1]"));
        i.transfers = std::make_unique<TransferExclusions>(
            std::make_unique<FileAccountRegistryStorage>(i.ownAccountsPath()));
        i.service = std::make_unique<VurBackupService>(i.members());
    }) << false << false;
}

void TestBackupService::readiness()
{
    QFETCH(InstallationSetup, change);
    QFETCH(bool, ready);
    QFETCH(bool, canBackUp);

    BackupInstallation installation;
    installation.seed(plainAccount(accountA));
    installation.open();
    change(installation);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(installation.service->isReady(), ready);
    QCOMPARE(installation.service->canBackUp(), canBackUp);
}

// With no accounts model, whileNoSyncRuns gives a check that reports false; the hook from
// runningChangeHook calls the model's onChange when set, does nothing before that, and does
// nothing once the model is destroyed.
void TestBackupService::containerHoldersLetGo()
{
    QVERIFY(!VurBackupService::whileNoSyncRuns(nullptr)());

    int runs = 0;
    auto accounts = std::make_unique<VurAccountsModel>(nullptr);
    const std::function<void()> didRestore = VurBackupService::runningChangeHook(accounts.get());
    didRestore(); // no hook yet
    accounts->onChange = [&runs] { ++runs; };
    didRestore();
    QCOMPARE(runs, 1);
    accounts.reset();
    didRestore();
    QCOMPARE(runs, 1);
}

// A preview row: the local installation, the backup, and per backup account the local
// account it must land in (none: a new one), its counts and its conflicts.
struct ExpectedMatch {
    // nullopt means a new local account; its fresh targetID is checked against every existing
    // local id.
    std::optional<QUuid> target;
    int newTransactions = 0;
    int existingTransactions = 0;
    QStringList conflicts;
};
Q_DECLARE_METATYPE(ExpectedMatch)
Q_DECLARE_METATYPE(QList<ExpectedMatch>)

void TestBackupService::preview_data()
{
    QTest::addColumn<Local>("local");
    QTest::addColumn<VurBackupDocument>("backup");
    QTest::addColumn<QList<ExpectedMatch>>("expected");

    const VurBackupDocument::Account full = fullAccount();
    const auto seedFull = Local([](BackupInstallation &i) { i.seed(fullAccount()); });

    // Identical data gives the local account as target, all three movements as existing and no
    // conflicts.
    QTest::newRow("the same data: all existing, no conflicts")
        << seedFull << serviceBackupOf({full}) << QList<ExpectedMatch>{{accountA, 0, 3, {}}};

    {
        // The local account with the backup's id has another bank account.
        VurBackupDocument::Account other = bankAccount(accountA, QStringLiteral("999"));
        // other has accountA's id but another bank account; same has fullAccount's bank account
        // under another id and label, so the match goes to serviceAccountC and only the account
        // name conflicts.
        VurBackupDocument::Account same = bankAccount(serviceAccountC, full.bankAccount->accountID);
        same.label = QStringLiteral("Společný");
        QTest::newRow("bank identity beats ids")
            << Local([other, same](BackupInstallation &i) {
                   i.seed(other, 0);
                   i.seed(same, 1);
               })
            << serviceBackupOf({full}) << QList<ExpectedMatch>{{serviceAccountC, 0, 3, {QStringLiteral("Název účtu")}}};
    }

    // Seeded with false, the local account never matches the backup account, so a new one is
    // planned with all three movements new.
    QTest::newRow("never synchronised local account never matches a bank account")
        << Local([](BackupInstallation &i) { i.seed(fullAccount(), 0, false); }) << serviceBackupOf({full})
        << QList<ExpectedMatch>{{std::nullopt, 3, 0, {}}};

    {
        // Neither side has a bank account; both local accounts carry backupSourceID accountB, and
        // the one with sortOrder 1, serviceAccountC, wins over sortOrder 5.
        VurBackupDocument::Account restored = plainAccount(serviceAccountC, QStringLiteral("Obnovený"));
        QTest::newRow("without a bank account by backupSourceID, first in sortOrder")
            << Local([restored](BackupInstallation &i) {
                   VurBackupDocument::Account later = plainAccount(accountA, QStringLiteral("Obnovený"));
                   i.seed(later, 5);
                   i.seed(restored, 1);
                   for (LocalVurAccount &a : i.registryDocument().accounts)
                       a.backupSourceID = accountB;
               })
            << serviceBackupOf({plainAccount(accountB, QStringLiteral("Obnovený"))})
            << QList<ExpectedMatch>{{serviceAccountC, 0, 0, {}}};
    }

    {
        // Three movements plus two minus one gives four: the two added are new and the two kept
        // are existing.
        VurBackupDocument::Account backup = fullAccount();
        backup.transactions.append(movement(QStringLiteral("2001"), u"-10"));
        backup.transactions.append(movement(QStringLiteral("2002"), u"-20"));
        backup.transactions.removeAt(1);
        QTest::newRow("counts add up to the backup's movements")
            << seedFull << serviceBackupOf({backup}) << QList<ExpectedMatch>{{accountA, 2, 2, {}}};
    }

    {
        // One change per conflict kind; the expected lines come in a fixed order: movements,
        // categories, rules, reserves, balance, name, subscription and workspace preferences,
        // notes, own accounts.
        VurBackupDocument::Account backup = fullAccount();
        backup.transactions[2].split.reset();
        backup.transactions[0].message = QStringLiteral("Nájem duben");
        backup.categories[2].isArchived = false;
        backup.categories[0].position = 7;
        backup.rules[0].pattern = QStringLiteral("nájemné");
        backup.reserves[QStringLiteral("2026-03")] = dec(u"1600");
        // 2027-01 exists only in the backup, which is no conflict; only the changed 2026-03
        // reserve is listed.
        backup.reserves[QStringLiteral("2027-01")] = dec(u"5");
        backup.bankAccount->closingBalance = dec(u"1");
        backup.label = QStringLiteral("Jiný název");
        backup.preferences.taxPercent = 30;
        backup.notes->records[QStringLiteral("1001")].tags = {QStringLiteral("dům")};
        backup.transferAccounts[0].label = QStringLiteral("Jiný");
        const QString date = QStringLiteral("16. listopadu 2025");
        QTest::newRow("every conflict, in order")
            << seedFull << serviceBackupOf({backup})
            << QList<ExpectedMatch>{{accountA, 0, 3,
                                     {QStringLiteral("Pohyb ") + date + QStringLiteral(": ") + backup.transactions[0].title(),
                                      QStringLiteral("Pohyb ") + date + QStringLiteral(": ") + backup.transactions[2].title(),
                                      QStringLiteral("Kategorie: Nájem"), QStringLiteral("Kategorie: Jídlo"),
                                      QStringLiteral("Pravidlo: nájemné"), QStringLiteral("Ruční odklad: 2026-03"),
                                      QStringLiteral("Uložený zůstatek účtu"), QStringLiteral("Název účtu"),
                                      QStringLiteral("Volby předplatného, odklady, rozpočty, filtry, kontroly nebo "
                                                     "propojení výdajů"),
                                      QStringLiteral("Poznámky, štítky nebo doklady u pohybů"),
                                      QStringLiteral("Seznam vlastních účtů pro převody")}}};
    }

    {
        // With no local accounts the backup account is new, so its changed label and amount raise
        // no conflicts.
        VurBackupDocument::Account backup = fullAccount();
        backup.label = QStringLiteral("Jiný název");
        backup.transactions[0].amount = dec(u"-1");
        QTest::newRow("a new account has no conflicts")
            << Local([](BackupInstallation &) {}) << serviceBackupOf({backup}) << QList<ExpectedMatch>{{std::nullopt, 3, 0, {}}};
    }

    {
        // 1000 and 1000.00 are equal as decimals; 2026-05, only local, and 2026-06, only in the
        // backup, are no conflicts either.
        VurBackupDocument::Account local = fullAccount();
        local.reserves = {{QStringLiteral("2026-03"), dec(u"1000")}, {QStringLiteral("2026-05"), dec(u"7")}};
        VurBackupDocument::Account backup = fullAccount();
        backup.reserves = {{QStringLiteral("2026-03"), dec(u"1000.00")}, {QStringLiteral("2026-06"), dec(u"8")}};
        QTest::newRow("reserves compare as decimals, one-sided months are no conflict")
            << Local([local](BackupInstallation &i) { i.seed(local); }) << serviceBackupOf({backup})
            << QList<ExpectedMatch>{{accountA, 0, 3, {}}};
    }

    {
        // Notes without document bytes against stored attached documents are no conflict, but a
        // changed note text is.
        VurBackupDocument::Account backup = readBack(fullAccount());
        backup.transactions = fullAccount().transactions;
        QTest::newRow("a backup without documents against attached receipts")
            << seedFull << serviceBackupOf({backup}) << QList<ExpectedMatch>{{accountA, 0, 3, {}}};
        backup.notes->records[QStringLiteral("1001")].text = QStringLiteral("Jiný text");
        QTest::newRow("without documents, a text still differs")
            << seedFull << serviceBackupOf({backup})
            << QList<ExpectedMatch>{{accountA, 0, 3, {QStringLiteral("Poznámky, štítky nebo doklady u pohybů")}}};
    }

    {
        // A new id and sortOrder on an own account raise no conflict, because own accounts compare
        // only as IBAN to label.
        VurBackupDocument::Account backup = fullAccount();
        backup.transferAccounts[0].id = QUuid(QStringLiteral("0E0E0E0E-0000-4000-8000-00000000FFFF"));
        backup.transferAccounts[0].sortOrder = 9;
        QTest::newRow("own accounts compare as IBAN to label")
            << seedFull << serviceBackupOf({backup}) << QList<ExpectedMatch>{{accountA, 0, 3, {}}};
    }

    {
        // Notes only on the local side are no conflict; notes in the backup with none locally are.
        VurBackupDocument::Account local = fullAccount();
        local.notes.reset();
        VurBackupDocument::Account backup = fullAccount();
        backup.notes.reset();
        QTest::newRow("notes on the local side only")
            << Local([local](BackupInstallation &i) { i.seed(local); }) << serviceBackupOf({backup})
            << QList<ExpectedMatch>{{accountA, 0, 3, {}}};
        QTest::newRow("notes in the backup, none locally")
            << Local([local](BackupInstallation &i) { i.seed(local); }) << serviceBackupOf({fullAccount()})
            << QList<ExpectedMatch>{{accountA, 0, 3, {QStringLiteral("Poznámky, štítky nebo doklady u pohybů")}}};
    }
}

// Each match is checked against backup account n by index, so matches must follow the backup's
// order; the fingerprint is 32 bytes and the plan's document equals a fresh decode of the same
// bytes.
void TestBackupService::preview()
{
    QFETCH(Local, local);
    QFETCH(VurBackupDocument, backup);
    QFETCH(QList<ExpectedMatch>, expected);

    BackupInstallation installation;
    local(installation);
    installation.open();
    const InstallationSnapshot before = installation.snapshot();
    QSet<QUuid> localIDs;
    for (const LocalVurAccount &a : installation.registry->accounts())
        localIDs.insert(a.id);

    // encoded() is used here, unlike plainBytes, so the bytes are those of a document that passed
    // validation.
    const QByteArray bytes = backup.encoded();
    const BackupRestorePlan plan = installation.service->preview(bytes);
    QVERIFY(!plan.id.isNull());
    QVERIFY(plan.document == VurBackupDocument::decode(bytes));
    QCOMPARE(plan.localFingerprint.size(), 32);
    QCOMPARE(plan.matches.size(), expected.size());
    for (qsizetype n = 0; n < expected.size(); ++n) {
        const BackupRestorePlan::AccountMatch &got = plan.matches[n];
        const ExpectedMatch &want = expected[n];
        QCOMPARE(got.sourceID, backup.accounts[n].id);
        QCOMPARE(got.label, backup.accounts[n].label);
        QCOMPARE(got.isNew, !want.target);
        if (want.target)
            QCOMPARE(got.targetID, *want.target);
        else
            QVERIFY(!got.targetID.isNull() && !localIDs.contains(got.targetID));
        QCOMPARE(got.newTransactions, want.newTransactions);
        QCOMPARE(got.existingTransactions, want.existingTransactions);
        QCOMPARE(got.newTransactions + got.existingTransactions, backup.accounts[n].transactions.size());
        QCOMPARE(got.conflicts, want.conflicts);
    }
    QCOMPARE(installation.snapshot().difference(before), QString());
}

// Two previews of the same bytes get distinct plan ids and distinct fresh targets for new
// accounts, but equal matches for existing accounts and equal fingerprints.
void TestBackupService::previewMakesFreshIdsForNewAccountsOnly()
{
    BackupInstallation installation;
    installation.seed(fullAccount());
    installation.open();
    const QByteArray bytes = serviceBackupOf({fullAccount(), plainAccount(accountB)}).encoded();

    const BackupRestorePlan first = installation.service->preview(bytes);
    const BackupRestorePlan second = installation.service->preview(bytes);
    QVERIFY(first.id != second.id);
    QVERIFY(first.matches[0] == second.matches[0]);
    QVERIFY(first.matches[1].isNew && second.matches[1].isNew);
    QVERIFY(first.matches[1].targetID != second.matches[1].targetID);
    QCOMPARE(first.localFingerprint, second.localFingerprint);
}

// Each row holds bytes that preview must refuse with a BackupError and the message it must carry.
void TestBackupService::tamperedFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sentence");

    VurBackupDocument moved = validDocument();
    moved.accounts[0].transactions[0].categoryID = QStringLiteral("c-salary"); // an expense as income
    QTest::newRow("an amount in an income category")
        << plainBytes(moved) << BackupError(BackupError::Kind::invalidFile).message();
    VurBackupDocument later = validDocument();
    later.version = 2;
    QTest::newRow("another version") << plainBytes(later) << BackupError(BackupError::Kind::unsupportedVersion).message();
    // Truncated JSON is refused as an invalid file, the same kind as a well-formed file that
    // breaks the rules.
    QTest::newRow("not JSON") << QByteArray("{\"format\":") << BackupError(BackupError::Kind::invalidFile).message();
}

void TestBackupService::tamperedFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sentence);

    BackupInstallation installation;
    installation.seed(fullAccount());
    installation.open();
    const InstallationSnapshot before = installation.snapshot();
    // If preview returns, QFAIL ends the test; only a BackupError is caught, so any other error
    // escapes the test function.
    try {
        (void)installation.service->preview(bytes);
        QFAIL("the file was accepted");
    } catch (const BackupError &e) {
        QCOMPARE(e.message(), sentence);
    }
    QCOMPARE(installation.snapshot().difference(before), QString());
}

// Each row changes one piece of local data; the fingerprint must change with it.
void TestBackupService::fingerprintFollowsTheLocalData_data()
{
    QTest::addColumn<InstallationChange>("change");

    QTest::newRow("active account") << InstallationChange([](BackupInstallation &i) { i.registry->select(accountB); });
    QTest::newRow("tax key") << InstallationChange([](BackupInstallation &i) {
        QVERIFY(i.settings.setNumber(TaxSetAsideSettings::percentKey(accountB), 33));
    });
    QTest::newRow("workspace filter") << InstallationChange([](BackupInstallation &i) {
        WorkspaceSettings settings = fullAccount().preferences.workspace.value();
        settings.counterpartyAliases.insert(QString(64, u'd'), QStringLiteral("Nový"));
        QVERIFY(i.settings.setText(WorkspaceSettingsStore::key(accountA), WorkspaceSettingsStore::prepare(settings)));
    });
    QTest::newRow("note text") << InstallationChange([](BackupInstallation &i) {
        MovementNotesBackup notes = i.notes->backup(accountA, true);
        notes.records[QStringLiteral("1001")].text = QStringLiteral("Jiná poznámka");
        i.notes->write(notes, accountA);
    });
    // Edits the third movement of fullAccount and writes it back through restoreBackup with the
    // useBackup policy, so the stored movement takes the edited form; both callbacks do nothing.
    const auto storeMovement = [](std::function<void(VurTransaction &)> edit) {
        return InstallationChange([edit](BackupInstallation &i) {
            VurBackupDocument::Account a = fullAccount();
            edit(a.transactions[2]);
            // Zero new and three existing match fullAccount's three movements, so the restore only
            // rewrites movements already stored.
            AccountMatch match{a.id, a.id, a.label, false, 0, 3, {}};
            i.history->restoreBackup({a.history()}, {match}, ConflictPolicy::useBackup,
                                     [](const AccountMatch &, const VurHistoryStore::CategoryMap &) {}, [] {});
        });
    };
    QTest::newRow("movement split part") << storeMovement([](VurTransaction &t) {
        t.split->parts[0].amount = dec(u"600");
        t.split->parts[1].amount = dec(u"600");
    });
    QTest::newRow("movement without split") << storeMovement([](VurTransaction &t) { t.split.reset(); });
    QTest::newRow("movement manual category") << storeMovement([](VurTransaction &t) { t.isManualCategory = true; });
    // The account is activated first, so the rename applies to an own account of accountA.
    QTest::newRow("own-account label") << InstallationChange([](BackupInstallation &i) {
        i.transfers->activate(accountA);
        QVERIFY(i.transfers->rename(i.transfers->entries().at(0).id, QStringLiteral("Jiný štítek")));
    });
}

// The fingerprint must be stable across two previews and equal to fingerprint(); after the change
// it must differ from before and still agree between fingerprint() and preview.
void TestBackupService::fingerprintFollowsTheLocalData()
{
    QFETCH(InstallationChange, change);

    BackupInstallation installation;
    installation.seed(fullAccount(), 0);
    installation.seed(plainAccount(accountB), 1);
    installation.open();
    const QByteArray bytes = validDocument().encoded();

    const QByteArray first = installation.service->preview(bytes).localFingerprint;
    QCOMPARE(installation.service->preview(bytes).localFingerprint, first);
    QCOMPARE(installation.service->fingerprint(), first);
    change(installation);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(installation.service->preview(bytes).localFingerprint != first);
    QCOMPARE(installation.service->fingerprint(), installation.service->preview(bytes).localFingerprint);
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestBackupService)
#include "tst_backup_service.moc"
