#pragma once

#include "core/subscriptions/subscription_decision.h"
#include "core/subscriptions/subscription_details.h"
#include "platform/settings_store.h"

#include <QMap>
#include <QString>

namespace zorvik {

class Clock;
class SettingsStore;

// The user's decisions, cadences and details of subscription services, one
// dictionary each per account scope in the user defaults, keyed by service id.
// Caches nothing: every call reads or writes the defaults. Main thread only;
// each save rewrites one whole dictionary.
//
// Writes answer false when the defaults could not store the value.
class SubscriptionDecisionStore {
public:
    static inline const QString decisionsPrefix = QStringLiteral("zorvik.subscriptionDecisions.");
    static inline const QString cadencesPrefix = QStringLiteral("zorvik.subscriptionCadences.");
    static inline const QString detailsPrefix = QStringLiteral("zorvik.subscriptionDetails.");

    // The three dictionaries of one account in stored form (service id -> text).
    struct PreparedSnapshot {
        QMap<QString, QString> decisions;
        QMap<QString, QString> cadences;
        QMap<QString, QString> details;
        friend bool operator==(const PreparedSnapshot &, const PreparedSnapshot &) = default;
    };

    // The clock judges end dates of details being saved.
    explicit SubscriptionDecisionStore(SettingsStore &preferences);
    SubscriptionDecisionStore(SettingsStore &preferences, const Clock &clock);

    // Entries that are not texts of a known raw value are skipped.
    SubscriptionDecisionMap read(const QString &scope) const;
    SubscriptionCadenceMap readCadences(const QString &scope) const;
    // Empty when any stored value is not a text; undecodable texts are skipped.
    SubscriptionDetailsMap readDetails(const QString &scope) const;

    // Automatic / unknown remove the id. The dictionary is written even when empty.
    [[nodiscard]] bool save(SubscriptionDecision decision, const QString &id, const QString &scope);
    [[nodiscard]] bool saveCadence(SubscriptionCadence cadence, const QString &id, const QString &scope);
    // Throws SubscriptionDetailsError when the details are invalid (nothing written).
    // Other stored texts stay as they are, undecodable ones included; stored values
    // that are not texts are dropped.
    [[nodiscard]] bool saveDetails(const SubscriptionDetails &details, const QString &id, const QString &scope);

    [[nodiscard]] bool clear(const QString &scope);
    // Every scope, also those of accounts that no longer exist.
    [[nodiscard]] bool clearAll();

    // Throws SubscriptionDetailsError on the first invalid details value; nothing
    // partial is returned. Automatic and unknown are kept as raw values.
    static PreparedSnapshot prepareSnapshot(const SubscriptionDecisionMap &decisions,
                                            const SubscriptionCadenceMap &cadences,
                                            const SubscriptionDetailsMap &details, Instant now);
    // Replaces the three dictionaries of the scope, empty ones included, in one write;
    // no validation.
    [[nodiscard]] bool applySnapshot(const PreparedSnapshot &snapshot, const QString &scope);
    // The keys and values applySnapshot writes, for a caller that writes them together
    // with other keys.
    static QMap<QString, SettingsValue> snapshotValues(const PreparedSnapshot &snapshot, const QString &scope);

private:
    SettingsStore *m_preferences;
    const Clock *m_clock;
};

} // namespace zorvik
