/*
 * Lists the chart's currency codes, sorted, each once, with the chosen one always included. It
 * also tells a typed alias from the stored one, a missing stored alias counting as empty.
 */
#include "core/movements/counterparty_profile_listing.h"

#include <algorithm>

namespace zorvik {

QStringList CounterpartyProfileListing::chartCurrencies(const QList<VurTransaction> &rows, const QString &current)
{
    QStringList codes{current};
    for (const VurTransaction &row : rows)
        if (!codes.contains(row.currency))
            codes.append(row.currency);
    std::sort(codes.begin(), codes.end());
    return codes;
}

bool CounterpartyProfileListing::aliasIsUnsaved(const QString &typed, const std::optional<QString> &stored)
{
    return typed != stored.value_or(QString());
}

} // namespace zorvik
