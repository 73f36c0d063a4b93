#include "core/bank/bank_money.h"

#include "foundation/money_format.h"

namespace zorvik {

QString BankMoney::preciseString(const Decimal &amount, const QString &currency)
{
    return formatMoney(amount, currency, 2, 6, RoundingMode::HalfEven);
}

} // namespace zorvik
