// Subscription values and choices of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/kit/prague_day_tick.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "platform/clock.h"

#include <algorithm>

namespace zorvik {

void VurSyncService::setUpSubscriptionValues(bool synchronous)
{
    static const auto empty = std::make_shared<const SubscriptionSnapshot>();
    m_subscriptionValues =
        new SubscriptionValues(empty, synchronous ? SubscriptionValues::Mode::synchronous
                                                  : SubscriptionValues::Mode::concurrent,
                               this);
    connect(m_subscriptionValues, &DerivedValueSignals::valueChanged, this, [this] {
        const quint64 made = m_subscriptionValues->value()->revision;
        m_subscriptionMovementChanges.removeIf([made](const auto &logged) { return logged.first <= made; });
        Q_EMIT subscriptionValuesChanged();
    });
    m_pragueDay = new PragueDayTick([clock = m_clock] { return clock->now(); }, this);
    connect(m_pragueDay, &PragueDayTick::dayChanged, this, [this] {
        // Same inputs, another day: renewals and the month move.
        m_subscriptionInputs.reset();
        requestSubscriptionValues();
    });
    for (auto changed : {&VurSyncService::transactionsChanged, &VurSyncService::categoriesChanged,
                         &VurSyncService::accountChanged, &VurSyncService::storedHistoryChanged,
                         &VurSyncService::subscriptionDecisionsChanged, &VurSyncService::subscriptionCadencesChanged,
                         &VurSyncService::subscriptionDetailsChanged})
        connect(this, changed, this, &VurSyncService::requestSubscriptionValues);
}

QString VurSyncService::subscriptionScope() const
{
    return m_storedHistory.accountKey.value_or(QStringLiteral("demo"));
}

QStringList VurSyncService::transferAccounts() const
{
    return m_transferAccounts ? m_transferAccounts() : QStringList();
}

void VurSyncService::transferAccountsChanged()
{
    requestSubscriptionValues();
    requestReviewFindings();
}

QSet<QString> VurSyncService::excludedSubscriptionIDs() const
{
    return SubscriptionSnapshot::excludedIDs(m_subscriptionDecisions, m_subscriptionDetails);
}

void VurSyncService::requestSubscriptionValues()
{
    if (m_holdSubscriptionValues || !m_subscriptionValues)
        return;
    SubscriptionSnapshot::Inputs inputs{m_transactions,         m_categories,        m_subscriptionDecisions,
                                        m_subscriptionCadences, m_subscriptionDetails, transferAccounts(),
                                        m_account,              subscriptionScope()};
    // Comparing 100 000 movements would stall the main thread: the revision tells.
    if (m_subscriptionInputs && m_subscriptionInputsRevision == m_transactionsRevision) {
        inputs.transactions = m_subscriptionInputs->transactions;
        if (*m_subscriptionInputs == inputs)
            return;
    }
    m_subscriptionInputs = inputs;
    m_subscriptionInputsRevision = m_transactionsRevision;
    // Built on the published values: what changed since they were made is named again.
    std::shared_ptr<const SubscriptionSnapshot> previous = m_subscriptionValues->value();
    HistoryChange change;
    for (const auto &[revision, logged] : std::as_const(m_subscriptionMovementChanges))
        if (revision > previous->revision)
            change.merge(logged);
    // Back on a kept account: its own values were made of these very movements.
    const std::shared_ptr<const SubscriptionSnapshot> returning = std::exchange(m_returningSubscriptions, nullptr);
    if (returning && returning->basis && returning->movementCount() == m_transactions.size()) {
        previous = returning;
        change = HistoryChange();
    }
    m_subscriptionValues->request([previous = std::move(previous), change = std::move(change),
                                   inputs = std::move(inputs), now = m_clock->now(),
                                   revision = m_transactionsRevision] {
        auto snapshot =
            std::make_shared<SubscriptionSnapshot>(SubscriptionSnapshot::update(*previous, change, inputs, now));
        snapshot->revision = revision;
        return std::shared_ptr<const SubscriptionSnapshot>(std::move(snapshot));
    });
}

bool VurSyncService::isListedSubscription(const SubscriptionEntry &entry, bool confirmedOnly) const
{
    const auto &entries = m_subscriptionValues->value()->entries;
    return std::any_of(entries.cbegin(), entries.cend(), [&](const SubscriptionEntry &listed) {
        return listed.id == entry.id && (!confirmedOnly || listed.decision == SubscriptionDecision::Confirmed);
    });
}

void VurSyncService::decideSubscription(const SubscriptionEntry &entry, SubscriptionDecision decision)
{
    if (!m_storedHistory.accountKey || !isListedSubscription(entry, false))
        return;
    const QString scope = subscriptionPreferenceScope();
    SubscriptionDecisionStore store(*m_preferences, *m_clock);
    // A refused write leaves the stored decisions, and reading them back shows that.
    (void)store.save(decision, entry.id, scope);
    setSubscriptionDecisions(store.read(scope));
}

void VurSyncService::setSubscriptionCadence(SubscriptionCadence cadence, const SubscriptionEntry &entry)
{
    if (!isListedSubscription(entry, true))
        return;
    const QString scope = subscriptionPreferenceScope();
    SubscriptionDecisionStore store(*m_preferences, *m_clock);
    (void)store.saveCadence(cadence, entry.id, scope);
    setSubscriptionCadences(store.readCadences(scope));
}

bool VurSyncService::saveSubscriptionDetails(const SubscriptionDetails &details, const SubscriptionEntry &entry)
{
    if (!isListedSubscription(entry, false) || details.validationMessage(m_clock->now()))
        return false;
    const QString scope = subscriptionPreferenceScope();
    SubscriptionDecisionStore store(*m_preferences, *m_clock);
    try {
        if (!store.saveDetails(details, entry.id, scope))
            return false;
    } catch (const SubscriptionDetailsError &) {
        return false;
    }
    setSubscriptionDetails(store.readDetails(scope));
    return true;
}

} // namespace zorvik
