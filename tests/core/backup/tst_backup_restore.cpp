#include "backup_test_data.h"

#include "core/backup/backup_error.h"
#include "core/backup/vur_backup_service.h"
#include "support/backup/backup_installation.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <functional>

using namespace zorvik;
using namespace zorvik::backuptest;

namespace {

using Step = std::function<void(BackupInstallation &)>;
using Policy = BackupRestorePlan::ConflictPolicy;

const QUuid accountC{QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000C3")};
const QUuid fixedID{QStringLiteral("0F0F0F0F-0000-4000-8000-000000000001")};

const QString restoredSentence = BackupError(BackupError::Kind::restoreFailed).message();
const QString recoverySentence = BackupError(BackupError::Kind::recoveryFailed).message();

QString sentenceOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const BackupError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

VurBackupDocument backupOf(QList<VurBackupDocument::Account> accounts)
{
    VurBackupDocument document;
    document.createdAt = Instant(786'100'000);
    document.accounts = std::move(accounts);
    return document;
}

// A second account with notes of its own and a receipt the first account does not have.
VurBackupDocument::Account accountWithReceipt(const QUuid &id, const QString &number, int width)
{
    VurBackupDocument::Account a = fullAccount();
    a.id = id;
    a.label = QStringLiteral("Účet ") + number;
    a.bankAccount->accountID = number;
    a.transferAccounts = {ownAccount(id, 300000000000 + width)};
    MovementNotesBackup notes;
    const QByteArray receipt = notestest::pngHeader(width, 30);
    MovementDocument document = MovementDocument::inspect(receipt, QStringLiteral("paragon.png"));
    document.id = QUuid::createUuidV5(id, QStringLiteral("receipt"));
    document.createdAt = Instant(786'000'300);
    notes.records.insert(QStringLiteral("1002"), MovementNote{QStringLiteral("Výplata"), {}, {document}});
    notes.documents.insert(document.digest, receipt);
    notes.includesDocuments = true;
    a.notes = notes;
    return a;
}

QString aliasKey(int n)
{
    return QString::number(n, 16).rightJustified(64, u'0');
}

LocalVurAccount registryAccount(BackupInstallation &i, const QUuid &id)
{
    for (const LocalVurAccount &a : i.registry->accounts()) {
        if (a.id == id)
            return a;
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestBackupRestore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void failuresPutEverythingBack_data();
    void failuresPutEverythingBack();
    void aFailedPutBackIsRecoveryFailed();
    void checksWriteNothing();

    void restoringTheSameFileTwiceAddsNothing();
    void newAccountsJoinAfterTheExistingOnes();
    void keepLocalKeepsWhatTheLocalSideHolds();
    void useBackupTakesTheBackupsValues();
    void ownAccountsAreNeverAddedTwice();
};

// Every failure while writing: the installation is as it was, and the same plan then
// restores once the obstacle is gone.
void TestBackupRestore::failuresPutEverythingBack_data()
{
    QTest::addColumn<Step>("obstruct");
    QTest::addColumn<Step>("clear");
    QTest::addColumn<bool>("clearingChangesData"); // then the plan is made again

    QTest::newRow("workspace merge") << Step([](BackupInstallation &i) {
        WorkspaceSettings full;
        for (int n = 0; n < WorkspaceSettings::maximumAliases; ++n)
            full.counterpartyAliases.insert(aliasKey(n), QStringLiteral("Obchod"));
        QVERIFY(i.settings.setText(WorkspaceSettingsStore::key(accountA), WorkspaceSettingsStore::prepare(full)));
    }) << Step([](BackupInstallation &i) {
        QVERIFY(i.settings.remove(WorkspaceSettingsStore::key(accountA)));
    }) << true;
    QTest::newRow("second account's notes") << Step([](BackupInstallation &i) {
        const auto notes = accountWithReceipt(accountC, QStringLiteral("555"), 77).notes;
        const MovementDocument document = notes->records.first().documents.first();
        QVERIFY(QDir().mkpath(i.notes->accountFolder(accountC) + u'/' + document.fileName()));
    }) << Step([](BackupInstallation &i) {
        const auto notes = accountWithReceipt(accountC, QStringLiteral("555"), 77).notes;
        const MovementDocument document = notes->records.first().documents.first();
        QVERIFY(QDir(i.notes->accountFolder(accountC) + u'/' + document.fileName()).removeRecursively());
    }) << false;
    QTest::newRow("own-account list") << Step([](BackupInstallation &i) {
        i.ownAccountSaves->failing = {i.ownAccountSaves->saves + 1};
    }) << Step([](BackupInstallation &i) { i.ownAccountSaves->failing.clear(); }) << false;
    QTest::newRow("registry") << Step([](BackupInstallation &i) {
        i.registrySaves->failing = {i.registrySaves->saves + 1};
    }) << Step([](BackupInstallation &i) { i.registrySaves->failing.clear(); }) << false;
    QTest::newRow("settings") << Step([](BackupInstallation &i) { i.settings.failWrites = true; })
                              << Step([](BackupInstallation &i) { i.settings.failWrites = false; }) << false;
}

void TestBackupRestore::failuresPutEverythingBack()
{
    QFETCH(Step, obstruct);
    QFETCH(Step, clear);
    QFETCH(bool, clearingChangesData);

    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    local.label = QStringLiteral("Moje");
    installation.seed(local, 0);
    installation.seed(accountWithReceipt(accountC, QStringLiteral("555"), 40), 1);
    installation.open();
    VurBackupDocument::Account a = fullAccount();
    a.preferences.workspace->counterpartyAliases.insert(aliasKey(5000), QStringLiteral("Nový"));
    const QByteArray bytes = backupOf({a, accountWithReceipt(accountC, QStringLiteral("555"), 77)}).encoded();

    obstruct(installation);
    if (QTest::currentTestFailed())
        return;
    const BackupRestorePlan plan = installation.service->preview(bytes);
    const InstallationSnapshot before = installation.snapshot();
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }), restoredSentence);
    QCOMPARE(installation.snapshot().difference(before), QString());
    QVERIFY(!installation.service->notice());

