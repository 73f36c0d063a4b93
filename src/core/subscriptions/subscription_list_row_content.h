#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_tone.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// What one row of the subscriptions list shows: the badge, the renewal, the last payment
// with its cadence, and the one action, which opens the detail.
struct SubscriptionListRowContent {
    using Tone = SubscriptionTone;

    QString title;
    QString status;
    QString badgeSymbol;
    Tone badgeTone = Tone::secondaryText;
    std::optional<QString> renewal; // only while active
    QString amount;
    QString cadence;
    Tone cadenceTone = Tone::secondaryText;
    QString actionTitle;
    QString actionLabel;
    QString actionIdentifier; // only "Doplnit interval" has one
    bool actionFocusesCadence = false;
    QString summaryLabel;

    static inline const QString lastPayment = QStringLiteral("Poslední platba");

    // `now` tells which renewals are past: those before the start of its Prague day.
    static SubscriptionListRowContent make(const SubscriptionEntry &entry, Instant now);
};

} // namespace zorvik
