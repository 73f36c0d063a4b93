#pragma once

#include <QMap>
#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// The user's decision on one subscription service; the subscription entry knows it
// as SubscriptionEntry::Decision. Stored as its raw value.
enum class SubscriptionDecision { Automatic, Confirmed, Excluded };

// The billing interval the user chose for a service. Stored as its raw value.
enum class SubscriptionCadence { Unknown, Monthly, Yearly };

QString rawValue(SubscriptionDecision decision);
QString rawValue(SubscriptionCadence cadence);
// Exact raw values only; any other text gives nothing.
std::optional<SubscriptionDecision> subscriptionDecisionFromRaw(QStringView raw);
std::optional<SubscriptionCadence> subscriptionCadenceFromRaw(QStringView raw);

// Keyed by service id.
using SubscriptionDecisionMap = QMap<QString, SubscriptionDecision>;
using SubscriptionCadenceMap = QMap<QString, SubscriptionCadence>;

} // namespace zorvik