    clear(installation);
    if (QTest::currentTestFailed())
        return;
    const InstallationSnapshot cleared = installation.snapshot();
    const BackupRestorePlan again = clearingChangesData ? installation.service->preview(bytes) : plan;
    QCOMPARE(sentenceOf([&] { installation.service->restore(again, Policy::useBackup); }), QString());
    QVERIFY(installation.snapshot().difference(cleared) != QString());
    QCOMPARE(registryAccount(installation, accountA).label, a.label);
}

void TestBackupRestore::aFailedPutBackIsRecoveryFailed()
{
    BackupInstallation installation;
    installation.seed(plainAccount(accountA));
    installation.open();
    const BackupRestorePlan plan = installation.service->preview(backupOf({fullAccount()}).encoded());
    // The own-account list is written, the registry refuses, and the list cannot go back.
    installation.ownAccountSaves->failing = {installation.ownAccountSaves->saves + 2};
    installation.registrySaves->failing = {installation.registrySaves->saves + 1};
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::keepLocal); }), recoverySentence);
}

void TestBackupRestore::checksWriteNothing()
{
    BackupInstallation installation;
    installation.seed(fullAccount());
    installation.open();
    const BackupRestorePlan plan = installation.service->preview(validDocument().encoded());
    const InstallationSnapshot before = installation.snapshot();

    VurBackupService::Members busy = installation.members();
    busy.canRestore = [] { return false; };
    QCOMPARE(sentenceOf([&] { VurBackupService(busy).restore(plan, Policy::useBackup); }),
             BackupError(BackupError::Kind::unavailable).message());

    BackupRestorePlan changed = plan;
    changed.localFingerprint[0] = char(changed.localFingerprint[0] ^ 1);
    QCOMPARE(sentenceOf([&] { installation.service->restore(changed, Policy::useBackup); }),
             BackupError(BackupError::Kind::changedSincePreview).message());

    BackupRestorePlan unknown = plan;
    unknown.matches[0].sourceID = accountC;
    QCOMPARE(sentenceOf([&] { installation.service->restore(unknown, Policy::useBackup); }),
             BackupError(BackupError::Kind::invalidFile).message());
    QCOMPARE(installation.snapshot().difference(before), QString());

    // A success changes the data the plan was made for.
    installation.service->restore(plan, Policy::useBackup);
    QCOMPARE(sentenceOf([&] { installation.service->restore(plan, Policy::useBackup); }),
             BackupError(BackupError::Kind::changedSincePreview).message());
}

