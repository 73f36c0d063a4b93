/*
 * Merges a previewed backup into the local stores all or nothing. First it checks the plan against
 * a fresh fingerprint of local data. Then it computes every write in memory in a RestoreWork:
 * merged notes, subscription and tax settings, own-account entries and the new registry document.
 * Before anything is written it saves the prior values to a journal on disk. The write itself runs
 * inside the history store's restoreBackup, which calls prepareAccount for each account and
 * finalize once before it commits. If anything throws, the catch block uses RestoreWork's flags to
 * put back whatever finalize reached, newest first.
 */
#include "core/backup/vur_backup_service.h"

#include "core/accounts/account_scope.h"
#include "core/accounts/vur_account_registry.h"
#include "core/backup/backup_error.h"
#include "core/backup/restore_journal.h"
#include "core/history/vur_history_store.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_error.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/workspace_settings_store.h"
#include "platform/settings_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

using Account = VurBackupDocument::Account;

// Linear search by id; the pointer points into `accounts` and stays valid only while that list is
// unchanged.
const Account *accountWithID(const QList<Account> &accounts, const QUuid &id)
{
    const auto it = std::find_if(accounts.begin(), accounts.end(), [&id](const Account &a) { return a.id == id; });
    return it == accounts.end() ? nullptr : &*it;
}

// A plan match whose source id is not in the document means the plan and document disagree, so it
// is reported as an invalid file.
const Account &requireSource(const VurBackupDocument &document, const QUuid &source)
{
    const Account *account = accountWithID(document.accounts, source);
    if (!account)
        throw BackupError(BackupError::Kind::invalidFile);
    return *account;
}

// The subscription services an account's side knows: those of its movements and every
// service its three dictionaries name.
QSet<QString> knownServices(const Account *account, const QUuid &id, const QStringList &dictionaryKeys)
{
    // The dictionary keys count as known even when the account is null.
    QSet<QString> services(dictionaryKeys.begin(), dictionaryKeys.end());
    if (!account)
        return services;
    // Services are scoped by the bank account's history key when there is one, else by the
    // account's own scope; callers pass the backup account's id for the backup side and the target
    // id for the local side.
    const QString scope = account->bankAccount ? VurHistoryStore::accountKey(*account->bankAccount) : accountScope(id);
    // Few distinct services among many movements: each is digested once.
    QSet<QString> keys;
    for (const VurTransaction &t : account->transactions)
        keys.insert(SubscriptionDetector::serviceKey(t));
    for (const QString &key : keys)
        services.insert(SubscriptionDetector::serviceID(key, scope));
    return services;
}

// Makes the local entry for `service` mirror the backup: copied when the backup has one, removed
// when it does not.
template <typename Map>
void takeValue(Map &local, const Map &backup, const QString &service)
{
    const auto it = backup.constFind(service);
    if (it == backup.constEnd())
        local.remove(service);
    else
        local.insert(service, *it);
}

// Everything a restore writes, computed before the first write.
struct RestoreWork {
    // The registry, own accounts, notes and every settings key the restore writes, as they
    // were (absent included): what a failure puts back, kept on disk while writing.
    RestoreJournal saved;
    // One entry per match whose backup carries notes, in plan order; finalize writes them in this
    // order.
    QList<std::pair<QUuid, MovementNotesBackup>> mergedNotes; // target -> notes to write
    QMap<QString, SettingsValue> settings;                     // every key the restore writes
    VurAccountRegistryDocument registry;
    QList<TransferExclusionEntry> ownAccounts;

    // What has been written, for putting it back.
    QList<QUuid> writtenTargets;
    // Each flag is set only after its write returns, so the catch block in restore puts back
    // exactly the stores that were changed.
    bool ownAccountsWritten = false;
    bool registryCommitted = false;
    bool settingsWritten = false;

    // Once the journal is on disk, a key it does not hold could not be put back after a
    // crash: every key is announced before, with the value it has now.
    bool journalWritten = false;

