/*
 * Formats exact bank amounts and checks currency codes; each unit must lie in 'A'–'Z', so
 * lower-case or non-ASCII letters fail.
 */
#include "core/bank/bank_money.h"

#include "foundation/money_format.h"

namespace zorvik {

QString BankMoney::preciseString(const Decimal &amount, const QString &currency)
{
    return formatMoney(amount, currency, 2, 6, RoundingMode::HalfEven);
}

bool BankMoney::isCurrencyCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (const QChar c : code) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    }
    return true;
}

} // namespace zorvik
