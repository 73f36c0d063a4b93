/*
 * Turns budget progresses into what the budget screens show: tone, badge, meter texts, card
 * titles, the month picker, the drill-down movement filter, and the overview's rows and status
 * lines. It also supplies the defaults for a new budget. `BudgetEditorForm` holds one editor
 * sheet's budget, account scope, amount text and issue. Its `save` checks the scope, category and
 * amount locally before handing the budget to `AccountWorkspace::saveBudget`, and reports any
 * refusal through `issue`.
 */
#include "core/workspace/budget_views.h"

#include "core/tax/manual_reserve_input.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"
#include "foundation/workspace_settings_error.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace zorvik {

// The switch breaks out for over, so over, and any value outside the listed enumerators, lands on
// expense after the switch.
BudgetTone budgetTone(BudgetProgress::Status status)
{
    switch (status) {
    case BudgetProgress::Status::ok:
        return BudgetTone::income;
    case BudgetProgress::Status::warning:
        return BudgetTone::warning;
    case BudgetProgress::Status::over:
        break;
    }
    return BudgetTone::expense;
}

namespace {

const QString warningSymbol = QStringLiteral("exclamationmark.triangle.fill");

BudgetBadge badgeOf(const BudgetProgress &progress)
{
    // A missing category outranks every status, so the badge asks for a category check even when
    // spending is over the limit.
    if (!progress.category)
        return {QStringLiteral("Zkontroluj kategorii"), warningSymbol, BudgetTone::warning};
    switch (progress.status()) {
    case BudgetProgress::Status::ok:
        return {QStringLiteral("V limitu"), QStringLiteral("checkmark.circle.fill"), BudgetTone::income};
    case BudgetProgress::Status::warning:
        return {BudgetTexts::reached80, warningSymbol, BudgetTone::warning};
    case BudgetProgress::Status::over:
        break;
    }
    // Over means a ratio of at least 1. With a limit of 1000, spent 1000 reads "Dosaženo 100 %",
    // while spent 1000.01 reads "Limit překročen".
    return {progress.spent > progress.budget.limit ? BudgetTexts::overLimit : BudgetTexts::reached100, warningSymbol,
            BudgetTone::expense};
}

} // namespace

BudgetMeterFigures BudgetMeterFigures::of(const BudgetProgress &progress)
{
    const CategoryBudget &budget = progress.budget;
    BudgetMeterFigures figures;
    figures.tone = budgetTone(progress.status());
    figures.spent = formatMoney(progress.spent, budget.currency);
    figures.limit = QStringLiteral("z ") + formatMoney(budget.limit, budget.currency);
    if (progress.spent > budget.limit) {
        // For spent 1200 against limit 1000, the remainder reads "Překročeno o" followed by 200 in
        // the budget's currency.
        figures.remainder = QStringLiteral("Překročeno o ") + formatMoney(progress.spent - budget.limit, budget.currency);
    } else {
        const Decimal left = budget.limit - progress.spent;
        figures.remainder = QStringLiteral("Zbývá ") + formatMoney(left.isNegative() ? Decimal() : left, budget.currency);
    }
    figures.badge = badgeOf(progress);
    const Decimal ratio = progress.spent / budget.limit;
    const double value = ratio.toDouble();
    // The gauge is clamped to 0…1 and a NaN ratio becomes 0. The accessible text uses the
    // unclamped ratio, so spent 1500 of 1000 shows a full gauge and "150 %".
    figures.gauge = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    figures.accessibleValue = formatDecimalNumber(ratio * Decimal::fromInt(100), 0, 0) + QStringLiteral(" %");
    return figures;
}

QString budgetMonthTitle(const ReserveMonth &month)
{
    // The month's start is formatted as the stand-alone month name followed by the year.
    return ReminderDates::text(month.start(), QStringLiteral("LLLL yyyy"));
}

QList<ReserveMonth> budgetMonthChoices(const QList<VurTransaction> &transactions, const ReserveMonth &selected,
                                       Instant now)
{
    return budgetMonthChoices(ReserveMonth::choices(transactions, selected, now), now);
}

QList<ReserveMonth> budgetMonthChoices(QList<ReserveMonth> choices, Instant now)
{
    const Instant current = ReserveMonth(now).start();
    // Only months starting after the current month's start are removed, so the current month stays
    // in the picker.
    choices.removeIf([current](const ReserveMonth &month) { return month.start() > current; });
    return choices;
}

QString budgetCardTitle(const BudgetProgress &progress)
{
    if (!progress.category)
        return BudgetTexts::missingCategory;
    return progress.category->name + (progress.category->isArchived ? BudgetTexts::archivedSuffix : QString());
}

MovementFilter budgetMovementsFilter(const BudgetProgress &progress, const ReserveMonth &month, Instant now)
{
    const Instant monthEnd = PragueCalendar::addingMonths(month.start(), 1);
    const Instant tomorrow = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1);
    // Same end rule as `BudgetProgress::make`, without its max against the month's start.
    const Instant end = std::min(monthEnd, tomorrow);
    MovementFilter filter(now);
    filter.category = MovementFilter::Category::selected(progress.budget.categoryID);
    filter.direction = MovementFilter::Direction::expense;
    filter.currency = progress.budget.currency;
    filter.usesDates = true;
    filter.from = month.start();
    // Ends one second before `end`. With now at 10 March 14:00 in March, `through` is 10 March
    // 23:59:59.
    filter.through = end.addingSeconds(-1);
    return filter;
}

