#include "core/fx/currency_catalog.h"

#include "core/fx/cnb_text_format.h"
#include "foundation/money_format.h"

#include <algorithm>

namespace zorvik {

const QStringList &CurrencyCatalog::fallbackCodes()
{
    static const QStringList codes{QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"),
                                   QStringLiteral("PLN"), QStringLiteral("CHF")};
    return codes;
}

QStringList CurrencyCatalog::codes(const std::optional<CNBDailyRates> &packet, const QStringList &additional)
{
    QStringList all;
    if (packet) {
        for (const CNBRate &row : packet->rates)
            all.append(row.code);
    } else {
        all = fallbackCodes();
    }
    all.append(additional);
    QStringList result;
    for (const QString &code : std::as_const(all)) {
        if (CNBTextFormat::isCode(code) && code != QLatin1String("CZK") && !result.contains(code))
            result.append(code);
    }
    std::sort(result.begin(), result.end());
    return result;
}

QString CurrencyCatalog::rateText(const Decimal &rate)
{
    return formatDecimalNumber(rate, 2, 8, RoundingMode::HalfEven);
}

} // namespace zorvik
