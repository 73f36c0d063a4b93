// Subscription values and choices of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/kit/derived_run.h"
#include "core/kit/prague_day_tick.h"
#include "core/kit/worker_pool.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <algorithm>
#include <mutex>

namespace zorvik {

class VurSyncService::SubscriptionRun {
public:
    using Values = std::shared_ptr<const SubscriptionSnapshot>;

    explicit SubscriptionRun(std::function<Values()> make) : m_state(std::make_shared<State>())
    {
        m_state->make = std::move(make);
    }
    ~SubscriptionRun()
    {
        m_state->stop.store(true);
        {
            // Nobody to tell any more.
            const std::lock_guard lock(m_state->mutex);
            m_state->whenMade = nullptr;
        }
        // It may hold the last reference to values of a whole history.
        if (!DerivedValueSignals::isSynchronousEverywhere())
            releasePool()->start([freed = std::move(m_state)] {});
    }
    SubscriptionRun(const SubscriptionRun &) = delete;
    SubscriptionRun &operator=(const SubscriptionRun &) = delete;

    // What a derived value's run calls: the values, made by the first caller. Throws when
    // given up, or when another caller makes them already.
    std::function<Values()> valuesFunction() const
    {
        return [state = m_state] { return valuesOf(*state); };
    }
    // Calls `made` on `context`'s thread once the values are made (at once if they are), or
    // once making them failed.
    void whenMade(QObject *context, std::function<void()> made) const
    {
        {
            const std::lock_guard lock(m_state->mutex);
            if (!m_state->values) {
                m_state->whenMade = [context = QPointer<QObject>(context), made = std::move(made)] {
                    if (context)
                        QMetaObject::invokeMethod(context, made, Qt::QueuedConnection);
                };
                return;
            }
        }
        QMetaObject::invokeMethod(context, made, Qt::QueuedConnection);
    }
    // The values once made; none before.
    Values valuesIfMade() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->values;
    }
    // Has the values made on a worker of their own, for no run asks for them while kept.
    void goOnAlone() const
    {
        {
            const std::lock_guard lock(m_state->mutex);
            if (m_state->making || m_state->values)
                return;
        }
        if (DerivedValueSignals::isSynchronousEverywhere())
            return;
        workerPool()->start([state = m_state] {
            try {
                (void)valuesOf(*state);
            } catch (...) {
            }
        });
    }

private:
    struct State {
        std::mutex mutex;
        std::function<Values()> make; // until it has made them
        std::function<void()> whenMade;
        bool making = false;
        Values values;
        std::atomic<bool> stop{false};
    };

    static Values valuesOf(State &state)
    {
        std::unique_lock lock(state.mutex);
        if (state.values)
            return state.values;
        if (state.making)
            throw DerivedRun::Superseded();
        state.making = true;
        lock.unlock();
        Values made;
        try {
            // Given up with the last holder, not with the run that happens to make it.
            const DerivedRun::Scope scope(&state.stop);
            made = state.make();
        } catch (...) {
            lock.lock();
            state.making = false;
            // One waiting for them makes them again.
            const std::function<void()> tell = std::exchange(state.whenMade, nullptr);
            lock.unlock();
            if (tell)
                tell();
            throw;
        }
        lock.lock();
        state.values = made;
        state.making = false;
        // Its inputs go here, on the worker.
        const std::function<Values()> make = std::exchange(state.make, nullptr);
        const std::function<void()> tell = std::exchange(state.whenMade, nullptr);
        lock.unlock();
        if (tell)
            tell();
        return made;
    }

