#pragma once

#include "core/accounts/vur_sync_state.h"
#include "core/bank/vur_transaction.h"
#include "core/overview/cashflow_series.h"
#include "core/subscriptions/subscription_alerts.h"

#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <memory>
#include <optional>

namespace zorvik {

struct SetAsideSummary;
struct SubscriptionSnapshot;

// What the tray's summary is made from: copies, so a worker may use them.
struct MenuBarInputs {
    std::optional<VurAccount> account;
    QList<VurTransaction> transactions;
    QStringList transferAccounts;
    // The stored history's account key, or "demo".
    QString scope;
    QSet<QString> excludedServiceIDs;
    Instant now;
    // The service's subscription values, which may have named every movement's service
    // already; the figures are the same without them, only slower.
    std::shared_ptr<const SubscriptionSnapshot> subscriptions;
    // False: the month only, while the subscription values that name the services are
    // still being made; the alert follows with them.
    bool withAlerts = true;
};

// The figures of the tray's summary: always the current month.
struct MenuBarFigures {
    // The month as shown: the demo month in CZK while nothing is stored for it.
    CashflowSeries shown;
    SubscriptionAlerts alertSet;
    // Made without the alert (see MenuBarInputs::withAlerts): there is none to show yet.
    bool alertsPending = false;

    static MenuBarFigures make(const MenuBarInputs &inputs);

    friend bool operator==(const MenuBarFigures &, const MenuBarFigures &) = default;
};

// The texts of the tray's summary.
namespace MenuBarTexts {
inline const QString demoAlert = QStringLiteral("Ukázka: ChatGPT zdražil z 520 na 580 Kč");
// In place of a figure still being made.
inline const QString pendingFigure = QStringLiteral("…");
// "Příjmy a výdaje · březen"
QString monthHeader(const CashflowSeries &shown);
// "Odložit na daně · březen 2026"
QString taxTitle(const SetAsideSummary &summary);
// The month's target in crowns, or what to do while the month has no movement.
QString taxAmount(const SetAsideSummary &summary);

struct Status {
    QString text;
    bool isFailure = false;
    friend bool operator==(const Status &, const Status &) = default;
};
Status status(const VurSyncState &state, bool hasAccount, bool hasToken);
// "Uložená data · načteno …" in `zone`, only while offline with a last success.
std::optional<QString> savedDataLine(bool isOffline, const std::optional<Instant> &lastSuccess,
                                     const QTimeZone &zone);
} // namespace MenuBarTexts

} // namespace zorvik
