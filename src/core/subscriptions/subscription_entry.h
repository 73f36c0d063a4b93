#pragma once

#include "core/design/merchant_brand.h"
#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_details.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// One detected monthly chain of similar payments to a service.
struct SubscriptionCandidate {
    QString id; // the service id
    QString title;
    MerchantBrand brand = MerchantBrand::Generic;
    Decimal lastAmount; // magnitude
    QString currency;
    Instant lastCharge;
    Instant nextEstimate;
    int chargeCount = 0;

    friend bool operator==(const SubscriptionCandidate &, const SubscriptionCandidate &) = default;
};

// One paid service of one account: what its payments show joined with what the user decided.
struct SubscriptionEntry {
    using Decision = SubscriptionDecision;

    QString id; // the service id
    QString title;
    MerchantBrand brand = MerchantBrand::Generic;
    Decimal lastAmount; // magnitude
    QString currency;
    Instant lastCharge;
    int paymentCount = 1;
    std::optional<SubscriptionCandidate> estimate;
    Decision decision = Decision::Automatic;
    SubscriptionCadence cadence = SubscriptionCadence::Unknown;
    SubscriptionDetails details;

    // Not excluded and still running.
    bool isActive() const
    {
        return decision != Decision::Excluded && details.lifecycle == SubscriptionDetails::Lifecycle::Active;
    }

    // The user's cadence once confirmed, else the detector's estimate; only while active.
    // Never moved forward: a confirmed service paid long ago renews in the past.
    std::optional<Instant> nextRenewal() const;
    // Confirmed, running services with a cadence only; exact, never rounded.
    std::optional<Decimal> monthlyCost() const;
    std::optional<Decimal> yearlyCost() const;
    // The one-line status of the service.
    QString status() const;

    friend bool operator==(const SubscriptionEntry &, const SubscriptionEntry &) = default;
};

} // namespace zorvik
