#pragma once

#include "core/accounts/account_scope.h"
#include "core/accounts/keychain_token_storage.h"
#include "core/accounts/vur_account_registry.h"
#include "core/backup/restore_journal.h"
#include "core/backup/vur_backup_document.h"
#include "core/backup/vur_backup_service.h"
#include "core/history/vur_history_store.h"
#include "core/notes/movement_notes_store.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/workspace_settings_store.h"
#include "platform/file_account_registry_storage.h"
#include "platform/memory_secret_store.h"
#include "platform/memory_settings_store.h"
#include "support/backup/installation_snapshot.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QSet>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zorvik {

// The accounts file or the own-account file on disk, refusing the saves a test names.
class ScriptedFileStorage final : public AccountRegistryStorage {
public:
    struct Script {
        int saves = 0;
        QSet<int> failing; // 1 = the first save after opening
    };

    ScriptedFileStorage(const QString &path, std::shared_ptr<Script> script) : m_file(path), m_script(std::move(script)) {}
    std::optional<QByteArray> load() override { return m_file.load(); }
    void save(const QByteArray &bytes) override
    {
        if (m_script->failing.contains(++m_script->saves))
            throw AccountRegistryStorageError("refused by the test");
        m_file.save(bytes);
    }

private:
    FileAccountRegistryStorage m_file;
    std::shared_ptr<Script> m_script;
};

// A complete local installation in a temporary folder over the real stores: history
// file, notes folder, own-account file, accounts file and user defaults in memory.
// Accounts are seeded from backup accounts, so a test states the local data in the
// same shape a backup carries it; open() then builds the stores and the service.
class BackupInstallation {
public:
    BackupInstallation()
    {
        QDir().mkpath(notesRoot());
        QFile::setPermissions(notesRoot(), privateFolder);
        m_registry.legacyMigrationFinished = true;
    }

    QString historyPath() const { return m_folder.at(QStringLiteral("VurHistory.sqlite")); }
    QString registryPath() const { return m_folder.at(QStringLiteral("accounts.json")); }
    QString ownAccountsPath() const { return m_folder.at(QStringLiteral("own-accounts.json")); }
    QString notesRoot() const { return m_folder.at(MovementNotesStore::folderName); }
    QString folder() const { return m_folder.path(); }
    QString journalPath() const { return m_folder.at(QStringLiteral("ZorvikRestore/journal.json")); }

    // Writes the account into every store; its registry record gets `sortOrder` and,
    // when the account has a bank account and `synchronised`, its accountKey.
    LocalVurAccount seed(const VurBackupDocument::Account &account, qint64 sortOrder = 0, bool synchronised = true)
    {
        LocalVurAccount local;
        local.id = account.id;
        local.label = account.label;
        local.usesDefaultLabel = false;
        local.createdAt = account.createdAt;
        local.sortOrder = sortOrder;
        if (account.bankAccount && synchronised) {
            local.accountKey = VurHistoryStore::accountKey(*account.bankAccount);
            local.vurAccountID = account.bankAccount->accountID;
            local.bankID = account.bankAccount->bankID;
            local.currency = account.bankAccount->currency;
        }
        m_registry.accounts.append(local);
        if (!m_registry.activeAccountID)
            m_registry.activeAccountID = local.id;

        if (account.bankAccount || !account.transactions.isEmpty() || !account.categories.isEmpty()
            || !account.rules.isEmpty() || !account.reserves.isEmpty()) {
            AccountMatch match;
            match.sourceID = account.id;
            match.targetID = account.id;
            match.label = account.label;
            match.isNew = true;
            VurHistoryStore store(false, historyPath());
            store.restoreBackup({account.history()}, {match}, ConflictPolicy::useBackup,
                                [](const AccountMatch &, const VurHistoryStore::CategoryMap &) {}, [] {});
        }

        const QString scope = accountScope(account.id);
        const VurBackupDocument::Preferences &p = account.preferences;
        require(SubscriptionDecisionStore(settings).applySnapshot(
            SubscriptionDecisionStore::prepareSnapshot(p.decisions, p.cadences, p.details,
                                                     Instant::fromDateTime(QDateTime::currentDateTimeUtc())), scope));
        require(settings.setNumber(TaxSetAsideSettings::percentKey(account.id), p.taxPercent));
        require(settings.setText(TaxSetAsideSettings::basisKey(account.id), setAsideBasisRawValue(p.taxBasis)));
        if (p.workspace)
            require(settings.setText(WorkspaceSettingsStore::key(account.id), WorkspaceSettingsStore::prepare(*p.workspace)));

        m_ownAccounts += account.transferAccounts;
        if (account.notes)
            MovementNotesStore(notesRoot()).write(*account.notes, account.id);
        return local;
    }

    // The registry document as open() will write it; tests may change it first.
    VurAccountRegistryDocument &registryDocument() { return m_registry; }

