// A change of the history as the screens see it, on a store of 100 000 movements (notes,
// aliases, three currencies): from the service call to the movement table's new rows.
// Targets: one manual category change ≤ 30 ms median and ≤ 50 ms max; a batch of 1 000
// ≤ 150 ms; 100 movements synced at the front shown ≤ 100 ms after they are stored;
// the main thread never kept from its 1 ms ticks for over 16 ms while the overview and
// budget figures are computed again.
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/sqlite_sync_history_store.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_batch.h"
#include "core/kit/derived_value.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_index.h"
#include "core/movements/movement_table_model.h"
#include "core/notes/movement_note.h"
#include "core/overview/cashflow_series.h"
#include "core/overview/dashboard_totals.h"
#include "core/kit/undo_manager.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/budget_progress.h"
#include "platform/heap_tuning.h"
#include "platform/memory_settings_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace zorvik {

// Stands in for the synchronisation run's last steps: store the statement, publish it.
struct VurSyncServiceTester {
    static void store(VurSyncService &service, const VurStatement &statement, Instant at)
    {
        service.m_history->upsert(statement, at, std::nullopt);
    }
    static void publish(VurSyncService &service) { service.refreshHistory(); }
};

} // namespace zorvik

using namespace zorvik;

namespace {

constexpr int movementCount = 100000;
constexpr int rounds = 20;

struct Line {
    double median = 0;
    double max = 0;
};

Line summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(const char *label, Line line, const char *target)
{
    std::printf("%-48s median %8.2f ms  max %8.2f ms  (%s)\n", label, line.median, line.max, target);
}

// The movements screen's part: the browser over the published history, the table over it.
struct Screen {
    VurSyncService &sync;
    MovementBrowser browser;
    MovementTableModel table{&browser};
    QHash<QString, QString> aliases;
    QHash<QString, MovementNote> notes;
    QHash<QString, int> documentCounts;
    MovementFilter filter{*PragueCalendar::dayStart(2025, 3, 15)};
    int shownChanges = 0; // resets and rows changed in place

    explicit Screen(VurSyncService &service) : sync(service)
    {
        const QList<VurTransaction> movements = sync.transactions();
        for (qsizetype i = 0; i < movements.size(); ++i) {
            const VurTransaction &t = movements.at(i);
            if (i % 50 == 0)
                aliases.insert(CounterpartyIdentity(t).id, QStringLiteral("Vlastní název %1").arg(i));
            if (i % 20 == 0) {
                notes.insert(t.id, MovementNote{QStringLiteral("Poznámka k nákupu %1").arg(i),
                                                {QStringLiteral("domácnost")},
                                                {MovementDocument{QUuid(), QStringLiteral("uctenka.pdf")}}});
                documentCounts.insert(t.id, 1);
            }
        }
        QObject::connect(&table, &QAbstractItemModel::modelReset, [this] { ++shownChanges; });
        QObject::connect(&table, &QAbstractItemModel::dataChanged, [this] { ++shownChanges; });
        QObject::connect(&sync, &VurSyncService::transactionsChanged, [this] { refresh(); });
        refresh();
        waitForIndex();
    }

    std::optional<quint64> revision;

    // As the movements screen does: the service's last change names the movements.
    void refresh()
    {
        std::optional<QSet<QString>> changed;
        if (revision && *revision + 1 == sync.transactionsRevision() && !sync.lastMovementChange().wholeHistory)
            changed = sync.lastMovementChange().movementIDs();
        revision = sync.transactionsRevision();
        browser.update(sync.transactions(), sync.categories(), TransferExclusionSet({}, sync.account()), filter,
                       {{MovementRowKey::date, true}}, aliases, documentCounts, notes, changed);
    }

