/*
 * Keeps one SQLite-backed history of bank statements, categories, sorting rules and tax reserves,
 * reads it for the selected account and merges new statements into it. Every write goes through
 * write(), which opens one database transaction and first runs the integrity check when one is
 * owed. It turns failures other than categorisation and reserve errors into writeFailed. read()
 * finds the sync record through m_selection, then loads the snapshot, the movements sorted newest
 * first, the reserves and the coverage. It reuses the last movement list while the database change
 * stamp stays the same. storeStatement() sanitizes a statement, refreshes or inserts each movement
 * with rule-based categories, and makes its account the active sync record.
 */
#include "core/history/vur_history_store.h"

#include "core/categories/categorization_error.h"
#include "core/categories/sorting_rule_matcher.h"
#include "core/kit/worker_result.h"
#include "core/tax/manual_reserve_input.h"
#include "foundation/text_rules.h"
#include "platform/app_folders.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace zorvik {
namespace {

std::optional<QString> guarded(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(replacingTokenRuns(*text)) : std::nullopt;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// Newest date first. On the same date, the id that compareNumericText ranks higher comes first, so
// "10" precedes "9".
bool storedOrderBefore(const VurTransaction &a, const VurTransaction &b)
{
    if (a.date != b.date)
        return a.date > b.date;
    return compareNumericText(a.id, b.id) > 0;
}

// Compares digit runs as numbers and every other character one at a time, ignoring case. Returns
// -1, 0 or 1.
int compareNumericText(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && isDigit(a.at(ei)))
                ++ei;
            while (ej < b.size() && isDigit(b.at(ej)))
                ++ej;
            qsizetype si = i;
            qsizetype sj = j;
            // Leading zeros are skipped but the last digit is kept, so "000" compares as "0" and
            // "007" as "7".
            while (si + 1 < ei && a.at(si) == QLatin1Char('0'))
                ++si;
            while (sj + 1 < ej && b.at(sj) == QLatin1Char('0'))
                ++sj;
            // A longer significant run is the larger number: "12" against "9" is length 2 against
            // 1, giving 1. Runs of equal length compare digit by digit.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            const int digits = QStringView(a).sliced(si, ei - si).compare(QStringView(b).sliced(sj, ej - sj));
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const int c = QStringView(a).sliced(i, 1).compare(QStringView(b).sliced(j, 1), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
        ++i;
        ++j;
    }
    // A text that runs out first is a prefix of the other and ranks lower: "ab" before "ab1".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal under the rule above ("007" and "7"): fall back to plain order so that the
    // result stays a strict ordering.
    const int plain = a.compare(b);
    return plain < 0 ? -1 : (plain > 0 ? 1 : 0);
}

// An empty path means the default file unless an in-memory store was asked for. The database is
// told to check the file while opening it.
VurHistoryStore::VurHistoryStore(bool inMemory, const QString &filePath, bool seedLegacyCategories)
    : VurHistoryStore(filePath.isEmpty() && !inMemory ? defaultFilePath() : filePath, seedLegacyCategories,
                      HistoryDatabase::Check::whenOpening)
{
}

VurHistoryStore::VurHistoryStore(const QString &filePath, bool seedLegacyCategories, HistoryDatabase::Check check)
    : m_database(std::make_unique<HistoryDatabase>(filePath, check))
{
    // Seeding runs here, so it writes through write() and waits on the file's check like any other
    // write.
    if (seedLegacyCategories)
        seedCategories();
}

QCoro::Task<std::shared_ptr<VurHistoryStore>> VurHistoryStore::open(QString filePath, bool seedLegacyCategories)
{
    if (filePath.isEmpty())
        filePath = defaultFilePath();
    // The check runs on a worker before the store is built. A damaged file throws
    // HistoryStorageError and yields no store, and the new store is not told to check again.
    const std::optional<QString> problem = co_await resultFromWorker(&HistoryDatabase::integrityProblem, filePath);
    if (problem)
        throw HistoryStorageError(*problem);
    co_return std::shared_ptr<VurHistoryStore>(
        new VurHistoryStore(filePath, seedLegacyCategories, HistoryDatabase::Check::alreadyDone));
}

std::shared_ptr<VurHistoryStore> VurHistoryStore::openCheckingLater(const QString &filePath)
{
    std::shared_ptr<VurHistoryStore> store(new VurHistoryStore(filePath.isEmpty() ? defaultFilePath() : filePath,
                                                               false, HistoryDatabase::Check::alreadyDone));
    // Nothing is checked now. The first write, through requireIntegrity, or the first background
    // read runs the owed check; read() alone never runs it.
    store->m_integrityOwed = true;
    return store;
}

VurHistoryStore::~VurHistoryStore()
{
    stopWaitingForReuse();
}

void VurHistoryStore::requireIntegrity()
{
    // The owed check runs once and its result is kept. After a problem, every later write throws
    // the same error without checking again.
    if (m_integrityOwed) {
        m_integrityProblem = HistoryDatabase::integrityProblem(m_database->filePath());
        m_integrityOwed = false;
    }
    if (m_integrityProblem)
        throw HistoryStorageError(*m_integrityProblem);
}

QString VurHistoryStore::defaultFilePath()
{
    return AppFolders::dataRoot() + QStringLiteral("/VurHistory.sqlite");
}

QString VurHistoryStore::accountKey(const VurAccount &account)
{
    // The key is the SHA-256 hex of the account's identity, so one bank account always maps to one
    // key.
    return sha256Hex(account.identity());
}

VurAccount VurHistoryStore::sanitize(const VurAccount &account)
{
    // Copies the account and runs its text fields through replacingTokenRuns; amounts and other
    // fields stay as they are.
    VurAccount out = account;
    out.accountID = replacingTokenRuns(account.accountID);
    out.bankID = guarded(account.bankID);
    out.currency = replacingTokenRuns(account.currency);
    return out;
}

VurTransaction VurHistoryStore::sanitize(const VurTransaction &t)
{
    // Built field by field, so only the fields listed here carry over; any other field keeps
    // VurTransaction's default.
    VurTransaction out;
    out.id = replacingTokenRuns(t.id);
    out.date = t.date;
    out.amount = t.amount;
    out.currency = replacingTokenRuns(t.currency);
    out.counterpart = guarded(t.counterpart);
    out.message = guarded(t.message);
    out.variableSymbol = guarded(t.variableSymbol);
    out.kind = guarded(t.kind);
    out.contraAccount = guarded(t.contraAccount);
    out.contraBankCode = guarded(t.contraBankCode);
    return out;
}

bool VurHistoryStore::passesScope(const std::optional<QString> &recordScope) const
{
    // Without account scopes every record passes. With them, only a record whose scope equals the
    // selected one passes, and nothing passes when no scope is selected or the record has none.
    if (!m_selection.usesAccountScopes)
        return true;
    return m_selection.accountScope && recordScope && *recordScope == *m_selection.accountScope;
}

void VurHistoryStore::write(const std::function<void()> &body)
{
    HistoryDatabase &db = *m_database;
    // A nested call joins the open transaction: its body runs directly, and the outer call commits
    // or rolls back.
    if (db.inTransaction()) {
        body();
        return;
    }
    // A damaged file is never written to.
    requireIntegrity();
    m_batchWritten.clear();
    try {
        db.begin();
    } catch (...) {
        throw VurHistoryError::writeFailed();
    }
    try {
        body();
        db.commit();
    } catch (const CategorizationError &) {
        db.rollback();
        throw;
    } catch (const ManualReserveError &) {
        db.rollback();
        throw;
    } catch (...) {
        db.rollback();
        throw VurHistoryError::writeFailed();
    }
}

// Adds each seed category whose plain id is missing in the current scope. Ids are compared after
// the row's scope prefix is removed.
void VurHistoryStore::seedCategories()
{
    QSet<QString> present;
    for (const VurCategory &c : m_database->allCategories()) {
        if (passesScope(c.accountScope))
            present.insert(c.value().id);
    }
    // New rows get the selected scope only when scopes are in use; otherwise they are stored
    // without one.
    const std::optional<QString> scope =
        m_selection.usesAccountScopes ? m_selection.accountScope : std::optional<QString>();
    QList<CategoryValue> missing;
    for (const CategoryValue &seed : CategorySeeds::values()) {
        if (!present.contains(seed.id))
            missing.append(seed);
    }
    // An account opened before has them all: no write, which would wait for the file's check.
    if (missing.isEmpty())
        return;
    write([&] {
        for (const CategoryValue &seed : missing) {
            VurCategory record(seed, scope);
            m_database->insert(record);
        }
    });
}

QList<CategoryValue> VurHistoryStore::categoryValues()
{
    QList<CategoryValue> values;
    for (const VurCategory &c : m_database->allCategories()) {
        if (passesScope(c.accountScope))
            values.append(c.value());
    }
    // stable_sort keeps database order among categories with equal positions.
    std::stable_sort(values.begin(), values.end(),
                     [](const CategoryValue &a, const CategoryValue &b) { return a.position < b.position; });
    return values;
}

QList<RuleValue> VurHistoryStore::ruleValues()
{
    QList<RuleValue> values;
    for (const SortingRule &r : m_database->allRules()) {
        if (!passesScope(r.accountScope))
            continue;
        // Rules whose value() is empty are skipped rather than failing the read.
        if (const std::optional<RuleValue> v = r.value())
            values.append(*v);
    }
    std::stable_sort(values.begin(), values.end(), ruleListsBefore);
    return values;
}

QMap<QString, Decimal> VurHistoryStore::reserveValues(const QString &key)
{
    QMap<QString, Decimal> map;
    for (const TaxReserveEntry &entry : m_database->reserves(key)) {
        const std::optional<Decimal> amount = Decimal::parse(entry.amountText);
        // One amount that does not parse, is NaN or is negative makes the whole history
        // unreadable.
        if (!amount || amount->isNaN() || amount->isNegative())
            throw VurHistoryError::unreadable();
        map.insert(entry.monthID, *amount);
    }
    return map;
}

// Gives the same order as storedOrderBefore, with stored position as the last tie-break, but
// derives each id's numeric key once instead of on every comparison.
void sortStored(QList<VurTransaction> &transactions)
{
    // Each movement's key is computed once: a bank id of plain digits compares as a
    // number, anything else falls back to compareNumericText. Of equal ones the one
    // stored first, which is listed later, comes first.
    struct Key {
        double date;
        quint64 value;
        int digits; // significant digits of a plain-digit id; -1 for any other id
        qsizetype position;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(transactions.size()));
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const QString &id = transactions.at(i).id;
        Key key{transactions.at(i).date.secondsSinceReference(), 0, -1, i};
        qsizetype start = 0;
        while (start + 1 < id.size() && id.at(start) == QLatin1Char('0'))
            ++start;
        // The id must be all digits. At most 19 significant digits fit in quint64, whose maximum
        // has 20, so the value cannot overflow. For example, "0042" gives digits 2 and value 42.
        if (!id.isEmpty() && id.size() - start <= 19
            && std::all_of(id.cbegin(), id.cend(), [](QChar c) { return isDigit(c); })) {
            key.digits = int(id.size() - start);
            for (qsizetype d = start; d < id.size(); ++d)
                key.value = key.value * 10 + quint64(id.at(d).unicode() - u'0');
        }
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (a.date != b.date)
            return a.date > b.date;
        // Two plain-digit ids that differ in length or value are settled numerically, with more
        // digits first. Equal ones, such as "007" and "7", fall through to compareNumericText.
        if (a.digits >= 0 && b.digits >= 0 && (a.digits != b.digits || a.value != b.value))
            return a.digits != b.digits ? a.digits > b.digits : a.value > b.value;
        const int c = compareNumericText(transactions.at(a.position).id, transactions.at(b.position).id);
        if (c != 0)
            return c > 0;
        return a.position > b.position;
    });
    // Move the movements into place along the permutation's cycles: no second copy of
    // the whole history.
    std::vector<qsizetype> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].position;
    // Each slot is reset to itself once it is filled, so every cycle is walked once. With order
    // {2,0,1}, slot 0 is held, slot 0 is filled from 2, slot 2 from 1, and slot 1 from the held
    // value.
    for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
        if (order[size_t(start)] == start)
            continue;
        VurTransaction held = std::move(transactions[start]);
        qsizetype slot = start;
        for (;;) {
            const qsizetype from = order[size_t(slot)];
            order[size_t(slot)] = slot;
            if (from == start) {
                transactions[slot] = std::move(held);
                break;
            }
            transactions[slot] = std::move(transactions[from]);
            slot = from;
        }
    }
}