void TestBackupRestore::restoringTheSameFileTwiceAddsNothing()
{
    BackupInstallation installation;
    installation.open();
    const QByteArray bytes =
        backupOf({fullAccount(), emptyAccount(accountB), accountWithReceipt(accountC, QStringLiteral("555"), 50)}).encoded();

    installation.service->restore(installation.service->preview(bytes), Policy::keepLocal);
    QCOMPARE(installation.service->notice(),
             std::optional<QString>(QStringLiteral(
                 "Obnova dokončena. Sloučené účty: 3. Tokeny ani události v Kalendáři se neobnovovaly.")));
    QCOMPARE(installation.registry->accounts().size(), 3);
    // What the stores hold; the history store's revision counts every write.
    const auto contents = [&installation] {
        VurBackupDocument document = installation.service->makeDocument(true);
        document.createdAt = Instant(0);
        return std::make_tuple(document, installation.registry->document(), installation.transfers->store()->entries());
    };
    const auto first = contents();

    const BackupRestorePlan again = installation.service->preview(bytes);
    for (const BackupRestorePlan::AccountMatch &match : again.matches) {
        QVERIFY(!match.isNew);
        QCOMPARE(match.newTransactions, 0);
        QCOMPARE(match.conflicts, QStringList());
    }
    installation.service->restore(again, Policy::keepLocal);
    QVERIFY(contents() == first);
}

void TestBackupRestore::newAccountsJoinAfterTheExistingOnes()
{
    BackupInstallation installation;
    installation.seed(plainAccount(accountC), 4);
    installation.registryDocument().activeAccountID.reset();
    installation.open();
    VurBackupDocument::Account a = fullAccount();
    const BackupRestorePlan plan = installation.service->preview(backupOf({a, emptyAccount(accountB)}).encoded());
    QVERIFY(plan.matches[0].isNew && plan.matches[1].isNew);

    installation.service->restore(plan, Policy::keepLocal);
    const LocalVurAccount first = registryAccount(installation, plan.matches[0].targetID);
    QCOMPARE(first.sortOrder, 5);
    QCOMPARE(registryAccount(installation, plan.matches[1].targetID).sortOrder, 6);
    QCOMPARE(first.label, a.label);
    QVERIFY(!first.usesDefaultLabel);
    QVERIFY(first.createdAt == a.createdAt);
    QVERIFY(first.lastSuccessAt == a.lastSuccessAt);
    QCOMPARE(first.backupSourceID, std::optional<QUuid>(accountA));
    QCOMPARE(first.accountKey, std::optional<QString>(VurHistoryStore::accountKey(*a.bankAccount)));
    QVERIFY(!first.tokenFingerprint);
    QCOMPARE(installation.registry->document().activeAccountID, std::optional<QUuid>(plan.matches[0].targetID));
    // Tax settings of a new account are written under either policy.
    QCOMPARE(installation.settings.value(TaxSetAsideSettings::percentKey(first.id)), SettingsValue{21.0});
    QCOMPARE(installation.settings.value(TaxSetAsideSettings::basisKey(first.id)), SettingsValue{QStringLiteral("income")});
    const VurBackupDocument after = installation.service->makeDocument(true);
    QCOMPARE(after.accounts[1].transactions.size(), a.transactions.size());
    QVERIFY(after.accounts[1].notes == a.notes);
}