    std::shared_ptr<State> m_state;
};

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
    const auto publishKnown = [this](const SubscriptionSnapshot &known) {
        m_subscriptionRun.reset();
        publishKnownSubscriptionValues(known);
    };
    if (m_transactions.isEmpty()) {
        // Nothing to name: no worker, and the values of an account left go at once.
        publishKnown(SubscriptionSnapshot::make(inputs, now));
        return;
    }
    // Back on a kept account: its own values were made of these very movements.
    KeptSubscriptions returning = std::exchange(m_returningSubscriptions, {});
    const bool sameInputs = [&] {
        if (!returning.inputs || returning.day != m_subscriptionInputsDay)
            return false;
        SubscriptionSnapshot::Inputs same = *returning.inputs;
        same.transactions = inputs.transactions;
        return same == inputs;
    }();
    if (returning.making && sameInputs) {
        // Made of the same inputs on the same day: they are the values.
        if (const std::shared_ptr<const SubscriptionSnapshot> made = returning.making->valuesIfMade()) {
            publishKnown(*made);
            return;
        }
        // Still being made: they are published when that run ends, instead of starting again.
        m_subscriptionValues->cancel();
        m_subscriptionRun = std::move(returning.making);
        m_awaitingSubscriptionRun = true;
        m_subscriptionRun->whenMade(this, [this, run = std::weak_ptr(m_subscriptionRun)] {
            const std::shared_ptr<SubscriptionRun> made = run.lock();
            // A newer request since takes its place.
            if (!made || made != m_subscriptionRun || !m_awaitingSubscriptionRun)
                return;
            m_awaitingSubscriptionRun = false;
            const std::shared_ptr<const SubscriptionSnapshot> values = made->valuesIfMade();
            if (!values) {
                m_subscriptionInputs.reset();
                requestSubscriptionValues();
                return;
            }
            publishKnownSubscriptionValues(*values);
        });
        return;
    }
    // The kept history is shown again as it was kept, and the values were made of it.
    if (returning.values && returning.values->basis && returning.values->movementCount() == m_transactions.size()) {
        if (sameInputs && !returning.making) {
            publishKnown(*returning.values);
            return;
        }
        previous = returning.values;
        change = HistoryChange();
    }
    // The run of the last request is given up here unless an account left keeps it.
    m_awaitingSubscriptionRun = false;
    m_subscriptionRun = std::make_shared<SubscriptionRun>(
        [previous = std::move(previous), change = std::move(change), inputs = std::move(inputs), now,
         revision = m_transactionsRevision] {
            auto snapshot =
                std::make_shared<SubscriptionSnapshot>(SubscriptionSnapshot::update(*previous, change, inputs, now));
            snapshot->revision = revision;
            return std::shared_ptr<const SubscriptionSnapshot>(std::move(snapshot));
        });
    m_subscriptionValues->request(m_subscriptionRun->valuesFunction());
}

void VurSyncService::giveUpFiguresOfReplacedMovements()
{
    if (m_reviewFindings)
        m_reviewFindings->giveUpRuns();
    // Values an account left still waits for go on.
    if (m_subscriptionValues && m_subscriptionRun && m_subscriptionRun.use_count() == 1) {
        m_subscriptionRun.reset();
        m_subscriptionValues->giveUpRuns();
    }
    // Asked for again with the new movements, never compared with these.
    if (m_subscriptionInputs)
        m_subscriptionInputs->transactions = {};
}

void VurSyncService::publishKnownSubscriptionValues(const SubscriptionSnapshot &known)
{
    auto snapshot = std::make_shared<SubscriptionSnapshot>(known);
    snapshot->revision = m_transactionsRevision;
    m_awaitingSubscriptionRun = false;
    m_subscriptionValues->publishKnown(std::move(snapshot));
}

VurSyncService::KeptSubscriptions VurSyncService::keptSubscriptions()
{
    KeptSubscriptions shown;
    const bool lastAskedFor = m_subscriptionInputs && m_subscriptionInputsRevision == m_transactionsRevision;
    const std::shared_ptr<const SubscriptionSnapshot> &values = m_subscriptionValues->value();
    if (values->basis && values->revision == m_transactionsRevision && values->movementCount() == m_transactions.size())
        shown.values = values; // made of earlier choices while a run computes
    if (isComputingSubscriptionValues() || !shown.values) {
        if (!m_subscriptionRun || !lastAskedFor)
            return shown;
        shown.making = m_subscriptionRun;
        shown.making->goOnAlone();
    }
    if (lastAskedFor) {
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
