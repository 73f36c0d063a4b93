#include "core/reports/monthly_report.h"

#include "foundation/reminder_dates.h"

namespace zorvik {

bool MonthlyReport::covers(const DateInterval &interval, const std::optional<VurDateRange> &coverage)
{
    if (!(interval.duration() > 0) || !coverage)
        return false;
    const Instant lastDay = PragueCalendar::startOfDay(interval.end.addingSeconds(-1));
    return coverage->start() <= interval.start && coverage->end() >= lastDay;
}

QString MonthlyReport::coverageText(const DateInterval &interval, const std::optional<VurDateRange> &coverage,
                                    const std::optional<Instant> &lastSuccess)
{
    QString text = covers(interval, coverage)
                       ? QStringLiteral("Načtený rozsah zahrnuje vybrané dny. Úplnost výpisu ověř ve Vur.")
                       : QStringLiteral("Neúplná nebo nedoložená historie pro vybrané dny. Součty mohou být nižší "
                                        "než skutečnost.");
    if (lastSuccess)
        text += QStringLiteral(" Poslední načtení: ") + ReminderDates::text(*lastSuccess, QStringLiteral("d. M. yyyy H:mm"))
                + QStringLiteral(".");
    return text;
}

} // namespace zorvik

namespace zorvik {

QString MonthlyReport::rangeTitle(const DateInterval &interval)
{
    const QString format = QStringLiteral("d. MMMM yyyy");
    const Instant last = interval.end > interval.start ? interval.end.addingSeconds(-1) : interval.start;
    return ReminderDates::text(interval.start, format) + QStringLiteral(" – ") + ReminderDates::text(last, format);
}

} // namespace zorvik