QList<VurTransaction> VurHistoryStore::readMovements(const QString &key)
{
    QList<VurTransaction> transactions = m_database->movementValues(key);
    sortStored(transactions);
    return transactions;
}

std::optional<SyncMeta> VurHistoryStore::selectedMeta()
{
    // Without scopes, the first active record wins. With scopes, it is the first record in the
    // selected scope, limited to the selected account key when one is set. When no scope is
    // selected there is none.
    for (const SyncMeta &meta : m_database->allSyncMetas()) {
        if (!m_selection.usesAccountScopes) {
            if (meta.isActive)
                return meta;
            continue;
        }
        if (!m_selection.accountScope)
            break;
        if (meta.accountScope && *meta.accountScope == *m_selection.accountScope
            && (!m_selection.selectedAccountKey || meta.accountKey == *m_selection.selectedAccountKey))
            return meta;
    }
    return std::nullopt;
}

StoredVurHistory VurHistoryStore::read()
{
    // read() only reports a problem already found; it never runs an owed check itself.
    if (m_integrityProblem)
        throw HistoryStorageError(*m_integrityProblem);
    StoredVurHistory history;
    history.categories = categoryValues();
    history.rules = ruleValues();

    const std::optional<SyncMeta> selected = selectedMeta();
    if (!selected)
        return history;

    const QString key = selected->accountKey;
    const QList<AccountSnapshot> snapshots = m_database->snapshots(key);
    // A sync record without an account snapshot is treated as damaged data.
    if (snapshots.isEmpty())
        throw VurHistoryError::unreadable();

    // Inside a write the rows may still be rolled back (the stamp would not move back):
    // such a read is neither kept nor served from what was kept.
    if (m_database->inTransaction()) {
        history.transactions = readMovements(key);
    } else {
        const HistoryDatabase::ChangeStamp stamp = m_database->changeStamp();
        // The kept list is reused only for the same account and an unchanged change stamp;
        // otherwise the movements are read and sorted again.
        if (!m_lastRead || m_lastRead->accountKey != key || m_lastRead->stamp != stamp)
            m_lastRead = ReadMovements{key, stamp, readMovements(key), 0, {}};
        history.transactions = m_lastRead->transactions;
        if (m_patching)
            prepareSpare(history.transactions);
    }
    history.account = snapshots.first().value();
    history.lastSuccessAt = selected->lastSuccessAt;
    history.accountKey = key;
    history.bookmarkUsable = selected->bookmarkUsable;
    history.revision = selected->revision;
    history.reserves = reserveValues(key);
    history.coverage = selected->coverage();
    return history;
}

