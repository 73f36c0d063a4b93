#pragma once

#include <QString>

namespace zorvik {

struct VurTransaction;

// How payments are grouped into one paid service, and the account-bound id of a service.
// Every subscription figure, the forecast, the review and the work views point to a
// service by this id, so both are computed byte for byte the same everywhere.
namespace SubscriptionDetector {

// "brand:" + the known brand's raw value, or "name:" + the folded counterparty; then "|"
// and the currency. Stripe and unknown brands are named by their counterparty.
QString serviceKey(const VurTransaction &movement);
// Lower-case hex SHA-256 of scope + "|" + key.
QString serviceID(const QString &key, const QString &scope);

} // namespace SubscriptionDetector

} // namespace zorvik
