// Backups of the history store: reading any account's history and merging a backup in.
#include "core/history/vur_history_store.h"

#include "core/bank/vur_dates.h"
#include "core/history/sorting_rule.h"
#include "core/history/vur_category.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_reserve_entry.h"
#include "foundation/text_rules.h"

#include <algorithm>
#include <vector>

namespace zorvik {
namespace {

// A backup that cannot be merged (unknown account, clashing kind, foreign bank account,
// unreadable month); write() reports it as a failed write, like every other failure.
[[noreturn]] void refuseBackup()
{
    throw VurHistoryError::writeFailed();
}

bool hasScope(const std::optional<QString> &scope)
{
    return scope && !scope->isEmpty();
}

bool inScope(const std::optional<QString> &recordScope, const QString &scope)
{
    return recordScope && *recordScope == scope;
}

template <typename Record, typename Field>
int nextAfterGreatest(const QList<Record> &records, Field field)
{
    // Requires a non-empty list, because the greatest element is dereferenced; the callers only
    // call it when the scope was not empty, and their lists only grow. Example: positions 0, 3 and
    // 1 give 4.
    const auto greatest = std::max_element(records.begin(), records.end(),
                                           [&](const Record &a, const Record &b) { return a.*field < b.*field; });
    return (*greatest).*field + 1;
}

// The merge of one backup account into one target scope.
class AccountMerge {
public:
    // With the useBackup policy, backup values overwrite local ones on conflict; otherwise local
    // records are kept and only missing ones are added. The source is held by reference, so it
    // must outlive the merge.
    AccountMerge(HistoryDatabase &db, ConflictPolicy policy, const BackupAccountHistory &source, QString scope)
        : m_db(db), m_useBackup(policy == ConflictPolicy::useBackup), m_source(source), m_scope(std::move(scope))
    {
    }

    // Maps each backup category id to the local id that stands for it. It is filled by
    // mergeCategories, so it is read only after that call, by mergeRules, mergeBankData and the
    // caller's prepareAccount.
    const VurHistoryStore::CategoryMap &categoryMap() const { return m_map; }

    void mergeCategories()
    {
        QList<VurCategory> local;
        for (const VurCategory &c : m_db.allCategories()) {
            if (inScope(c.accountScope, m_scope))
                local.append(c);
        }
        // Into an empty scope the backup's positions are kept as they are; otherwise new
        // categories go after the greatest local position.
        const bool scopeWasEmpty = local.isEmpty();
        // Folded once: folding is the expensive part of the name comparison.
        std::vector<QString> folded;
        folded.reserve(size_t(local.size()));
        for (const VurCategory &c : local)
            folded.push_back(foldedText(c.name));

        for (const CategoryValue &c : m_source.categories) {
            // The stored id combines the backup id with the scope, so one backup restored into two
            // accounts gives distinct rows; m_map is still keyed by the unscoped backup id.
            const QString scopedID = scopedStorageID(c.id, m_scope);
            const QString kind = categoryKindRawValue(c.kind);
            const QString name = foldedText(c.name);
            qsizetype exact = -1;
            qsizetype sameName = -1;
            // One pass finds the first row with the scoped id and the first other row of the same
            // kind and folded name; the exact row itself is never taken as the same-name row.
            for (qsizetype i = 0; i < local.size(); ++i) {
                const VurCategory &l = local.at(i);
                if (l.id == scopedID) {
                    if (exact < 0)
                        exact = i;
                } else if (sameName < 0 && l.kindRaw == kind && folded[size_t(i)] == name) {
                    sameName = i;
                }
            }

            if (exact >= 0) {
                VurCategory &category = local[exact];
                // The same id with another kind cannot be merged, so the whole backup is refused.
                if (category.kindRaw != kind)
                    refuseBackup();
                // Renaming the exact row to the backup name would give two categories of one kind
                // and name, so the backup category is mapped onto the row that already has that
                // name.
                if (m_useBackup && sameName >= 0) {
                    takeOver(local[sameName], c);
                } else {
                    m_map.insert(c.id, c.id);
                    if (m_useBackup) {
                        category.name = c.name;
                        category.isArchived = c.isArchived;
                        category.position = c.position;
                        m_db.save(category);
                        // Keeps the folded names in step, so later backup categories compare
                        // against the new name.
                        folded[size_t(exact)] = name;
                    }
                }
            } else if (sameName >= 0) {
                // No row has this id, but one of the same kind and name stands for it, and
                // references are pointed at that row.
                takeOver(local[sameName], c);
            } else {
                CategoryValue value = c;
                // Example: local positions 0 and 2 put this category at 3; the next new one gets
                // 4, because each inserted record is appended to local.
                if (!scopeWasEmpty)
                    value.position = nextAfterGreatest(local, &VurCategory::position);
                VurCategory record(value, m_scope);
                m_db.insert(record);
                // Appended so that later backup categories can match this one by name and go after
                // its position.
                local.append(record);
                folded.push_back(name);
                m_map.insert(c.id, c.id);
            }
        }
    }

