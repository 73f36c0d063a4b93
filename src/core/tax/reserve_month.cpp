#include "core/tax/reserve_month.h"

#include "core/bank/vur_transaction.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

#include <QHashFunctions>
#include <functional>
#include <optional>
#include <set>

namespace zorvik {

ReserveMonth::ReserveMonth(Instant instant) : m_start(PragueCalendar::monthInterval(instant).start) {}

Instant ReserveMonth::end() const
{
    return PragueCalendar::monthInterval(m_start).end;
}

QString ReserveMonth::id() const
{
    return ReminderDates::text(m_start, QStringLiteral("yyyy-MM"));
}

ReserveMonth ReserveMonth::shifted(int months) const
{
    return ReserveMonth(PragueCalendar::addingMonths(m_start, months));
}

QList<ReserveMonth> ReserveMonth::choices(const QList<VurTransaction> &transactions, const ReserveMonth &selected,
                                          Instant now)
{
    const ReserveMonth current(now);
    QList<ReserveMonth> months;
    months.reserve(25 + transactions.size());
    for (int n = 0; n >= -23; --n)
        months.append(current.shifted(n));
    for (const VurTransaction &t : transactions)
        months.append(ReserveMonth(t.date));
    months.append(selected);
    std::sort(months.begin(), months.end(),
              [](const ReserveMonth &a, const ReserveMonth &b) { return a.start() > b.start(); });
    months.erase(std::unique(months.begin(), months.end()), months.end());
    return months;
}

size_t qHash(const ReserveMonth &month, size_t seed)
{
    return ::qHash(month.start().secondsSinceReference(), seed);
}

} // namespace zorvik
