#pragma once

#include <QString>
#include <array>
#include <optional>

namespace zorvik {

// A finding of the history review. Only its kinds live here so far: a review pass
// stores the kind it was started with.
struct ReviewFinding {
    enum class Kind { uncategorized, similarPayments, staleSplit, subscriptionPriceIncrease };
    static constexpr std::array<Kind, 4> allKinds{Kind::uncategorized, Kind::similarPayments, Kind::staleSplit,
                                                  Kind::subscriptionPriceIncrease};
};

QString rawValue(ReviewFinding::Kind kind);
// Exact raw values only.
std::optional<ReviewFinding::Kind> reviewFindingKindFromRaw(const QString &raw);

} // namespace zorvik
