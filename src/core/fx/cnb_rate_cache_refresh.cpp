// The refresh schedule of the daily rate cache and its refresh run.
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_recheck.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <QCoro/QCoroFuture>
#include <QObject>
#include <algorithm>

namespace zorvik {

namespace {

const QString failedText =
    QStringLiteral("Kurzy ČNB teď nejsou dostupné. Použijeme ověřenou místní cache; chybějící kurz nedoplňujeme.");
const QString stoppedText = QStringLiteral("Načítání je zastavené. Už uložené kurzy zůstávají.");
const QString limitText = QStringLiteral("Načetli jsme 40 nových lístků. Pro zbývající dny znovu zvol Obnovit kurzy.");
const QString skippedText = QStringLiteral(
    "Používáš uložené kurzy. Opakované kontroly mají prodlevu; ověřené historické lístky znovu nestahujeme.");
const QString storedText = QStringLiteral("Kurzy ČNB jsou uložené místně.");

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
    if (day != today)
        return last->addingSeconds(userInitiated ? CNBRecheck::manualSpacing : CNBRecheck::spacing);
    return CNBRecheck::todayDue(date, *last, userInitiated, stored && stored->rateDate == today);
}

CNBRateCache::~CNBRateCache()
{
    // A run left waiting would keep its frames, and its client's, for ever; the manual
    // clock of the tests wakes it right here, the system clock from the event loop later.
    m_gone.cancel();
}

QCoro::Task<void> CNBRateCache::refresh(QList<Instant> dates, bool userInitiated, CancellationToken caller)
{
    if (m_isLoading)
        co_return;

    // The run stops for its caller and for the cache's end; both cancel the one token it
    // hands on. Once the cache goes, the run touches nothing of it: held in the frame,
    // `gone` outlives the cache.
    const CancellationToken gone = m_gone.token();
    CancellationSource run;
    QObject links; // ends both links with the run
    caller.onCancelled(&links, [&run] { run.cancel(); });
    gone.onCancelled(&links, [&run] { run.cancel(); });
    const CancellationToken cancel = run.token();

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
        // On the disk before the fetch, so a crash during it still counts as a check.
        m_attempts.insert(key, m_clock.now());
        Q_EMIT attemptsChanged();
        co_await persist();
        if (gone.isCancelled())
            co_return;

        std::optional<CNBDailyRates> ticket;
        bool cancelled = false;
        try {
            ticket = co_await m_client.fetch(day, cancel);
        } catch (const OperationCancelled &) {
            cancelled = true;
        } catch (...) {
        }
        if (gone.isCancelled())
            co_return;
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
