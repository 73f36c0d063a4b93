#pragma once

#include "bench_memory.h"
#include "bench_statement.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/history/vur_history_store.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/movements/counterparty_identity.h"
#include "core/notes/movement_notes_store.h"
#include "core/workspace/account_workspace.h"
#include "support/app/test_app_container.h"
#include "support/vur_sync_service_tester.h"
#include "ui/movements/movements_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <malloc.h>
#include <memory>

namespace zorvik::bench {

// The movements screen (its model and its widgets, as the application builds them) on view
// over the application's container holding `count` stored movements: bench::screenMovement,
// two thirds of them in an expense category, a note with a tag on every twentieth (up to the
// store's 5 000) and an alias for every counterpart.
class MovementsScreenBench {
public:
    explicit MovementsScreenBench(int count)
    {
        if (!app.services().accounts()->add(QStringLiteral("Účet"), TestAppContainer::tokenA))
            qFatal("Could not add an account");
        scope = app.services().accounts()->registry()->active()->id;
        for (const CategoryValue &c : app.services().sync()->categories())
            if (c.kind == CategoryKind::expense && !c.isArchived)
                expense.append(c.id);
        app.stop();
        {
            VurStatement statement = bench::statement(0);
            statement.transactions.reserve(count);
            for (int i = 0; i < count; ++i) {
                VurTransaction t = screenMovement(i);
                if (i % 3 && !expense.isEmpty())
                    t.categoryID = expense.at(i % expense.size());
                statement.transactions.append(t);
            }
            VurHistoryStore store(false, app.dataPath(QStringLiteral("VurHistory.sqlite")));
            store.activate(scope, std::nullopt);
            store.storeStatement(statement, Instant(0), std::nullopt);
            MovementNotesBackup notes;
            for (int i = 0; i < count && notes.records.size() < 5000; i += 20)
                notes.records.insert(statement.transactions.at(i).id,
                                     MovementNote{QStringLiteral("Poznámka k nákupu %1").arg(i),
                                                  {QStringLiteral("domácnost")}, {}});
            const MovementNotesStore notesStore(app.dataPath(MovementNotesStore::folderName));
            QDir().mkpath(notesStore.root());
            notesStore.write(notes, scope);
        }
        malloc_trim(0);
        empty = processMemory();

        QSet<QString> named;
        for (int i = 0; i < 50; ++i) {
            const VurTransaction t = screenMovement(i);
            if (!named.contains(*t.counterpart)) {
                named.insert(*t.counterpart);
                app.services().workspace()->saveAlias(QStringLiteral("Vlastní název %1").arg(named.size()),
                                                       CounterpartyIdentity(t), scope);
            }
        }
    }

    // Makes the screen and shows it; the time until its first rows are painted.
    double open()
    {
        QElapsedTimer timer;
        timer.start();
        view = std::make_unique<MovementsView>(app.environment());
        view->resize(1280, 860);
        view->show();
        QObject::connect(&browser(), &MovementBrowser::rowsChanged, view.get(), [this] { ++updates; });
        waitForRows(-1);
        return double(timer.nsecsElapsed()) / 1e6;
    }

    VurSyncService &sync() { return *app.services().sync(); }
    MovementsScreenModel &model() const { return *view->model(); }
    const MovementBrowser &browser() const { return view->model()->browser(); }

    // Until the rows updated after `before` (an update count) and are indexed, then paints the screen.
    bool waitForRows(int before)
    {
        QElapsedTimer bound;
        bound.start();
        while (updates <= before || browser().isIndexing() || browser().rows().isEmpty()) {
            if (bound.hasExpired(60'000))
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // Outside exec() no deferred deletion would ever run; the loop sends them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCoreApplication::sendPostedEvents();
        view->repaint();
        return true;
    }

    // The time from `change` to the screen's painted new rows.
    double timed(const std::function<void()> &change)
    {
        const int before = updates;
        QElapsedTimer timer;
        timer.start();
        change();
        if (!waitForRows(before))
            std::printf("  (no new rows within a minute)\n");
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // 100 movements newer than every stored one, stored and published as a synchronisation's
    // last steps do.
    void syncHundred()
    {
        VurStatement fresh = bench::statement(0);
        for (int i = 0; i < 100; ++i)
            fresh.transactions.append(screenMovement(m_next++));
        VurSyncServiceTester::store(sync(), fresh, Instant(60.0 * m_next));
    }

    TestAppContainer app;
    QUuid scope;
    QStringList expense;
    ProcessMemory empty; // before the history was read
    std::unique_ptr<MovementsView> view;
    int updates = 0;

private:
    int m_next = 2'000'000;
};

} // namespace zorvik::bench
