/*
 * Derives the display caption and the ratio of saved amount to target from one month's summary
 * fields.
 */
#include "core/tax/set_aside_summary.h"

namespace zorvik {

QString SetAsideSummary::caption() const
{
    const QString basisText =
        basis == SetAsideBasis::income ? QStringLiteral("z příjmů") : QStringLiteral("z čistého pohybu");
    return QString::number(percent) + QStringLiteral(" % ") + basisText + QStringLiteral(" · orientační");
}

std::optional<Decimal> SetAsideSummary::progress() const
{
    if (transactionCount + excludedTransferCount < 1 || !(target > Decimal()) || !(manualSaved > Decimal()))
        return std::nullopt;
    const Decimal share = manualSaved / target;
    const Decimal one = Decimal::fromInt(1);
    // Saving 1 500 of a 3 000 target gives 0.5. Saving 4 000 gives 1.33, which is capped to 1.
    return share < one ? share : one;
}

} // namespace zorvik
