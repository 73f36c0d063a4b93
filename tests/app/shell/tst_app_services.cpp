// The service container over real files, the in-memory keychain and the fake bank:
// start-up with the stores in every state that matters, the account hooks, and
// synchronising several accounts side by side.
#include "core/accounts/keychain_token_storage.h"
#include "core/accounts/token_settings_model.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/backup/backup_error.h"
#include "core/backup/restore_journal.h"
#include "core/backup/vur_backup_service.h"
#include "core/tax/tax_set_aside_settings.h"
#include "platform/app_folders.h"
#include "core/calendar/calendar_export_service.h"
#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_alerts_model.h"
#include "core/history/keychain_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "core/history/vur_history_store.h"
#include "core/integrations/ecosystem_link_preferences.h"
#include "core/integrations/ecosystem_links_model.h"
#include "core/notes/movement_notes_model.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/workspace_settings_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "support/transaction_ids.h"
#include "support/app/broken_stores.h"
#include "support/app/test_app_container.h"
#include "support/task_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace zorvik;
using namespace zorvik::apptest;

namespace {

// Compared verbatim with the errors of the accounts model and the token settings, so any change to
// the wording must be made here too.
const QString registrySentence =
    QStringLiteral("Registr účtů teď není dostupný. Zkus Zorvik znovu otevřít; uložená data jsme nenahrazovali.");
const QString missingSentence = QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení.");

// The token of the one-account era, as an older version left it.
void storeLegacyToken(TestAppContainer &app, const QString &token)
{
    // Saved with no local account id, which is the state that start-up migrates into the first
    // local account.
    KeychainTokenStorage(app.secrets, KeychainTokenStorage::vurTokenService, std::nullopt, QString()).save(token);
}

// True when the bookmark keychain item of that local account exists, whatever it holds.
bool hasBinding(TestAppContainer &app, const QUuid &id)
{
    return app.secrets.item(KeychainBookmarkStorage::service, KeychainBookmarkStorage(app.secrets, id).accountName())
        .has_value();
}

// The movements stored for one local account, read past the container.
QStringList storedIDs(const TestAppContainer &app, const QUuid &id, const std::optional<QString> &accountKey)
{
    // Opened on the same history file outside the container. activate scopes reading to one
    // account id and key, so a removed account's rows can still be checked.
    VurHistoryStore store(false, app.dataPath(historyFile));
    store.activate(id, accountKey);
    return sortedTransactionIDs(store.read().transactions);
}

} // namespace

class AppServicesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- start-up

    void firstLaunchMigratesAndComesUpIdle()
    {
        // A fresh installation: migration is marked finished with nothing to migrate, there are no
        // accounts, sync is idle without a token, and the history file is already created.
        TestAppContainer app;
        VurAppServices &services = app.start();
        VurAccountRegistry *registry = services.accounts()->registry();
        QVERIFY(registry);
        QVERIFY(registry->document().legacyMigrationFinished);
        QVERIFY(registry->accounts().isEmpty());
        QVERIFY(services.accounts()->errorMessage().isEmpty());
        QCOMPARE(services.sync()->state(), VurSyncState::idle());
        QVERIFY(services.sync()->localStoreAvailable());
        QVERIFY(!services.sync()->automaticSyncEnabled());
        QVERIFY(!services.sync()->hasToken());
        // Only the currency alerts' monitor and the automatic backups' schedule wait: no
        // synchronisation loop.
        QCOMPARE(app.continuousClock.pendingSleepCount(), 2);
        QVERIFY(QFile::exists(app.dataPath(historyFile)));
    }

    // Folders and files of ours loosened by hand are private again after a start.
    void startTightensLooseModes()
    {
        TestAppContainer app;
        app.start();
        app.stop();
        const QString transfers = app.dataPath(QStringLiteral("ZorvikTransfers"));
        QVERIFY(QDir().mkpath(transfers));
        QVERIFY(writePlainFile(transfers + QStringLiteral("/own-accounts.json"), "[]"));
        // These flags are 0644 for files, and the folder set adds execute for everyone, giving
        // 0755. Both are wider than what start-up sets.
        const auto loose = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto looseFolder = loose | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(app.dataPath(historyFile), loose));
        QVERIFY(QFile::setPermissions(transfers + QStringLiteral("/own-accounts.json"), loose));
        QVERIFY(QFile::setPermissions(transfers, looseFolder));
        QVERIFY(QFile::setPermissions(app.dataPath(QString()), looseFolder));
        app.start();
        // After the restart, folders are back to 0700 and files to 0600, both in the data root and
        // in the transfers folder.
        QCOMPARE(fileMode(app.dataPath(QString())), 0700);
        QCOMPARE(fileMode(transfers), 0700);
        QCOMPARE(fileMode(transfers + QStringLiteral("/own-accounts.json")), 0600);
        QCOMPARE(fileMode(app.dataPath(historyFile)), 0600);
    }

    void calendarExportReadsItsSettingsAndReachesTheViews()
    {
        // A suggestions flag written before start is read by the service, and the views get the
        // same instance.
        TestAppContainer app;
        QVERIFY(app.settings.setBoolean(CalendarExportService::suggestionsKey, true));
        VurAppServices &services = app.start();
        CalendarExportService *calendar = services.calendarExport();
        QVERIFY(calendar);
        QVERIFY(calendar->suggestionsEnabled());
        QCOMPARE(app.environment().calendarExport, calendar);
        // The test session's bus can start the calendar server, and Qt runs GLib's loop.
        if (!qEnvironmentVariableIsEmpty("ZORVIK_TEST_EDS"))
            QCOMPARE(calendar->backendKind(), CalendarBackendKind::DesktopCalendar);
    }

    void siblingLinksComeUpCheckedEvenWithAFailedStore()
    {
        // Ecosystem links are probed even with a broken history store. The installed sibling is
        // ready and the other is not found. The one switched off in settings stays off, while the
        // one with no setting counts as enabled. Nothing is opened during start-up.
        TestAppContainer app;
        breakHistoryStore(app);
        QVERIFY(app.settings.setBoolean(QStringLiteral("zorvik.ecosystem.tidewatch.enabled"), false));
        app.ecosystemWorkspace.install(QStringLiteral("cz.brennholt.billowdesk"),
                                       QStringLiteral("/usr/share/applications/cz.brennholt.billowdesk.desktop"),
                                       QStringLiteral("billowdesk"));
        VurAppServices &services = app.start();
        EcosystemLinksModel *links = services.ecosystemLinks();
        QVERIFY(links);
        QCOMPARE(app.environment().ecosystemLinks, links);
        QCOMPARE(links->presence(EcosystemApp::billowdesk), EcosystemPresence::ready);
        QCOMPARE(links->presence(EcosystemApp::tidewatch), EcosystemPresence::notFound);
        QVERIFY(!links->preferences().isEnabled(EcosystemApp::tidewatch));
        QVERIFY(links->preferences().isEnabled(EcosystemApp::billowdesk));
        QVERIFY(app.ecosystemOpener.opened.isEmpty());
    }

    void legacyTokenBecomesTheFirstAccountAndItsRows()
    {
        TestAppContainer app;
        storeLegacyToken(app, TestAppContainer::tokenA);
        {
            // A category made before local accounts existed.
            VurHistoryStore older(false, app.dataPath(historyFile));
            older.saveCategory(std::nullopt, QStringLiteral("Z dřívějška"), CategoryKind::expense);
        }
        // Start-up turns the legacy token into a local account, makes it active, and records it as
        // the legacy owner.
        VurAppServices &services = app.start();
        const auto active = services.accounts()->registry()->active();
        QVERIFY(active);
        QCOMPARE(services.accounts()->registry()->document().legacyOwnerID, std::optional(active->id));
        QVERIFY(services.sync()->hasToken());
        QVERIFY(services.sync()->localStoreAvailable());
        // No account hook ran during start-up: the token settings have not checked yet.
        QVERIFY(!services.tokenSettings()->didCheckKeychain());
        // The owner's history shows it: the rows were handed over before activation.
        QStringList names;
        for (const CategoryValue &category : services.sync()->categories())
            names.append(category.name);
        QVERIFY2(names.contains(QStringLiteral("Z dřívějška")), qPrintable(names.join(u',')));
    }

    void undecodableAccountsFileLeavesNoRegistry()
    {
        // A malformed accounts file leaves no registry and sets the registry sentence. Sync stays
        // idle with no token, and the history store still opens.
        TestAppContainer app;
        QVERIFY(QDir().mkpath(app.dataPath(QStringLiteral("ZorvikAccounts"))));
        QVERIFY(writePlainFile(app.dataPath(accountsFile), "{not json"));
        VurAppServices &services = app.start();

        QVERIFY(!services.accounts()->registry());
        QCOMPARE(services.accounts()->errorMessage(), registrySentence);
        QVERIFY(!services.sync()->hasToken());
        QCOMPARE(services.sync()->state(), VurSyncState::idle());
        QVERIFY(services.sync()->localStoreAvailable());
        // The file stays as it was for a later launch.
        QFile file(app.dataPath(accountsFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{not json"));

        // Without a registry nothing can be bound, saved or cleared, and nothing fails.
        services.tokenSettings()->refresh();
        QVERIFY(services.tokenSettings()->didCheckKeychain());
        QVERIFY(!services.tokenSettings()->hasToken());
        QVERIFY(!services.tokenSettings()->save(TestAppContainer::tokenA));
        QCOMPARE(services.tokenSettings()->errorMessage(), missingSentence);
        services.sync()->clearLocalData();
        QCOMPARE(services.sync()->state(), VurSyncState::idle());
        // runSync succeeds even though there is nothing to sync, and no request reaches the fake
        // bank.
        QVERIFY(app.runSync());
        QVERIFY(app.bank.requests().isEmpty());
    }

    void unopenableStoreWithFinishedMigrationKeepsTheRegistry()
    {
        // With forgetLegacyOwner applied and the history store broken, the registry still loads
        // with its active account and no error. Only the sync reports the store-open sentence and
        // no local store, and the token is still found.
        TestAppContainer app;
        const QUuid id = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        app.stop();
        forgetLegacyOwner(app);
        breakHistoryStore(app);

        VurAppServices &services = app.start();
        QCOMPARE(services.accounts()->errorMessage(), QString());
        QVERIFY(services.accounts()->registry());
        QCOMPARE(services.accounts()->registry()->active()->id, id);
        QVERIFY(services.accounts()->errorMessage().isEmpty());
        QCOMPARE(services.sync()->state(), VurSyncState::failed(VurSyncService::storeOpenSentence));
        QVERIFY(!services.sync()->localStoreAvailable());
        QVERIFY(services.sync()->hasToken());
    }

    // Legacy work is pending in two ways: migration never ran, or a first start recorded a legacy
    // owner.
    void unopenableStoreTakesTheRegistryDownWhileLegacyWorkRemains_data()
    {
        QTest::addColumn<bool>("legacyOwner");
        QTest::newRow("migration pending") << false;
        QTest::newRow("legacy owner set") << true;
    }
    void unopenableStoreTakesTheRegistryDownWhileLegacyWorkRemains()
    {
        // Either way, a broken history store takes the registry down: the store-open sentence
        // appears on the accounts model and on the sync, and there is no token. The accounts file
        // keeps its bytes; when it never existed, both reads stay empty, so the check also shows
        // none was created.
        QFETCH(bool, legacyOwner);
        TestAppContainer app;
        if (legacyOwner) {
            storeLegacyToken(app, TestAppContainer::tokenA);
            app.start();
            QVERIFY(app.services().accounts()->registry()->document().legacyOwnerID);
            app.stop();
        }
        breakHistoryStore(app);
        QByteArray accountsBefore;
        if (QFile file(app.dataPath(accountsFile)); file.open(QIODevice::ReadOnly))
            accountsBefore = file.readAll();

        VurAppServices &services = app.start();
        QVERIFY(!services.accounts()->registry());
        QCOMPARE(services.accounts()->errorMessage(), VurSyncService::storeOpenSentence);
        QCOMPARE(services.sync()->state(), VurSyncState::failed(VurSyncService::storeOpenSentence));
        QVERIFY(!services.sync()->hasToken());
        QByteArray accountsAfter;
        if (QFile file(app.dataPath(accountsFile)); file.open(QIODevice::ReadOnly))
            accountsAfter = file.readAll();
        QCOMPARE(accountsAfter, accountsBefore);
    }

    void automaticSyncStartsItsLoopEvenWithAFailedStore()
    {
        // The automatic-sync setting starts its loop even when the store failed, adding a third
        // pending sleep. Stopping leaves none.
        TestAppContainer app;
        QVERIFY(app.settings.setBoolean(VurSyncService::automaticSyncKey, true));
        breakHistoryStore(app);
        VurAppServices &services = app.start();
        QCOMPARE(services.sync()->state(), VurSyncState::failed(VurSyncService::storeOpenSentence));
        QVERIFY(services.sync()->automaticSyncEnabled());
        // The synchronisation loop besides the currency alerts' monitor and the automatic
        // backups' schedule.
        QCOMPARE(app.continuousClock.pendingSleepCount(), 3);
        // Quitting wakes the loops' sleeps; nothing of them runs on afterwards.
        app.stop();
        QCOMPARE(app.continuousClock.pendingSleepCount(), 0);
    }

    // ---- accounts, tokens and history together

    void accountsSyncSideBySideAndShowOnlyTheirOwnHistory()
    {
        // Two accounts synced one after the other. Each gets a keychain binding after its first
        // sync, its account key and last success are recorded, and adding the second clears the
        // shown history until that account syncs.
        TestAppContainer app;
        VurAppServices &services = app.start();
        VurSyncService *sync = services.sync();
        VurAccountRegistry *registry = services.accounts()->registry();

        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(sync->hasToken());
        QVERIFY(app.runSync());
        QCOMPARE(sync->state(), VurSyncState::success(app.clock.now()));
        QVERIFY(sync->account());
        const QStringList historyA = sortedTransactionIDs(sync->transactions());
        QVERIFY(!historyA.isEmpty());
        const auto boundA = registry->active();
        QCOMPARE(boundA->accountKey, std::optional(VurHistoryStore::accountKey(*sync->account())));
        QCOMPARE(boundA->lastSuccessAt, std::optional(app.clock.now()));
        QVERIFY(hasBinding(app, a));

        const QUuid b = app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QVERIFY(sync->transactions().isEmpty());
        QVERIFY(!sync->account());
        QVERIFY(app.runSync());
        const QStringList historyB = sortedTransactionIDs(sync->transactions());
        QVERIFY(!historyB.isEmpty());
        QVERIFY(sync->account());
        const QString numberB = sync->account()->accountID;
        QVERIFY(numberB != registry->accounts().first().vurAccountID);
        QVERIFY(hasBinding(app, b));

        // Two rounds of switching show that each selection brings back that account's own history,
        // its bank account number and a token, all without syncing again.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(services.accounts()->select(a));
            QCOMPARE(sortedTransactionIDs(sync->transactions()), historyA);
            QCOMPARE(sync->account()->accountID, boundA->vurAccountID.value_or(QString()));
            QVERIFY(sync->hasToken());
            QVERIFY(services.accounts()->select(b));
            QCOMPARE(sortedTransactionIDs(sync->transactions()), historyB);
            QCOMPARE(sync->account()->accountID, numberB);
        }

        // A relaunch shows the active account's history without asking the bank.
        const qsizetype requests = app.bank.requests().size();
        app.stop();
        QCOMPARE(sortedTransactionIDs(app.start().sync()->transactions()), historyB);
        QCOMPARE(app.bank.requests().size(), requests);
    }

    void savingATokenResetsTheSynchronisation()
    {
        // A refused token leaves the binding and the online state as they were. A valid new token
        // removes the binding, marks the sync offline, and returns it to idle while keeping a
        // token.
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(app.runSync());
        QVERIFY(hasBinding(app, a));

        // A refused token changes nothing.
        QVERIFY(!services.tokenSettings()->save(QStringLiteral("short")));
        QVERIFY(hasBinding(app, a));
        QVERIFY(!services.sync()->isOffline());

        QVERIFY(services.tokenSettings()->save(TestAppContainer::tokenC));
        QVERIFY(!hasBinding(app, a));
        QVERIFY(services.sync()->isOffline());
        QCOMPARE(services.sync()->state(), VurSyncState::idle());
        QVERIFY(services.sync()->hasToken());
    }

    void switchingAccountsRescopesTokenSettings()
    {
        // After the first account's token is deleted, refresh finds none and saving sets the saved
        // notice. Adding a second account rescopes the settings to it: the notice is gone, its
        // token is found, and the keychain counts as checked.
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid first = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        services.accounts()->registry()->deleteToken(first);
        services.tokenSettings()->refresh();
        QVERIFY(!services.tokenSettings()->hasToken());
        QVERIFY(services.tokenSettings()->save(TestAppContainer::tokenB));
        QCOMPARE(services.tokenSettings()->notice(), TokenSettingsModel::savedNotice);

        app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenC);
        QVERIFY(services.tokenSettings()->notice().isEmpty());
        QVERIFY(services.tokenSettings()->hasToken());
        QVERIFY(services.tokenSettings()->didCheckKeychain());
    }

    // ---- removal and clearing

    void removingKeepsTheHistoryUnlessAskedToErase_data()
    {
        // The same removal is run once keeping the stored data and once erasing it.
        QTest::addColumn<bool>("erase");
        QTest::newRow("keep") << false;
        QTest::newRow("erase") << true;
    }
    void removingKeepsTheHistoryUnlessAskedToErase()
    {
        // A note and a 900 CZK budget saved for the first account are hidden while the second is
        // active and return when the first is selected again. Removing the active first account
        // then switches to the second.
        QFETCH(bool, erase);
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(app.runSync());
        const QStringList history = sortedTransactionIDs(services.sync()->transactions());
        // The account key is read before removal, because the registry entry that holds it is then
        // gone; storedIDs needs it to scope the read.
        const auto key = services.accounts()->registry()->active()->accountKey;
        QVERIFY(services.notes()->save(QStringLiteral("Faktura"), {}, QStringLiteral("m"), a));
        const CategoryBudget budget{QUuid::createUuid(), QStringLiteral("food"), QStringLiteral("CZK"), Decimal::fromInt(900)};
        QVERIFY(services.workspace()->saveBudget(budget, a));
        const QUuid b = app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QCOMPARE(services.notes()->accountID(), std::optional(b));
        QVERIFY(services.notes()->records().isEmpty());
        QCOMPARE(services.workspace()->accountID(), std::optional(b));
        QVERIFY(services.workspace()->settings().budgets.isEmpty());
        QVERIFY(services.accounts()->select(a));
        QCOMPARE(services.notes()->records().value(QStringLiteral("m")).text, QStringLiteral("Faktura"));
        QCOMPARE(services.workspace()->settings().budgets, QList{budget});

        QVERIFY(services.accounts()->remove(a, erase));
        QCOMPARE(services.notes()->accountID(), std::optional(b));
        // The notes folder and the workspace settings key survive only when nothing is erased. The
        // binding goes in both cases, and the stored history is empty after an erase or equal to
        // the synced one after keeping.
        QCOMPARE(QFileInfo::exists(services.notes()->store().accountFolder(a)), !erase);
        QCOMPARE(services.workspace()->accountID(), std::optional(b));
        QCOMPARE(app.settings.value(WorkspaceSettingsStore::key(a)).isAbsent(), erase);
        QVERIFY(services.accounts()->errorMessage().isEmpty());
        QVERIFY(!hasBinding(app, a));
        QCOMPARE(services.accounts()->registry()->active()->id, b);
        QVERIFY(services.sync()->transactions().isEmpty());
        QCOMPARE(storedIDs(app, a, key), erase ? QStringList() : history);
    }

    void erasingWithoutAStoreFailsWithItsSentence()
    {
        TestAppContainer app;
        // The binding is written by hand after start, since this account never synced, so its
        // removal can be seen even though the erase fails.
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        app.stop();
        forgetLegacyOwner(app);
        breakHistoryStore(app);
        VurAppServices &services = app.start();
        KeychainBookmarkStorage(app.secrets, a).save({QStringLiteral("f"), QStringLiteral("k"), QStringLiteral("1")});
        QVERIFY(!services.accounts()->remove(a, true));
        QCOMPARE(services.accounts()->errorMessage(), VurSyncService::storeOpenSentence);
        // The account and its binding are gone all the same.
        QVERIFY(services.accounts()->registry()->accounts().isEmpty());
        QVERIFY(!hasBinding(app, a));
    }

    // The workspace goes before the notes; the notes that fail name themselves.
    void erasingWithNotesThatCannotBeRemovedFailsWithTheirSentence()
    {
        // A note and a budget for the first account, then a second account so that the first can
        // be removed.
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(services.notes()->save(QStringLiteral("Faktura"), {}, QStringLiteral("m"), a));
        const CategoryBudget budget{QUuid::createUuid(), QStringLiteral("food"), QStringLiteral("CZK"), Decimal::fromInt(900)};
        QVERIFY(services.workspace()->saveBudget(budget, a));
        app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        // A link where the folder was is refused, so the notes cannot be removed.
        const QString notesFolder = services.notes()->store().accountFolder(a);
        QVERIFY(QDir().rename(notesFolder, notesFolder + QStringLiteral("-moved")));
        QVERIFY(QFile::link(notesFolder + QStringLiteral("-moved"), notesFolder));

        QVERIFY(!services.accounts()->remove(a, true));
        QCOMPARE(services.accounts()->errorMessage(), MovementNotesModel::message(MovementNotesError::Kind::unavailable));
        // The workspace key is already gone, which shows that step ran before the notes failed.
        // The link is left where it was.
        QVERIFY(app.settings.value(WorkspaceSettingsStore::key(a)).isAbsent());
        QVERIFY(QFileInfo(notesFolder).isSymLink());
    }

    void clearingDeletesEveryBindingEvenAMissingOne()
    {
        // The third account was added but never synced, so it has no binding. Clearing still goes
        // over every account, and no last-success date remains.
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(app.runSync());
        const QUuid b = app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QVERIFY(app.runSync());
        const QUuid c = app.addAccount(QStringLiteral("Spoření"), TestAppContainer::tokenC);
        QVERIFY(hasBinding(app, a) && hasBinding(app, b) && !hasBinding(app, c));

        services.sync()->clearLocalData();
        QCOMPARE(services.sync()->state(), VurSyncState::idle());
        QVERIFY(!hasBinding(app, a) && !hasBinding(app, b) && !hasBinding(app, c));
        for (const LocalVurAccount &account : services.accounts()->registry()->accounts())
            QVERIFY(!account.lastSuccessAt);
    }

    void clearingKeepsTheBindingsWhenTheDatesCannotBeCleared()
    {
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        QVERIFY(app.runSync());
        app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QVERIFY(app.runSync());

        // The accounts file can no longer be replaced.
        QVERIFY(QFile::remove(app.dataPath(accountsFile)));
        QVERIFY(QDir().mkpath(app.dataPath(accountsFile)));
        services.sync()->clearLocalData();
        // Since the dates cannot be cleared, clearing stops with the write sentence, and both the
        // binding and the last-success date stay.
        QCOMPARE(services.sync()->state(), VurSyncState::failed(VurSyncService::storeWriteSentence));
        QVERIFY(hasBinding(app, a));
        QVERIFY(services.accounts()->registry()->accounts().first().lastSuccessAt);
    }

    // ---- own-account list

    void ownAccountListFollowsTheActiveAccountAndFeedsTheSync()
    {
        // An entry typed with spaces is stored without them, as ibans() shows, and it belongs only
        // to the account active when it was added.
        TestAppContainer app;
        VurAppServices &services = app.start();
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        TransferExclusions *transfers = services.transferExclusions();
        QVERIFY(transfers->add(QStringLiteral("CZ65 0800 0000 1920 0014 5399"), QStringLiteral("Spoření")));
        QCOMPARE(transfers->ibans(), QStringList{QStringLiteral("CZ6508000000192000145399")});

        const QUuid b = app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        QVERIFY(transfers->entries().isEmpty());
        QVERIFY(services.accounts()->select(a));
        QCOMPARE(transfers->entries().size(), 1);

        // Removing with erase takes the account's list with it; another account keeps its own.
        QVERIFY(transfers->add(QStringLiteral("DE89 3704 0044 0532 0130 00"), QStringLiteral("Hypotéka")));
        QVERIFY(services.accounts()->remove(a, true));
        QCOMPARE(services.accounts()->registry()->active()->id, b);
        // Neither of the erased account's IBANs is left in the file, while the second account
        // keeps its own list.
        QFile file(app.dataPath(QStringLiteral("ZorvikTransfers/exclusions.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(!stored.contains("DE89370400440532013000"));
        QVERIFY(!stored.contains("CZ6508000000192000145399"));
    }

    void erasingWithAnUnreadableOwnAccountListFailsWithItsSentence()
    {
        // A malformed list file makes the exclusions report the unavailable sentence from start-up
        // on. An erasing removal then fails with the same sentence on the accounts model, and the
        // file keeps its bytes.
        TestAppContainer app;
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
        app.stop();
        const QString path = app.dataPath(QStringLiteral("ZorvikTransfers/exclusions.json"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{broken");
        file.close();

        VurAppServices &services = app.start();
        const QString unavailable = QStringLiteral("Seznam účtů pro převody není dostupný. Zkus Zorvik znovu spustit.");
        QCOMPARE(services.transferExclusions()->errorMessage(), std::optional(unavailable));
        QVERIFY(services.accounts()->select(a));
        QVERIFY(!services.accounts()->remove(a, true));
        QCOMPARE(services.accounts()->errorMessage(), unavailable);
        QFile unchanged(path);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        QCOMPARE(unchanged.readAll(), QByteArray("{broken"));
    }

    // The exchange-rate models reach the configured ČNB host, and every stored ticket is
    // handed to the alerts, which post through the platform's notifier.
    void exchangeRatesFeedTheAlerts()
    {
        TestAppContainer app;
        VurAppServices &services = app.start();
        const ViewEnvironment environment = app.environment();
        QCOMPARE(environment.cnbRates, services.cnbRates());
        QCOMPARE(environment.cnbHistory, services.cnbHistory());
        QCOMPARE(environment.currencyAlerts, services.currencyAlerts());
        QVERIFY(environment.scene);

        CurrencyAlertsModel *alerts = services.currencyAlerts();
        QVERIFY(finishTask(alerts->setSystemNotifications(true), app.clock));
        CurrencyAlertRule rule;
        rule.id = QUuid::createUuid();
        rule.currency = QStringLiteral("EUR");
        rule.condition = CurrencyAlertRule::Condition::above;
        // A rule for EUR above 1 is expected to fire exactly once for the rates fetched next.
        rule.threshold = Decimal::fromInt(1);
        QVERIFY(alerts->save(rule));
        QVERIFY(finishTask(services.cnbRates()->refresh({app.clock.now()}, true), app.clock));
        QVERIFY(services.cnbRates()->latest());
        QVERIFY(app.cnb.requests().size() >= 1);
        QCOMPARE(alerts->events().size(), 1);
        // Polled, because the post to the notifier may arrive after the alert event has been
        // recorded.
        QTRY_COMPARE(app.notifier.posted.size(), 1);

        // The history refresh for one year then lists that year.
        QVERIFY(finishTask(services.cnbHistory()->refresh({2026}, true), app.clock));
        QVERIFY(services.cnbHistory()->years().contains(2026));
    }

    void quittingInTheMiddleOfASyncTouchesNothingFreed()
    {
        // A 300 ms bank delay keeps the sync running until after stop(). The 500 ms wait lets the
        // delayed answer arrive after everything is torn down; the test passes if nothing crashes
        // and the container stays stopped.
        TestAppContainer app;
        VurAppServices &services = app.start();
        app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        app.bank.setDelayMs(300);
        auto run = services.sync()->startSync();
        QTRY_COMPARE(app.bank.requests().size(), 1);
        QVERIFY(services.sync()->isSyncRunning());
        app.stop();
        // The answer arrives after everything is gone.
        QTest::qWait(500);
        QVERIFY(!app.isStarted());
    }
    // ---- backups

    void backupServiceReadsTheContainersStores()
    {
        // With no account, the service is ready but has nothing to back up.
        TestAppContainer app;
        VurAppServices &services = app.start();
        VurBackupService *backup = services.backup();
        QCOMPARE(app.environment().backup, backup);
        QVERIFY(backup->isReady());
        QVERIFY(!backup->canBackUp());

        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        // A restore must not start while a synchronisation runs.
        app.bank.setDelayMs(300);
        auto run = services.sync()->startSync();
        QTRY_VERIFY(services.sync()->isSyncRunning());
        QVERIFY(!backup->canRestore());
        QVERIFY(!backup->canBackUp());
        // canBackUp returns once the sync has ended.
        QTRY_VERIFY(!services.sync()->isSyncRunning());
        QVERIFY(backup->canBackUp());

        // The backup reads the same notes root as the container's notes model.
        QCOMPARE(backup->notes()->root(), services.notes()->store().root());
        const VurBackupDocument document = backup->makeDocument(false);
        QCOMPARE(document.accounts.size(), 1);
        QCOMPARE(document.accounts[0].id, a);
        QVERIFY(!document.accounts[0].transactions.isEmpty());
        QCOMPARE(sortedTransactionIDs(document.accounts[0].transactions),
                 sortedTransactionIDs(services.sync()->transactions()));
        // Previewing the document just made matches the same account with no conflicts.
        const BackupRestorePlan plan = backup->preview(document.encoded());
        QCOMPARE(plan.matches[0].targetID, a);
        QCOMPARE(plan.matches[0].conflicts, QStringList());
    }

    void backupPassesTheHistoryStoresOpeningError()
    {
        // With the history store broken, the registry is there but the service is not ready, and
        // makeDocument throws HistoryStorageError instead of returning a document.
        TestAppContainer app;
        app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        app.stop();
        forgetLegacyOwner(app);
        breakHistoryStore(app);

        VurAppServices &services = app.start();
        QVERIFY(services.backup()->registry());
        QVERIFY(!services.backup()->isReady());
        QVERIFY(!services.backup()->canBackUp());
        try {
            (void)services.backup()->makeDocument(false);
            QFAIL("a document without the history store");
        } catch (const HistoryStorageError &) {
        }
    }

    void aRestoreCutShortIsPutBackBeforeTheStoresAreRead()
    {
        TestAppContainer app;
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        const VurAccountRegistryDocument before = app.services().accounts()->registry()->document();
        QVERIFY(!app.services().backup()->interruptedRestoreMessage());
        app.stop();

        // What a crash before the history commit leaves: the journal of a restore the
        // history store never recorded, and merged values beside it.
        RestoreJournal journal;
        journal.restoreID = QUuid::createUuid();
        journal.registry = before;
        // An empty own-account list is recorded, so recovery also has a list to put back.
        journal.ownAccounts = QList<TransferExclusionEntry>();
        journal.settings.insert(TaxSetAsideSettings::percentKey(a), SettingsValue{12.0});
        QVERIFY(RestoreJournal::write(RestoreJournal::defaultPath(), journal));
        VurAccountRegistryDocument merged = before;
        merged.accounts[0].label = QStringLiteral("Ze zálohy");
        QVERIFY(writeFileAtomically(app.dataPath(QStringLiteral("ZorvikAccounts/accounts.json")), merged.encoded()));
        // The journal holds 12 and the earlier registry, while the live settings hold 30 and the
        // registry a new label. Start-up puts back the journal's values, reports restoreFailed,
        // and deletes the journal.
        QVERIFY(app.settings.setNumber(TaxSetAsideSettings::percentKey(a), 30));

        VurAppServices &services = app.start();
        QCOMPARE(services.backup()->interruptedRestoreMessage(),
                 std::optional<QString>(BackupError(BackupError::Kind::restoreFailed).message()));
        QCOMPARE(services.accounts()->registry()->document(), before);
        QCOMPARE(app.settings.value(TaxSetAsideSettings::percentKey(a)), SettingsValue{12.0});
        QVERIFY(!QFileInfo::exists(RestoreJournal::defaultPath()));
    }

    // Without the history store it cannot be told whether the restore landed: the start
    // says that a restore waits, and changes nothing.
    void aRestoreCutShortWaitsWhileTheHistoryCannotBeOpened()
    {
        TestAppContainer app;
        const QUuid a = app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA);
        const VurAccountRegistryDocument before = app.services().accounts()->registry()->document();
        app.stop();
        RestoreJournal journal;
        journal.restoreID = QUuid::createUuid();
        journal.registry = before;
        journal.settings.insert(TaxSetAsideSettings::percentKey(a), SettingsValue{12.0});
        QVERIFY(RestoreJournal::write(RestoreJournal::defaultPath(), journal));
        QVERIFY(app.settings.setNumber(TaxSetAsideSettings::percentKey(a), 30));
        breakHistoryStore(app);

        VurAppServices &services = app.start();
        QCOMPARE(services.backup()->interruptedRestoreMessage(),
                 std::optional<QString>(BackupError(BackupError::Kind::recoveryFailed).message()));
        // The live value of 30 stays, the message is recoveryFailed, and the journal is kept for a
        // later start.
        QCOMPARE(app.settings.value(TaxSetAsideSettings::percentKey(a)), SettingsValue{30.0});
        QVERIFY(QFileInfo::exists(RestoreJournal::defaultPath()));
    }
};

QTEST_GUILESS_MAIN(AppServicesTest)
#include "tst_app_services.moc"
