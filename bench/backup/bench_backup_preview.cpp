// Previewing a backup of one account of 100 000 movements and 1 000 notes against the
// same data stored locally (every movement compared), beside its floor: one read of the
// stored history and one decode() of the bytes. Also the document alone and the digest
// of the local data alone (which a preview takes once).
#include "../history/bench_timing.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace zorvik;

namespace {

// Both accounts of the large backup as one.
VurBackupDocument::Account oneLargeAccount()
{
    const VurBackupDocument both = bench::largeBackup();
    VurBackupDocument::Account account = both.accounts[0];
    account.transactions += both.accounts[1].transactions;
    for (auto it = both.accounts[1].notes->records.begin(); it != both.accounts[1].notes->records.end(); ++it)
        account.notes->records.insert(it.key(), it.value());
    return account;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const VurBackupDocument::Account account = oneLargeAccount();

    // The local installation holds exactly the backup's data.
    LocalVurAccount local;
    local.id = account.id;
    local.label = account.label;
    local.createdAt = account.createdAt;
    local.accountKey = VurHistoryStore::accountKey(*account.bankAccount);
    VurAccountRegistryDocument registryDocument;
    registryDocument.accounts = {local};
    registryDocument.activeAccountID = local.id;
    registryDocument.legacyMigrationFinished = true;
    writeFile(folder.filePath(QStringLiteral("accounts.json")), registryDocument.encoded());
    writeFile(folder.filePath(QStringLiteral("own.json")), TransferExclusionEntry::encoded(account.transferAccounts));

    const QString historyPath = folder.filePath(QStringLiteral("VurHistory.sqlite"));
    {
        VurHistoryStore store(false, historyPath);
        AccountMatch match;
        match.sourceID = account.id;
        match.targetID = account.id;
        match.isNew = true;
        store.restoreBackup({account.history()}, {match}, ConflictPolicy::useBackup,
                            [](const AccountMatch &, const VurHistoryStore::CategoryMap &) {}, [] {});
    }
    const MovementNotesStore notes(folder.filePath(MovementNotesStore::folderName));
    QDir().mkpath(notes.root());
    notes.write(*account.notes, account.id);

    MemorySettingsStore settings;
    MemorySecretStore keychain;
    VurHistoryStore history(false, historyPath);
    history.activate(local.id, local.accountKey);
    VurAccountRegistry registry(std::make_unique<FileAccountRegistryStorage>(folder.filePath(QStringLiteral("accounts.json"))),
                                std::make_unique<KeychainTokenStorage>(keychain, KeychainTokenStorage::vurTokenService,
                                                                       std::nullopt, QString()),
                                VurAccountRegistry::keychainTokenStorageFactory(keychain));
    TransferExclusions transfers(std::make_unique<FileAccountRegistryStorage>(folder.filePath(QStringLiteral("own.json"))));
    VurBackupService::Members members;
    members.history = [&history]() -> VurHistoryStore & { return history; };
    members.registry = &registry;
    members.defaults = &settings;
    members.transfers = &transfers;
    members.notes = notes;
    members.canRestore = [] { return true; };
    VurBackupService service(members);

    const QByteArray bytes = service.makeDocument(false).encoded();
    const int rounds = 5;

    const bench::Timing document = bench::median(rounds, [&] {
        const qsizetype n = service.makeDocument(false).accounts.at(0).transactions.size();
        if (n != 100'000) {
            std::fprintf(stderr, "document %d\n", int(n));
            std::abort();
        }
    });
    const bench::Timing preview = bench::median(rounds, [&] {
        const BackupRestorePlan plan = service.preview(bytes);
        if (plan.matches.at(0).existingTransactions != 100'000 || !plan.matches.at(0).conflicts.isEmpty()) {
            std::fprintf(stderr, "%d existing, %d new, conflicts %s\n", plan.matches.at(0).existingTransactions,
                         plan.matches.at(0).newTransactions, qPrintable(plan.matches.at(0).conflicts.mid(0, 3).join(u'|')));
            std::abort();
        }
    });
    const bench::Timing digest = bench::median(rounds, [&] {
        if (service.fingerprint().size() != 32)
            std::abort();
    });
    const bench::Timing floor = bench::median(rounds, [&] {
        const qsizetype n = history.read().transactions.size();
        if (n != 100'000 || VurBackupDocument::decode(bytes).accounts.size() != 1) {
            std::fprintf(stderr, "floor %d\n", int(n));
            std::abort();
        }
    });

    std::printf("one account, 100000 movements, 1000 notes; backup %.1f MB; median of %d\n",
                double(bytes.size()) / 1e6, rounds);
    bench::line("makeDocument(false)", document, {});
    bench::line("preview", preview, QStringLiteral("all movements existing and compared"));
    bench::line("fingerprint()", digest, QStringLiteral("with its own makeDocument"));
    bench::line("floor: read() + decode()", floor, {});
    std::printf("preview/floor %.2f (wall) %.2f (CPU)\n", preview.wall / floor.wall, preview.cpu / floor.cpu);
    return 0;
}
