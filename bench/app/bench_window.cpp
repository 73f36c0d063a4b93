// The main window as the application builds it (the container, every module, the sidebar,
// the section area), offscreen, on a stored history of 10 000, 100 000 and 1 000 000
// movements with notes, aliases, three currencies, 40 services and a year of budgets. It
// acts as a user through the widgets, or the screen models the widgets call, and times each
// action from the call to the window having painted: median and maximum of the rounds, the
// main thread's longest pause meanwhile, and the machine's own longest pause in the same
// time (a maximum no longer than that says more about the machine than about the code).
// Then the process's memory after the history is shown, with "Pohyby" open, and after
// 100 category changes and 20 syncs of 100.
// Usage: bench_window [--rounds N] [--only action,...] [--section raw,...] [movements ...]
//        (default: 10000 100000 1000000, 20 rounds)
// --only takes some of: sections search filters sort scroll category batch sync note switch tray memory
// --section limits "sections" to some sections by raw value (subscriptions,currencies,...)
#include "app/menu_bar_panel.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "bench_memory.h"
#include "bench_statement.h"
#include "bench_timing.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/history/vur_history_store.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/movements/counterparty_identity.h"
#include "core/notes/movement_notes_model.h"
#include "core/notes/movement_notes_store.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/category_budget.h"
#include "core/forecast/recurring_expense.h"
#include "platform/free_memory_return.h"
#include "support/app/test_app_container.h"
#include "support/loop_pass.h"
#include "support/settle.h"
#include "support/vur_sync_service_tester.h"
#include "ui/categories/category_batch_review.h"
#include "ui/categories/movement_category_picker.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_row_button.h"
#include "ui/integrations/token_settings_view.h"
#include "ui/design/vessa_search_input.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_selection_bar.h"
#include "ui/movements/movement_table.h"
#include "ui/movements/movements_view.h"
#include "ui/overview/menu_bar_dashboard.h"
#include "ui/shell/dashboard_sidebar.h"
#include "ui/shell/dashboard_sidebar_row.h"
#include "ui/shell/section_area.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zorvik;

namespace {

constexpr int serviceCount = 40;
constexpr qint64 firstID = 20'000'000'000LL;
constexpr qint64 smallIDs = 5'000'000; // the second account's ids start here above firstID
constexpr qint64 syncedID = 40'000'000'000LL;
constexpr qint64 userPause = 500; // ms between a user's clicks

const QStringList &counterparts()
{
    static const QStringList names = {
        QStringLiteral("Albert Česká republika"), QStringLiteral("Kavárna U Mostu"), QStringLiteral("Lidl Praha"),
        QStringLiteral("Hetzner Online GmbH"),    QStringLiteral("Klient s.r.o."),   QStringLiteral("Finanční úřad"),
        QStringLiteral("Lékárna Dr. Max"),        QStringLiteral("Alza.cz a.s."),    QStringLiteral("Rohlík.cz"),
    };
    return names;
}

QString serviceName(int s)
{
    return QStringLiteral("Služba %1 s.r.o.").arg(s + 1);
}

// `count` movements ending yesterday, newest first: 40 services paid monthly for a year,
// the rest everyday payments in CZK, EUR and USD, every seventh an income.
VurStatement history(int count, Instant now, qint64 idBase)
{
    static const QStringList currencies = {QStringLiteral("CZK"), QStringLiteral("CZK"), QStringLiteral("CZK"),
                                           QStringLiteral("EUR"), QStringLiteral("USD")};
    const Instant yesterday = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), -1);
    const int services = std::min(count, serviceCount * 12);
    const int perDay = std::max(20, count / (5 * 365));
    VurStatement s;
    s.account = bench::account();
    s.transactions.reserve(count);
    for (int i = 0; i < count; ++i) {
        VurTransaction t;
        t.id = QString::number(idBase + i);
        t.kind = QStringLiteral("Platba kartou");
        if (i < services) {
            const int service = i % serviceCount;
            t.date = PragueCalendar::addingMonths(yesterday.addingSeconds(-60.0 * service), -(i / serviceCount));
            t.amount = bench::movementAmount(service * 37);
            t.currency = QStringLiteral("CZK");
            t.counterpart = serviceName(service);
            t.message = QStringLiteral("Předplatné %1").arg(i / serviceCount + 1);
        } else {
            t.date = PragueCalendar::addingDays(yesterday, -((i - services) / perDay)).addingSeconds(-(i % perDay));
            t.amount = bench::movementAmount(i, i % 7 == 0);
            t.currency = currencies.at(i % currencies.size());
            t.counterpart = counterparts().at(i % counterparts().size());
            t.message = QStringLiteral("Platba číslo %1").arg(i);
            t.variableSymbol = QString::number(1000000 + i);
            if (i % 13 == 0) {
                t.contraAccount = QStringLiteral("19-2000145399");
                t.contraBankCode = QStringLiteral("0800");
            }
        }
        s.transactions.append(t);
    }
    return s;
}

