/*
 * Builds previewed bulk category changes and the messages for refusing them. The manual and rules
 * builders both start from previewBatch, which snapshots the rows, categories and rules the
 * preview saw, plus the scope. Each builder then appends a Change through addChange, and only for
 * rows whose assignment actually differs. manual checks the whole selection and throws
 * CategoryBatchError before it builds anything, while rules makes no such checks and simply skips
 * rows. assignment and setAssignment read and write the three fields a batch touches, so a
 * Change's before or after can be put back on a row.
 */
#include "core/categories/category_batch.h"

#include "core/categories/sorting_rule_matcher.h"

#include <algorithm>

namespace zorvik {

namespace {

// An empty batch that expects rows, categories and rules exactly as the preview saw them.
CategoryBatch previewBatch(const QString &title, const QList<VurTransaction> &rows,
                           const QList<CategoryValue> &categories, const QList<RuleValue> &rules,
                           const QString &scope)
{
    CategoryBatch batch;
    // Each preview gets a fresh id, so two previews of the same rows compare as different batches.
    batch.id = QUuid::createUuid();
    batch.scope = scope;
    batch.title = title;
    batch.expectedRows = rows;
    batch.expectedCategories = categories;
    batch.expectedRules = rules;
    return batch;
}

// A row that already has the new assignment is no change.
void addChange(CategoryBatch &batch, const VurTransaction &row, const CategoryBatch::Assignment &after)
{
    const CategoryBatch::Assignment before = CategoryBatch::assignment(row);
    // Assignment compares all three fields, so a row that keeps its category but moves from
    // rule-assigned to manual still counts as a change.
    if (before != after)
        batch.changes.append({row, before, after});
}

} // namespace

QString CategoryBatchError::message() const
{
    switch (m_kind) {
    case Kind::missingRows:
        return QStringLiteral("Vybrané pohyby už nejsou dostupné. Vyber je znovu.");
    case Kind::invalidCategory:
        return QStringLiteral("Vyber aktivní kategorii odpovídající všem vybraným částkám. Příjmy a výdaje zařazuj "
                              "zvlášť.");
    case Kind::stale:
        return QStringLiteral("Od náhledu nebo poslední změny se historie či kategorie změnily. Nic jsme "
                              "nepřepsali; připrav nový náhled.");
    case Kind::unavailable:
        return QStringLiteral("Hromadná změna teď není dostupná. Počkej na dokončení synchronizace a zkus to znovu.");
    case Kind::splitProtected:
        return QStringLiteral("Výběr obsahuje rozdělený pohyb. Jeho kategorie uprav v detailu nebo ho z výběru "
                              "odeber.");
    }
    // Reached only for a Kind value outside the listed enumerators.
    return {};
}

CategoryBatch::Assignment CategoryBatch::assignment(const VurTransaction &row)
{
    return {row.categoryID, row.isManualCategory, row.matchedRuleID};
}

void CategoryBatch::setAssignment(VurTransaction &row, const Assignment &assignment)
{
    row.categoryID = assignment.categoryID;
    row.isManualCategory = assignment.isManual;
    row.matchedRuleID = assignment.ruleID;
}

CategoryBatch CategoryBatch::manual(const QSet<QString> &ids, const std::optional<QString> &categoryID,
                                    const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                    const QList<RuleValue> &rules, const QString &scope)
{
    // An empty selection is refused the same way as rows that have disappeared.
    if (ids.isEmpty())
        throw CategoryBatchError(CategoryBatchError::Kind::missingRows);
    QList<const VurTransaction *> selected;
    QSet<QString> found;
    for (const VurTransaction &row : rows) {
        if (ids.contains(row.id)) {
            selected.append(&row);
            found.insert(row.id);
        }
    }
    // found is a set, so rows sharing an id count once; any requested id absent from rows throws
    // missingRows.
    if (found.size() != ids.size())
        throw CategoryBatchError(CategoryBatchError::Kind::missingRows);
    // Split rows are checked before the category, so a selection with both problems reports
    // splitProtected.
    for (const VurTransaction *row : selected) {
        if (row->split)
            throw CategoryBatchError(CategoryBatchError::Kind::splitProtected);
    }
    // A null categoryID clears the category as a manual choice and skips both category checks.
    if (categoryID) {
        const auto live = std::find_if(categories.begin(), categories.end(), [&](const CategoryValue &c) {
            return c.id == *categoryID && !c.isArchived;
        });
        if (live == categories.end())
            throw CategoryBatchError(CategoryBatchError::Kind::invalidCategory);
        for (const VurTransaction *row : selected) {
            // Every selected amount must fit the category's sign. For example, a −500 row under an
            // income category throws, so incomes and expenses can't share one batch.
            if (!accepts(live->kind, row->amount))
                throw CategoryBatchError(CategoryBatchError::Kind::invalidCategory);
        }
    }

    CategoryBatch batch = previewBatch(QStringLiteral("Hromadné zařazení"), rows, categories, rules, scope);
    const Assignment target{categoryID, true, std::nullopt};
    for (const VurTransaction *row : selected)
        addChange(batch, *row, target);
    // Counts every selected row, including those addChange left out because nothing changed.
    batch.selectedCount = int(selected.size());
    return batch;
}

CategoryBatch CategoryBatch::rules(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                   const QList<RuleValue> &rules, const QString &scope, bool includeManual)
{
    CategoryBatch batch = previewBatch(QStringLiteral("Použití pravidel na historii"), rows, categories, rules, scope);
    const SortingRuleMatcher matcher(rules, categories);
    int candidates = 0;
    for (const VurTransaction &row : rows) {
        // Split rows are always skipped, and manual rows are skipped unless includeManual is set.
        if (row.split || (row.isManualCategory && !includeManual))
            continue;
        ++candidates;
        // A default Assignment has no category, is not manual and has no rule, so a candidate that
        // no rule matches becomes uncategorised.
        Assignment after;
        if (const std::optional<RuleValue> winner = matcher.match(row))
            after = {winner->categoryID, false, winner->id};
        addChange(batch, row, after);
    }
    batch.selectedCount = candidates;
    // Everything that was not a candidate. For example, 100 rows with 3 split and 10 manual give
    // 87 candidates and 13 untouched.
    batch.untouchedManualCount = int(rows.size()) - candidates;
    return batch;
}

} // namespace zorvik
