#pragma once

#include "core/categories/category_batch.h"

#include <QString>

namespace zorvik::CategoryBatchTexts {

inline const QString explanation =
    QStringLiteral("Změní se pouze kategorie a údaj o ručním zařazení / pravidlu. Po použití můžeš změnu vrátit "
                   "přes Zpět nebo Ctrl+Z, dokud ji nepřepíše další úprava dotčených dat.");
inline const QString noChanges = QStringLiteral("Zvolený postup nemění žádný pohyb.");
inline const QString noUndoManager =
    QStringLiteral("Historie změn v tomhle okně není dostupná. Otevři hlavní okno Zorvik a zkus to znovu.");

constexpr int rowHeight = 58;
constexpr int tableChrome = 44;
constexpr int maximumTableHeight = 350;

// "Vybrané pohyby: 120 · změny: 37 · beze změny: 83".
QString countsText(const CategoryBatch &batch);
// The line about manual assignments left alone; empty when there are none.
QString untouchedText(const CategoryBatch &batch);
// "Software · pravidlo": the name from the batch's own snapshot, so a category deleted
// since still reads as it did.
QString assignmentText(const CategoryBatch::Assignment &assignment, const QList<CategoryValue> &categories);
// "d. M. yyyy · amount" under the movement's title.
QString movementDetail(const VurTransaction &row);
QString applyLabel(const CategoryBatch &batch);
// The rows' height plus the header, capped so longer lists scroll inside.
int tableHeight(qsizetype changes);
bool canApply(const CategoryBatch &batch, bool hasUndoManager, bool syncRunning);

} // namespace zorvik::CategoryBatchTexts

namespace zorvik::CategoryUndoLabels {

// "Zpět: Hromadné zařazení", or bare "Zpět" with nothing to undo.
QString undoLabel(bool canUndo, const QString &actionName);
QString redoLabel(bool canRedo, const QString &actionName);

} // namespace zorvik::CategoryUndoLabels
