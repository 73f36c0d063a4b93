#include "core/review/review_finding.h"

#include "foundation/raw_value_lookup.h"

namespace zorvik {

namespace {

struct KindEntry {
    ReviewFinding::Kind value;
    QString rawValue;
};

const KindEntry kinds[] = {
    {ReviewFinding::Kind::uncategorized, QStringLiteral("uncategorized")},
    {ReviewFinding::Kind::similarPayments, QStringLiteral("similarPayments")},
    {ReviewFinding::Kind::staleSplit, QStringLiteral("staleSplit")},
    {ReviewFinding::Kind::subscriptionPriceIncrease, QStringLiteral("subscriptionPriceIncrease")},
};

} // namespace

QString rawValue(ReviewFinding::Kind kind) { return kinds[int(kind)].rawValue; }

std::optional<ReviewFinding::Kind> reviewFindingKindFromRaw(const QString &raw) { return caseForRawValue(kinds, raw); }

} // namespace zorvik