std::optional<CategoryValue> firstOpenExpenseCategory(const QList<CategoryValue> &categories)
{
    // Returns the first match in the given order, not the first alphabetically.
    for (const CategoryValue &category : categories) {
        if (category.kind == CategoryKind::expense && !category.isArchived)
            return category;
    }
    return std::nullopt;
}

std::optional<CategoryBudget> newBudget(const QList<CategoryValue> &categories, const std::optional<VurAccount> &account)
{
    const std::optional<CategoryValue> category = firstOpenExpenseCategory(categories);
    if (!category)
        return std::nullopt;
    // Gets a fresh random id and the account's currency, or "CZK" when there is no account.
    return CategoryBudget{QUuid::createUuid(), category->id, account ? account->currency : QStringLiteral("CZK"),
                          Decimal::fromInt(1000)};
}

QString budgetLimitText(const Decimal &limit)
{
    // Replaces only the decimal point, so "5000.5" becomes "5000,5".
    return limit.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QList<BudgetProgress> budgetOverviewRows(const QList<BudgetProgress> &progresses)
{
    QList<BudgetProgress> rows;
    for (const BudgetProgress &progress : progresses) {
        // A progress without a category is left out even when over its limit.
        if (progress.category && progress.status() != BudgetProgress::Status::ok)
            rows.append(progress);
    }
    return rows;
}

QString budgetOverviewStatus(const BudgetProgress &progress)
{
    switch (progress.status()) {
    case BudgetProgress::Status::ok:
        return {};
    case BudgetProgress::Status::warning:
        return BudgetTexts::reached80;
    case BudgetProgress::Status::over:
        break;
    }
    // Same split as the badge: exactly at the limit reads 100 %, and only strictly above it reads
    // "Limit překročen".
    return progress.spent > progress.budget.limit ? BudgetTexts::overLimit : BudgetTexts::reached100;
}

bool anyLacksCoverage(const QList<BudgetProgress> &progresses)
{
    // Returns false for an empty list.
    return std::any_of(progresses.begin(), progresses.end(),
                       [](const BudgetProgress &progress) { return !progress.hasCoverage; });
}

BudgetEditorForm::BudgetEditorForm(const CategoryBudget &budget, const std::optional<QUuid> &scope)
    : budget(budget)
    , scope(scope)
{
}

QList<CategoryValue> BudgetEditorForm::categories(const QList<CategoryValue> &all) const
{
    QList<CategoryValue> offered;
    for (const CategoryValue &category : all) {
        // An archived category stays offered only when it is the budget's current one, so an
        // existing budget on it can still be edited.
        if (category.kind == CategoryKind::expense && (!category.isArchived || category.id == budget.categoryID))
            offered.append(category);
    }
    return offered;
}

QStringList BudgetEditorForm::currencies(const QList<VurTransaction> &transactions,
                                         const std::optional<VurAccount> &account) const
{
    // The set removes duplicates among the fixed codes and the movement currencies; `std::sort`
    // then orders them by QString comparison.
    QSet<QString> codes{budget.currency, account ? account->currency : QStringLiteral("CZK"), QStringLiteral("CZK"),
                        QStringLiteral("EUR"), QStringLiteral("USD")};
    for (const VurTransaction &transaction : transactions)
        codes.insert(transaction.currency);
    QStringList sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool BudgetEditorForm::canSave(bool workspaceAvailable, const std::optional<QUuid> &activeID) const
{
    // Compares the optionals themselves, so a sheet opened for another account cannot save.
    return workspaceAvailable && scope == activeID;
}

bool BudgetEditorForm::save(AccountWorkspace &workspace, const std::optional<QUuid> &activeID,
                            const QList<CategoryValue> &allCategories)
{
    // Every local refusal below reports this same invalid-budget sentence.
    const QString refused = WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidBudget).message();
    // A sheet without a scope, or one for an account that is no longer active, is refused before
    // anything is parsed.
    if (!scope || scope != activeID) {
        issue = refused;
        return false;
    }
    const QList<CategoryValue> offered = categories(allCategories);
    // The selected category must still be among the offered ones, checked against the current
    // category list.
    if (std::none_of(offered.begin(), offered.end(),
                     [this](const CategoryValue &category) { return category.id == budget.categoryID; })) {
        issue = refused;
        return false;
    }
    try {
        // When parsing throws, the assignment never happens, so `budget.limit` keeps its previous
        // value.
        budget.limit = ManualReserveInput::parse(amount);
    } catch (const ManualReserveError &) {
        issue = refused;
        return false;
    }
    if (workspace.saveBudget(budget, *scope))
        return true;
    // The workspace's own sentence replaces the issue; `amount` and `budget` keep the user's
    // input.
    issue = workspace.errorMessage();
    return false;
}

} // namespace zorvik
