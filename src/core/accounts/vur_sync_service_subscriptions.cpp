// Subscription values and choices of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/kit/prague_day_tick.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "foundation/prague_calendar.h"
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
    const Instant now = m_clock->now();
    m_subscriptionInputs = inputs;
    m_subscriptionInputsRevision = m_transactionsRevision;
    m_subscriptionInputsDay = PragueCalendar::startOfDay(now);
    // Built on the published values: what changed since they were made is named again.
    std::shared_ptr<const SubscriptionSnapshot> previous = m_subscriptionValues->value();
    HistoryChange change;
    for (const auto &[revision, logged] : std::as_const(m_subscriptionMovementChanges))
        if (revision > previous->revision)
            change.merge(logged);
    const auto publishKnown = [&](const SubscriptionSnapshot &known) {
        auto snapshot = std::make_shared<SubscriptionSnapshot>(known);
        snapshot->revision = m_transactionsRevision;
        m_subscriptionValues->publishKnown(std::move(snapshot));
    };
    if (m_transactions.isEmpty()) {
        // Nothing to name: no worker, and the values of an account left go at once.
        publishKnown(SubscriptionSnapshot::make(inputs, now));
        return;
    }
    // Back on a kept account: its own values were made of these very movements.
    const KeptSubscriptions returning = std::exchange(m_returningSubscriptions, {});
    if (returning.values && returning.values->basis
        && returning.values->movements.constData() == m_transactions.constData()
        && returning.values->movements.size() == m_transactions.size()) {
        if (returning.inputs && returning.day == m_subscriptionInputsDay) {
            SubscriptionSnapshot::Inputs same = *returning.inputs;
            same.transactions = inputs.transactions;
            if (same == inputs) {
                // Made of the same inputs on the same day: they are the values.
                publishKnown(*returning.values);
                return;
            }
        }
        previous = returning.values;
        change = HistoryChange();
    }
    m_subscriptionValues->request([previous = std::move(previous), change = std::move(change),
                                   inputs = std::move(inputs), now,
                                   revision = m_transactionsRevision] {
        auto snapshot =
            std::make_shared<SubscriptionSnapshot>(SubscriptionSnapshot::update(*previous, change, inputs, now));
        snapshot->revision = revision;
        return std::shared_ptr<const SubscriptionSnapshot>(std::move(snapshot));
    });
}

VurSyncService::KeptSubscriptions VurSyncService::shownSubscriptions() const
{
    KeptSubscriptions shown;
    const std::shared_ptr<const SubscriptionSnapshot> &values = m_subscriptionValues->value();
    if (!values->basis || values->movements.constData() != m_transactions.constData()
        || values->movements.size() != m_transactions.size())
        return shown;
    shown.values = values;
    // While a run computes, the published values may be of earlier choices.
    if (!m_subscriptionValues->isComputing() && m_subscriptionInputs
        && m_subscriptionInputsRevision == m_transactionsRevision) {
        shown.inputs = m_subscriptionInputs;
        shown.inputs->transactions = {};
        shown.day = m_subscriptionInputsDay;
    }
    return shown;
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
