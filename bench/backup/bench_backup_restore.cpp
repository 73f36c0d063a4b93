// Restoring one account of 100 000 movements with 1 000 notes into an empty installation,
// and the same backup again under keepLocal (both with the restore journal), beside the
// floor: the history store's own restoreBackup of the same plan into an empty store.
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
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace zorvik;

namespace {

// Merges the first two accounts of bench::largeBackup() into a single account. The second
// account's movements are appended after the first's, and its note records are inserted into the
// first account's notes. It relies on the backup having at least two accounts and on the second
// one having notes, since notes is dereferenced.
VurBackupDocument oneLargeAccount()
{
    VurBackupDocument both = bench::largeBackup();
    VurBackupDocument::Account account = both.accounts[0];
    account.transactions += both.accounts[1].transactions;
    for (auto it = both.accounts[1].notes->records.begin(); it != both.accounts[1].notes->records.end(); ++it)
        account.notes->records.insert(it.key(), it.value());
    // The document keeps only the merged account, so the main function's "one account, 100000
    // movements" line describes this document.
    both.accounts = {account};
    return both;
}

// An empty installation in its own folder.
struct Installation {
    // Members are initialised in declaration order, and folder is declared first. Its temporary
    // directory therefore exists before history, registry and transfers build file paths inside
    // it. Moving folder below them would hand them paths in a directory not yet created.
    Installation()
        : history(false, folder.filePath(QStringLiteral("VurHistory.sqlite"))),
          registry(std::make_unique<FileAccountRegistryStorage>(folder.filePath(QStringLiteral("accounts.json"))),
                   std::make_unique<KeychainTokenStorage>(keychain, KeychainTokenStorage::vurTokenService, std::nullopt,
                                                          QString()),
                   VurAccountRegistry::keychainTokenStorageFactory(keychain)),
          transfers(std::make_unique<FileAccountRegistryStorage>(folder.filePath(QStringLiteral("own.json"))))
    {
        // Creates the notes subfolder before a MovementNotesStore is built over that path.
        QDir().mkpath(folder.filePath(MovementNotesStore::folderName));
        VurBackupService::Members members;
        // The service reaches the history store through a callable that captures this. The
        // Installation must therefore outlive the service.
        members.history = [this]() -> VurHistoryStore & { return history; };
        members.registry = &registry;
        members.defaults = &settings;
        members.transfers = &transfers;
        members.notes = MovementNotesStore(folder.filePath(MovementNotesStore::folderName));
        // Always allows the restore, so no check stands between preview and restore.
        members.canRestore = [] { return true; };
        // As the application restores: with its journal.
        members.journalPath = folder.filePath(QStringLiteral("ZorvikRestore/journal.json"));
        service = std::make_unique<VurBackupService>(members);
    }

    QTemporaryDir folder;
    MemorySettingsStore settings;
    MemorySecretStore keychain;
    VurHistoryStore history;
    VurAccountRegistry registry;
    TransferExclusions transfers;
    // Declared last, so it is destroyed first, before the members its Members point at.
    std::unique_ptr<VurBackupService> service;
};

// Runs prepare untimed each round and times body once on the state it returns. The state is
// destroyed at the end of the iteration, outside the timed lambda, so teardown is not counted. The
// wall and CPU medians are taken separately and may come from different rounds. With 3 rounds, the
// middle value is index 1 of each sorted list.
template <typename Prepare, typename Body>
bench::Timing measure(int rounds, Prepare prepare, Body body)
{
    std::vector<double> walls, cpus;
    for (int round = 0; round < rounds; ++round) {
        auto state = prepare();
        const bench::Timing one = bench::median(1, [&] { body(*state); });
        walls.push_back(one.wall);
        cpus.push_back(one.cpu);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    const VurBackupDocument document = oneLargeAccount();
    const QByteArray bytes = document.encoded();
    const int rounds = bench::rounds(3);

    // Keeps each plan beside the installation whose service produced it, so the restore runs
    // against the same installation it was previewed on.
    struct Prepared {
        std::unique_ptr<Installation> installation;
        BackupRestorePlan plan;
    };
    const auto emptyWithPlan = [&] {
        auto p = std::make_unique<Prepared>();
        p->installation = std::make_unique<Installation>();
        // The preview runs in prepare, so intoEmpty times the restore alone.
        p->plan = p->installation->service->preview(bytes);
        return p;
    };
    const bench::Timing intoEmpty = measure(rounds, emptyWithPlan, [](Prepared &p) {
        p.installation->service->restore(p.plan, BackupRestorePlan::ConflictPolicy::keepLocal);
    });
    const bench::Timing again = measure(
        rounds,
        [&] {
            // The untimed preparation restores once and then previews again. The timed restore
            // therefore meets a plan whose every movement already exists locally.
            auto p = emptyWithPlan();
            p->installation->service->restore(p->plan, BackupRestorePlan::ConflictPolicy::keepLocal);
            p->plan = p->installation->service->preview(bytes);
            return p;
        },
        [](Prepared &p) { p.installation->service->restore(p.plan, BackupRestorePlan::ConflictPolicy::keepLocal); });
    // Calls the history store directly with the same plan. It passes empty per-account category
    // and completion callbacks and bypasses the service.
    const bench::Timing floor = measure(rounds, emptyWithPlan, [](Prepared &p) {
        p.installation->history.restoreBackup(p.plan.document.histories(), p.plan.matches,
                                              BackupRestorePlan::ConflictPolicy::keepLocal,
                                              [](const AccountMatch &, const VurHistoryStore::CategoryMap &) {}, [] {});
    });

    std::printf("one account, 100000 movements, 1000 notes; median of %d\n", rounds);
    bench::line("restore into an empty installation", intoEmpty, {});
    bench::line("the same again, keepLocal", again, QStringLiteral("every movement already there"));
    bench::line("floor: the store's restoreBackup", floor, QStringLiteral("into an empty store"));
    // A ratio above 1 is the service's cost beyond the store's bare restore.
    std::printf("empty/floor %.2f again/floor %.2f (wall)\n", intoEmpty.wall / floor.wall, again.wall / floor.wall);
    return 0;
}