    // Rules are matched by scoped id only. Their category ids are translated through m_map, so
    // this runs after mergeCategories.
    void mergeRules()
    {
        QList<SortingRule> local;
        for (const SortingRule &r : m_db.allRules()) {
            if (inScope(r.accountScope, m_scope))
                local.append(r);
        }
        const bool scopeWasEmpty = local.isEmpty();
        for (const RuleValue &r : m_source.rules) {
            RuleValue value = r;
            // A category id that is not in the map is kept unchanged.
            value.categoryID = m_map.value(r.categoryID, r.categoryID);
            const QString scopedID = scopedStorageID(r.id, m_scope);
            const auto existing = std::find_if(local.begin(), local.end(),
                                               [&](const SortingRule &l) { return l.id == scopedID; });
            if (existing != local.end()) {
                if (m_useBackup) {
                    // Building a SortingRule turns the value into the stored raw fields the same
                    // way an insert does; the existing row keeps its identity and scope, and only
                    // its content is copied, priority included.
                    const SortingRule replacement(value, m_scope);
                    existing->fieldRaw = replacement.fieldRaw;
                    existing->signRaw = replacement.signRaw;
                    existing->pattern = replacement.pattern;
                    existing->categoryID = replacement.categoryID;
                    existing->isEnabled = replacement.isEnabled;
                    existing->priority = replacement.priority;
                    m_db.save(*existing);
                }
                continue;
            }
            if (!scopeWasEmpty)
                value.priority = nextAfterGreatest(local, &SortingRule::priority);
            SortingRule record(value, m_scope);
            m_db.insert(record);
            local.append(record);
        }
    }

    // Snapshot, movements, synchronisation record and reserves of the backup's bank
    // account; nothing for an account that never stored a statement.
    void mergeBankData()
    {
        // Without a bank account or a successful synchronisation there is no bank data to merge.
        if (!m_source.bankAccount || !m_source.lastSuccessAt)
            return;
        const VurAccount &account = *m_source.bankAccount;
        const QString key = VurHistoryStore::accountKey(account);
        const Instant at = *m_source.lastSuccessAt;

        QList<SyncMeta> metas = m_db.allSyncMetas();
        const auto meta = std::find_if(metas.begin(), metas.end(),
                                       [&](const SyncMeta &m) { return m.accountKey == key; });
        // A synchronisation record that has no scope, or an empty one, is claimed for this scope
        // further down by mark().
        if (meta != metas.end() && hasScope(meta->accountScope) && *meta->accountScope != m_scope)
            refuseBackup(); // the bank account belongs to another local account

        QList<AccountSnapshot> snapshots = m_db.snapshots(key);
        // A missing snapshot is always created; an existing one is replaced only under the
        // useBackup policy.
        if (snapshots.isEmpty()) {
            AccountSnapshot snapshot(key, account, at);
            m_db.insert(snapshot);
        } else if (m_useBackup) {
            snapshots.first().update(account, at);
            m_db.save(snapshots.first());
        }

        // Movement categories are translated through m_map, so this also relies on the categories
        // having been merged first.
        mergeMovements(key, at);

        // An existing record gets the backup's last success only under useBackup, but it is always
        // claimed, marked and given a new revision. A missing record is inserted with isActive
        // false.
        if (meta != metas.end()) {
            if (m_useBackup)
                meta->lastSuccessAt = at;
            mark(*meta);
            m_db.save(*meta);
        } else {
            SyncMeta record(key, at, false);
            record.isActive = false;
            mark(record);
            m_db.insert(record);
        }

        mergeReserves(key);
    }

private:
    // Backup category c stands for an existing local category of its kind and name.
    void takeOver(VurCategory &category, const CategoryValue &c)
    {
        // The mapping is made under either policy. The local name stays, since it already matches
        // the backup name once folded; archive state and position follow the backup only under
        // useBackup.
        m_map.insert(c.id, category.value().id);
        if (!m_useBackup)
            return;
        category.isArchived = c.isArchived;
        category.position = c.position;
        m_db.save(category);
    }

    std::optional<QString> mapped(const std::optional<QString> &categoryID) const
    {
        // No category stays no category; an id not in the map passes through unchanged.
        if (!categoryID)
            return std::nullopt;
        return m_map.value(*categoryID, *categoryID);
    }

    void setCategorisation(BankTransaction &record, const VurTransaction &t) const
    {
        record.categoryID = mapped(t.categoryID);
        record.isManualCategory = t.isManualCategory;
        record.matchedRuleID = t.matchedRuleID;
        // The split is cleared first, so an update from a backup movement without a split drops
        // the local one. Each part's category is translated and the split is validated before it
        // is encoded.
        record.splitData.reset();
        if (t.split) {
            MovementSplit split = *t.split;
            for (MovementSplit::Part &part : split.parts)
                part.categoryID = m_map.value(part.categoryID, part.categoryID);
            split.validate();
            record.splitData = split.encoded();
        }
    }