    // Records the key's current value the first time it is seen; later calls keep that first
    // value, which is what a failure must restore.
    void announce(const SettingsStore &defaults, const QString &key)
    {
        // A key first seen after the journal is on disk would be missing from it, so this throws
        // instead of risking a state a crash could not undo.
        if (journalWritten)
            throw BackupError(BackupError::Kind::restoreFailed);
        if (!saved.settings.contains(key))
            saved.settings.insert(key, defaults.value(key));
    }

    // The first stage of a key announces it; staging the same key again only replaces the value to
    // write. The saved value stays the one from before the restore.
    void stage(const SettingsStore &defaults, const QString &key, const SettingsValue &value)
    {
        if (!saved.settings.contains(key))
            announce(defaults, key);
        settings.insert(key, value);
    }

    // Linear search. A null result means the target had no notes to save. A pointer to nullopt
    // means it had no folder, and putting back then clears what was written.
    const std::optional<MovementNotesBackup> *savedNotes(const QUuid &target) const
    {
        for (const auto &[id, notes] : saved.notes) {
            if (id == target)
                return &notes;
        }
        return nullptr;
    }
};

} // namespace

void VurBackupService::checkpoint(RestoreCheckpoint reached) const
{
    if (m_checkpoint)
        m_checkpoint(reached);
}

