/*
 * Builds a shared scene for the forecast reconciliation UI tests: two fake-bank accounts, a sync
 * of the active one, and two outgoing CZK payments with a counterpart that fall on different
 * Prague days. setUp must run once before anything else, and reset then returns account A to no
 * plans and no links before each test. A typical test calls planFor, save, section, itemOf and
 * link in that order: it makes a plan, stores it, builds a section for a month to get the plan's
 * occurrence, then confirms that occurrence against a payment. Every helper goes through the
 * container's services, so whatever one test writes stays until the next reset.
 */
#pragma once

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/forecast/recurring_expense.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "foundation/prague_calendar.h"
#include "support/app/test_app_container.h"
#include "ui/forecast/expense_reconciliation_section.h"

#include <QTest>
#include <memory>

namespace zorvik::test {

// Two accounts over the fake bank, the active one synced, and its latest outgoing crown
// payments on two different days to plan against.
struct ReconciliationFixture {
    // The container owns the services, the settings store and the manual clock that every helper
    // reaches through app.
    std::unique_ptr<TestAppContainer> app = std::make_unique<TestAppContainer>();
    // Account A is added last, so it is the active account after setUp; reset and every write
    // helper target it.
    QUuid accountA;
    QUuid accountB;
    VurTransaction paid;    // the latest
    VurTransaction earlier; // the latest one of an earlier day

    AccountWorkspace *workspace() const { return app->services().workspace(); }
    VurAccountsModel *accounts() const { return app->services().accounts(); }
    VurSyncService *sync() const { return app->services().sync(); }

    bool setUp()
    {
        // Account B is added first, so adding A afterwards leaves A active, and A is the account
        // that runSync syncs.
        if (!accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB))
            return false;
        // The active account is read right after each add, before the next add, which keeps the
        // two ids apart.
        accountB = accounts()->registry()->active()->id;
        if (!accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            return false;
        accountA = accounts()->registry()->active()->id;
        if (!app->runSync())
            return false;
        // This pass keeps the newest qualifying payment dated on or before the clock's now, so
        // future-dated movements are never chosen. Only a strictly later date replaces the current
        // pick, so on equal dates the first one met wins.
        for (const VurTransaction &t : sync()->transactions())
            if (t.amount.isNegative() && t.currency == QStringLiteral("CZK") && t.counterpart
                && t.date <= app->clock.now() && (paid.id.isEmpty() || paid.date < t.date))
                paid = t;
        // The second pass compares whole Prague days, so a payment made on paid's day but earlier
        // in that day does not count. With paid on day D, it keeps the latest payment from day D-1
        // or before. It needs no clock check, because any day before paid's day is already past.
        const Instant paidDay = PragueCalendar::startOfDay(paid.date);
        for (const VurTransaction &t : sync()->transactions())
            if (t.amount.isNegative() && t.currency == QStringLiteral("CZK") && t.counterpart
                && PragueCalendar::startOfDay(t.date) < paidDay && (earlier.id.isEmpty() || earlier.date < t.date))
                earlier = t;
        // An id left empty means no candidate was found, so false signals that the synced data
        // lacks two such payments.
        return !paid.id.isEmpty() && !earlier.id.isEmpty();
    }

    // Back to account A without plans or links.
    bool reset()
    {
        // select runs only when another account is active, so a reset while A is already active
        // makes no switch.
        if (accounts()->registry()->active()->id != accountA && !accounts()->select(accountA))
            return false;
        // A test that left writes failing would otherwise make every removal below fail.
        app->settings.failWrites = false;
        // keys() returns its own list, so removing matches inside the loop does not disturb the
        // iteration.
        for (const QString &id : workspace()->settings().expenseMatches.keys())
            if (!workspace()->removeExpenseMatch(id, accountA))
                return false;
        // A copy: each deletion replaces the workspace's list.
        const QList<RecurringExpense> plans = workspace()->settings().recurring;
        for (const RecurringExpense &expense : plans)
            if (!workspace()->deleteExpense(expense.id, accountA))
                return false;
        return true;
    }

    // A monthly plan due on the payment's day.
    RecurringExpense planFor(const VurTransaction &payment, const QString &title, const Decimal &amount) const
    {
        // The plan is enabled and starts at midnight of the payment's Prague day, so its monthly
        // occurrence falls on the payment's day. Callers pass the payment's absolute amount when
        // they want the amounts to agree.
        return {QUuid::createUuid(), title, amount, QStringLiteral("CZK"), ExpenseFrequency::monthly,
                PragueCalendar::startOfDay(payment.date), true};
    }

    // Plans are always stored under account A, whichever account is active at the time.
    bool save(const RecurringExpense &plan) const { return workspace()->saveExpense(plan, accountA); }

    std::unique_ptr<ExpenseReconciliationSection> section(const Instant &month) const
    {
        auto made = std::make_unique<ExpenseReconciliationSection>(app->environment());
        // In synchronous mode, refresh and setMonth compute their figures before they return, so
        // the caller can read figures() at once.
        made->model()->setSynchronous(true);
        // The first figures too, instead of the worker the section started.
        made->model()->refresh();
        // The month is set after the first refresh, so the section hands back the figures of the
        // month that holds the given instant.
        made->model()->setMonth(ReserveMonth(month));
        return made;
    }

    // The section's item of the plan.
    static std::optional<ExpenseReconciliation::Item> itemOf(const ExpenseReconciliationSection &section,
                                                             const QString &title)
    {
        // The first item with a matching title is returned, so when a month has two occurrences of
        // one title, the later one is never returned. The result is empty when the month has no
        // occurrence of that title.
        for (const ExpenseReconciliation::Item &item : section.model()->figures().items)
            if (item.occurrence.title == title)
                return item;
        return std::nullopt;
    }

    bool link(const ExpenseForecast::Occurrence &occurrence, const VurTransaction &payment) const
    {
        // The exclusion set is built from the sync service's transfer accounts and its current
        // account, and the confirmation is stamped with the manual clock's now.
        return workspace()->confirmExpenseMatch(occurrence, payment, accountA,
                                                TransferExclusionSet(sync()->transferAccounts(), sync()->account()),
                                                app->clock.now());
    }
};

} // namespace zorvik::test
