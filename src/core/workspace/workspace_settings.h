#pragma once

#include "core/forecast/expense_payment_match.h"
#include "core/forecast/recurring_expense.h"
#include "core/workspace/category_budget.h"
#include "core/workspace/saved_movement_filter.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace zorvik {

// The settings document of one local account. A plain value: whoever keeps it
// changes a copy, validates it and stores it whole.
struct WorkspaceSettings {
    static constexpr qsizetype maximumBudgets = 200;
    static constexpr qsizetype maximumFilters = 100;
    static constexpr qsizetype maximumReviewMarks = 5000;
    static constexpr qsizetype maximumRecurring = 200;
    static constexpr qsizetype maximumAliases = 1000;
    static constexpr qsizetype maximumExpenseMatches = 5000;

    QList<CategoryBudget> budgets;                     // user's order
    QList<SavedMovementFilter> filters;                // user's order
    QMap<QString, Instant> reviewed;                   // finding id -> when marked
    QList<RecurringExpense> recurring;                 // user's order
    QMap<QString, QString> counterpartyAliases;        // counterparty id -> own name
    QMap<QString, ExpensePaymentMatch> expenseMatches; // occurrence id -> link

    // Throws WorkspaceSettingsError at the first rule the document breaks.
    void validate() const;

    // The receiver is the local document, `incoming` the one from a backup;
    // `categoryMap` takes the backup's category ids to the local ones; with
    // `useBackup` the backup wins conflicts. Both inputs and the result are validated;
    // nothing is trimmed to the limits.
    WorkspaceSettings merging(const WorkspaceSettings &incoming, const QMap<QString, QString> &categoryMap,
                              bool useBackup) const;

    // All six keys, empty collections included. Reading takes a missing or null key
    // as empty, ignores other keys and does not validate.
    JsonValue toJson() const;
    static std::optional<WorkspaceSettings> fromJson(const JsonValue &json);

    friend bool operator==(const WorkspaceSettings &, const WorkspaceSettings &) = default;
};

} // namespace zorvik
