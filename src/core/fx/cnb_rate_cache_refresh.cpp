// The refresh schedule of the daily rate cache and its refresh run.
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <algorithm>
#include <unicode/gregocal.h>

namespace zorvik {

namespace {

constexpr double manualSpacing = 60;
constexpr double recheckSpacing = 4 * 3600;
constexpr double missingTodaySpacing = 30 * 60;

const QString failedText =
    QStringLiteral("Kurzy ČNB teď nejsou dostupné. Použijeme ověřenou místní cache; chybějící kurz nedoplňujeme.");
const QString stoppedText = QStringLiteral("Načítání je zastavené. Už uložené kurzy zůstávají.");
const QString limitText = QStringLiteral("Načetli jsme 40 nových lístků. Pro zbývající dny znovu zvol Obnovit kurzy.");
const QString skippedText = QStringLiteral(
    "Používáš uložené kurzy. Opakované kontroly mají prodlevu; ověřené historické lístky znovu nestahujeme.");
const QString storedText = QStringLiteral("Kurzy ČNB jsou uložené místně.");

// 14:35 Prague on the day of `date`; a wall time that does not exist moves forward.
std::optional<Instant> publicationInstant(Instant date)
{
    std::unique_ptr<icu::GregorianCalendar> calendar = PragueCalendar::make();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(PragueCalendar::startOfDay(date).toUDate(), status);
    calendar->set(UCAL_HOUR_OF_DAY, 14);
    calendar->set(UCAL_MINUTE, 35);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate result = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return Instant::fromUDate(result);
}

bool isWeekend(Instant date)
{
    const int weekday = PragueCalendar::fields(date).weekday;
    return weekday == UCAL_SATURDAY || weekday == UCAL_SUNDAY;
}

} // namespace

std::optional<Instant> CNBRateCache::nextRefresh(Instant date, bool userInitiated) const
{
    const Instant now = m_clock.now();
    const QString day = PragueCalendar::dayKey(date);
    const QString today = PragueCalendar::dayKey(now);
    const std::optional<CNBDailyRates> stored = packet(date);
    const std::optional<Instant> last = lastCheck(date);

    if (day > today)
        return std::nullopt;
    // A past day's ticket is final once it is that day's own or was fetched on a later day.
    if (day < today && stored && (stored->rateDate == day || PragueCalendar::dayKey(stored->fetchedAt) > day))
        return std::nullopt;
    if (!last || *last > now)
        return distantPast();
    if (userInitiated)
        return last->addingSeconds(manualSpacing);
    if (day != today || isWeekend(date))
        return last->addingSeconds(recheckSpacing);
    const std::optional<Instant> publication = publicationInstant(date);
    if (!publication)
        return last->addingSeconds(recheckSpacing);
    if (*last < *publication)
        return std::min(*publication, last->addingSeconds(recheckSpacing));
    if (stored && stored->rateDate == today)
        return last->addingSeconds(recheckSpacing);
    return last->addingSeconds(missingTodaySpacing);
}

QCoro::Task<void> CNBRateCache::refresh(QList<Instant> dates, bool userInitiated, CancellationToken cancel)
{
    if (m_isLoading)
        co_return;

    QMap<QString, Instant> byKey;
    for (Instant date : dates) {
        const Instant start = PragueCalendar::startOfDay(date);
        byKey.insert(PragueCalendar::dayKey(start), start);
    }
    QList<Instant> days = byKey.values();
    std::sort(days.begin(), days.end());

    setLoading(true);
    setStopping(false);
    setCompleted(0);
    setTotal(int(days.size()));
    setMessage(std::nullopt);

    int fetched = 0;
    int skipped = 0;
    bool failed = false;
    for (Instant day : days) {
        if (cancel.isCancelled() || m_isStopping)
            break;
        const QString key = PragueCalendar::dayKey(day);
        const std::optional<Instant> due = nextRefresh(day, userInitiated);
        if (!due || *due > m_clock.now()) {
            ++skipped;
            setCompleted(m_completed + 1);
            continue;
        }
        if (fetched == maxFetchesPerRun) {
            setMessage(limitText);
            break;
        }
        // Recorded before the fetch, so a crash during it still counts as a check.
        m_attempts.insert(key, m_clock.now());
        Q_EMIT attemptsChanged();
        persist();

        std::optional<CNBDailyRates> ticket;
        bool cancelled = false;
        try {
            ticket = co_await m_client.fetch(day, cancel);
        } catch (const OperationCancelled &) {
            cancelled = true;
        } catch (...) {
        }
        if (cancelled)
            break;
        if (!ticket || ticket->requestedDate != key || ticket->rateDate > key) {
            m_failures.insert(key, m_clock.now());
            Q_EMIT failuresChanged();
            persist();
            setMessage(failedText);
            failed = true;
            break;
        }
        m_packets.insert(key, *ticket);
        Q_EMIT packetsChanged();
        if (m_failures.remove(key) > 0)
            Q_EMIT failuresChanged();
        persist();
        if (m_didRefresh)
            m_didRefresh(*ticket);
        setCompleted(m_completed + 1);
        ++fetched;
    }

    if (!failed) {
        if (m_isStopping)
            setMessage(stoppedText);
        else if (!m_message)
            setMessage(skipped > 0 ? skippedText : storedText);
    }
    setLoading(false);
    setStopping(false);
}

} // namespace zorvik
