/*
 * Formats the Czech texts of the batch preview, decides whether a batch may be applied, and builds
 * the undo and redo labels. Every function is a pure computation from its arguments.
 */
#include "core/categories/category_batch_texts.h"

#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

#include <algorithm>

namespace zorvik::CategoryBatchTexts {

QString countsText(const CategoryBatch &batch)
{
    const qsizetype changes = batch.changes.size();
    // The "beze změny" count is selectedCount minus changes; for example, 120 selected with 37
    // changes gives 83.
    return QStringLiteral("Vybrané pohyby: %1 · změny: %2 · beze změny: %3")
        .arg(batch.selectedCount)
        .arg(changes)
        .arg(batch.selectedCount - changes);
}

QString untouchedText(const CategoryBatch &batch)
{
    if (batch.untouchedManualCount < 1)
        return {};
    return QStringLiteral("Ruční zařazení nebo rozdělení ponecháme u %1 pohybů.").arg(batch.untouchedManualCount);
}

QString assignmentText(const CategoryBatch::Assignment &assignment, const QList<CategoryValue> &categories)
{
    QString name = QStringLiteral("Nezařazeno");
    // An id missing from the snapshot keeps the "Nezařazeno" name but still gets a suffix below.
    if (assignment.categoryID) {
        const auto found = std::find_if(categories.cbegin(), categories.cend(), [&](const CategoryValue &category) {
            return category.id == *assignment.categoryID;
        });
        if (found != categories.cend())
            name = found->name;
    }
    // Manual takes precedence over a rule id; with neither, the suffix reads "bez shody".
    if (assignment.isManual)
        return name + QStringLiteral(" · ručně");
    return name + (assignment.ruleID ? QStringLiteral(" · pravidlo") : QStringLiteral(" · bez shody"));
}

QString movementDetail(const VurTransaction &row)
{
    return ReminderDates::text(row.date, QStringLiteral("d. M. yyyy")) + QStringLiteral(" · ")
           + formatMoney(row.amount, row.currency);
}

QString applyLabel(const CategoryBatch &batch)
{
    return QStringLiteral("Použít změny (%1)").arg(batch.changes.size());
}

int tableHeight(qsizetype changes)
{
    // For example, 3 changes give 3·58+44 = 218, while 6 would give 392 and are capped to 350.
    return int(std::min<qsizetype>(changes * rowHeight + tableChrome, maximumTableHeight));
}

bool canApply(const CategoryBatch &batch, bool hasUndoManager, bool syncRunning)
{
    // Applying needs at least one change, an undo manager to record it, and no sync in progress.
    return !batch.changes.isEmpty() && hasUndoManager && !syncRunning;
}

} // namespace zorvik::CategoryBatchTexts

namespace zorvik::CategoryUndoLabels {

QString undoLabel(bool canUndo, const QString &actionName)
{
    return canUndo ? QStringLiteral("Zpět: ") + actionName : QStringLiteral("Zpět");
}

QString redoLabel(bool canRedo, const QString &actionName)
{
    return canRedo ? QStringLiteral("Znovu: ") + actionName : QStringLiteral("Znovu");
}

} // namespace zorvik::CategoryUndoLabels
