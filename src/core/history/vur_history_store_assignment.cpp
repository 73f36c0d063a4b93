// Category assignment, splits and batches of the loaded bank account. Whatever the user
// reviewed travels back with the request and is compared with what is stored inside the
// same call: a stale request fails before anything is written.
#include "core/history/vur_history_store.h"
#include "foundation/text_set_lookup.h"

#include "core/bank/movement_split_error.h"
#include "core/categories/categorization_error.h"
#include "core/categories/movement_allocation.h"

#include <QHash>
#include <algorithm>

namespace zorvik {
namespace {

[[noreturn]] void staleSplit()
{
    throw MovementSplitError(MovementSplitError::Kind::stale);
}

[[noreturn]] void staleBatch()
{
    throw CategoryBatchError(CategoryBatchError::Kind::stale);
}

const CategoryValue *findCategory(const QList<CategoryValue> &categories, const QString &id)
{
    const auto found =
        std::find_if(categories.begin(), categories.end(), [&](const CategoryValue &c) { return c.id == id; });
    return found == categories.end() ? nullptr : &*found;
}

} // namespace

std::optional<QString> VurHistoryStore::scopeToken(const StoredVurHistory &history) const
{
    if (!history.accountKey)
        return std::nullopt;
    QString prefix;
    if (!m_selection.usesAccountScopes)
        prefix = QStringLiteral("legacy");
    else if (m_selection.accountScope && !m_selection.accountScope->isEmpty())
        prefix = *m_selection.accountScope;
    else
        prefix = QStringLiteral("none");
    return prefix + QLatin1Char('|') + *history.accountKey;
}

std::optional<QString> VurHistoryStore::splitScope()
{
    return scopeToken(read());
}

void VurHistoryStore::assignCategory(const QString &transactionID, const std::optional<QString> &categoryID,
                                     bool manually)
{
    // The account, categories and rules, not every movement: the first change after start
    // would otherwise read the whole history from disk here.
    if (m_integrityProblem)
        throw HistoryStorageError(*m_integrityProblem);
    const std::optional<SyncMeta> selected = selectedMeta();
    if (!selected)
        throw CategorizationError(CategorizationError::Kind::missingTransaction);
    StoredVurHistory history;
    history.categories = categoryValues();
    history.rules = ruleValues();
    std::optional<BankTransaction> record = m_database->transaction(selected->accountKey, transactionID);
    if (!record)
        throw CategorizationError(CategorizationError::Kind::missingTransaction);
    // A split movement's category changes only through its split.
    if (record->splitData)
        throw CategorizationError(CategorizationError::Kind::splitProtected);
    if (manually && categoryID) {
        const CategoryValue *category = findCategory(history.categories, *categoryID);
        if (!category || category->isArchived)
            throw CategorizationError(CategorizationError::Kind::unavailableCategory);
        if (!accepts(category->kind, record->value().amount))
            throw CategorizationError(CategorizationError::Kind::unavailableCategory);
    }
    write([&] {
        record->isManualCategory = manually;
        if (manually) {
            record->categoryID = categoryID;
            record->matchedRuleID.reset();
        } else {
            classify(*record, history.rules, history.categories);
        }
        m_database->save(*record);
    });
}

void VurHistoryStore::saveSplit(const std::optional<MovementSplit> &split, const VurTransaction &expected,
                                const QString &scope)
{
    const StoredVurHistory history = read();
    if (!history.accountKey || scopeToken(history) != scope)
        staleSplit();
    const auto shown = std::find_if(history.transactions.begin(), history.transactions.end(),
                                    [&](const VurTransaction &t) { return t.id == expected.id; });
    if (shown == history.transactions.end() || *shown != expected)
        staleSplit();

    if (split) {
        MovementAllocation::validateSplit(*split, history.categories);
        if (split->originalAmount != shown->amount || split->currency != shown->currency)
            throw MovementSplitError(MovementSplitError::Kind::category);
        // A split may keep an archived category it already uses, but not take up a new one.
        for (const MovementSplit::Part &part : split->parts) {
            const bool live = std::any_of(history.categories.begin(), history.categories.end(),
                                          [&](const CategoryValue &c) { return c.id == part.categoryID && !c.isArchived; });
            const bool kept = shown->split && std::any_of(shown->split->parts.begin(), shown->split->parts.end(),
                                                         [&](const MovementSplit::Part &p) {
                                                             return p.categoryID == part.categoryID;
                                                         });
            if (!live && !kept)
                throw MovementSplitError(MovementSplitError::Kind::category);
        }
    }

    std::optional<BankTransaction> record = m_database->transaction(*history.accountKey, expected.id);
    if (!record)
        staleSplit();
    const std::optional<QByteArray> data = split ? std::optional<QByteArray>(split->encoded()) : std::nullopt;
    write([&] {
        // The category fields stay: while a split exists its parts are what counts.
        record->splitData = data;
        m_database->save(*record);
    });
}

CategoryBatch VurHistoryStore::previewCategoryBatch(const QSet<QString> &ids, const std::optional<QString> &categoryID)
{
    const StoredVurHistory history = read();
    const std::optional<QString> token = scopeToken(history);
    if (!token)
        throw CategoryBatchError(CategoryBatchError::Kind::unavailable);
    return CategoryBatch::manual(ids, categoryID, history.transactions, history.categories, history.rules, *token);
}

CategoryBatch VurHistoryStore::previewRuleBatch(bool includeManual)
{
    const StoredVurHistory history = read();
    const std::optional<QString> token = scopeToken(history);
    if (!token)
        throw CategoryBatchError(CategoryBatchError::Kind::unavailable);
    return CategoryBatch::rules(history.transactions, history.categories, history.rules, *token, includeManual);
}

QHash<QString, qint64> VurHistoryStore::batchRows(const QSet<QString> &ids, const QString &accountKey,
                                                  bool repeated)
{
    // An id stored twice (rows of an old version) is written to its first row, as a scan
    // of the account finds it; so is one stored under an older key.
    if (repeated)
        return m_database->transactionRows(accountKey);
    QHash<QString, qint64> rows;
    rows.reserve(ids.size());
    for (const QString &id : ids) {
        const std::optional<qint64> row = m_database->keyedTransactionRow(accountKey, id);
        if (!row)
            return m_database->transactionRows(accountKey);
        rows.insert(id, *row);
    }
    return rows;
}

CategoryBatch VurHistoryStore::applyCategoryBatch(const CategoryBatch &batch)
{
    const StoredVurHistory history = read();
    const std::optional<QString> token = scopeToken(history);
    if (!token || *token != batch.scope)
        staleBatch();

    QSet<QString> named;
    named.reserve(batch.changes.size());
    for (const CategoryBatch::Change &change : batch.changes) {
        if (named.contains(change.row.id))
            staleBatch();
        named.insert(change.row.id);
    }

    // A reversal is checked movement by movement only, so an undo still works after
    // unrelated movements arrived.
    if (!batch.isReversal
        && (history.transactions != batch.expectedRows || history.categories != batch.expectedCategories
            || history.rules != batch.expectedRules))
        staleBatch();

    // Only the named movements are looked up: hashing every id cost more than the write.
    QHash<QString, qsizetype> current;
    current.reserve(named.size());
    bool repeated = false;
    const TextSetLookup namedIDs(named);
    const std::vector<quint16> *keys = knownKeysOf(history.transactions);
    for (qsizetype i = 0; i < history.transactions.size(); ++i) {
        const QString &id = history.transactions.at(i).id;
        if (keys ? namedIDs.contains(id, (*keys)[size_t(i)]) : namedIDs.contains(id)) {
            repeated = repeated || current.contains(id);
            current.insert(id, i);
        }
    }
    for (const CategoryBatch::Change &change : batch.changes) {
        const auto found = current.constFind(change.row.id);
        if (found == current.constEnd() || history.transactions.at(found.value()) != change.row)
            staleBatch();
        if (CategoryBatch::assignment(change.row) != change.before)
            staleBatch();
        if (change.after.categoryID) {
            // An undo may give back a category archived since; a new assignment may not.
            const CategoryValue *category = findCategory(history.categories, *change.after.categoryID);
            if (!category || !accepts(category->kind, change.row.amount) || (!batch.isReversal && category->isArchived))
                throw CategoryBatchError(CategoryBatchError::Kind::invalidCategory);
        }
    }

    const QHash<QString, qint64> rows = batchRows(named, *history.accountKey, repeated);
    // Inside an outer write the rows may still be rolled back.
    const bool landsHere = !m_database->inTransaction();
    write([&] {
        for (const CategoryBatch::Change &change : batch.changes) {
            const auto row = rows.constFind(change.row.id);
            if (row == rows.constEnd()
                || !m_database->saveCategorisation(row.value(), *history.accountKey, change.row.id,
                                                   change.after.categoryID, change.after.isManual,
                                                   change.after.ruleID))
                throw CategoryBatchError(CategoryBatchError::Kind::missingRows);
        }
    });

    // The movements as stored now: each one named once, its categorisation as written.
    if (landsHere && !repeated) {
        m_batchWritten.reserve(batch.changes.size());
        for (const CategoryBatch::Change &change : batch.changes) {
            VurTransaction written = change.row;
            CategoryBatch::setAssignment(written, change.after);
            m_batchWritten.insert(written.id, std::move(written));
        }
    }

    CategoryBatch reversal = batch;
    reversal.id = QUuid::createUuid();
    reversal.isReversal = true;
    // Checked movement by movement: the preview's whole history would stay alive in every
    // undo step long after the published list moved on.
    reversal.expectedRows.clear();
    reversal.expectedCategories.clear();
    reversal.expectedRules.clear();
    for (CategoryBatch::Change &change : reversal.changes) {
        CategoryBatch::setAssignment(change.row, change.after);
        std::swap(change.before, change.after);
    }
    return reversal;
}

} // namespace zorvik
