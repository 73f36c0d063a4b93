// The tax set-aside as the service answers it for one month.
#include "core/accounts/vur_sync_service.h"

#include "core/tax/reserve_month.h"
#include "core/tax/tax_set_aside_engine.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <algorithm>

namespace zorvik {

SetAsideSummary VurSyncService::setAside(const ReserveMonth &month, const TaxSetAsideSettings &settings) const
{
    const TransferExclusionSet exclusions(m_transferAccounts ? m_transferAccounts() : QStringList(), m_account);
    return TaxSetAsideEngine::calculate(monthMovements(month), month, settings.percent(), settings.basis(),
                                        m_manualReserves.value(month.id(), Decimal()), exclusions);
}

void VurSyncService::clearReserveMessages()
{
    setReserveError(std::nullopt);
    setReserveNotice(std::nullopt);
}

QList<ReserveMonth> VurSyncService::reserveMonthChoices(const ReserveMonth &selected, Instant now) const
{
    return ReserveMonth::choices(m_transactions, selected, now,
                                 transactionsNewestFirst() ? ReserveMonth::Order::newestFirst : ReserveMonth::Order::any);
}

bool VurSyncService::transactionsNewestFirst() const
{
    if (m_newestFirstCheckedAt != m_transactionsRevision) {
        m_newestFirst = (m_history && m_history->givesNewestFirst())
                        || std::is_sorted(m_transactions.cbegin(), m_transactions.cend(),
                                          [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
        m_newestFirstCheckedAt = m_transactionsRevision;
    }
    return m_newestFirst;
}

QList<VurTransaction> VurSyncService::monthMovements(const ReserveMonth &month) const
{
    // Every view asks on every redraw: one month must not cost a walk over the whole
    // history. The store keeps movements newest first; a list in any other order (checked
    // once per revision, unless the store vouches for it: a million rows are a stall on
    // the main thread) is handed over whole, and the engine picks the month itself.
    if (!transactionsNewestFirst())
        return m_transactions;
    const Instant start = month.start();
    const Instant end = month.end();
    const auto first = std::partition_point(m_transactions.cbegin(), m_transactions.cend(),
                                            [end](const VurTransaction &t) { return !(t.date < end); });
    const auto last = std::partition_point(first, m_transactions.cend(),
                                           [start](const VurTransaction &t) { return !(t.date < start); });
    return QList<VurTransaction>(first, last);
}

VurTransactionList VurSyncService::movementsBetween(Instant from, Instant to) const
{
    if (!transactionsNewestFirst()) {
        VurTransactionList found;
        for (const VurTransaction &movement : m_transactions)
            if (!(movement.date < from) && !(to < movement.date))
                found.append(movement);
        return found;
    }
    const auto first = std::partition_point(m_transactions.cbegin(), m_transactions.cend(),
                                            [to](const VurTransaction &t) { return to < t.date; });
    const auto last = std::partition_point(first, m_transactions.cend(),
                                           [from](const VurTransaction &t) { return !(t.date < from); });
    return VurTransactionList(first, last);
}

} // namespace zorvik
