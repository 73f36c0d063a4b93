/*
 * Derives what the sync button, the compact status line, its popover and the history import sheet
 * show from one SyncStatusSnapshot at a given instant. Button waits count down to the snapshot's
 * nextRequestAt. The status line and import progress count down only to a throttled state's own
 * date. Nothing is kept between calls, so callers recompute at each tick.
 */
#include "core/accounts/sync_control_texts.h"

namespace zorvik {

namespace {

// The seconds of a throttled state's wait, or 0 when the state is not a wait.
int throttleCountdown(const VurSyncState &state, Instant now)
{
    return state.kind() == VurSyncState::Kind::Throttled ? syncWaitCountdown(state.date(), now) : 0;
}

QString waitLabel(int seconds)
{
    return QStringLiteral("Čekám na další dotaz · %1 s").arg(seconds);
}

QString runningLabel(const SyncStatusSnapshot &sync)
{
    return sync.importingHistory ? QStringLiteral("Načítám starší historii…") : QStringLiteral("Synchronizuji…");
}

} // namespace

namespace SyncControlTexts {

bool canStart(const SyncStatusSnapshot &sync, Instant now)
{
    // A countdown below one second counts as no wait. The token, the store and the running flag
    // still each block a start.
    return sync.hasToken && sync.localStoreAvailable && !sync.isSyncRunning &&
           syncWaitCountdown(sync.nextRequestAt, now) < 1;
}

SyncButtonState control(const SyncStatusSnapshot &sync, Instant now)
{
    const int n = syncWaitCountdown(sync.nextRequestAt, now);
    QString label;
    // Running is checked before the countdown, so a running sync never shows seconds. Example: n =
    // 12 while idle gives "Zkus za 12 s" and a disabled button.
    if (sync.isSyncRunning)
        label = QStringLiteral("Načítám…");
    else if (n < 1)
        label = QStringLiteral("Synchronizovat");
    else
        label = QStringLiteral("Zkus za %1 s").arg(n);
    return {label, canStart(sync, now)};
}

QString controlHelp(bool hasToken)
{
    return hasToken ? QStringLiteral("Načti pohyby a zůstatek z Vur")
                    : QStringLiteral("Nejprve si ulož token v Nastavení");
}

} // namespace SyncControlTexts

namespace SyncStatusLineTexts {

QString compactLabel(const SyncStatusSnapshot &sync, Instant now)
{
    // Only a throttled state counts down here. A throttle with under a second left falls through
    // to the later cases.
    if (const int n = throttleCountdown(sync.state, now); n >= 1)
        return waitLabel(n);
    if (sync.isSyncRunning)
        return runningLabel(sync);
    if (sync.state.kind() == VurSyncState::Kind::Failed)
        return QStringLiteral("Synchronizace se nepovedla");
    // Offline, the line says the data are stored and when they were loaded; otherwise it reads as
    // a fresh update.
    if (sync.lastSuccess) {
        return (sync.isOffline ? QStringLiteral("Uložená data · načteno ") : QStringLiteral("Aktualizováno · ")) +
               SyncDateTexts::compactDateTime(*sync.lastSuccess);
    }
    return sync.hasToken ? QStringLiteral("Připraveno k prvnímu načtení") : QStringLiteral("Přidej si token v Nastavení");
}

Icon icon(const SyncStatusSnapshot &sync)
{
    if (sync.isSyncRunning)
        return Icon::Busy;
    // When nothing runs, offline shows the clock and anything else the info icon.
    return sync.isOffline ? Icon::Clock : Icon::Info;
}

Tone tone(const VurSyncState &state)
{
    switch (state.kind()) {
    case VurSyncState::Kind::Throttled:
        return Tone::Warning;
    case VurSyncState::Kind::Failed:
        return Tone::Expense;
    default:
        return Tone::Secondary;
    }
}

QString help(const QString &compactLabel)
{
    return compactLabel + QStringLiteral(". Zobraz podrobnosti synchronizace a původ dat.");
}

QString accessibleName(const QString &compactLabel)
{
    return QStringLiteral("Podrobnosti synchronizace: ") + compactLabel;
}

std::optional<QString> lastSuccessLine(const SyncStatusSnapshot &sync)
{
    if (!sync.lastSuccess)
        return std::nullopt;
    return QStringLiteral("Poslední úspěšné načtení: ") + SyncDateTexts::localDateTime(*sync.lastSuccess) +
           QLatin1Char('.');
}

bool showsOfflineNote(const SyncStatusSnapshot &sync)
{
    return sync.isOffline && sync.hasAccount;
}

} // namespace SyncStatusLineTexts

namespace HistoryImportTexts {

QString progressText(const SyncStatusSnapshot &sync, Instant now)
{
    // Same wait as the status line, then the running text; a failed state is never named here.
    if (const int n = throttleCountdown(sync.state, now); n >= 1)
        return waitLabel(n);
    return runningLabel(sync);
}

SyncButtonState startButton(const SyncStatusSnapshot &sync, Instant now)
{
    const int n = syncWaitCountdown(sync.nextRequestAt, now);
    // Counts down to nextRequestAt like the sync button and shares canStart, so both buttons
    // enable together.
    const QString label = n < 1 ? QStringLiteral("Načíst historii") : QStringLiteral("Načíst za %1 s").arg(n);
    return {label, SyncControlTexts::canStart(sync, now)};
}

} // namespace HistoryImportTexts

} // namespace zorvik