// One line of figures: median and maximum of the rounds' times, the main thread's longest
// pause and the machine's longest pause over all rounds.
struct Rounds {
    std::vector<double> times;
    double stall = 0;
    double machine = 0;
    int missed = 0;
    int unchanged = 0; // rounds whose action changed nothing, so there was nothing to wait for
};

void print(const char *label, Rounds rounds, const char *target)
{
    if (rounds.times.empty()) {
        std::printf("%-46s (not measured)\n", label);
        return;
    }
    std::sort(rounds.times.begin(), rounds.times.end());
    std::printf("%-46s median %8.2f ms  max %8.2f ms  main-thread pause %8.2f ms  machine %7.2f ms  target %s%s%s\n",
                label, rounds.times[rounds.times.size() / 2], rounds.times.back(), rounds.stall, rounds.machine,
                target, rounds.missed ? "  (some rounds never finished)" : "",
                rounds.unchanged ? "  (some rounds changed nothing)" : "");
}

// Notes a paint of a widget or of any widget inside it while it lives, and when the
// window's update that painted it had flushed the window.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *target, const QElapsedTimer &clock) : m_target(target), m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return m_painted; }
    // Milliseconds on the clock when the update that painted it was over; 0 when it was
    // painted otherwise.
    double shownAt() const { return m_shownAt; }
    // Null once the widget is gone.
    QWidget *target() const { return m_target; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            m_painted = m_target && (widget == m_target || m_target->isAncestorOf(widget));
        }
        // The window's update paints and flushes it; the user sees the frame once it is
        // over, whatever the loop runs after it in the same turn.
        if (event->type() == QEvent::UpdateRequest && !m_updating && m_target && object == m_target->window()) {
            const bool before = m_painted;
            m_updating = true;
            object->event(event);
            m_updating = false;
            if (!before && m_painted)
                m_shownAt = double(m_clock.nsecsElapsed()) / 1e6;
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_target;
    const QElapsedTimer &m_clock;
    bool m_painted = false;
    bool m_updating = false;
    double m_shownAt = 0;
};

class WindowBench {
public:
    WindowBench(ZorvikApp &zorvik, TestAppContainer &app, int rounds)
        : m_zorvik(zorvik), m_app(app), m_window(zorvik.mainWindow()), m_rounds(rounds)
    {
    }

    VurSyncService &sync() const { return *m_zorvik.services().sync(); }
    ZorvikMainWindow &window() const { return *m_window; }
    int rounds() const { return m_rounds; }

    // Runs `act`, then the event loop until `done` holds, then paints the window; the
    // time from the call to the painted window.
    // `painted`: the widget to paint when not the window, asked once the action is done.
    bool time(Rounds &into, const std::function<void()> &act, const std::function<bool()> &done,
              const std::function<QWidget *()> &painted = {})
    {
        m_machine.take();
        QElapsedTimer timer;
        timer.start();
        m_stalls.start();
        act();
        const bool finished = waitFor(done);
        QWidget *target = painted ? painted() : nullptr;
        if (!target)
            target = m_window;
        // The update the action posted paints the window as the user first sees it; only
        // when it painted nothing of the target is the target painted here. What the
        // action posted runs as one turn of the application's loop runs it, deletions
        // included: those ahead of the update are waited for, those behind it (a section's
        // left screen) only count in the main thread's pause.
        PaintWatch watch(target, timer);
        runOneLoopPass();
        if (!watch.painted() && watch.target())
            watch.target()->repaint();
        into.times.push_back(watch.shownAt() > 0 ? watch.shownAt() : double(timer.nsecsElapsed()) / 1e6);
        into.stall = std::max(into.stall, m_stalls.stop());
        into.machine = std::max(into.machine, m_machine.take());
        if (!finished)
            ++into.missed;
        return finished;
    }

    // Runs `change`, then the event loop until the movements screen shows its new rows,
    // then paints the screen. `change` says whether it changed anything the rows show: a
    // round that changed nothing has nothing to wait for and is not timed.
    void timeRows(Rounds &into, const std::function<bool()> &change)
    {
        const std::function<bool()> rows = nextRows(); // before the change: it may update the rows at once
        bool changed = false;
        time(into, [&] { changed = change(); }, [&] { return !changed || rows(); },
             [this]() -> QWidget * { return movements(); });
        if (!changed) {
            into.times.pop_back();
            ++into.unchanged;
        }
    }
    // The same untimed; false when `change` changed nothing or the rows never came.
    bool afterRows(const std::function<bool()> &change)
    {
        const std::function<bool()> rows = nextRows();
        return change() && waitFor(rows);
    }

