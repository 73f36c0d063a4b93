/*
 * Sets up a complete local installation for the automatic backup benchmark from one account. The
 * accounts file, the own transfer accounts, a history database filled by restoring the account,
 * and its notes all go into a temporary folder. oneLargeAccount merges the two generated accounts
 * into that single account. The constructor writes the files first, then opens the long-lived
 * history store, registry, transfer exclusions and backup service over the same paths, sharing the
 * in-memory settings and secret store held as members.
 */
#pragma once

#include "bench_backup_data.h"

#include "core/accounts/keychain_token_storage.h"
#include "core/accounts/vur_account_registry.h"
#include "core/backup/vur_backup_service.h"
#include "core/history/vur_history_store.h"
#include "core/notes/movement_notes_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "platform/file_account_registry_storage.h"
#include "platform/memory_secret_store.h"
#include "platform/memory_settings_store.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <optional>

namespace zorvik::bench {

// Both accounts of the large backup as one.
inline VurBackupDocument::Account oneLargeAccount()
{
    // Keeps account 0's categories, rules, reserves and bank account; from account 1 only the
    // movements and notes are taken. Their ids differ by the account offset, so inserting a note
    // never overwrites another.
    const VurBackupDocument both = largeBackup();
    VurBackupDocument::Account account = both.accounts[0];
    account.transactions += both.accounts[1].transactions;
    for (auto it = both.accounts[1].notes->records.begin(); it != both.accounts[1].notes->records.end(); ++it)
        account.notes->records.insert(it.key(), it.value());
    return account;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit stops the benchmark.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

// A local installation in a temporary folder holding exactly `account` (history file,
// notes, own accounts, accounts file), with the backup service over it.
class LargeInstallation {
public:
    explicit LargeInstallation(const VurBackupDocument::Account &account)
    {
        LocalVurAccount local;
        local.id = account.id;
        local.label = account.label;
        local.createdAt = account.createdAt;
        local.accountKey = VurHistoryStore::accountKey(*account.bankAccount);
        VurAccountRegistryDocument registryDocument;
        registryDocument.accounts = {local};
        registryDocument.activeAccountID = local.id;
        registryDocument.legacyMigrationFinished = true;
        writeFile(path(QStringLiteral("accounts.json")), registryDocument.encoded());
        writeFile(path(QStringLiteral("own.json")), TransferExclusionEntry::encoded(account.transferAccounts));

        const QString historyPath = path(QStringLiteral("VurHistory.sqlite"));
        {
            // The restoring store lives in its own scope, so it is destroyed before the long-lived
            // store opens the same database file.
            VurHistoryStore store(false, historyPath);
            AccountMatch match;
            match.sourceID = account.id;
            match.targetID = account.id;
            // The account is restored onto itself as a new account, with no-op callbacks.
            match.isNew = true;
            store.restoreBackup({account.history()}, {match}, ConflictPolicy::useBackup,
                                [](const AccountMatch &, const VurHistoryStore::CategoryMap &) {}, [] {});
        }
        const MovementNotesStore notes(path(MovementNotesStore::folderName));
        QDir().mkpath(notes.root());
        notes.write(*account.notes, account.id);

        history = std::make_unique<VurHistoryStore>(false, historyPath);
        history->activate(local.id, local.accountKey);
        registry = std::make_unique<VurAccountRegistry>(
            std::make_unique<FileAccountRegistryStorage>(path(QStringLiteral("accounts.json"))),
            std::make_unique<KeychainTokenStorage>(keychain, KeychainTokenStorage::vurTokenService, std::nullopt,
                                                   QString()),
            VurAccountRegistry::keychainTokenStorageFactory(keychain));
        transfers = std::make_unique<TransferExclusions>(
            std::make_unique<FileAccountRegistryStorage>(path(QStringLiteral("own.json"))));
        VurBackupService::Members members;
        // Hands out the long-lived store through this object, so the service sees whatever history
        // points to at the time of each call.
        members.history = [this]() -> VurHistoryStore & { return *history; };
        members.registry = registry.get();
        members.defaults = &settings;
        members.transfers = transfers.get();
        members.notes = notes;
        members.canRestore = [] { return true; };
        service = std::make_unique<VurBackupService>(std::move(members));
    }

    // All members, m_folder included, are constructed before the constructor body runs, so path()
    // can be used there.
    QString path(const QString &name) const { return m_folder.filePath(name); }

    MemorySettingsStore settings;
    MemorySecretStore keychain;
    std::unique_ptr<VurHistoryStore> history;
    std::unique_ptr<VurAccountRegistry> registry;
    std::unique_ptr<TransferExclusions> transfers;
    std::unique_ptr<VurBackupService> service;

private:
    QTemporaryDir m_folder;
};

} // namespace zorvik::bench
