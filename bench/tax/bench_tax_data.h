/*
 * Builds the shared tax history and the service dependencies that serve it. movements makes
 * deterministic rows, spreads them evenly over the days and sorts them newest first. Every 25th
 * row goes to one of the five accounts in ownIBANs. TaxBenchHistory keeps the rows, and each time
 * the service asks for a history it gets a fresh in-memory store with a copy of them and one
 * reserve.
 */
#pragma once

// The history the tax benchmarks share: 100 000 movements over ten years, newest first as
// the service holds them, a tenth in EUR, some to five own accounts.
#include "bench_mode.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_transaction.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/fake_sync_history_store.h"

#include <QList>
#include <QStringList>
#include <algorithm>

namespace zorvik::benchtax {

// 19-<n>/0800 for n = 123456 ... 123460.
inline const QStringList ownIBANs{QStringLiteral("CZ4308000000190000123456"), QStringLiteral("CZ1608000000190000123457"),
                           QStringLiteral("CZ8608000000190000123458"), QStringLiteral("CZ5908000000190000123459"),
                           QStringLiteral("CZ3208000000190000123460")};

inline QList<VurTransaction> movements(int count, Instant first, int days)
{
    QList<VurTransaction> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(40000000 + i);
        // Rows that fall on the same day are also staggered by up to 599 seconds.
        t.date = PragueCalendar::addingDays(first, int(qint64(i) * days / count)).addingSeconds(i % 600);
        // Every fourth row is income; for example, i = 8 gives "908.8" and i = 1 gives "-41.1".
        t.amount = *Decimal::parse(i % 4 == 0 ? QStringLiteral("%1.%2").arg(900 + i % 5000).arg(i % 100)
                                              : QStringLiteral("-%1.%2").arg(40 + i % 3000).arg(i % 100));
        t.currency = i % 10 == 3 ? QStringLiteral("EUR") : QStringLiteral("CZK");
        t.counterpart = QStringLiteral("Obchod %1").arg(i % 300);
        // For example, i = 25 gives 19-123457/0800, one of ownIBANs, so such rows can be excluded
        // as own transfers.
        if (i % 25 == 0) {
            t.contraAccount = QStringLiteral("19-%1").arg(123456 + i % 5);
            t.contraBankCode = QStringLiteral("0800");
        }
        rows.append(t);
    }
    // After sorting, the ids no longer follow the row order.
    std::sort(rows.begin(), rows.end(), [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    return rows;
}


// Ten years up to `now`, with a manual reserve for June 2020, served by the in-memory store.
struct TaxBenchHistory {
    Instant first = *PragueCalendar::dayStart(2016, 1, 1);
    int days = 10 * 365;
    // This relies on member order: first and days are declared above, so they are set before this
    // initializer reads them.
    QList<VurTransaction> rows = movements(bench::sized(100000), first, days);
    Instant now = PragueCalendar::addingDays(first, days);

    VurSyncService::Dependencies dependencies(ManualClock &clock, MemorySettingsStore &defaults) const
    {
        VurSyncService::Dependencies d;
        d.clock = &clock;
        d.continuousClock = &clock;
        d.preferences = &defaults;
        // The lambda captures this, so the TaxBenchHistory must outlive the service that calls it.
        // Each call builds a new store holding a copy of the rows and a reserve of 2 500 for
        // "2020-06".
        d.makeHistory = [this]() -> std::unique_ptr<AbstractSyncHistoryStore> {
            auto store = std::make_unique<FakeSyncHistoryStore>();
            store->current().transactions = rows;
            store->current().reserves = {{QStringLiteral("2020-06"), Decimal::fromInt(2500)}};
            return store;
        };
        // Own accounts come from the same five IBANs that the rows point at.
        d.transferAccounts = [] { return ownIBANs; };
        return d;
    }
};

} // namespace zorvik::benchtax