    // One turn of the event loop as the application's own makes it. Outside exec() no
    // deferred deletion would ever run: they are sent here, as the loop sends them.
    static void turn(QEventLoop::ProcessEventsFlags flags)
    {
        QCoreApplication::processEvents(flags, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the event loop until `done` holds, for at most two minutes.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer bound;
        bound.start();
        while (!done()) {
            if (bound.hasExpired(120'000))
                return false;
            turn(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    // Lets what a step queued run out, untimed.
    static void settle(int passes = 20)
    {
        for (int i = 0; i < passes; ++i)
            turn(QEventLoop::AllEvents);
    }

    MovementsView *movements() const
    {
        QWidget *screen = m_window->sectionArea()->currentScreen();
        if (!screen)
            return nullptr;
        if (auto *view = qobject_cast<MovementsView *>(screen))
            return view;
        return screen->findChild<MovementsView *>();
    }

    // The movements screen shows the rows of the history as it is now.
    bool rowsShown() const
    {
        MovementsView *view = movements();
        return view && !view->model()->browser().isIndexing() && !view->model()->browser().rows().isEmpty();
    }

    // Made just before an action: holds once the rows of the movements screen shown now
    // have changed and its browser is done. The screen is followed as an object, never by
    // its address: a screen made meanwhile (a later one may take the memory of a deleted
    // one) shows the history as it is from its first rows on, so it only needs rows.
    std::function<bool()> nextRows() const
    {
        struct Watch {
            QPointer<MovementsView> view;
            QMetaObject::Connection connection;
            bool changed = false;
            ~Watch() { QObject::disconnect(connection); }
        };
        auto watch = std::make_shared<Watch>();
        watch->view = movements();
        if (watch->view)
            watch->connection = QObject::connect(&watch->view->model()->browser(), &MovementBrowser::rowsChanged,
                                                 watch->view, [seen = std::weak_ptr<Watch>(watch)] {
                                                     if (const auto held = seen.lock())
                                                         held->changed = true;
                                                 });
        return [this, watch] {
            MovementsView *view = movements();
            if (!view)
                return false;
            if (view != watch->view.data())
                return rowsShown();
            return watch->changed && !view->model()->browser().isIndexing();
        };
    }

    void openSection(DashboardSection section)
    {
        DashboardSidebar *sidebar = m_window->sidebar();
        if (section == DashboardSection::Settings) {
            sidebar->settingsEntry()->click();
        } else if (DashboardSidebarRow *row = sidebar->row(section)) {
            row->click();
        } else {
            m_zorvik.navigation().setSelection(section);
        }
    }

    QStringList expenseCategories() const
    {
        QStringList ids;
        for (const CategoryValue &c : sync().categories())
            if (c.kind == CategoryKind::expense && !c.isArchived)
                ids.append(c.id);
        return ids;
    }

    // One category change of a shown row through its category menu, as a click on the
    // row's category cell offers it; whether the movement's category changed.
    bool changeCategory(int round)
    {
        MovementsView *view = movements();
        if (!view || view->model()->browser().rows().isEmpty())
            return false;
        const MovementTransactionsView rows = view->model()->browser().transactions();
        // A copy: the change replaces the rows.
        const VurTransaction t = rows.at((round * 7) % std::min<qsizetype>(rows.size(), 40));
        QMenu *menu = movementCategoryMenu(t, &sync(), view->table());
        if (!menu)
            return false;
        QList<QAction *> choices;
        for (QAction *action : menu->actions())
            if (action->isEnabled() && !action->isChecked() && !action->isSeparator())
                choices.append(action);
        if (!choices.isEmpty())
            choices.at(round % choices.size())->trigger();
        delete menu;
        const std::optional<VurTransaction> now = sync().movement(t.id);
        return now && now->categoryID != t.categoryID;
    }

    // The newest movements of a synchronisation, stored and published as its last steps do;
    // whether the history changed.
    bool syncHundred()
    {
        const quint64 before = sync().transactionsRevision();
        VurStatement fresh = history(0, m_app.clock.now(), 0);
        const Instant today = PragueCalendar::startOfDay(m_app.clock.now());
        for (int i = 0; i < 100; ++i, ++m_synced) {
            VurTransaction t;
            t.id = QString::number(syncedID + m_synced);
            t.date = today.addingSeconds(double(m_synced % 30'000));
            t.amount = bench::movementAmount(m_synced);
            t.currency = QStringLiteral("CZK");
            t.counterpart = counterparts().at(m_synced % counterparts().size());
            t.message = QStringLiteral("Nová platba %1").arg(m_synced);
            t.kind = QStringLiteral("Platba kartou");
            fresh.transactions.append(t);
        }
        VurSyncServiceTester::store(sync(), fresh, m_app.clock.now());
        return sync().transactionsRevision() != before;
    }

private:
    ZorvikApp &m_zorvik;
    TestAppContainer &m_app;
    ZorvikMainWindow *m_window;
    int m_rounds;
    bench::MachinePauses m_machine;
    bench::StallMeter m_stalls;
    int m_synced = 0;
};

struct Targets {
    const char *keystroke;
    const char *filter;
    const char *category;
    const char *batch;
    const char *sync;
    const char *section;
    const char *movementsRows;
    const char *tray;
    const char *memoryOpen;
};

Targets targetsFor(int movements)
{
    if (movements > 100'000)
        return {"<= 33 / <= 100 ms", "<= 150 ms, no main-thread pause > 50 ms", "<= 50 / <= 100 ms", "<= 500 ms",
                "<= 200 ms", "<= 100 ms", "<= 1 s", "<= 300 ms", "<= 2.5 GB"};
    return {"<= 16 / <= 33 ms", "<= 33 ms", "<= 16 / <= 33 ms", "<= 150 ms", "<= 50 / <= 100 ms", "<= 33 ms",
            "<= 200 ms", "<= 100 ms", "<= 300 MB (<= 2 KB a movement)"};
}

// The actions chosen with --only (all when none): a shorter run for profiling one of them.
QStringList &onlyActions()
{
    static QStringList chosen;
    return chosen;
}

// The sections chosen with --section (raw values; all when none): for profiling one.
QStringList &onlySections()
{
    static QStringList chosen;
    return chosen;
}

bool wanted(const char *action)
{
    return onlyActions().isEmpty() || onlyActions().contains(QLatin1String(action));
}

bool sectionWanted(DashboardSection section)
{
    return onlySections().isEmpty() || onlySections().contains(dashboardSectionRawValue(section));
}

// The event loop until the workers have finished and their results have landed, through the
// quiet time after which the application hands free memory back, then until the copies freed
// on the copy workers are gone, so that a figure holds nothing in flight. No trim of its own:
// the process is measured as it keeps itself.
void settledMemory()
{
    settleLoopAndWorkers();
    QEventLoop quiet;
    QTimer::singleShot(FreeMemoryReturn::quietMilliseconds + 500, &quiet, &QEventLoop::quit);
    quiet.exec();
    settleLoopAndWorkers();
    double resident = bench::processMemory().resident;
    for (int i = 0; i < 50; ++i) {
        QThread::msleep(100);
        const double now = bench::processMemory().resident;
        if (std::abs(now - resident) < 1e6)
            break;
        resident = now;
    }
}

// The kernel's mark of the highest resident size, set back to the size now.
void resetHighestResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The highest resident size since the last reset, in bytes; 0 when the kernel does not say.
double highestResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024.0;
    return 0;
}

void run(int movements, int rounds)
{
    const Targets targets = targetsFor(movements);
    const int smallAccount = bench::sized(1'000);
    TestAppContainer app;
    VurAccountsModel *accounts = app.services().accounts();
    if (!accounts->add(QStringLiteral("Osobní"), TestAppContainer::tokenA)
        || !accounts->add(QStringLiteral("Spoření"), TestAppContainer::tokenB))
        qFatal("Could not add the accounts");
    const QUuid small = accounts->registry()->active()->id;
    QUuid large;
    for (const LocalVurAccount &account : accounts->registry()->accounts())
        if (account.id != small)
            large = account.id;
    if (!accounts->select(large))
        qFatal("Could not select the large account");
    app.stop();

    const Instant now = app.clock.now();
    {
        VurHistoryStore store(false, app.dataPath(QStringLiteral("VurHistory.sqlite")));
        store.activate(small, std::nullopt);
        VurStatement other = history(smallAccount, now, firstID + smallIDs);
        other.account.accountID = QStringLiteral("2100654321"); // another bank account
        store.storeStatement(other, Instant(1000), std::nullopt);
        store.activate(large, std::nullopt);
        const VurStatement statement = history(movements, now, firstID);
        store.storeStatement(statement, Instant(1000), std::nullopt);

        // Notes on every movement up to 2 000 of them, spread over the history.
        MovementNotesBackup notes;
        const int step = std::max(1, movements / 2000);
        for (int i = 0; i < movements; i += step)
            notes.records.insert(statement.transactions.at(i).id,
                                 MovementNote{QStringLiteral("Proplatit do konce měsíce, účtenka u Petry."),
                                              {QStringLiteral("firma"), QStringLiteral("cesta")}, {}});
        const MovementNotesStore notesStore(app.dataPath(MovementNotesStore::folderName));
        QDir().mkpath(notesStore.root());
        notesStore.write(notes, large);
    }

    // Aliases of every counterpart, the 40 services as planned expenses, a budget for each
    // expense category: saved through the workspace as the screens save them.
    {
        VurAppServices &services = app.start();
        AccountWorkspace &workspace = *services.workspace();
        const VurStatement sample = history(std::min(movements, serviceCount * 12 + 100), now, firstID);
        QSet<QString> named;
        for (const VurTransaction &t : sample.transactions) {
            if (!named.contains(*t.counterpart)) {
                named.insert(*t.counterpart);
                workspace.saveAlias(QStringLiteral("Vlastní název %1").arg(named.size()), CounterpartyIdentity(t), large);
            }
        }
        for (int s = 0; s < serviceCount; ++s)
            workspace.saveExpense(RecurringExpense{QUuid::createUuid(), serviceName(s), bench::movementAmount(s * 37).abs(),
                                                   QStringLiteral("CZK"), ExpenseFrequency::monthly,
                                                   PragueCalendar::addingMonths(now, -12), true},
                                  large);
        for (const CategoryValue &c : services.sync()->categories())
            if (c.kind == CategoryKind::expense && !c.isArchived)
                workspace.saveBudget(CategoryBudget{QUuid::createUuid(), c.id, QStringLiteral("CZK"),
                                                    Decimal::fromInt(5000)},
                                     large);
        app.stop();
    }
    settledMemory();
    // The stored history was made in this process: what making it left free is handed
    // back, or the application's own figures would stand on its leftovers.
    FreeMemoryReturn::trimNow();
    const bench::ProcessMemory empty = bench::processMemory();

    std::printf("\n%d movements (and %d on the second account), %d rounds\n", movements, smallAccount, rounds);
    // As the application runs: an account's history is read on a worker.
    VurAppPlatform platform = app.platform();
    platform.readsHistoryInBackground = true;
    ZorvikApp zorvik(platform);
    WindowBench bench(zorvik, app, rounds);
    ZorvikMainWindow &window = bench.window();
    window.resize(ZorvikMainWindow::initialWidth, ZorvikMainWindow::initialHeight);
    window.show();
    if (!WindowBench::waitFor([&] { return bench.sync().transactions().size() >= movements; }))
        qFatal("The history never arrived");
    settledMemory();
    window.repaint();
    const bench::ProcessMemory shown = bench::processMemory();

    // "Pohyby" with its rows, the first time.
    Rounds firstOpen;
    bench.time(firstOpen, [&] { bench.openSection(DashboardSection::Transactions); },
               [&] { return bench.rowsShown(); });
    settledMemory();
    const bench::ProcessMemory open = bench.movements() ? bench::processMemory() : shown;

    // Every section from the sidebar: its first paint, whatever it shows then.
    QList<Rounds> sections(allDashboardSections().size());
    Rounds movementsWithRows;
    for (int round = 0; round < rounds && wanted("sections"); ++round) {
        for (int s = 0; s < allDashboardSections().size(); ++s) {
            const DashboardSection section = allDashboardSections().at(s);
            if (!sectionWanted(section))
                continue;
            if (!onlySections().isEmpty()) {
                // From another section, as in the full walk: choosing the shown one does nothing.
                bench.openSection(section == DashboardSection::Overview ? DashboardSection::Categories
                                                                         : DashboardSection::Overview);
                WindowBench::settle(2);
            }
            bench.time(sections[s], [&] { bench.openSection(section); }, [] { return true; });
            if (section == DashboardSection::Transactions) {
                // Back and forth, so that the screen is made again.
                bench.openSection(DashboardSection::Overview);
                WindowBench::settle(2);
                bench.time(movementsWithRows, [&] { bench.openSection(DashboardSection::Transactions); },
                           [&] { return bench.rowsShown(); });
            }
            WindowBench::settle(2);
        }
    }
    QList<Rounds> panes(allSettingsPanes().size());
    bench.openSection(DashboardSection::Settings);
    WindowBench::settle();
    QWidget *settingsScreen = window.sectionArea()->currentScreen();
    auto *settings = qobject_cast<TokenSettingsView *>(settingsScreen);
    if (!settings && settingsScreen)
        settings = settingsScreen->findChild<TokenSettingsView *>();
    if (settings && wanted("sections") && sectionWanted(DashboardSection::Settings)) {
        for (int round = 0; round < rounds; ++round)
            for (int p = 0; p < allSettingsPanes().size(); ++p)
                bench.time(panes[p], [&] { settings->choose(allSettingsPanes().at(p)); }, [] { return true; });
    }

    bench.openSection(DashboardSection::Transactions);
    WindowBench::waitFor([&] { return bench.rowsShown(); });
    WindowBench::settle();
    MovementsView *view = bench.movements();
    if (!view)
        qFatal("No movements screen");
    MovementsScreenModel &model = *view->model();

    // Keystrokes in the search: a counterpart typed letter by letter, then cleared.
    Rounds keystrokes;
    const QString typed = QStringLiteral("lidl");
    for (int round = 0; round < rounds && wanted("search"); ++round) {
        for (int letter = 1; letter <= typed.size() + 1; ++letter) {
            const QString text = letter <= typed.size() ? typed.left(letter) : QString();
            bench.timeRows(keystrokes, [&] {
                const MovementFilter before = model.filter();
                view->searchBar()->searchField()->setText(text);
                return !(model.filter() == before);
            });
        }
    }

    // Each filter on and off again, as the filter controls set it.
    const QStringList expense = bench.expenseCategories();
    struct FilterCase {
        const char *label;
        std::function<void(MovementFilter &)> set;
    };
    const Instant filterNow = app.clock.now();
    const QList<FilterCase> filters = {
        {"filter: one category", [&](MovementFilter &f) { f.category = MovementFilter::Category::selected(expense.value(0)); }},
        {"filter: uncategorised", [](MovementFilter &f) { f.category = MovementFilter::Category::uncategorized(); }},
        {"filter: expenses", [](MovementFilter &f) { f.direction = MovementFilter::Direction::expense; }},
        {"filter: currency EUR", [](MovementFilter &f) { f.currency = QStringLiteral("EUR"); }},
        {"filter: amount 500 to 2 000", [](MovementFilter &f) {
             f.minimumAmount = QStringLiteral("500");
             f.maximumAmount = QStringLiteral("2000");
         }},
        {"filter: last 90 days", [&](MovementFilter &f) {
             f.usesDates = true;
             f.from = PragueCalendar::addingDays(filterNow, -90);
             f.through = filterNow;
         }},
        {"filter: with documents missing", [](MovementFilter &f) { f.documents = MovementFilter::Documents::missing; }},
    };
    const MovementFilter plain = model.effectiveFilter();
    for (const FilterCase &filter : filters) {
        Rounds on;
        for (int round = 0; round < rounds && wanted("filters"); ++round) {
            MovementFilter changed = plain;
            filter.set(changed);
            for (const MovementFilter &next : {changed, plain}) {
                bench.timeRows(on, [&] {
                    const MovementFilter before = model.filter();
                    model.setFilter(next);
                    return !(model.filter() == before);
                });
            }
        }
        print(filter.label, on, targets.filter);
    }

    // A sort change (a click on a column's header sets the order) and back.
    Rounds sorts;
    for (int round = 0; round < rounds && wanted("sort"); ++round) {
        for (const MovementSortOrder &order :
             {MovementSortOrder{{MovementRowKey::amount, false}}, MovementSortOrder{{MovementRowKey::date, true}}}) {
            bench.timeRows(sorts, [&] {
                const MovementSortOrder before = model.sortOrder();
                model.setSortOrder(order);
                return !(model.sortOrder() == before);
            });
        }
    }

    // Scrolling a page down (and up again at the end).
    Rounds pages;
    QScrollBar *scroll = view->table()->view()->verticalScrollBar();
    for (int round = 0; round < rounds && wanted("scroll"); ++round) {
        const auto step = scroll->value() >= scroll->maximum() ? QAbstractSlider::SliderToMinimum
                                                               : QAbstractSlider::SliderPageStepAdd;
        bench.time(pages, [&] { scroll->triggerAction(step); }, [] { return true; }, [view]() -> QWidget * { return view; });
    }
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);

    // One category change from a row's category menu to the repainted row.
    // Whole copies of the history (on the main thread or a worker), made where each list
    // let go by an earlier change was still held by someone.
    const auto copiesSince = [](qint64 before) { return VurHistoryStore::wholeCopiesMade() - before; };
    qint64 copies = VurHistoryStore::wholeCopiesMade();
    Rounds categories;
    for (int round = 0; round < rounds && wanted("category"); ++round) {
        bench.timeRows(categories, [&] { return bench.changeCategory(round); });
        WindowBench::settle(2);
    }
    const qint64 categoryCopies = copiesSince(copies);
    copies = VurHistoryStore::wholeCopiesMade();
    // The same at a user's pace: what the last change left to workers (derived figures,
    // the lists they hold) is done by the next click.
    Rounds pacedCategories;
    for (int round = 0; round < rounds && wanted("category"); ++round) {
        QElapsedTimer pause;
        pause.start();
        WindowBench::waitFor([&] { return pause.hasExpired(userPause); });
        bench.timeRows(pacedCategories, [&] { return bench.changeCategory(rounds + round); });
    }
    const qint64 pacedCategoryCopies = copiesSince(copies);

    // A batch of 1 000 applied from its preview sheet.
    Rounds batches;
    for (int round = 0; round < rounds && wanted("batch"); ++round) {
        QSet<QString> ids;
        const QList<VurTransaction> list = bench.sync().transactions();
        for (qsizetype i = round; ids.size() < 1000 && i < list.size(); i += 37)
            if (list.at(i).amount.isNegative())
                ids.insert(list.at(i).id);
        const auto batch = bench.sync().previewCategoryBatch(ids, expense.value((round + 1) % expense.size()));
        if (!batch) {
            std::fprintf(stderr, "(no batch: %s)\n", qPrintable(bench.sync().categoryError().value_or(QString())));
            continue;
        }
        // As the batch controls' preview does: from the popover of the screen's batch button.
        model.requestSelection(ids);
        WindowBench::settle(2);
        if (auto *button = view->findChild<QAbstractButton *>(QStringLiteral("movement-batch-open")))
            button->click();
        WindowBench::settle(2);
        MovementBatchControls *controls = nullptr;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *found = qobject_cast<MovementBatchControls *>(widget); found && found->isVisible())
                controls = found;
        if (!controls) {
            std::fprintf(stderr, "(no batch controls)\n");
            continue;
        }
        Q_EMIT controls->preview(*batch);
        CategoryBatchReview *review = nullptr;
        WindowBench::waitFor([&] {
            review = view->findChild<CategoryBatchReview *>();
            return review && review->isVisible();
        });
        if (!review)
            continue;
        bench.timeRows(batches, [&] {
            const quint64 before = bench.sync().transactionsRevision();
            review->applyButton()->click();
            return bench.sync().transactionsRevision() != before;
        });
        WindowBench::settle();
    }

    // A synchronisation adding 100 movements at the front.
    copies = VurHistoryStore::wholeCopiesMade();
    Rounds syncs;
    for (int round = 0; round < rounds && wanted("sync"); ++round) {
        bench.timeRows(syncs, [&] { return bench.syncHundred(); });
        WindowBench::settle(2);
    }
    const qint64 syncCopies = copiesSince(copies);
    copies = VurHistoryStore::wholeCopiesMade();
    // The same with a pause before each, as the bank allows one every 30 s at most.
    Rounds pacedSyncs;
    for (int round = 0; round < rounds && wanted("sync"); ++round) {
        QElapsedTimer pause;
        pause.start();
        WindowBench::waitFor([&] { return pause.hasExpired(userPause); });
        bench.timeRows(pacedSyncs, [&] { return bench.syncHundred(); });
    }
    const qint64 pacedSyncCopies = copiesSince(copies);

    // A note saved as the note editor saves it.
    Rounds notes;
    for (int round = 0; round < rounds && wanted("note"); ++round) {
        const QString id = model.browser().rows().id(round % 20);
        bench.timeRows(notes, [&] {
            return zorvik.services().notes()->save(QStringLiteral("Poznámka %1").arg(round),
                                                   {QStringLiteral("kontrola")}, id, large);
        });
    }

    print("keystroke in the search to repainted table", keystrokes, targets.keystroke);
    print("sort change", sorts, targets.filter);
    print("scrolling one page", pages, "<= 16 ms");
    print("one category change to the repainted row", categories, targets.category);
    print("the same, 0.5 s after the last change", pacedCategories, targets.category);
    print("batch of 1 000 after its preview", batches, targets.batch);
    print("sync adding 100 at the front to rows on screen", syncs, targets.sync);
    print("the same, 0.5 s after the last sync", pacedSyncs, targets.sync);
    if (wanted("category") || wanted("sync"))
        std::printf("whole copies of the history: category changes %lld, paced %lld; syncs %lld, paced %lld\n",
                    static_cast<long long>(categoryCopies), static_cast<long long>(pacedCategoryCopies),
                    static_cast<long long>(syncCopies), static_cast<long long>(pacedSyncCopies));
    print("note saved to the repainted row", notes, targets.category);
    print("opening \"Pohyby\" the first time, with rows", firstOpen, targets.movementsRows);
    print("opening \"Pohyby\" again, with rows", movementsWithRows, targets.movementsRows);
    for (int s = 0; s < allDashboardSections().size(); ++s) {
        const QByteArray label = QStringLiteral("opening %1 (first paint)")
                                     .arg(dashboardSectionRawValue(allDashboardSections().at(s)))
                                     .toUtf8();
        print(label.constData(), sections[s], targets.section);
    }
    for (int p = 0; p < allSettingsPanes().size(); ++p) {
        const QByteArray label =
            QStringLiteral("settings pane %1").arg(settingsPaneRawValue(allSettingsPanes().at(p))).toUtf8();
        print(label.constData(), panes[p], targets.section);
    }

    // Switching to the small account and back, each to its rows in "Pohyby".
    Rounds toSmall, toLarge;
    for (int round = 0; round < rounds && wanted("switch"); ++round) {
        for (const bool toTheSmall : {true, false}) {
            // The oldest row shown tells the accounts apart: the small account's ids are apart.
            const auto ofTheSmall = [](const QString &id) {
                const qint64 n = id.toLongLong();
                return n >= firstID + smallIDs && n < syncedID;
            };
            bench.time(
                toTheSmall ? toSmall : toLarge, [&] { zorvik.services().accounts()->select(toTheSmall ? small : large); },
                [&] {
                    MovementsView *shown = bench.movements();
                    return shown && bench.rowsShown()
                           && ofTheSmall(shown->model()->browser().rows().id(shown->model()->browser().rows().size() - 1)) == toTheSmall;
                });
            WindowBench::settle(2);
        }
    }
    print("switching to the small account, with rows", toSmall, targets.movementsRows);
    print("switching back to the large account, with rows", toLarge, targets.movementsRows);

    // The tray's panel to its figures painted, made anew each time as on the first opening
    // (an open panel made once shows its last figures at once). The figures come from a
    // worker: done when the panel shows those of the history shown now, whatever else the
    // workers are still doing. The subscription alert line may follow them (it reads the
    // service's subscription values): timed too, from the same opening.
    Rounds tray, trayAlert;
    for (int round = 0; round < rounds && wanted("tray"); ++round) {
        MenuBarExtra &extra = zorvik.menuBarExtra();
        QElapsedTimer opened;
        opened.start();
        bench.time(
            tray, [&] { extra.toggle(); },
            [&] {
                MenuBarPanel *panel = extra.panel();
                return panel && panel->dashboard()->showsCurrentFigures();
            },
            [&]() -> QWidget * { return extra.panel(); });
        bench.time(
            trayAlert, [] {}, [&] { return extra.panel()->dashboard()->showsCurrentAlert(); },
            [&]() -> QWidget * { return extra.panel(); });
        trayAlert.times.back() = double(opened.nsecsElapsed()) / 1e6;
        extra.toggle();
        delete extra.panel();
        WindowBench::settle(2);
    }
    print("tray panel opened to its figures painted", tray, targets.tray);
    print("the same, to its subscription alert painted", trayAlert, targets.tray);

    if (!wanted("memory"))
        return;
    // Memory: 100 category changes and 20 syncs of 100, each finished before the next.
    bench.openSection(DashboardSection::Transactions);
    WindowBench::waitFor([&] { return bench.rowsShown(); });
    settledMemory();
    const bench::ProcessMemory before = bench::processMemory();
    resetHighestResident();
    const int changes = bench::smoke() ? 5 : 100;
    int unfinished = 0;
    for (int i = 0; i < changes; ++i)
        unfinished += bench.afterRows([&] { return bench.changeCategory(i); }) ? 0 : 1;
    for (int i = 0, syncRounds = bench::smoke() ? 2 : 20; i < syncRounds; ++i)
        unfinished += bench.afterRows([&] { return bench.syncHundred(); }) ? 0 : 1;
    if (unfinished)
        std::printf("  (%d of the changes changed nothing or never reached the rows)\n", unfinished);
    // What the changes held at most while their work was in flight.
    const double highest = highestResident();
    settledMemory();
    const bench::ProcessMemory after = bench::processMemory();
    const double count = double(movements);
    std::printf("memory (RSS and heap in use; per movement above the application before any history):\n");
    bench::printMemory("  empty application", empty, empty, 0, "");
    bench::printMemory("  history shown (overview)", shown, empty, count, "");
    bench::printMemory("  \"Pohyby\" open", open, empty, count, targets.memoryOpen);
    bench::printMemory("  before the changes", before, empty, count, "");
    bench::printMemory("  after 100 category changes and 20 syncs of 100", after, empty, count,
                       "within 10 % of the figure before them");
    std::printf("  highest RSS during the changes: %.1f MB (%+.1f %% over the figure before them)\n", highest / 1e6,
                100.0 * (highest - before.resident) / before.resident);
    std::printf("  growth over the changes: RSS %+.1f %%, heap %+.1f %%\n",
                100.0 * (after.resident - before.resident) / before.resident,
                100.0 * (after.heapInUse - before.heapInUse) / before.heapInUse);
}

} // namespace

int main(int argc, char **argv)
{
    bench::startPaintingBench(argc, argv);
    QApplication application(argc, argv);
    int rounds = bench::rounds(20);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, QByteArray(argv[++i]).toInt());
        else if (QByteArray(argv[i]) == "--only" && i + 1 < argc)
            onlyActions() = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','));
        else if (QByteArray(argv[i]) == "--section" && i + 1 < argc)
            onlySections() = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','));
        else
            sizes.append(QByteArray(argv[i]).toInt());
    }
    if (sizes.isEmpty())
        sizes = bench::smoke() ? QList<int>{1'000} : QList<int>{10'000, 100'000, 1'000'000};
    for (const int movements : sizes)
        run(movements, rounds);
    return 0;
}
