// Start-up load of a daily rate cache of ten years (3 650 tickets of 31 rows), the size
// a cache reaches when every day is looked up. Prints the median of several loads;
// target: 250 ms on the 2-core CI machine. Then one more day fetched into that cache,
// with the longest pause of the main thread while the run fetches and writes the file.
#include "bench_mode.h"
#include "bench_timing.h"
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "foundation/json/json_writer.h"
#include "foundation/prague_calendar.h"
#include "platform/app_folders.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorvik;

namespace {

// The load runs must never fetch, so any call to this fetcher throws instead of returning rates.
class NoFetching final : public CNBFetching {
public:
    QCoro::Task<CNBDailyRates> fetch(Instant, CancellationToken) override { throw std::logic_error("not used"); }
};

// Answers at once: the figure is the cache's own work, not the network's.
class InstantFetching final : public CNBFetching {
public:
    QCoro::Task<CNBDailyRates> fetch(Instant day, CancellationToken) override
    {
        CNBDailyRates t;
        // The requested and rate dates share the day's key, and the fetch time is 15:00 on that
        // day with a single EUR row.
        t.requestedDate = t.rateDate = PragueCalendar::dayKey(day);
        t.fetchedAt = day.addingSeconds(15 * 3600);
        t.rates.append(CNBRate{QStringLiteral("EUR"), 1, *Decimal::parse(QStringLiteral("25.125"))});
        co_return t;
    }
};

// Builds the cache file: 3 650 consecutive days ending yesterday, each with 31 rows and an attempt
// time, under the same day key in both objects, plus an empty failures object.
QByteArray tenYears(Instant today)
{
    static const char *codes[] = {"AUD", "BGN", "BRL", "CAD", "CHF", "CNY", "DKK", "EUR", "GBP", "HKD", "HUF",
                                  "IDR", "ILS", "INR", "ISK", "JPY", "KRW", "MXN", "MYR", "NOK", "NZD", "PHP",
                                  "PLN", "RON", "SEK", "SGD", "THB", "TRY", "USD", "XDR", "ZAR"};
    JsonObject packets;
    JsonObject attempts;
    Instant day = PragueCalendar::addingDays(today, -3650);
    for (int i = 0; i < 3650; ++i, day = PragueCalendar::addingDays(day, 1)) {
        CNBDailyRates t;
        t.requestedDate = t.rateDate = PragueCalendar::dayKey(day);
        // The fractional second makes every stored attempt time a non-integer double.
        t.fetchedAt = day.addingSeconds(15 * 3600 + 0.123456);
        for (int c = 0; c < 31; ++c)
            t.rates.append(CNBRate{QString::fromLatin1(codes[c]), c % 5 == 0 ? 100 : 1,
                                   *Decimal::parse(QStringLiteral("%1.%2").arg(10 + c).arg(100 + (i * 7 + c) % 900))});
        packets.insert(t.requestedDate, t.toJson());
        attempts.insert(t.requestedDate, JsonValue::fromDouble(t.fetchedAt.secondsSinceReference()));
    }
    return writeJson(JsonObject{{QStringLiteral("packets"), packets},
                                {QStringLiteral("attempts"), attempts},
                                {QStringLiteral("failures"), JsonObject()}});
}

} // namespace

int main(int argc, char **argv)
{
    bench::readMode(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rates-v1.json"));
    // The clock is fixed at the start of today, so every run sees the same now and the stored days
    // keep their meaning.
    ManualClock clock(PragueCalendar::startOfDay(systemClock().now()));
    // The file is written atomically, and the benchmark exits with 1 if it cannot be written.
    if (!writeFileAtomically(path, tenYears(clock.now()))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    NoFetching client;
    std::vector<double> ms;
    for (int run = 0, runs = bench::rounds(9); run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The timer is read right after construction, so the figure is the cost of building the
        // cache from the file.
        CNBRateCache cache(client, path, clock);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Each load must bring in all 3 650 tickets with no message; otherwise the run fails with
        // 1.
        if (cache.packets().size() != 3650 || cache.message()) {
            std::fprintf(stderr, "loaded %d tickets\n", int(cache.packets().size()));
            return 1;
        }
    }
    // Sorting puts the minimum first, the maximum last and the median in the middle, e.g. ms[4] of
    // nine runs.
    std::sort(ms.begin(), ms.end());
    std::printf("rates-v1.json, 3650 tickets x 31 rows (%lld bytes): load median %.1f ms (min %.1f, max %.1f)  target <= 250 ms on the 2-core CI machine\n",
                QFileInfo(path).size(), ms[ms.size() / 2], ms.front(), ms.back());

    InstantFetching instant;
    // A second cache loads the same file but gets the fetcher that answers at once.
    CNBRateCache cache(instant, path, clock);
    std::vector<double> pauses;
    std::vector<double> whole;
    for (int run = 0, runs = bench::rounds(9); run < runs; ++run) {
        // Days before the stored ones: each is due and new.
        const Instant day = PragueCalendar::addingDays(clock.now(), -3651 - run);
        bench::StallMeter stalls;
        QElapsedTimer timer;
        timer.start();
        stalls.start();
        // The refresh is awaited synchronously; the event loop then runs until saving ends, so
        // both figures include the file write.
        QCoro::waitFor(cache.refresh({day}, true));
        while (cache.isSaving())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pauses.push_back(stalls.stop());
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The run fails unless the new day was stored and the cache reports the expected
        // local-storage message.
        if (!cache.packet(day) || cache.message() != std::optional(QStringLiteral("Kurzy ČNB jsou uložené místně."))) {
            std::fprintf(stderr, "the day was not stored\n");
            return 1;
        }
    }
    std::sort(pauses.begin(), pauses.end());
    // Both lists are sorted so the middle element is the median and the last is the maximum.
    std::sort(whole.begin(), whole.end());
    std::printf("one day fetched into it: longest main-thread pause median %.1f ms (max %.1f), run with its writes %.1f ms  "
                "target <= 16 ms pause\n",
                pauses[pauses.size() / 2], pauses.back(), whole[whole.size() / 2]);
    return 0;
}