std::optional<HistoryDatabase::ChangeStamp> VurHistoryStore::changeStamp()
{
    // No stamp is given inside a write, since its rows may still be rolled back.
    if (m_database->inTransaction())
        return std::nullopt;
    return m_database->changeStamp();
}

void VurHistoryStore::showsAgain(const StoredVurHistory &history)
{
    if (m_database->inTransaction())
        return;
    // Makes the history being shown the kept read for the current stamp, so the next read() of
    // that account reuses it while nothing changes.
    if (history.accountKey)
        m_lastRead = ReadMovements{*history.accountKey, m_database->changeStamp(), history.transactions, 0, {}};
    prepareSpare(history.transactions);
}

std::optional<VurAccount> VurHistoryStore::readAccount()
{
    const std::optional<SyncMeta> selected = selectedMeta();
    if (!selected)
        return std::nullopt;
    const QList<AccountSnapshot> snapshots = m_database->snapshots(selected->accountKey);
    if (snapshots.isEmpty())
        throw VurHistoryError::unreadable();
    return snapshots.first().value();
}

QCoro::Task<StoredVurHistory> VurHistoryStore::readInBackground()
{
    const QString path = m_database->filePath();
    // An in-memory store has no second connection, and another connection would not see
    // the rows of an open write.
    if (path.isEmpty() || m_database->inTransaction())
        co_return read();
    if (m_integrityProblem)
        throw HistoryStorageError(*m_integrityProblem);
    // The owed check is passed to the worker rather than run here on the main thread.
    const bool checkFirst = m_integrityOwed;
    // From the event loop even when the worker is quick: the history never lands inside
    // the call that asked for it.
    DetachedRead done = co_await resultFromWorker(&VurHistoryStore::readDetached, path, m_selection, checkFirst);
    // The worker's check result is taken only if no check ran meanwhile, for example one run by a
    // write through requireIntegrity.
    if (checkFirst && m_integrityOwed) {
        m_integrityOwed = false;
        m_integrityProblem = done.integrityProblem;
    }
    if (m_integrityProblem)
        throw HistoryStorageError(*m_integrityProblem);
    // An error from the worker's read comes back as it was thrown.
    if (done.error)
        std::rethrow_exception(done.error);
    // The history the service shows from now on: its first change finds a copy to edit.
    prepareSpare(done.history.transactions);
    co_return std::move(done.history);
}