    void open()
    {
        // As the stores write them: private files.
        writePlainFile(registryPath(), m_registry.encoded());
        writePlainFile(ownAccountsPath(), TransferExclusionEntry::encoded(m_ownAccounts));
        QFile::setPermissions(registryPath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(ownAccountsPath(), QFile::ReadOwner | QFile::WriteOwner);
        history = std::make_unique<VurHistoryStore>(false, historyPath());
        openTheRest();
    }

    // The stores again over the files as they lie, as the next start finds them;
    // `atStart` runs once the history store is open, before anything else is read.
    // A new start as the container makes it: a restore a crash cut short is finished
    // before the stores beside the history are read. The sentence it leaves, if any.
    std::optional<QString> restart()
    {
        std::optional<QString> message;
        reopen([&](VurHistoryStore &store) {
            ScriptedFileStorage registryFile(registryPath(), registrySaves);
            ScriptedFileStorage ownAccountsFile(ownAccountsPath(), ownAccountSaves);
            const MovementNotesStore notesStore(notesRoot());
            message = finishInterruptedRestore(
                journalPath(),
                {&store, &registryFile, &ownAccountsFile, &notesStore, &settings, {registryPath(), ownAccountsPath()}});
        });
        return message;
    }

    // A start at which the history store cannot be opened: the sentence it leaves.
    std::optional<QString> restartWithoutHistory()
    {
        std::optional<QString> message;
        reopen([&](VurHistoryStore &) {
            ScriptedFileStorage registryFile(registryPath(), registrySaves);
            ScriptedFileStorage ownAccountsFile(ownAccountsPath(), ownAccountSaves);
            const MovementNotesStore notesStore(notesRoot());
            message = finishInterruptedRestore(
                journalPath(),
                {nullptr, &registryFile, &ownAccountsFile, &notesStore, &settings, {registryPath(), ownAccountsPath()}});
        });
        return message;
    }

    void reopen(const std::function<void(VurHistoryStore &)> &atStart = {})
    {
        service.reset();
        notes.reset();
        transfers.reset();
        registry.reset();
        history.reset();
        history = std::make_unique<VurHistoryStore>(false, historyPath());
        if (atStart)
            atStart(*history);
        openTheRest();
    }

    // The service's members over the open stores; tests take some away.
    VurBackupService::Members members()
    {
        VurBackupService::Members m;
        VurHistoryStore *store = history.get();
        m.history = [store]() -> VurHistoryStore & {
            if (!store)
                throw std::runtime_error("history store not open");
            return *store;
        };
        m.registry = registry.get();
        m.defaults = &settings;
        m.transfers = transfers.get();
        m.notes = notes;
        m.canRestore = [] { return true; };
        m.journalPath = journalPath();
        return m;
    }

    InstallationSnapshot snapshot() const
    {
        InstallationSnapshot::Sources sources;
        sources.history = history.get();
        sources.registry = registry.get();
        sources.ownAccounts = transfers ? transfers->store() : nullptr;
        sources.notes = notes ? &*notes : nullptr;
        sources.settings = &settings;
        sources.folder = m_folder.path();
        return InstallationSnapshot::take(sources);
    }

    MemorySettingsStore settings;
    MemorySecretStore keychain;
    // Saves of the accounts file and the own-account file, counted from open().
    std::shared_ptr<ScriptedFileStorage::Script> registrySaves = std::make_shared<ScriptedFileStorage::Script>();
    std::shared_ptr<ScriptedFileStorage::Script> ownAccountSaves = std::make_shared<ScriptedFileStorage::Script>();
    std::unique_ptr<VurHistoryStore> history;
    std::unique_ptr<VurAccountRegistry> registry;
    std::unique_ptr<TransferExclusions> transfers;
    std::optional<MovementNotesStore> notes;
    std::unique_ptr<VurBackupService> service;

private:
    void openTheRest()
    {
        registry = std::make_unique<VurAccountRegistry>(
            std::make_unique<ScriptedFileStorage>(registryPath(), registrySaves),
            std::make_unique<KeychainTokenStorage>(keychain, KeychainTokenStorage::vurTokenService, std::nullopt,
                                                   QString()),
            VurAccountRegistry::keychainTokenStorageFactory(keychain));
        transfers = std::make_unique<TransferExclusions>(
            std::make_unique<ScriptedFileStorage>(ownAccountsPath(), ownAccountSaves));
        notes.emplace(notesRoot());
        service = std::make_unique<VurBackupService>(members());
    }

    static constexpr QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

    static void require(bool written)
    {
        if (!written)
            throw std::runtime_error("settings write refused");
    }

    TempFolder m_folder;
    VurAccountRegistryDocument m_registry;
    QList<TransferExclusionEntry> m_ownAccounts;
};

} // namespace zorvik