    void mergeMovements(const QString &key, Instant at)
    {
        // Bank id -> row: enough to tell present from missing without loading the records.
        QHash<QString, qint64> rows = m_db.transactionRows(key);
        // A movement inserted here is added to rows, so a second movement with the same bank id
        // later in the backup counts as present: it is updated under useBackup and skipped
        // otherwise.
        rows.reserve(rows.size() + m_source.transactions.size());
        for (const VurTransaction &t : m_source.transactions) {
            const auto found = rows.constFind(t.id);
            if (found == rows.constEnd()) {
                BankTransaction record(key, t, at);
                setCategorisation(record, t);
                m_db.insert(record);
                rows.insert(t.id, record.rowID);
                continue;
            }
            if (!m_useBackup)
                continue;
            std::optional<BankTransaction> record = m_db.transaction(found.value());
            // A bank id that has a row whose record cannot be read refuses the backup.
            if (!record)
                refuseBackup();
            record->update(t, at);
            setCategorisation(*record, t);
            m_db.save(*record);
        }
    }

    void mark(SyncMeta &meta) const
    {
        // Claims the record for the target scope, marks its bookmark unusable, gives it a new
        // revision and widens its coverage with the backup's.
        meta.accountScope = m_scope;
        meta.bookmarkUsable = false;
        meta.revision = SyncMeta::newRevision();
        if (m_source.coverage)
            meta.include(*m_source.coverage);
    }

    void mergeReserves(const QString &key)
    {
        QList<TaxReserveEntry> local = m_db.reserves(key);
        for (auto it = m_source.reserves.cbegin(); it != m_source.reserves.cend(); ++it) {
            const auto found = std::find_if(local.begin(), local.end(),
                                            [&](const TaxReserveEntry &e) { return e.monthID == it.key(); });
            if (found != local.end()) {
                if (m_useBackup) {
                    found->amountText = it.value().toString();
                    m_db.save(*found);
                }
                continue;
            }
            // The month id with "-01" appended is parsed as that month's first day; a month id
            // that does not parse refuses the backup. An existing month's amount is replaced only
            // under useBackup.
            const std::optional<Instant> first = VurDates::parse(it.key() + QStringLiteral("-01"));
            if (!first)
                refuseBackup();
            TaxReserveEntry entry(key, ReserveMonth(*first), it.value());
            m_db.insert(entry);
            local.append(entry);
        }
    }

    HistoryDatabase &m_db;
    const bool m_useBackup;
    const BackupAccountHistory &m_source;
    const QString m_scope;
    VurHistoryStore::CategoryMap m_map;
};

} // namespace

// Points the selection at the given scope and account for one read(); the Restore guard puts the
// previous selection back afterwards.
StoredVurHistory VurHistoryStore::backupHistory(const QUuid &scope, const std::optional<QString> &accountKey)
{
    // Put back on every way out, a throwing read() included.
    struct Restore {
        Selection &target;
        Selection saved;
        ~Restore() { target = saved; }
    } restore{m_selection, m_selection};
    m_selection.usesAccountScopes = true;
    m_selection.accountScope = scopeText(scope);
    // An empty account key counts as no key.
    m_selection.selectedAccountKey = accountKey && !accountKey->isEmpty() ? accountKey : std::nullopt;
    return read();
}

void VurHistoryStore::restoreBackup(const QList<BackupAccountHistory> &accounts, const QList<AccountMatch> &matches,
                                    ConflictPolicy policy, const PrepareAccount &prepareAccount,
                                    const std::function<void()> &finalize)
{
    // Makes the next takeChange() report everything instead of listing what the merge wrote.
    m_selectionMoved = true;
    // Every match is merged inside one write, in the order given; a match whose source id is not
    // among the accounts refuses the backup. finalize runs last, inside the same write.
    write([&] {
        for (const AccountMatch &match : matches) {
            const auto source = std::find_if(accounts.begin(), accounts.end(),
                                             [&](const BackupAccountHistory &a) { return a.id == match.sourceID; });
            if (source == accounts.end())
                refuseBackup();
            AccountMerge merge(*m_database, policy, *source, scopeText(match.targetID));
            // The order matters: categories fill the map, rules use it, prepareAccount receives
            // it, and only then is the bank data merged with it.
            merge.mergeCategories();
            merge.mergeRules();
            if (prepareAccount)
                prepareAccount(match, merge.categoryMap());
            merge.mergeBankData();
        }
        if (finalize)
            finalize();
    });
}

void VurHistoryStore::recordRestore(const QUuid &restoreID)
{
    write([&] { m_database->recordRestore(scopeText(restoreID)); });
}

std::optional<QUuid> VurHistoryStore::recordedRestore()
{
    // Any failure of the database read is reported as unreadable. Stored text that is not a UUID
    // gives a null QUuid.
    try {
        const std::optional<QString> id = m_database->recordedRestore();
        return id ? std::optional<QUuid>(QUuid::fromString(*id)) : std::nullopt;
    } catch (...) {
        throw VurHistoryError::unreadable();
    }
}

} // namespace zorvik