VurHistoryStore::DetachedRead VurHistoryStore::readDetached(const QString &filePath, const Selection &selection,
                                                           bool checkFirst)
{
    DetachedRead done;
    try {
        if (checkFirst) {
            done.integrityProblem = HistoryDatabase::integrityProblem(filePath);
            if (done.integrityProblem)
                return done;
        }
        // A second store on the same file with the caller's selection, so the worker reads through
        // a connection of its own. Its check was handled above, and it seeds nothing.
        VurHistoryStore store(filePath, false, HistoryDatabase::Check::alreadyDone);
        store.m_selection = selection;
        done.history = store.read();
    } catch (...) {
        // Qt Concurrent would wrap it; the caller rethrows it as it was.
        done.error = std::current_exception();
    }
    return done;
}

void VurHistoryStore::invalidateBookmarks()
{
    // Marks the bookmark of every in-scope record unusable in one transaction, saving only the
    // records that change.
    write([&] {
        for (SyncMeta &meta : m_database->allSyncMetas()) {
            if (passesScope(meta.accountScope) && meta.bookmarkUsable) {
                meta.bookmarkUsable = false;
                m_database->save(meta);
            }
        }
    });
}

namespace {

void applyMatch(BankTransaction &record, const std::optional<RuleValue> &rule)
{
    if (rule) {
        record.categoryID = rule->categoryID;
        record.matchedRuleID = rule->id;
    } else {
        record.categoryID.reset();
        record.matchedRuleID.reset();
    }
}

// Classification of a record whose bank fields were just written from `movement`: the
// movement is what value() would give back (the matcher reads no categorisation), and a
// freshly written amount always reads back.
void classifyWritten(BankTransaction &record, const VurTransaction &movement, const SortingRuleMatcher &matcher,
                     SortingRuleMatcher::FoldMemo &memo)
{
    // Split records keep whatever categorisation they already have.
    if (!record.splitData)
        applyMatch(record, matcher.match(movement, memo));
}

} // namespace