void TestBackupRestore::keepLocalKeepsWhatTheLocalSideHolds()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    local.label = QStringLiteral("Moje");
    local.preferences.decisions = {{serviceA, SubscriptionDecision::Excluded}};
    local.preferences.taxPercent = 10;
    installation.seed(local);
    installation.registryDocument().accounts[0].usesDefaultLabel = true;
    installation.registryDocument().accounts[0].lastSuccessAt = Instant(700);
    installation.open();

    VurBackupDocument::Account backup = fullAccount();
    const QString onlyInBackup = QString(63, u'c') + u'2';
    backup.preferences.decisions.insert(onlyInBackup, SubscriptionDecision::Confirmed);
    installation.service->restore(installation.service->preview(backupOf({backup}).encoded()), Policy::keepLocal);

    const LocalVurAccount after = registryAccount(installation, accountA);
    QCOMPARE(after.label, QStringLiteral("Moje"));
    QVERIFY(after.usesDefaultLabel);
    QVERIFY(after.lastSuccessAt == Instant(700));
    const VurBackupDocument::Preferences p = installation.service->makeDocument(false).accounts[0].preferences;
    QCOMPARE(p.taxPercent, 10);
    QCOMPARE(p.decisions.value(serviceA), SubscriptionDecision::Excluded);
    QCOMPARE(p.decisions.value(onlyInBackup), SubscriptionDecision::Confirmed);
}

void TestBackupRestore::useBackupTakesTheBackupsValues()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    local.label = QStringLiteral("Moje");
    local.preferences.taxPercent = 10;
    installation.seed(local);
    installation.registryDocument().accounts[0].usesDefaultLabel = true;
    installation.registryDocument().accounts[0].lastSuccessAt = Instant(700);
    installation.open();

    VurBackupDocument::Account backup = fullAccount();
    backup.preferences.cadences.clear(); // the backup knows the service, without a cadence
    backup.lastSuccessAt = Instant(500); // older than the local one
    installation.service->restore(installation.service->preview(backupOf({backup}).encoded()), Policy::useBackup);

    const LocalVurAccount after = registryAccount(installation, accountA);
    QCOMPARE(after.label, backup.label);
    QVERIFY(!after.usesDefaultLabel);
    QVERIFY(after.lastSuccessAt == Instant(500));
    const VurBackupDocument::Preferences p = installation.service->makeDocument(false).accounts[0].preferences;
    QCOMPARE(p.taxPercent, 21);
    QVERIFY(p.cadences.isEmpty());
}

void TestBackupRestore::ownAccountsAreNeverAddedTwice()
{
    BackupInstallation installation;
    VurBackupDocument::Account local = fullAccount();
    TransferExclusionEntry other = ownAccount(accountC, 700000000007);
    installation.seed(local, 0);
    VurBackupDocument::Account c = plainAccount(accountC);
    c.transferAccounts = {other};
    installation.seed(c, 1);
    installation.open();

    VurBackupDocument::Account backup = fullAccount();
    backup.transferAccounts[0].label = QStringLiteral("Nový štítek");
    TransferExclusionEntry clash = other; // the id of another account's entry
    clash.accountScope = accountA;
    backup.transferAccounts.append(clash);
    installation.service->setIdGenerator([] { return fixedID; });
    installation.service->restore(installation.service->preview(backupOf({backup}).encoded()), Policy::useBackup);

    const QList<TransferExclusionEntry> entries = installation.transfers->store()->entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].label, QStringLiteral("Nový štítek"));
    QCOMPARE(entries[1], other);
    QCOMPARE(entries[2].id, fixedID);
    QCOMPARE(entries[2].accountScope, accountA);
    QCOMPARE(entries[2].iban, other.iban);
}

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