    void waitForIndex()
    {
        while (browser.isIndexing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// A person's changes come some time apart (a batch after its preview): what the last one
// started on workers may end first.
void idle()
{
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Runs `body` while a 1 ms timer ticks until `done`; the longest gap between ticks.
double longestStall(const std::function<void()> &body, const std::function<bool()> &done)
{
    QElapsedTimer step;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
        step.restart();
    });
    ticker.start();
    step.start();
    body();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    longest = std::max(longest, double(step.nsecsElapsed()) / 1e6);
    return longest;
}

} // namespace

int main(int argc, char **argv)
{
    keepLargeBlocksInTheHeap(); // as the application does
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    auto store = std::make_shared<VurHistoryStore>(false, folder.filePath(QStringLiteral("VurHistory.sqlite")));
    VurStatement statement = bench::statement(0);
    for (int i = 0; i < movementCount; ++i)
        statement.transactions.append(bench::screenMovement(i));
    const QUuid scope = QUuid::createUuid();
    const QString key = VurHistoryStore::accountKey(statement.account);
    store->activate(scope, key);
    store->storeStatement(statement, Instant(0), std::nullopt);

    MemorySettingsStore preferences;
    VurSyncService::Dependencies d;
    d.preferences = &preferences;
    d.loadToken = [] { return std::optional<QString>(); };
    d.makeHistory = [store]() -> std::unique_ptr<AbstractSyncHistoryStore> {
        return std::make_unique<SqliteSyncHistoryStore>(store);
    };
    d.activeAccount = [scope, key] {
        LocalVurAccount local;
        local.id = scope;
        local.accountKey = key;
        return std::optional<LocalVurAccount>(local);
    };
    VurSyncService sync(std::move(d));
    // When the published list changed, before any screen works on it.
    QElapsedTimer sinceCall;
    std::vector<double> published;
    QObject::connect(&sync, &VurSyncService::transactionsChanged,
                     [&] { published.push_back(double(sinceCall.nsecsElapsed()) / 1e6); });
    Screen screen(sync);
    std::printf("%lld movements, %lld rows shown\n", static_cast<long long>(sync.transactions().size()),
                static_cast<long long>(screen.table.rowCount()));

    QStringList expense;
    for (const CategoryValue &c : sync.categories())
        if (c.kind == CategoryKind::expense && !c.isArchived)
            expense.append(c.id);

    // Next to each figure, the longest time the machine held an idle thread meanwhile: a
    // maximum at most that long says more about the machine than about the code.
    bench::MachinePauses machine;
    std::vector<double> paused;
    const auto printPauses = [&] {
        print("  the machine's own longest pause meanwhile", summary(paused), "");
        paused.clear();
    };

    // One manual category change: from the call to the table's new rows.
    std::vector<double> single;
    for (int round = 0, at = 1; round < rounds; ++round, at += 4999) {
        idle();
        while (!sync.transactions().at(at % movementCount).amount.isNegative())
            ++at;
        const QString id = sync.transactions().at(at % movementCount).id;
        const int before = screen.shownChanges;
        QElapsedTimer timer;
        timer.start();
        sinceCall.start();
        machine.take();
        sync.assignCategory(id, expense.at(round % expense.size()), true);
        screen.waitForIndex();
        single.push_back(double(timer.nsecsElapsed()) / 1e6);
        paused.push_back(machine.take());
        if (screen.shownChanges == before)
            std::printf("  (no new rows after round %d)\n", round);
    }
    print("manual category change of one movement", summary(single), "≤ 30 ms median, ≤ 50 ms max");
    print("  of which the service until it publishes", summary(published), "");
    printPauses();
    published.clear();

    // A reviewed batch of 1 000 payments.
    UndoManager undo;
    std::vector<double> batches;
    for (int round = 0; round < rounds; ++round) {
        QSet<QString> ids;
        const QList<VurTransaction> list = sync.transactions();
        for (qsizetype i = round; ids.size() < 1000 && i < list.size(); i += 37)
            if (list.at(i).amount.isNegative())
                ids.insert(list.at(i).id);
        const auto batch = sync.previewCategoryBatch(ids, expense.at((round + 1) % expense.size()));
        if (!batch)
            continue;
        idle();
        QElapsedTimer timer;
        timer.start();
        sinceCall.start();
        machine.take();
        sync.applyCategoryBatch(*batch, &undo);
        screen.waitForIndex();
        batches.push_back(double(timer.nsecsElapsed()) / 1e6);
        paused.push_back(machine.take());
    }
    print("batch category change of 1 000 movements", summary(batches), "≤ 150 ms");
    print("  of which the service until it publishes", summary(published), "");
    printPauses();
    published.clear();

    // A sync bringing 100 movements newer than every stored one: timed from the stored
    // statement to the table's rows holding them.
    std::vector<double> syncs;
    int next = movementCount;
    for (int round = 0; round < rounds; ++round) {
        VurStatement fresh = statement;
        fresh.transactions.clear();
        for (int i = 0; i < 100; ++i)
            fresh.transactions.append(bench::screenMovement(next++ + 1000000));
        VurSyncServiceTester::store(sync, fresh, Instant(60.0 * (round + 1)));
        QElapsedTimer timer;
        timer.start();
        sinceCall.start();
        machine.take();
        VurSyncServiceTester::publish(sync);
        screen.waitForIndex();
        syncs.push_back(double(timer.nsecsElapsed()) / 1e6);
        paused.push_back(machine.take());
        if (screen.browser.rows().size() != sync.transactions().size())
            std::printf("  (new rows missing after round %d)\n", round);
    }
    print("sync of 100 movements at the front", summary(syncs), "≤ 100 ms");
    print("  of which the service until it publishes", summary(published), "");
    printPauses();
    published.clear();

    // The overview and budget figures after a change, on the main thread and derived.
    const TransferExclusionSet exclusions({}, sync.account());
    const Instant now = sync.transactions().first().date;
    const ReserveMonth month(now);
    const DateInterval interval{PragueCalendar::addingDays(now, -90), now.addingSeconds(1)};
    QList<CategoryBudget> budgets;
    for (const QString &id : expense)
        budgets.append({QUuid::createUuid(), id, QStringLiteral("CZK"), Decimal::fromInt(5000)});
    struct Figures {
        DashboardTotals totals;
        CashflowSeries cashflow;
        QList<BudgetProgress> budgets;
    };
    const auto figures = [=](const QList<VurTransaction> &movements, const QList<CategoryValue> &categories,
                             const std::optional<VurAccount> &account, const std::optional<VurDateRange> &coverage) {
        return Figures{DashboardTotals::make(movements, QStringLiteral("CZK"), interval, exclusions),
                       CashflowSeries::make(account, movements, DashboardPeriod::Year, now, exclusions),
                       BudgetProgress::make(budgets, month, movements, categories, exclusions, coverage, now)};
    };
    std::vector<double> onMain;
    std::vector<double> derived;
    DerivedValue<Figures> value;
    for (int round = 0; round < rounds; ++round) {
        const QString id = sync.transactions().at(10 + round).id;
        sync.assignCategory(id, expense.at(round % expense.size()), true);
        onMain.push_back(longestStall(
            [&] { (void)figures(sync.transactions(), sync.categories(), sync.account(), sync.historyCoverage()); },
            [] { return true; }));
        machine.take();
        derived.push_back(longestStall(
            [&] {
                value.request([=, movements = sync.transactions(), categories = sync.categories(),
                               account = sync.account(), coverage = sync.historyCoverage()] {
                    return figures(movements, categories, account, coverage);
                });
            },
            [&] { return !value.isComputing(); }));
        paused.push_back(machine.take());
    }
    print("longest stall, figures on the main thread", summary(onMain), "before");
    print("longest stall, figures derived on a worker", summary(derived), "≤ 16 ms");
    printPauses();

    // Memory: the published snapshot (shared by every listener) and the browser's index.
    qsizetype snapshot = sync.transactions().size() * qsizetype(sizeof(VurTransaction));
    for (const VurTransaction &t : sync.transactions()) {
        snapshot += (t.id.capacity() + t.currency.capacity()) * 2;
        for (const std::optional<QString> *text : {&t.counterpart, &t.message, &t.variableSymbol, &t.kind,
                                                   &t.categoryID, &t.matchedRuleID})
            snapshot += *text ? (*text)->capacity() * 2 : 0;
    }
    MovementIndex index;
    index.sync({sync.transactions(), sync.categories(), exclusions, screen.aliases, screen.documentCounts,
                screen.notes});
    index.order({{MovementRowKey::date, true}});
    const double count = double(sync.transactions().size());
    std::printf("memory: snapshot %.0f bytes per movement, index %.0f bytes per movement; the service, the "
                "browser and the table share one list: %s\n",
                double(snapshot) / count, double(index.bytes()) / count,
                sync.transactions().constData() == sync.storedHistory().transactions.constData() ? "yes" : "no");
    // The store's copy for the next change shares every text with the snapshot.
    std::printf("memory: the store's spare copy %zu bytes per movement\n", sizeof(VurTransaction));
    return 0;
}
