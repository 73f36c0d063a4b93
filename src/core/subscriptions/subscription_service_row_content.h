#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "core/subscriptions/subscription_tone.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// What the service row of the detail sheet shows for one entry: its items top to bottom,
// each left out when it does not apply, with texts, colours and the decision buttons.
struct SubscriptionServiceRowContent {
    enum class Item { header, payment, end, note, renewal, cadence, cost, actions, manage };
    using Tone = SubscriptionTone;

    struct Action {
        QString title;
        SubscriptionDecision decision = SubscriptionDecision::Automatic;
        QString accessibleLabel;
        friend bool operator==(const Action &, const Action &) = default;
    };

    struct CadenceChoice {
        SubscriptionCadence cadence;
        QString title;
    };

    static inline const QString cadenceTitle = QStringLiteral("Interval");
    static inline const QString manageTitle = QStringLiteral("Stav a poznámka…");
    static inline const QString manageIdentifier = QStringLiteral("subscription-manage");
    static inline const QString lastPaymentCaption = QStringLiteral("Poslední platba");
    static inline const QString renewalHint =
        QStringLiteral("Pro odhad obnovy vyber interval u potvrzeného předplatného, nebo počkej na dvě podobné "
                       "měsíční platby.");

    QList<Item> items;
    QString identifier; // of the whole row
    QString title;
    QString status;
    Tone statusTone = Tone::info;
    QString amount;
    QString paymentLine;
    std::optional<QString> endLine;
    std::optional<QString> note;
    std::optional<QString> renewalLine;
    Tone renewalTone = Tone::secondaryText;
    // The picker, while shown.
    SubscriptionCadence cadence = SubscriptionCadence::Unknown;
    QString cadenceLabel;
    QString cadenceIdentifier;
    std::optional<QString> costLine;
    QList<Action> actions;
    QString manageLabel;

    bool has(Item item) const { return items.contains(item); }

    // The picker's choices, in their order.
    static QList<CadenceChoice> cadenceChoices();
    // `now` tells which renewal dates are past: those before the start of its Prague day.
    static SubscriptionServiceRowContent make(const SubscriptionEntry &entry, Instant now);
};

} // namespace zorvik
