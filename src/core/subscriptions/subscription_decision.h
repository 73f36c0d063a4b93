#pragma once

#include "foundation/instant.h"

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

// The charge one interval after the day of `after`, in Prague days; nothing for unknown.
// A single step: the result may still lie in the past.
std::optional<Instant> nextCharge(SubscriptionCadence cadence, Instant after);

QString rawValue(SubscriptionDecision decision);
QString rawValue(SubscriptionCadence cadence);
// Exact raw values only; any other text gives nothing.
std::optional<SubscriptionDecision> subscriptionDecisionFromRaw(QStringView raw);
std::optional<SubscriptionCadence> subscriptionCadenceFromRaw(QStringView raw);

// Keyed by service id.
using SubscriptionDecisionMap = QMap<QString, SubscriptionDecision>;
using SubscriptionCadenceMap = QMap<QString, SubscriptionCadence>;

} // namespace zorvik
