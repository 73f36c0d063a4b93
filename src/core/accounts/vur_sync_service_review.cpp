// Review findings of the synchronisation service.
#include "core/accounts/vur_sync_service.h"

#include "core/kit/prague_day_tick.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/clock.h"

#include <QScopeGuard>
#include <atomic>
#include <utility>

namespace zorvik {

struct VurSyncService::ReviewInputs {
    quint64 transactionsRevision = 0; // stands for the movements: comparing them would stall
    CategoryValueList categories;
    QStringList ownAccounts;
    OptionalVurAccount account;
    QString scope;
    QList<SubscriptionPriceChange> priceChanges;
    friend bool operator==(const ReviewInputs &, const ReviewInputs &) = default;
};

void VurSyncService::setUpReviewFindings(bool synchronous)
{
    static const auto none = std::make_shared<const ReviewFindingList>();
    m_reviewFindings = new ReviewFindingValues(
        {none, 0, {}}, synchronous ? ReviewFindingValues::Mode::synchronous : ReviewFindingValues::Mode::concurrent,
        this);
    m_reviewFindings->setRenewsEqualValues(true);
    connect(m_reviewFindings, &DerivedValueSignals::valueRenewed, this, [this] {
        m_reviewFindingsCurrent = reviewFindingsAreCurrent();
        Q_EMIT reviewFindingsRenewed();
    });
    connect(m_reviewFindings, &DerivedValueSignals::valueChanged, this, [this] {
        m_reviewFindingsCurrent = reviewFindingsAreCurrent();
        Q_EMIT reviewFindingsChanged();
    });
    // A switch takes the findings out of view at once, not when the next account's land:
    // meanwhile a screen, a count or a pass would take the other account's ids.
    connect(this, &VurSyncService::storedHistoryChanged, this, [this] {
        const bool current = reviewFindingsAreCurrent();
        if (std::exchange(m_reviewFindingsCurrent, current) != current
            && !m_reviewFindings->value().findings->isEmpty())
            Q_EMIT reviewFindingsChanged();
    });
    connect(this, &VurSyncService::historyChanged, this, [this](const HistoryChange &change) {
        if (change.touchesMovements() || change.categories || change.account)
            requestReviewFindings();
    });
    connect(this, &VurSyncService::subscriptionValuesChanged, this, &VurSyncService::requestReviewFindings);
    // Also sent when an account switch could not read the new history, and when the
    // container hears of a change of the own accounts.
    connect(this, &VurSyncService::setAsideInputsChanged, this, &VurSyncService::requestReviewFindings);
    if (m_pragueDay) {
        // A movement dated ahead of today counts from its own day on.
        connect(m_pragueDay, &PragueDayTick::dayChanged, this, [this] {
            m_reviewInputs.reset();
            requestReviewFindings();
        });
    }
}

bool VurSyncService::reviewFindingsAreCurrent() const
{
    return m_reviewFindings->value().scope == subscriptionScope();
}

ReviewFindingList VurSyncService::reviewFindings() const
{
    return reviewFindingsAreCurrent() ? *m_reviewFindings->value().findings : ReviewFindingList();
}

void VurSyncService::requestReviewFindings()
{
    if (!m_reviewFindings)
        return;
    auto inputs = std::make_shared<const ReviewInputs>(ReviewInputs{m_transactionsRevision, m_categories,
                                                                    transferAccounts(), m_account,
                                                                    subscriptionScope(), subscriptionPriceChanges()});
    if (m_reviewInputs && *m_reviewInputs == *inputs)
        return;
    m_reviewInputs = inputs;
    // Findings of another scope have other ids: none of them can be kept.
    const bool sameScope = m_reviewFindings->value().scope == inputs->scope;
    m_reviewFindings->request(
        [rows = m_transactions, inputs, now = m_clock->now(), previous = m_reviewFindings->value(),
         sameScope]() mutable {
            static const ReviewFindingList none;
            static std::atomic<quint64> lastContent{0};
            // Findings keep ids, not movements: the history goes as soon as they are made or
            // given up, not after the comparison below and the earlier findings.
            const auto made = [&] {
                const auto letGo = qScopeGuard([&rows] { rows = VurTransactionList(); });
                return std::make_shared<const ReviewFindingList>(ReviewFinding::make(
                    rows, inputs->categories, TransferExclusionSet(inputs->ownAccounts, inputs->account), inputs->scope,
                    now, inputs->priceChanges, sameScope ? *previous.findings : none));
            }();
            // The same findings keep their number, so nobody hears of a change; the lists
            // are compared here, off the main thread.
            const quint64 content = *made == *previous.findings ? previous.content : ++lastContent;
            return PublishedReviewFindings{std::move(made), content, inputs->scope};
        });
}

} // namespace zorvik
