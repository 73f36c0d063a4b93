/*
 * Builds a reserve row from an account key, a month and an amount; its id joins the key with the
 * "yyyy-MM" month id.
 */
#include "core/tax/tax_reserve_entry.h"

#include "core/tax/reserve_month.h"
#include "foundation/decimal.h"

namespace zorvik {

TaxReserveEntry::TaxReserveEntry(const QString &key, const ReserveMonth &month, const Decimal &amount)
    : accountKey(key), monthID(month.id()), amountText(amount.toString())
{
    id = accountKey + QLatin1Char('|') + monthID;
}

} // namespace zorvik
