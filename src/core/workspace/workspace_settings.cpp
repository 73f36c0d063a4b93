/*
 * Checks a workspace's settings against size limits, uniqueness and field rules, merges another
 * workspace's settings into a copy of this one, and converts them to and from JSON. validate
 * throws WorkspaceSettingsError at the first broken rule. merging validates both inputs first and
 * the result last, so it never returns settings that validate would refuse. toJson writes lists as
 * arrays and keyed maps as objects; fromJson reads them back without calling validate.
 */
#include "core/workspace/workspace_settings.h"

#include "foundation/json/record_json.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

using Kind = WorkspaceSettingsError::Kind;

// Limit for saved-filter names and counterparty aliases; categoryIDLimit bounds a budget's
// category id.
constexpr int nameLimit = 60;
constexpr int categoryIDLimit = 256;

// Whether `key` gives a different value for every element.
template <typename List, typename Key>
bool allDifferent(const List &list, Key key)
{
    // The set's element type is whatever `key` returns, so that type must be hashable. first()
    // appears only inside decltype, which is never evaluated, so an empty list is allowed and
    // yields true.
    QSet<decltype(key(list.first()))> seen;
    for (const auto &element : list) {
        auto value = key(element);
        if (seen.contains(value))
            return false;
        seen.insert(std::move(value));
    }
    return true;
}

QString budgetKey(const CategoryBudget &budget)
{
    // Joins category and currency with '|', for example "food|CZK", so the uniqueness check allows
    // one budget per category and currency.
    return budget.categoryID + QLatin1Char('|') + budget.currency;
}

} // namespace

void WorkspaceSettings::validate() const
{
    // Counts are checked before any per-element rule, so an oversized list fails as invalid
    // without its elements being examined.
    if (budgets.size() > maximumBudgets || filters.size() > maximumFilters || reviewed.size() > maximumReviewMarks
        || recurring.size() > maximumRecurring)
        throw WorkspaceSettingsError(Kind::invalid);
    if (!allDifferent(recurring, [](const RecurringExpense &e) { return e.id; })
        || !allDifferent(budgets, [](const CategoryBudget &b) { return b.id; })
        || !allDifferent(budgets, budgetKey)
        || !allDifferent(filters, [](const SavedMovementFilter &f) { return f.id; })
        || !allDifferent(filters, [](const SavedMovementFilter &f) { return foldedText(f.name); }))
        throw WorkspaceSettingsError(Kind::invalid);

    for (const CategoryBudget &budget : budgets) {
        if (budget.categoryID.isEmpty() || !WorkspaceValidation::text(budget.categoryID, categoryIDLimit)
            || !WorkspaceValidation::currency(budget.currency) || !WorkspaceValidation::amount(budget.limit))
            throw WorkspaceSettingsError(Kind::invalidBudget);
    }
    for (const SavedMovementFilter &saved : filters) {
        // A name that folds to empty is refused, as is one that WorkspaceValidation::text rejects
        // at 60.
        if (foldedText(saved.name).isEmpty() || !WorkspaceValidation::text(saved.name, nameLimit))
            throw WorkspaceSettingsError(Kind::invalidName);
        saved.filter.validateForStorage();
    }
    for (auto it = reviewed.cbegin(); it != reviewed.cend(); ++it) {
        if (!WorkspaceValidation::lowerHex64(it.key()) || !WorkspaceValidation::date(it.value()))
            throw WorkspaceSettingsError(Kind::invalid);
    }
    for (const RecurringExpense &expense : recurring)
        expense.validate();

    // Transaction ids must be distinct across matches, so one payment belongs to at most one
    // match.
    if (expenseMatches.size() > maximumExpenseMatches
        || !allDifferent(expenseMatches, [](const ExpensePaymentMatch &m) { return m.transactionID; }))
        throw WorkspaceSettingsError(Kind::invalidExpenseMatch);
    for (auto it = expenseMatches.cbegin(); it != expenseMatches.cend(); ++it) {
        // Each match's map key must equal its own id; merging relies on this when it compares m.id
        // with the incoming key.
        if (it.key() != it->id)
            throw WorkspaceSettingsError(Kind::invalidExpenseMatch);
        it->validate();
    }

    if (counterpartyAliases.size() > maximumAliases)
        throw WorkspaceSettingsError(Kind::invalid);
    for (auto it = counterpartyAliases.cbegin(); it != counterpartyAliases.cend(); ++it) {
        if (!WorkspaceValidation::lowerHex64(it.key()) || trimmedText(it.value()).isEmpty()
            || !WorkspaceValidation::text(it.value(), nameLimit))
            throw WorkspaceSettingsError(Kind::invalidName);
    }
}

