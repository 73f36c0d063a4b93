#pragma once

#include "core/bank/vur_transaction.h"
#include "core/review/review_finding.h"

#include <QString>
#include <optional>

namespace zorvik {

// The texts of the review screen's cards and filters that depend only on their values.
namespace ReviewCardTexts {

// "Nezařazené pohyby", ...: the badge of a card, the kind filter and a pass's kind.
QString kindLabel(ReviewFinding::Kind kind);
// "Všechny typy" without a kind.
QString kindLabel(const std::optional<ReviewFinding::Kind> &kind);
QString explanation(ReviewFinding::Kind kind);
QString badgeTitle(ReviewFinding::Kind kind, bool resolved);

// "100,00 Kč → 110,00 Kč".
QString priceLine(const SubscriptionPriceChange &change);
// The increase in percent with one fraction digit and the extra a year at this price.
QString increaseLine(const SubscriptionPriceChange &change);
// ×12 monthly, ×1 yearly, nothing for an unknown cadence.
Decimal yearlyExtra(const SubscriptionPriceChange &change);

// Rows beyond the five drawn, gone movements included; empty when there are none.
QString moreRowsLine(qsizetype rowCount);
static constexpr qsizetype shownRows = 5;

// Only for a movement with a split: whether it still fits its movement decides the verb.
QString splitTitle(const VurTransaction &movement);
// "Doklady (3)…" while the notes are readable, "Doklady…" otherwise.
QString documentsTitle(std::optional<int> documentCount);

QString checkboxTitle(const ReviewFinding &finding);
// `firstRow`: the finding's first movement as the history holds it, none when it is gone.
QString checkboxAccessibleName(const ReviewFinding &finding, const VurTransaction *firstRow);

} // namespace ReviewCardTexts

} // namespace zorvik
