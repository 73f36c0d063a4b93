#pragma once

#include "core/workspace/budget_progress.h"
#include "ui/kit/view_environment.h"

#include <functional>
#include <optional>

class QObject;

namespace zorvik {

class ReserveMonth;

// The id of the active local account, none without one.
std::optional<QUuid> activeLocalAccountID(const ViewEnvironment &environment);

// The progress of the workspace's budgets in `month` over the published movements,
// categories, own accounts and coverage, at the views' current time.
QList<BudgetProgress> budgetProgressOf(const ViewEnvironment &environment, const ReserveMonth &month);
// The same as a task over copies of its inputs, for a worker.
std::function<QList<BudgetProgress>()> budgetProgressTask(const ViewEnvironment &environment, const ReserveMonth &month);

// Calls `refresh` whenever a value the budget figures read changes, for as long as
// `receiver` lives.
void onBudgetSourcesChanged(const ViewEnvironment &environment, QObject *receiver, const std::function<void()> &refresh);

} // namespace zorvik