void VurBackupService::restore(const BackupRestorePlan &plan, BackupRestorePlan::ConflictPolicy policy)
{
    // Checks.
    if (!canRestore() || !m_registry)
        throw BackupError(BackupError::Kind::unavailable);
    const VurBackupDocument &document = plan.document;
    document.validate();
    // The local document is rebuilt without documents, the same form fingerprint digests, so any
    // change since preview makes the digests differ.
    const VurBackupDocument local = makeDocument(false);
    if (fingerprint(local) != plan.localFingerprint)
        throw BackupError(BackupError::Kind::changedSincePreview);
    // Two backup accounts merging into one local account would make the per-target writes below
    // overwrite each other.
    if (plan.sharesATarget())
        throw BackupError(BackupError::Kind::sharedTarget);

    // Preparation, in memory only.
    const bool useBackup = policy == BackupRestorePlan::ConflictPolicy::useBackup;
    SettingsStore &settings = defaults();
    RestoreWork work;

    // Notes are merged only for matches whose backup account carries notes. A backup with notes
    // but no local notes store fails here, before any write.
    for (const BackupRestorePlan::AccountMatch &match : plan.matches) {
        const Account *backup = accountWithID(document.accounts, match.sourceID);
        if (!backup || !backup->notes)
            continue;
        if (!m_members.notes)
            throw BackupError(BackupError::Kind::unavailable);
        MovementNotesBackup current = m_members.notes->backup(match.targetID, true, backup->notes->documents);
        // Under useBackup the backup's side wins conflicting notes; otherwise the current ones do.
        MovementNotesBackup merged = current.merging(*backup->notes, useBackup);
        // An account without a notes folder gets none back.
        const bool hadFolder = QFileInfo::exists(m_members.notes->accountFolder(match.targetID));
        // Without an existing folder nothing is saved to put back, which is what savedNotes
        // reports as nullopt.
        work.saved.notes.append({match.targetID, hadFolder ? std::optional(std::move(current)) : std::nullopt});
        work.mergedNotes.append({match.targetID, std::move(merged)});
    }

    const SubscriptionDecisionStore decisionStore(settings);
    const Instant now = Instant::fromDateTime(QDateTime::currentDateTimeUtc());
    // For each match this reads the target's subscription decisions, cadences and details, chooses
    // the services whose values come from the backup, and stages the resulting settings keys.
    for (const BackupRestorePlan::AccountMatch &match : plan.matches) {
        const Account &backup = requireSource(document, match.sourceID);
        const QString scope = accountScope(match.targetID);
        SubscriptionDecisionMap decisions = decisionStore.read(scope);
        SubscriptionCadenceMap cadences = decisionStore.readCadences(scope);
        SubscriptionDetailsMap details = decisionStore.readDetails(scope);
        const VurBackupDocument::Preferences &incoming = backup.preferences;
        const QStringList backupKeys = incoming.decisions.keys() + incoming.cadences.keys() + incoming.details.keys();
        QSet<QString> taken;
        // When keeping local data on an existing account, only services absent from all three
        // local dictionaries are candidates. Those the local account's movements already produce
        // are then removed too. Example: backup key S is unknown locally and no local movement
        // yields S, so S is taken from the backup.
        if (!match.isNew && !useBackup) {
            // The local side wins every service it knows. One it does not know changes only
            // where the backup holds a value, so its movements are read only for those.
            const QStringList localKeys = decisions.keys() + cadences.keys() + details.keys();
            const QSet<QString> known(localKeys.begin(), localKeys.end());
            for (const QString &key : backupKeys) {
                if (!known.contains(key))
                    taken.insert(key);
            }
            // Skipping the movement scan when no candidate remains avoids digesting every local
            // movement for nothing.
            if (!taken.isEmpty())
                taken -= knownServices(accountWithID(local.accounts, match.targetID), match.targetID, {});
        } else {
            // For a new account or useBackup, every service the backup names or its movements
            // produce is taken. One the backup has no value for is removed locally by takeValue.
            taken = knownServices(&backup, backup.id, backupKeys);
        }
        for (const QString &service : taken) {
            takeValue(decisions, incoming.decisions, service);
            takeValue(cadences, incoming.cadences, service);
            takeValue(details, incoming.details, service);
        }
        // The snapshot is turned into concrete settings keys for this scope so they can be
        // journaled and written with all other keys in one setValues call.
        const auto snapshot = SubscriptionDecisionStore::prepareSnapshot(decisions, cadences, details, now);
        const QMap<QString, SettingsValue> values = SubscriptionDecisionStore::snapshotValues(snapshot, scope);
        for (auto it = values.begin(); it != values.end(); ++it)
            work.stage(settings, it.key(), it.value());
        // Tax set-aside settings are overwritten only when the backup wins or the account is new;
        // an existing account keeps its own otherwise.
        if (match.isNew || useBackup) {
            work.stage(settings, TaxSetAsideSettings::percentKey(match.targetID),
                       SettingsValue{double(incoming.taxPercent)});
            work.stage(settings, TaxSetAsideSettings::basisKey(match.targetID),
                       SettingsValue{setAsideBasisRawValue(incoming.taxBasis)});
        }
    }

    work.saved.registry = m_registry->document();

    // A transfers object without a store cannot report the entries that a failure would need to
    // put back, so the restore stops here.
    if (m_transfers) {
        if (!m_transfers->store())
            throw TransferExclusionError(TransferExclusionError::Kind::unavailable);
        work.saved.ownAccounts = m_transfers->store()->entries();
    }
    work.ownAccounts = work.saved.ownAccounts.value_or(QList<TransferExclusionEntry>());
    // Backup entries are re-scoped to the target account. An entry with the same target and IBAN
    // is kept, and under useBackup only its label changes.
    for (const BackupRestorePlan::AccountMatch &match : plan.matches) {
        for (const TransferExclusionEntry &entry : requireSource(document, match.sourceID).transferAccounts) {
            const auto same = std::find_if(work.ownAccounts.begin(), work.ownAccounts.end(),
                                           [&](const TransferExclusionEntry &mine) {
                                               return mine.accountScope == match.targetID && mine.iban == entry.iban;
                                           });
            if (same != work.ownAccounts.end()) {
                if (useBackup)
                    same->label = entry.label;
                continue;
            }
            TransferExclusionEntry copy = entry;
            copy.accountScope = match.targetID;
            const bool taken = std::any_of(work.ownAccounts.begin(), work.ownAccounts.end(),
                                           [&copy](const TransferExclusionEntry &mine) { return mine.id == copy.id; });
            // An id already used by another entry gets a fresh one, so re-scoping never creates
            // duplicate ids.
            if (taken)
                copy.id = m_newID();
            work.ownAccounts.append(copy);
        }
    }
    // With no transfers object, entries to write can only come from the backup, and they would
    // have nowhere to go.
    if (!m_transfers && !work.ownAccounts.isEmpty())
        throw BackupError(BackupError::Kind::unavailable);

    work.registry = work.saved.registry;
    for (const BackupRestorePlan::AccountMatch &match : plan.matches) {
        const Account &backup = requireSource(document, match.sourceID);
        const auto existing = std::find_if(work.registry.accounts.begin(), work.registry.accounts.end(),
                                           [&match](const LocalVurAccount &a) { return a.id == match.targetID; });
        // Existing accounts keep their bank identity; only useBackup replaces the label and last
        // success time.
        if (existing != work.registry.accounts.end()) {
            if (useBackup) {
                existing->label = backup.label;
                existing->usesDefaultLabel = false;
                existing->lastSuccessAt = backup.lastSuccessAt;
            }
            continue;
        }
        LocalVurAccount added;
        added.id = match.targetID;
        added.label = backup.label;
        added.usesDefaultLabel = false;
        if (backup.bankAccount) {
            added.vurAccountID = backup.bankAccount->accountID;
            added.bankID = backup.bankAccount->bankID;
            added.currency = backup.bankAccount->currency;
            added.accountKey = VurHistoryStore::accountKey(*backup.bankAccount);
        }
        added.createdAt = backup.createdAt;
        // Each added account goes after the current largest sort order, including accounts added
        // earlier in this loop. Example: orders 0 and 3 give 4, then 5 for the next; an empty
        // registry gives 0.
        qint64 largest = -1;
        for (const LocalVurAccount &a : work.registry.accounts)
            largest = std::max(largest, a.sortOrder);
        added.sortOrder = largest + 1;
        added.lastSuccessAt = backup.lastSuccessAt;
        added.backupSourceID = backup.id;
        work.registry.accounts.append(added);
    }
    // When no account is active, the first matched target becomes active.
    if (!work.registry.activeAccountID && !plan.matches.isEmpty())
        work.registry.activeAccountID = plan.matches.first().targetID;

    // The workspace texts are merged only inside the store write (they need its category
    // map), but their keys are known now and go into the journal with the others.
    for (const BackupRestorePlan::AccountMatch &match : plan.matches) {
        const Account *backup = accountWithID(document.accounts, match.sourceID);
        if (backup && backup->preferences.workspace)
            work.announce(settings, WorkspaceSettingsStore::key(match.targetID));
    }

    // The store write; everything else is written inside it, before it commits.
    const auto prepareAccount = [&](const BackupRestorePlan::AccountMatch &match,
                                    const VurHistoryStore::CategoryMap &categoryMap) {
        const Account *backup = accountWithID(document.accounts, match.sourceID);
        if (!backup || !backup->preferences.workspace)
            return;
        QMap<QString, QString> categories;
        for (auto it = categoryMap.begin(); it != categoryMap.end(); ++it)
            categories.insert(it.key(), it.value());
        const WorkspaceSettings merged = WorkspaceSettingsStore(settings)
                                             .read(match.targetID)
                                             .merging(*backup->preferences.workspace, categories, useBackup);
        work.stage(settings, WorkspaceSettingsStore::key(match.targetID),
                   SettingsValue{WorkspaceSettingsStore::prepare(merged)});
    };
    // Set in the try block before restoreBackup runs, so it is never null when finalize
    // dereferences it.
    VurHistoryStore *store = nullptr;
    // Write order is notes, own accounts, registry, settings, then the restore id in the history
    // store. The catch block undoes them in reverse.
    const auto finalize = [&] {
        for (const auto &[target, notes] : work.mergedNotes) {
            // Listed before the write: a write cut short half-way must be put back too.
            work.writtenTargets.append(target);
            if (m_members.notes)
                m_members.notes->write(notes, target);
            checkpoint(RestoreCheckpoint::notesWritten);
        }
        if (m_transfers) {
            m_transfers->restoreEntries(work.ownAccounts);
            work.ownAccountsWritten = true;
            checkpoint(RestoreCheckpoint::ownAccountsWritten);
        }
        m_registry->commitRestoredDocument(work.registry);
        work.registryCommitted = true;
        checkpoint(RestoreCheckpoint::registryCommitted);
        // All settings keys go in one call; a false result counts as a failure and triggers the
        // put-back.
        if (!settings.setValues(work.settings))
            throw BackupError(BackupError::Kind::restoreFailed);
        work.settingsWritten = true;
        checkpoint(RestoreCheckpoint::settingsWritten);
        // Last: the id is in the store exactly when everything above landed with it.
        store->recordRestore(work.saved.restoreID);
        checkpoint(RestoreCheckpoint::beforeHistoryCommit);
    };

    // Ids of the preparation first, so that a fixed source gives the same ones as before.
    work.saved.restoreID = m_newID();
    const QString &journal = m_members.journalPath;
    // With no journal path nothing is written. journalWritten is still set, so announce refuses
    // late keys either way.
    if (!journal.isEmpty() && !RestoreJournal::write(journal, work.saved))
        throw BackupError(BackupError::Kind::restoreFailed);
    work.journalWritten = true;
    checkpoint(RestoreCheckpoint::journalWritten);

    // restoreBackup calls prepareAccount and finalize before it commits; an error anywhere inside,
    // including from a checkpoint hook, lands in the catch below.
    try {
        store = &history();
        store->restoreBackup(document.histories(), plan.matches, policy, prepareAccount, finalize);
    } catch (...) {
        // Put back what was written, newest first; the store's own error stays inside.
        bool recovered = true;
        // Settings are restored to their announced values, which include absent keys as they were.
        if (work.settingsWritten && !settings.setValues(work.saved.settings))
            recovered = false;
        if (work.registryCommitted) {
            try {
                m_registry->commitRestoredDocument(work.saved.registry);
            } catch (...) {
                recovered = false;
            }
        }
        if (work.ownAccountsWritten) {
            try {
                // A written entry list with no transfers object to undo it counts as a failed
                // put-back.
                if (!m_transfers)
                    throw BackupError(BackupError::Kind::recoveryFailed);
                m_transfers->restoreEntries(work.saved.ownAccounts.value_or(QList<TransferExclusionEntry>()));
            } catch (...) {
                recovered = false;
            }
        }
        // writtenTargets includes a target whose write threw half-way, since it is listed before
        // writing.
        for (const QUuid &target : work.writtenTargets) {
            const std::optional<MovementNotesBackup> *saved = work.savedNotes(target);
            if (!saved || !m_members.notes)
                continue;
            try {
                RestoreJournal::putBackNotes(*m_members.notes, target, *saved);
            } catch (...) {
                recovered = false;
            }
        }
        // Kept after a failed put-back: the next start tries again.
        if (recovered && !journal.isEmpty())
            RestoreJournal::remove(journal);
        throw BackupError(recovered ? BackupError::Kind::restoreFailed : BackupError::Kind::recoveryFailed);
    }
    // Reached only after the history store committed, which also holds the restore id.
    checkpoint(RestoreCheckpoint::afterHistoryCommit);
    if (!journal.isEmpty())
        RestoreJournal::remove(journal);

    // Runs the container's hook, then the notice reports how many accounts were merged.
    didRestore();
    setNotice(QStringLiteral("Obnova dokončena. Sloučené účty: ") + QString::number(plan.matches.size())
              + QStringLiteral(". Tokeny ani události v Kalendáři se neobnovovaly."));
}

} // namespace zorvik
