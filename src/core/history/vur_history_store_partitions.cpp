// Account partitions of the history store: activation, legacy hand-over and clearing.
#include "core/history/vur_history_store.h"

#include <QSet>

namespace zorvik {
namespace {

// A row with no scope and a row whose scope is empty text both count as unowned, so
// migrateLegacyScope hands either form over to the account.
bool isLegacy(const std::optional<QString> &scope)
{
    return !scope || scope->isEmpty();
}

} // namespace

// Scope text is brace-free and upper case, so the same UUID always gives the same owner text.
// clear(scope) depends on that, because it matches rows with a plain string comparison.
QString VurHistoryStore::scopeText(const QUuid &scope)
{
    return scope.toString(QUuid::WithoutBraces).toUpper();
}

// Switches the selection to account scopes. A missing scope leaves accountScope empty, and an
// empty account key is stored as none. Categories are seeded only when a scope is given.
void VurHistoryStore::activate(const std::optional<QUuid> &scope, const std::optional<QString> &accountKey)
{
    m_selectionMoved = true;
    m_selection.usesAccountScopes = true;
    m_selection.accountScope = scope ? std::optional<QString>(scopeText(*scope)) : std::nullopt;
    m_selection.selectedAccountKey =
        accountKey && !accountKey->isEmpty() ? accountKey : std::nullopt;
    if (scope)
        seedCategories();
}

// Reads everything before writing anything. Categories and rules that are unowned go to the scope.
// Sync metas move only when they are unowned and match the given account key; with no key, every
// sync meta stays unowned.
void VurHistoryStore::migrateLegacyScope(const QUuid &scope, const std::optional<QString> &accountKey)
{
    const QString owner = scopeText(scope);
    HistoryDatabase &db = *m_database;
    m_selectionMoved = true;
    QList<VurCategory> categories;
    QList<SortingRule> rules;
    QList<SyncMeta> metas;
    try {
        for (VurCategory &category : db.allCategories()) {
            if (isLegacy(category.accountScope))
                categories.append(std::move(category));
        }
        for (SortingRule &rule : db.allRules()) {
            if (isLegacy(rule.accountScope))
                rules.append(std::move(rule));
        }
        if (accountKey) {
            for (SyncMeta &meta : db.allSyncMetas()) {
                if (isLegacy(meta.accountScope) && meta.accountKey == *accountKey)
                    metas.append(std::move(meta));
            }
        }
    } catch (...) {
        // Failing as the write it precedes would.
        throw VurHistoryError::writeFailed();
    }
    // Runs at every start once handed over: then nothing is left and nothing is written.
    if (categories.isEmpty() && rules.isEmpty() && metas.isEmpty())
        return;
    // Ids are kept, and only the owner text changes on each collected row before it is saved in
    // the one write closure.
    write([&] {
        // Stored ids stay as they are: a plain id reads the same with or without a scope.
        for (VurCategory &category : categories) {
            category.accountScope = owner;
            db.save(category);
        }
        for (SortingRule &rule : rules) {
            rule.accountScope = owner;
            db.save(rule);
        }
        for (SyncMeta &meta : metas) {
            meta.accountScope = owner;
            db.save(meta);
        }
    });
}

// Removes all transactions, snapshots, sync metas and reserves whatever their scope. Categories
// and rules stay.
void VurHistoryStore::clear()
{
    HistoryDatabase &db = *m_database;
    write([&] {
        db.removeAllTransactions();
        for (const AccountSnapshot &snapshot : db.allSnapshots())
            db.remove(snapshot);
        for (const SyncMeta &meta : db.allSyncMetas())
            db.remove(meta);
        for (const TaxReserveEntry &entry : db.allReserves())
            db.remove(entry);
    });
}

// Account keys are taken from the scope's sync metas, and transactions, snapshots and reserves go
// by those keys. Example: metas with keys A and B owned by the scope remove A's and B's data,
// while a snapshot with key C stays. Categories and rules go by owner text, so unowned rows never
// match.
void VurHistoryStore::clear(const QUuid &accountScope)
{
    const QString owner = scopeText(accountScope);
    HistoryDatabase &db = *m_database;
    write([&] {
        QList<SyncMeta> owned;
        // A set, so a key held by two metas clears its transactions only once.
        QSet<QString> keys;
        for (const SyncMeta &meta : db.allSyncMetas()) {
            if (meta.accountScope && *meta.accountScope == owner) {
                owned.append(meta);
                keys.insert(meta.accountKey);
            }
        }
        for (const QString &key : keys)
            db.removeTransactions(key);
        for (const AccountSnapshot &snapshot : db.allSnapshots()) {
            if (keys.contains(snapshot.accountKey))
                db.remove(snapshot);
        }
        for (const SyncMeta &meta : owned)
            db.remove(meta);
        for (const TaxReserveEntry &entry : db.allReserves()) {
            if (keys.contains(entry.accountKey))
                db.remove(entry);
        }
        for (const VurCategory &category : db.allCategories()) {
            if (category.accountScope && *category.accountScope == owner)
                db.remove(category);
        }
        for (const SortingRule &rule : db.allRules()) {
            if (rule.accountScope && *rule.accountScope == owner)
                db.remove(rule);
        }
    });
}

} // namespace zorvik