WorkspaceSettings WorkspaceSettings::merging(const WorkspaceSettings &incoming, const QMap<QString, QString> &categoryMap,
                                             bool useBackup) const
{
    // Both sides are validated before anything is copied, so an invalid input throws before result
    // exists.
    validate();
    incoming.validate();
    WorkspaceSettings result = *this;

    for (CategoryBudget budget : incoming.budgets) {
        // Category ids are remapped through categoryMap before any comparison; an id missing from
        // the map stays as it is.
        budget.categoryID = categoryMap.value(budget.categoryID, budget.categoryID);
        const auto same = std::find_if(result.budgets.begin(), result.budgets.end(), [&](const CategoryBudget &b) {
            return b.categoryID == budget.categoryID && b.currency == budget.currency;
        });
        // A budget for the same category and currency is never added twice. With useBackup its
        // limit replaces the local limit; otherwise the local budget wins.
        if (same != result.budgets.end()) {
            if (useBackup)
                same->limit = budget.limit;
            continue;
        }
        const bool idTaken = std::any_of(result.budgets.cbegin(), result.budgets.cend(),
                                         [&](const CategoryBudget &b) { return b.id == budget.id; });
        // An incoming budget whose id is already held by a different pair gets a fresh id, which
        // keeps budget ids distinct.
        if (idTaken)
            budget.id = QUuid::createUuid();
        result.budgets.append(budget);
    }

    for (SavedMovementFilter saved : incoming.filters) {
        // Only a filter on a selected category is remapped; other category conditions pass through
        // unchanged.
        if (const auto selected = saved.filter.category.selectedID())
            saved.filter.category = MovementFilter::Category::selected(categoryMap.value(*selected, *selected));
        const QString folded = foldedText(saved.name);
        auto match = std::find_if(result.filters.begin(), result.filters.end(),
                                  [&](const SavedMovementFilter &f) { return foldedText(f.name) == folded; });
        // Matching is by folded name first and then by id, so a renamed copy of a local filter
        // still finds it.
        if (match == result.filters.end()) {
            match = std::find_if(result.filters.begin(), result.filters.end(),
                                 [&](const SavedMovementFilter &f) { return f.id == saved.id; });
        }
        if (match == result.filters.end()) {
            result.filters.append(saved);
        } else if (useBackup) {
            // The local id is kept because a match by name may carry an incoming id that already
            // belongs to another local filter.
            saved.id = match->id;
            *match = saved;
        }
    }

    for (auto it = incoming.reviewed.cbegin(); it != incoming.reviewed.cend(); ++it) {
        // Review marks and aliases follow one rule: useBackup overwrites existing keys, otherwise
        // only new keys are added.
        if (useBackup || !result.reviewed.contains(it.key()))
            result.reviewed.insert(it.key(), it.value());
    }
    for (auto it = incoming.counterpartyAliases.cbegin(); it != incoming.counterpartyAliases.cend(); ++it) {
        if (useBackup || !result.counterpartyAliases.contains(it.key()))
            result.counterpartyAliases.insert(it.key(), it.value());
    }

    for (const RecurringExpense &expense : incoming.recurring) {
        const auto same = std::find_if(result.recurring.begin(), result.recurring.end(),
                                       [&](const RecurringExpense &e) { return e.id == expense.id; });
        if (same == result.recurring.end())
            result.recurring.append(expense);
        else if (useBackup)
            *same = expense;
    }

    for (auto it = incoming.expenseMatches.cbegin(); it != incoming.expenseMatches.cend(); ++it) {
        if (!useBackup && result.expenseMatches.contains(it.key()))
            continue;
        // A match whose payment is already claimed under another key is skipped, even with
        // useBackup. For example, with local A→T1 and incoming B→T1, B is dropped, so no
        // transaction is matched twice.
        const bool paymentTaken = std::any_of(result.expenseMatches.cbegin(), result.expenseMatches.cend(),
                                              [&](const ExpensePaymentMatch &m) {
                                                  return m.id != it.key() && m.transactionID == it->transactionID;
                                              });
        if (!paymentTaken)
            result.expenseMatches.insert(it.key(), it.value());
    }

    // The final check throws when the combined lists exceed a limit, such as more filters than
    // maximumFilters, instead of returning them.
    result.validate();
    return result;
}

JsonValue WorkspaceSettings::toJson() const
{
    const auto array = [](const auto &list) {
        JsonArray out;
        out.reserve(list.size());
        for (const auto &element : list)
            out.append(element.toJson());
        return out;
    };
    JsonObject reviewedObject;
    for (auto it = reviewed.cbegin(); it != reviewed.cend(); ++it)
        reviewedObject.insert(it.key(), recordjson::instant(it.value()));
    JsonObject aliasObject;
    for (auto it = counterpartyAliases.cbegin(); it != counterpartyAliases.cend(); ++it)
        aliasObject.insert(it.key(), it.value());
    JsonObject matchObject;
    for (auto it = expenseMatches.cbegin(); it != expenseMatches.cend(); ++it)
        matchObject.insert(it.key(), it->toJson());

    JsonObject o;
    o.insert(QStringLiteral("budgets"), array(budgets));
    o.insert(QStringLiteral("filters"), array(filters));
    o.insert(QStringLiteral("reviewed"), reviewedObject);
    o.insert(QStringLiteral("recurring"), array(recurring));
    o.insert(QStringLiteral("counterpartyAliases"), aliasObject);
    o.insert(QStringLiteral("expenseMatches"), matchObject);
    return o;
}

std::optional<WorkspaceSettings> WorkspaceSettings::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const JsonObject &o = json.toObject();
    WorkspaceSettings s;
    // Only a JSON number yields an Instant, built from that number; any other type makes the
    // lambda return nothing.
    const auto instant = [](const JsonValue &v) -> std::optional<Instant> {
        const auto seconds = v.isNumber() ? v.toDouble() : std::nullopt;
        return seconds ? std::optional<Instant>(Instant(*seconds)) : std::nullopt;
    };
    const auto text = [](const JsonValue &v) -> std::optional<QString> {
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    using recordjson::readList;
    using recordjson::readMap;
    // The reads short-circuit, so the first key that fails stops the rest and the whole settings
    // are refused.
    const bool read = readList(o, u"budgets", s.budgets, false) && readList(o, u"filters", s.filters, false)
                      && readMap(o, u"reviewed", s.reviewed, instant, false)
                      && readList(o, u"recurring", s.recurring, false)
                      && readMap(o, u"counterpartyAliases", s.counterpartyAliases, text, false)
                      && readMap(o, u"expenseMatches", s.expenseMatches, ExpensePaymentMatch::fromJson, false);
    if (!read)
        return std::nullopt;
    return s;
}

} // namespace zorvik
