/*
 * Builds the Czech status texts shown in the synchronisation views. SyncStatusSnapshot::of copies
 * the service's readable values at one moment. message picks a sentence from that copy and a given
 * time, so a countdown can be recomputed on each tick without touching the service.
 * historyDescription and the SyncDateTexts helpers turn stored periods and instants into date
 * text. They use ReminderDates, the local numeric formatter, or an ICU skeleton with the Czech
 * locale.
 */
#include "core/accounts/sync_status_text.h"

#include "core/accounts/vur_sync_service.h"
#include "foundation/icu_text.h"
#include "foundation/local_date_time_text.h"
#include "foundation/reminder_dates.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zorvik {

SyncStatusSnapshot SyncStatusSnapshot::of(const VurSyncService &sync)
{
    SyncStatusSnapshot s;
    s.state = sync.state();
    s.hasToken = sync.hasToken();
    s.isSyncRunning = sync.isSyncRunning();
    s.importingHistory = sync.importingHistory();
    s.isOffline = sync.isOffline();
    s.localStoreAvailable = sync.localStoreAvailable();
    s.hasAccount = sync.account().has_value();
    s.lastSuccess = sync.lastSuccess();
    s.nextRequestAt = sync.nextRequestAt();
    return s;
}

int syncWaitCountdown(Instant until, Instant now)
{
    // Rounding up makes a remaining 4.1 s show as 5 and 0.2 s show as 1. A deadline already past
    // gives 0 or less.
    const double left = std::ceil(until.secondsSince(now));
    // A wait of days would overflow nothing a person could read anyway.
    return int(std::clamp(left, -1e9, 1e9));
}

int syncWaitCountdown(const std::optional<Instant> &until, Instant now)
{
    // With no request time there is nothing to wait for, so the result is 0, the same as an
    // elapsed wait.
    return until ? syncWaitCountdown(*until, now) : 0;
}

namespace SyncStatusText {

QString message(const SyncStatusSnapshot &sync, Instant now)
{
    using Kind = VurSyncState::Kind;
    const VurSyncState &state = sync.state;
    // A failure's message comes first, even without a token, so the token hint never hides an
    // error.
    if (state.kind() == Kind::Failed)
        return state.message();
    if (!sync.hasToken) {
        // Without a token, the text depends on whether a stored account snapshot exists to browse.
        return sync.hasAccount
                   ? QStringLiteral("Prohlížíš si uloženou historii. Pro nový Sync si přidej token v Nastavení.")
                   : QStringLiteral("Pro skutečná data si v Nastavení ulož token s právem Sledování účtu. Nový "
                                    "token funguje přibližně za 5 minut.");
    }
    switch (state.kind()) {
    case Kind::Throttled: {
        // A countdown below 1 means the gate opened while the state still reads throttled. The
        // text then invites a new run instead of showing 0 s.
        const int n = syncWaitCountdown(state.date(), now);
        if (n >= 1)
            return QStringLiteral("Vur vyžaduje odstup mezi dotazy. Zkus za %1 s.").arg(n);
        return QStringLiteral("Můžeš znovu spustit synchronizaci.");
    }
    case Kind::Success:
        // The success time is shown in the user's own locale and time zone, not in Czech form.
        return QStringLiteral("Načteno z Vur %1. Historie je uložená jen na tvém počítači.")
            .arg(SyncDateTexts::localDateTime(state.date()));
    case Kind::Idle:
        return sync.hasAccount
                   ? QStringLiteral("Prohlížíš si uloženou historii. Nová data načteš tlačítkem Synchronizovat.")
                   : QStringLiteral("Token je připravený. Stiskni Synchronizovat a načti posledních 30 dní.");
    case Kind::Syncing:
        return sync.importingHistory ? QStringLiteral("Načítám zvolené období z Vur. Pokud je pohybů hodně, období "
                                                      "rozdělím a mezi dotazy počkám.")
                                     : QStringLiteral("Načítám zůstatek a pohyby z Vur…");
    case Kind::Failed:
        break;
    }
    // Failed has already returned above. This return covers any state kind the switch does not
    // list.
    return state.message();
}

QString message(const VurSyncService &sync, Instant now)
{
    return message(SyncStatusSnapshot::of(sync), now);
}

} // namespace SyncStatusText

namespace SyncStatusPresentation {

QString historyDescription(const std::optional<VurDateRange> &coverage, const QList<VurTransaction> &transactions)
{
    const auto span = [](Instant from, Instant to) {
        return SyncDateTexts::dayText(from) + QStringLiteral(" – ") + SyncDateTexts::dayText(to);
    };
    // When verified coverage is known it wins over the movement dates, even if it is wider than
    // them.
    if (coverage)
        return QStringLiteral("Načtené období: ") + span(coverage->start(), coverage->end()) + QLatin1Char('.');
    if (transactions.isEmpty())
        return QStringLiteral("Zatím nemáš uložené pohyby.");
    // Without coverage, the span is only the earliest and latest movement date. That is why the
    // text adds that the period's completeness is not verified.
    const auto [earliest, latest] = std::minmax_element(
        transactions.cbegin(), transactions.cend(),
        [](const VurTransaction &a, const VurTransaction &b) { return a.date < b.date; });
    return QStringLiteral("Uložené platby: ") + span(earliest->date, latest->date) +
           QStringLiteral(". Úplnost období zatím není ověřená.");
}

} // namespace SyncStatusPresentation

namespace SyncDateTexts {

QString dayText(Instant day)
{
    return ReminderDates::text(day, QStringLiteral("d. MMMM yyyy"));
}

QString localDateTime(Instant at)
{
    return localNumericDateTimeText(at);
}

QString compactDateTime(Instant at)
{
    // The skeleton lists only the fields. ICU picks their order and punctuation for cs_CZ, and "j"
    // picks the locale's hour cycle.
    return localSkeletonText(at, icu::Locale("cs_CZ"), "dMMMjmm");
}

} // namespace SyncDateTexts

} // namespace zorvik
