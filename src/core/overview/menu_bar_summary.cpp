/*
 * Builds the tray summary's figures and texts. MenuBarFigures::make turns the copied inputs into
 * the current month's cash-flow series, with own transfers excluded through one
 * TransferExclusionSet that the subscription alerts also use, and then swaps in the demo series
 * through DemoDashboardData::cashflow. MenuBarTexts formats the month header, the tax set-aside
 * title and amount, the sync status and the offline saved-data line, each from values made
 * elsewhere. No function here keeps state between calls.
 */
#include "core/overview/menu_bar_summary.h"

#include "core/overview/demo_dashboard_data.h"
#include "core/tax/set_aside_summary.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

#include <QDateTime>
#include <QLocale>

namespace zorvik {

MenuBarFigures MenuBarFigures::make(const MenuBarInputs &inputs)
{
    // Built once and passed to both the series and the alerts, so the two treat the same movements
    // as own transfers.
    const TransferExclusionSet exclusions(inputs.transferAccounts, inputs.account);
    const CashflowSeries series =
        CashflowSeries::make(inputs.account, inputs.transactions, DashboardPeriod::Month, inputs.now, exclusions);
    // Without alerts the alert set stays default and alertsPending is true. The cash flow is made
    // the same way in both branches, so a later call with withAlerts set changes only the alert
    // part.
    if (!inputs.withAlerts)
        return {DemoDashboardData::cashflow(series), {}, true};
    return {DemoDashboardData::cashflow(series),
            SubscriptionAlerts::make(inputs.account, inputs.transactions, inputs.scope, inputs.now, exclusions,
                                     inputs.excludedServiceIDs, inputs.subscriptions.get())};
}

QString MenuBarTexts::monthHeader(const CashflowSeries &shown)
{
    return QStringLiteral("Příjmy a výdaje · ") + ReminderDates::text(shown.interval.start, QStringLiteral("LLLL"));
}

QString MenuBarTexts::taxTitle(const SetAsideSummary &summary)
{
    return QStringLiteral("Odložit na daně · ") + ReminderDates::text(summary.month.start(), QStringLiteral("LLLL yyyy"));
}

QString MenuBarTexts::taxAmount(const SetAsideSummary &summary)
{
    // Own transfers make a month with a (zero) target.
    if (summary.transactionCount + summary.excludedTransferCount < 1)
        return QStringLiteral("Nejdřív synchronizuj pohyby za tento měsíc");
    // The target is always formatted in CZK, whatever currency the account uses.
    return formatMoney(summary.target, QStringLiteral("CZK"));
}

MenuBarTexts::Status MenuBarTexts::status(const VurSyncState &state, bool hasAccount, bool hasToken)
{
    // The sync state decides first. Only Idle falls through to the account and token checks, in
    // that order, so a stored account outranks a saved token.
    switch (state.kind()) {
    case VurSyncState::Kind::Throttled:
        return {QStringLiteral("Počkej na konec odpočtu a zkus to znovu."), false};
    case VurSyncState::Kind::Failed:
        // This is the only case flagged as a failure, and it shows the state's own message instead
        // of a fixed text.
        return {state.message(), true};
    case VurSyncState::Kind::Success:
        return {QStringLiteral("Zůstatek je z Vur. Pohyby najdeš v hlavním okně."), false};
    case VurSyncState::Kind::Syncing:
        return {QStringLiteral("Načítám data z Vur…"), false};
    case VurSyncState::Kind::Idle:
        break;
    }
    if (hasAccount)
        return {QStringLiteral("Zobrazuješ lokálně uložený zůstatek."), false};
    if (hasToken)
        return {QStringLiteral("Token je připravený k synchronizaci."), false};
    return {QStringLiteral("Pro skutečná data si ulož token v Nastavení."), false};
}

std::optional<QString> MenuBarTexts::savedDataLine(bool isOffline, const std::optional<Instant> &lastSuccess,
                                                   const QTimeZone &zone)
{
    // Both conditions must hold: being online, or being offline with no successful sync yet, gives
    // no line.
    if (!isOffline || !lastSuccess)
        return std::nullopt;
    // Converted into the caller's zone before formatting, so the time shown matches that zone. The
    // cs_CZ locale gives Czech month abbreviations.
    const QDateTime at = lastSuccess->toDateTime().toTimeZone(zone);
    return QStringLiteral("Uložená data · načteno ")
           + QLocale(QStringLiteral("cs_CZ")).toString(at, QStringLiteral("d. MMM yyyy H:mm"));
}

} // namespace zorvik
