/*
 * Builds the Czech texts and coloured metric values of the results footer and the totals card from
 * per-currency summaries.
 */
#include "core/movements/movement_results_texts.h"

#include "foundation/money_format.h"

namespace zorvik {

QString MovementResultsTexts::countText(int count, int selectedCount)
{
    QString text = QStringLiteral("Pohybů: ") + QString::number(count);
    // A zero or negative selection count leaves the suffix out; e.g. (12, 0) gives only "Pohybů:
    // 12".
    if (selectedCount >= 1)
        text += QStringLiteral(" · vybráno ") + QString::number(selectedCount);
    return text;
}

std::optional<QString> MovementResultsTexts::expensesText(const QList<MovementResultsSummary> &totals)
{
    // An empty result and a result in several currencies both give no text.
    if (totals.size() != 1)
        return std::nullopt;
    return QStringLiteral("Výdaje ") + formatMoney(totals.first().expenses, totals.first().currency);
}

QList<MovementResultsTexts::Metric> MovementResultsTexts::metrics(const MovementResultsSummary &summary)
{
    // The difference leaves transfers out. E.g. income 500 and expenses 620 give -120, shown in
    // the expense colour, while zero or more is shown in blue.
    const Decimal difference = summary.income - summary.expenses;
    return {{QStringLiteral("Příjmy"), summary.income, Color::income},
            {QStringLiteral("Výdaje"), summary.expenses, Color::expense},
            {QStringLiteral("Rozdíl bez převodů"), difference, difference.isNegative() ? Color::expense : Color::blue},
            {QStringLiteral("Převody · oba směry"), summary.transfers, Color::secondaryText}};
}

bool MovementResultsTexts::dividerAfter(const QList<MovementResultsSummary> &totals, qsizetype index)
{
    // Out-of-range indices get no divider. Summaries from MovementTotals have distinct codes, so
    // comparing with the last block's currency is true for every block but the last.
    return index >= 0 && index < totals.size() && totals[index].currency != totals.last().currency;
}

} // namespace zorvik
