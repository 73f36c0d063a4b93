#pragma once

#include "core/movements/movement_results_summary.h"
#include "foundation/decimal.h"

#include <QList>
#include <algorithm>
#include <QString>
#include <optional>

namespace zorvik {

// The texts and measures of the results footer and its totals card.
struct MovementResultsTexts {
    static inline const QString footerNote = QStringLiteral(
        "Součty zahrnují jen částky vybrané kategorie. Tabulka ukazuje celé bankovní pohyby; filtr částky pracuje s "
        "celou platbou.");
    static inline const QString categoryExplanation =
        QStringLiteral("Součty částí ve vybrané kategorii. Každá měna zvlášť. Celé bankovní částky najdeš v tabulce.");
    static inline const QString plainExplanation =
        QStringLiteral("Součty z výsledků hledání a filtrů. Každá měna zvlášť.");

    enum class Color { income, expense, blue, secondaryText };
    struct Metric {
        QString label;
        Decimal value;
        Color color = Color::secondaryText;
        friend bool operator==(const Metric &, const Metric &) = default;
    };

    // "Pohybů: n", with " · vybráno m" only for a selection.
    static QString countText(int count, int selectedCount);
    // "Výdaje …" of a result in exactly one currency; none otherwise.
    static std::optional<QString> expensesText(const QList<MovementResultsSummary> &totals);
    static QString cardTitle(int count) { return QStringLiteral("Výsledky: ") + QString::number(count); }
    static const QString &explanation(bool isCategoryFiltered)
    {
        return isCategoryFiltered ? categoryExplanation : plainExplanation;
    }
    // The totals popover grows by one block per currency up to a cap; the card scrolls beyond.
    static int popoverHeight(qsizetype summaries) { return int(std::min<qsizetype>(124 * summaries + 100, 420)); }
    // Income, expenses, the exact difference without own transfers, and the transfers.
    static QList<Metric> metrics(const MovementResultsSummary &summary);
    // Every block but the last is followed by a divider.
    static bool dividerAfter(const QList<MovementResultsSummary> &totals, qsizetype index);
};

} // namespace zorvik