void VurHistoryStore::classify(BankTransaction &record, const QList<RuleValue> &rules,
                               const QList<CategoryValue> &categories)
{
    classify(record, SortingRuleMatcher(rules, categories));
}

void VurHistoryStore::classify(BankTransaction &record, const SortingRuleMatcher &matcher)
{
    // Split records are never reclassified, and a record whose value() cannot be read is left
    // untouched.
    if (record.splitData)
        return;
    VurTransaction movement;
    try {
        movement = record.value();
    } catch (const VurHistoryError &) {
        return;
    }
    applyMatch(record, matcher.match(movement));
}

StoredVurHistory VurHistoryStore::upsert(const VurStatement &statement, Instant at,
                                         const std::optional<VurDateRange> &requestedRange)
{
    // Returns the history as read after the write commits, so it includes the stored statement.
    storeStatement(statement, at, requestedRange);
    return read();
}

void VurHistoryStore::storeStatement(const VurStatement &statement, Instant at,
                                     const std::optional<VurDateRange> &requestedRange)
{
    const VurAccount account = sanitize(statement.account);
    // An empty account id or a NaN closing balance rejects the statement before anything is
    // written.
    if (account.accountID.isEmpty() || account.closingBalance.isNaN())
        throw VurHistoryError::unreadable();
    const QString key = accountKey(account);

    // With scopes, a write needs a selected scope and must match the selected account key when one
    // is set. It fails if the bank account's record belongs to another scope.
    if (m_selection.usesAccountScopes) {
        if (!m_selection.accountScope)
            throw VurHistoryError::writeFailed();
        if (m_selection.selectedAccountKey && *m_selection.selectedAccountKey != key)
            throw VurHistoryError::writeFailed();
        QList<SyncMeta> metas;
        try {
            metas = m_database->allSyncMetas();
        } catch (const HistoryStorageError &) {
            throw VurHistoryError::writeFailed();
        }
        for (const SyncMeta &meta : metas) {
            if (meta.accountKey != key)
                continue;
            if (meta.accountScope && *meta.accountScope != *m_selection.accountScope)
                throw VurHistoryError::writeFailed(); // the bank account belongs to another local account
            // Only the first record with this key is checked; one without a scope is given the
            // selected scope below.
            break;
        }
    }

    write([&] {
        HistoryDatabase &db = *m_database;
        const QList<CategoryValue> categories = categoryValues();
        const SortingRuleMatcher matcher(ruleValues(), categories);
        SortingRuleMatcher::FoldMemo folded;
        QHash<QString, CategoryKind> kinds;
        // When ids repeat, the first category listed for an id gives its kind.
        for (const CategoryValue &c : categories) {
            if (!kinds.contains(c.id))
                kinds.insert(c.id, c.kind);
        }

        QList<AccountSnapshot> snapshots = db.snapshots(key);
        // The first statement of an account creates its snapshot; later ones update the first
        // snapshot found.
        if (snapshots.isEmpty()) {
            AccountSnapshot snapshot(key, account, at);
            db.insert(snapshot);
        } else {
            snapshots.first().update(account, at);
            db.save(snapshots.first());
        }

        // The stored movements the statement names, each id's first row. Reading the whole
        // account to find them cost most of a synchronisation's write; that scan is kept
        // for rows of an old version, stored under another key or twice.
        QList<BankTransaction> known;
        QHash<QString, qsizetype> index;
        if (db.hasUnkeyedTransactions(key)) {
            known = db.transactions(key);
            index.reserve(known.size());
            for (qsizetype i = 0; i < known.size(); ++i) {
                if (!index.contains(known.at(i).vurID))
                    index.insert(known.at(i).vurID, i);
            }
        } else {
            index.reserve(statement.transactions.size());
            for (const VurTransaction &incoming : statement.transactions) {
                const QString id = replacingTokenRuns(incoming.id);
                // Empty ids are left for the main loop, which rejects them, and repeated ids are
                // looked up only once.
                if (id.isEmpty() || index.contains(id))
                    continue;
                if (std::optional<BankTransaction> record = db.transaction(key, id)) {
                    known.append(std::move(*record));
                    index.insert(id, known.size() - 1);
                }
            }
        }
        // Movements created by this statement are not kept in memory: only their row, in
        // case the statement repeats an id.
        QHash<QString, qint64> created;
        created.reserve(statement.transactions.size());

        // A category whose kind does not accept the new amount is dropped together with its rule
        // and manual flag, so rules classify the record again. A category id not found among the
        // current categories is kept.
        const auto refresh = [&](BankTransaction &record, const VurTransaction &movement) {
            record.update(movement, at);
            if (record.categoryID) {
                const auto kind = kinds.constFind(*record.categoryID);
                if (kind != kinds.constEnd() && !accepts(kind.value(), movement.amount)) {
                    record.categoryID.reset();
                    record.matchedRuleID.reset();
                    record.isManualCategory = false;
                }
            }
            // A manual category survives a refresh unless it was cleared just above.
            if (!record.categoryID && !record.isManualCategory)
                classifyWritten(record, movement, matcher, folded);
            db.save(record);
        };

        for (const VurTransaction &incoming : statement.transactions) {
            const VurTransaction movement = sanitize(incoming);
            // One bad movement fails the whole write and rolls back everything, including the
            // snapshot.
            if (movement.id.isEmpty() || movement.amount.isNaN())
                throw VurHistoryError::writeFailed();
            if (const auto found = index.constFind(movement.id); found != index.constEnd()) {
                refresh(known[found.value()], movement);
            } else if (const auto again = created.constFind(movement.id); again != created.constEnd()) {
                std::optional<BankTransaction> record = db.transaction(again.value());
                if (!record)
                    throw VurHistoryError::writeFailed();
                refresh(*record, movement);
            } else {
                BankTransaction record(key, movement, at);
                classifyWritten(record, movement, matcher, folded);
                db.insert(record);
                created.insert(movement.id, record.rowID);
            }
        }

        // This account's records become active and all others inactive; only records whose flag
        // changes are saved. The first active one is updated below.
        QList<SyncMeta> metas = db.allSyncMetas();
        SyncMeta *own = nullptr;
        for (SyncMeta &meta : metas) {
            const bool active = meta.accountKey == key;
            if (meta.isActive != active) {
                meta.isActive = active;
                db.save(meta);
            }
            if (active && !own)
                own = &meta;
        }
        if (own) {
            if (m_selection.usesAccountScopes)
                own->accountScope = m_selection.accountScope;
            own->lastSuccessAt = at;
            own->bookmarkUsable = statement.hasServerBookmark;
            // A new revision on every stored statement, so anything holding the old revision can
            // tell that the history changed.
            own->revision = SyncMeta::newRevision();
            // Coverage grows only for a requested range; without one it stays as it was.
            if (requestedRange)
                own->include(*requestedRange);
            db.save(*own);
        } else {
            SyncMeta meta(key, at, statement.hasServerBookmark);
            if (m_selection.usesAccountScopes)
                meta.accountScope = m_selection.accountScope;
            if (requestedRange)
                meta.include(*requestedRange);
            db.insert(meta);
        }
    });

    // Runs only after the write has committed. The selection then follows the stored account, and
    // m_selectionMoved records that it changed.
    if (m_selection.usesAccountScopes && m_selection.selectedAccountKey != key) {
        m_selection.selectedAccountKey = key;
        m_selectionMoved = true;
    }
}

} // namespace zorvik
