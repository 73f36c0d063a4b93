/*
 * Gathers what the movement index is built from: the sync service's movements, categories and
 * account, the own-account IBANs, the workspace's counterparty aliases and the notes. An optional
 * Memo lets repeated calls reuse earlier hashes. The memo remembers the alias map and the note
 * records it was built from. While the models still hand out those same shared containers, the
 * memo's hashes are returned unchanged. When only the note records changed, followNoteRecords
 * patches the memo's hashes instead of rebuilding them from every record.
 */
#include "core/movement_screen/movement_index_inputs.h"

#include "core/accounts/vur_sync_service.h"
#include "core/notes/movement_notes_model.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"

namespace zorvik {

MovementIndex::Sources MovementIndexInputs::sources(Memo *memo) const
{
    // Without a transfer exclusions model the exclusion set is made from an empty IBAN list and
    // the sync account.
    const QStringList ownAccounts = transferExclusions ? transferExclusions->ibans() : QStringList();
    MovementIndex::Sources sources{sync->transactions(), sync->categories(), TransferExclusionSet(ownAccounts, sync->account()),
                                   {}, std::nullopt, {}};
    if (workspace) {
        const QMap<QString, QString> &stored = workspace->settings().counterpartyAliases;
        // isSharedWith is a check on shared container data, not a content comparison: an equal map
        // copied anew is rebuilt anyway.
        if (memo && memo->aliasesMade && memo->aliasesFrom.isSharedWith(stored)) {
            sources.aliases = memo->aliases;
        } else {
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                sources.aliases.insert(it.key(), it.value());
            if (memo) {
                memo->aliasesFrom = stored;
                memo->aliases = sources.aliases;
                memo->aliasesMade = true;
            }
        }
    }
    if (notes && notes->isAvailable()) {
        const auto &records = notes->records();
        // Emplaced only when notes are available, so a missing or unavailable notes model leaves
        // documentCounts as an empty optional rather than an empty hash.
        sources.documentCounts.emplace();
        if (memo && memo->notesMade) {
            // A note saved or removed changes a record or two: the hashes follow those.
            if (!memo->notesFrom.isSharedWith(records)) {
                // The memo is patched in place and then given the new records, so the next call
                // with the same records skips the walk.
                followNoteRecords(memo->notesFrom, records, memo->documentCounts, memo->annotations);
                memo->notesFrom = records;
            }
            *sources.documentCounts = memo->documentCounts;
            sources.annotations = memo->annotations;
        } else {
            for (auto it = records.cbegin(); it != records.cend(); ++it) {
                sources.documentCounts->insert(it.key(), int(it.value().documents.size()));
                sources.annotations.insert(it.key(), it.value());
            }
            if (memo) {
                memo->notesFrom = records;
                memo->documentCounts = *sources.documentCounts;
                memo->annotations = sources.annotations;
                memo->notesMade = true;
            }
        }
    }
    return sources;
}

void MovementIndexInputs::followNoteRecords(const MovementNotesBackup::Records &before,
                                            const MovementNotesBackup::Records &now,
                                            QHash<QString, int> &documentCounts,
                                            QHash<QString, MovementNote> &annotations)
{
    // Both are ordered by id: one walk beside the other finds what came, went or changed.
    auto was = before.cbegin();
    auto is = now.cbegin();
    while (was != before.cend() || is != now.cend()) {
        // Worked step, with before {a,b} and now {b,c}: a sorts before b and is removed; b is in
        // both, rewritten only if its record differs; c is new and inserted.
        if (is == now.cend() || (was != before.cend() && was.key() < is.key())) {
            documentCounts.remove(was.key());
            annotations.remove(was.key());
            ++was;
            continue;
        }
        const bool known = was != before.cend() && was.key() == is.key();
        // Equal records keep their entries untouched, so an unchanged note costs one comparison.
        if (!known || !(was.value() == is.value())) {
            documentCounts.insert(is.key(), int(is.value().documents.size()));
            annotations.insert(is.key(), is.value());
        }
        if (known)
            ++was;
        ++is;
    }
}

} // namespace zorvik
