#pragma once

#include "support/ui/sync_widgets.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "platform/memory_settings_store.h"
#include "support/run_sync.h"

#include <QAccessible>
#include <QLabel>

namespace zorvik::workspacetest {

// An account with a year of the fake bank's movements, and one expense category of
// its own whose spending in the previous month the tests set by hand.
struct SyncedAccount {
    TestAppContainer app;
    MemorySettingsStore designStore;
    QString categoryID;
    ReserveMonth month{Instant()};
    Decimal spent;

    QUuid activeID() { return app.services().accounts()->registry()->active()->id; }
    VurSyncService *sync() { return app.services().sync(); }
    AccountWorkspace *workspace() { return app.services().workspace(); }

    bool start()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        synctest::resetLook();
        return synctest::addAccount(app) && runSyncToEnd(*sync(), app.clock, HistoryImportPeriod::twelveMonths);
    }

    // A new expense category holding up to three CZK payments of the month that no other
    // test category holds yet; its id and what they spent.
    std::optional<std::pair<QString, Decimal>> spendIn(const QString &name, const ReserveMonth &spentMonth)
    {
        if (!sync()->saveCategory(std::nullopt, name, CategoryKind::expense))
            return std::nullopt;
        QString id;
        for (const CategoryValue &category : sync()->categories()) {
            if (category.name == name)
                id = category.id;
        }
        const Instant end = std::min(spentMonth.shifted(1).start(), app.clock.now());
        const TransferExclusionSet own(app.services().transferExclusions()->ibans(), sync()->account());
        Decimal total;
        int marked = 0;
        for (const VurTransaction &movement : sync()->transactions()) {
            if (marked < 3 && movement.currency == QStringLiteral("CZK") && movement.amount.isNegative()
                && movement.date >= spentMonth.start() && movement.date < end && !movement.split
                && !movement.isManualCategory
                && !own.isTransfer(movement)) {
                sync()->assignCategory(movement.id, id, true);
                total += movement.amount.abs();
                ++marked;
            }
        }
        if (marked == 0)
            return std::nullopt;
        return std::pair(id, total);
    }

    // "Kancelář" with three payments of the previous month.
    bool markSpending()
    {
        month = ReserveMonth(app.clock.now()).shifted(-1);
        const auto marked = spendIn(QStringLiteral("Kancelář"), month);
        if (!marked)
            return false;
        categoryID = marked->first;
        spent = marked->second;
        return true;
    }

    // Replaces every budget of the active account.
    void setBudgets(const QList<CategoryBudget> &budgets)
    {
        // A copy: each deletion changes the list being walked.
        const QList<CategoryBudget> current = workspace()->settings().budgets;
        for (const CategoryBudget &old : current)
            QVERIFY(workspace()->deleteBudget(old.id, activeID()));
        for (const CategoryBudget &budget : budgets)
            QVERIFY(workspace()->saveBudget(budget, activeID()));
    }

    CategoryBudget budget(const Decimal &limit, const QString &currency = QStringLiteral("CZK")) const
    {
        return {QUuid::createUuid(), categoryID, currency, limit};
    }
};

inline QString accessibleValue(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Value) : QString();
}

using synctest::labelText;
using synctest::part;

} // namespace zorvik::workspacetest
