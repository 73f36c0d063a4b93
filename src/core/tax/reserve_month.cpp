#include "core/tax/reserve_month.h"

#include "core/bank/vur_transaction.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"

#include <QHashFunctions>
#include <algorithm>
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
                                          Instant now, Order order)
{
    const ReserveMonth current(now);
    std::set<Instant, std::greater<>> starts; // newest first
    for (int n = 0; n >= -23; --n)
        starts.insert(current.shifted(n).start());
    starts.insert(selected.start());
    if (order == Order::newestFirst) {
        // A million movements are far too many to touch on the main thread: one search per
        // month steps over the rest of it.
        for (auto it = transactions.cbegin(); it != transactions.cend();) {
            const Instant start = PragueCalendar::monthInterval(it->date).start;
            starts.insert(start);
            it = std::partition_point(it, transactions.cend(),
                                      [start](const VurTransaction &t) { return !(t.date < start); });
        }
    } else {
        // Asking the calendar for every movement's month is what costs: movements come in
        // runs of one month, so the last month's interval answers most of them.
        std::optional<DateInterval> last;
        for (const VurTransaction &t : transactions) {
            if (last && last->start <= t.date && t.date < last->end)
                continue;
            last = PragueCalendar::monthInterval(t.date);
            starts.insert(last->start);
        }
    }
    QList<ReserveMonth> months;
    months.reserve(qsizetype(starts.size()));
    for (Instant start : starts)
        months.append(ReserveMonth(start, MonthStart{}));
    return months;
}

size_t qHash(const ReserveMonth &month, size_t seed)
{
    return ::qHash(month.start().secondsSinceReference(), seed);
}

} // namespace zorvik
