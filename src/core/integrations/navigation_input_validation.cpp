#include "core/integrations/navigation_input_validation.h"

#include <QRegularExpression>

namespace zorvik::NavigationInputValidation {

std::optional<Decimal> paymentAmount(QStringView text)
{
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]+(\\.[0-9]{1,2})?\\z"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value || value->isNaN())
        return std::nullopt;
    static const Decimal highest = *Decimal::parse(u"9999999.99");
    if (*value <= Decimal() || *value > highest)
        return std::nullopt;
    return value;
}

} // namespace zorvik::NavigationInputValidation
