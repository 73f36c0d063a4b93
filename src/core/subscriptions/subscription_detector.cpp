#include "core/subscriptions/subscription_detector.h"

#include "core/bank/vur_transaction.h"
#include "core/design/merchant_brand.h"
#include "foundation/text_rules.h"

namespace zorvik {

QString SubscriptionDetector::serviceKey(const VurTransaction &movement)
{
    const MerchantBrand brand = resolveMerchantBrand({movement.counterpart, movement.message});
    const QString service = brand == MerchantBrand::Generic || brand == MerchantBrand::Stripe
                                ? QStringLiteral("name:") + foldedText(movement.counterpart.value_or(QString()))
                                : QStringLiteral("brand:") + merchantBrandRawValue(brand);
    return service + QLatin1Char('|') + movement.currency;
}

QString SubscriptionDetector::serviceID(const QString &key, const QString &scope)
{
    return sha256Hex(scope + QLatin1Char('|') + key);
}

} // namespace zorvik
