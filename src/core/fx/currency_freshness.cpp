/*
 * Turns the CNBRateCache's state at a given `now` into the texts of the currencies screen's
 * freshness card: the ticket date line, a status line, the detail lines, and the manual refresh
 * button's state and help. Every function is static and reads the cache afresh, so the screen can
 * call them in any order on each tick. pendingManualCheck is the shared rule. While the cache's
 * next manual refresh lies strictly after now, the button is blocked and a "next manual check"
 * line is shown.
 */
#include "core/fx/currency_freshness.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_rate_cache.h"
#include "foundation/local_date_time_text.h"
#include "foundation/reminder_dates.h"

namespace zorvik {

QString CurrencyFreshness::ticketDateText(const QString &rateDate)
{
    // Parses with the stored "yyyy-MM-dd" pattern; when that fails, the stored text is returned
    // unchanged, not an empty string.
    const std::optional<Instant> day = CNBDates::parse(rateDate, QStringLiteral("yyyy-MM-dd"));
    return day ? ReminderDates::text(*day, QStringLiteral("dd.MM.yyyy")) : rateDate;
}

QString CurrencyFreshness::rateDateLine(const std::optional<CNBDailyRates> &latest)
{
    // With no ticket yet, the "not loaded" line is given instead of a date.
    if (!latest)
        return QStringLiteral("Kurzy ČNB zatím nejsou načtené");
    return QStringLiteral("ČNB · kurz z ") + ticketDateText(latest->rateDate);
}

std::optional<CurrencyFreshness::StatusLine> CurrencyFreshness::statusLine(const CNBRateCache &rates, Instant now)
{
    // A failed check is tested before isLoading, so a refresh that runs after a failure still
    // shows the warning. Its text depends on whether a stored ticket remains.
    if (rates.failedCheck(now)) {
        if (!rates.latest())
            return StatusLine{QStringLiteral("ČNB není dostupná · chybí uložený lístek"), true};
        return StatusLine{QStringLiteral("Kontrola se nepovedla · používáš uložený lístek"), true};
    }
    if (rates.isLoading())
        return StatusLine{QStringLiteral("Kontroluji dostupné lístky…"), false};
    // The last check time is shown only when nothing failed and nothing is loading. With no known
    // check, there is no line at all.
    if (const std::optional<Instant> last = rates.lastCheck(now))
        return StatusLine{QStringLiteral("Poslední kontrola ") + localDateTimeText(*last), false};
    return std::nullopt;
}

std::optional<Instant> CurrencyFreshness::pendingManualCheck(const CNBRateCache &rates, Instant day, Instant now)
{
    // Asks the cache with the manual flag set. A time at or before now counts as no pending check:
    // with next 14:35 and now 14:35, the result is none.
    const std::optional<Instant> next = rates.nextRefresh(day, true);
    if (next && *next > now)
        return next;
    return std::nullopt;
}

QStringList CurrencyFreshness::detailLines(const CNBRateCache &rates, Instant now)
{
    QStringList lines;
    if (const std::optional<CNBDailyRates> latest = rates.latest()) {
        lines << QStringLiteral("Uložený lístek: ") + ticketDateText(latest->rateDate);
        lines << QStringLiteral("Úspěšně načteno: ") + localDateTimeText(latest->fetchedAt);
    }
    // Passes now as the day, so only today's manual check is reported here.
    if (const std::optional<Instant> manual = pendingManualCheck(rates, now, now))
        lines << QStringLiteral("Další ruční kontrola nejdříve: ") + localDateTimeText(*manual, LocalTimeStyle::Medium);
    // The fixed schedule text is always present, between the manual and the automatic lines.
    lines << scheduleText;
    // Uses the automatic flag (false) and the same strictly-after-now rule as pendingManualCheck.
    const std::optional<Instant> automatic = rates.nextRefresh(now, false);
    if (automatic && *automatic > now)
        lines << QStringLiteral("Další automatická kontrola nejdříve: ") + localDateTimeText(*automatic);
    // The cache's own message, if any, always comes last.
    if (rates.message())
        lines << *rates.message();
    return lines;
}

bool CurrencyFreshness::canRefreshManually(const CNBRateCache &rates, Instant now)
{
    // Refresh is offered only when no load is running and no manual check is pending today.
    return !rates.isLoading() && !pendingManualCheck(rates, now, now);
}

QString CurrencyFreshness::refreshHelp(const CNBRateCache &rates, Instant now)
{
    // While blocked, this shows when the next check is allowed; otherwise it gives the default
    // action label, whether or not a load is running.
    if (const std::optional<Instant> next = pendingManualCheck(rates, now, now))
        return QStringLiteral("Další ruční kontrola: ") + localTimeText(*next);
    return QStringLiteral("Zkontrolovat dnešní lístek ČNB");
}

} // namespace zorvik
