// Categories, sorting rules and manual tax reserves of the current scope.
#include "core/history/vur_history_store.h"

#include "core/categories/categorization_error.h"
#include "core/tax/manual_reserve_input.h"
#include "core/tax/reserve_month.h"
#include "core/tax/tax_reserve_entry.h"
#include "foundation/text_rules.h"

#include <algorithm>

namespace zorvik {
namespace {

// Counted in graphemes after trimming.
constexpr int maximumNameLength = 60;

[[noreturn]] void refuse(CategorizationError::Kind kind)
{
    throw CategorizationError(kind);
}

} // namespace

std::optional<QString> VurHistoryStore::newRowScope() const
{
    // New rows get the selected account scope only while scopes are in use; otherwise they are
    // stored without a scope.
    return m_selection.usesAccountScopes ? m_selection.accountScope : std::nullopt;
}

QString VurHistoryStore::saveCategory(const std::optional<QString> &id, const QString &name, CategoryKind kind)
{
    // Scopes are in use but no account is selected, so there is nowhere to put the category.
    if (m_selection.usesAccountScopes && !m_selection.accountScope)
        refuse(CategorizationError::Kind::unavailableCategory);
    const QString trimmed = trimmedText(name);
    const int length = graphemeCount(trimmed);
    if (length < 1 || length > maximumNameLength || containsTokenRun(trimmed))
        refuse(CategorizationError::Kind::invalidName);

    // Duplicates are looked for only among the categories that pass the current scope.
    QList<VurCategory> scoped;
    for (const VurCategory &category : m_database->allCategories()) {
        if (passesScope(category.accountScope))
            scoped.append(category);
    }
    // Archived categories take part: restoring one must not create a duplicate.
    const QString folded = foldedText(trimmed);
    for (const VurCategory &category : scoped) {
        const CategoryValue value = category.value();
        // The category being edited is skipped, so it may be saved again under its own name with
        // other letter case.
        if (id && value.id == *id)
            continue;
        // Names clash only within one kind; the same folded name under another kind is allowed.
        if (value.kind == kind && foldedText(value.name) == folded)
            refuse(CategorizationError::Kind::duplicateName);
    }

    VurCategory *existing = nullptr;
    if (id) {
        const auto found = std::find_if(scoped.begin(), scoped.end(),
                                        [&](const VurCategory &c) { return c.value().id == *id; });
        if (found != scoped.end()) {
            // An id found with another kind is refused. An id that is given but not found falls
            // through to an insert under that id.
            if (found->value().kind != kind)
                refuse(CategorizationError::Kind::unavailableCategory);
            existing = &*found;
        }
    }

    // A new id is an upper-case UUID without braces.
    const QString savedID = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    write([&] {
        // An edit changes only the name; kind, archive state and position stay.
        if (existing) {
            existing->name = trimmed;
            m_database->save(*existing);
            return;
        }
        // One past the greatest position in the scope, archived categories included; 0 in an empty
        // scope. Example: positions 0, 1 and 5 give 6.
        int position = 0;
        if (!scoped.isEmpty()) {
            position = 1 + std::max_element(scoped.begin(), scoped.end(), [](const VurCategory &a, const VurCategory &b) {
                               return a.position < b.position;
                           })->position;
        }
        VurCategory record(CategoryValue{savedID, trimmed, kind, false, position}, newRowScope());
        m_database->insert(record);
    });
    return savedID;
}

void VurHistoryStore::setCategoryArchived(const QString &id, bool archived)
{
    // The first category in scope with this id is taken; an unknown id is refused before anything
    // is written.
    std::optional<VurCategory> target;
    for (const VurCategory &category : m_database->allCategories()) {
        if (passesScope(category.accountScope) && category.value().id == id) {
            target = category;
            break;
        }
    }
    if (!target)
        refuse(CategorizationError::Kind::unavailableCategory);
    write([&] {
        target->isArchived = archived;
        m_database->save(*target);
    });
}

void VurHistoryStore::saveRule(const RuleValue &rule)
{
    const QString pattern = trimmedText(rule.pattern);
    const QList<CategoryValue> categories = categoryValues();
    const int length = graphemeCount(pattern);
    // The pattern is trimmed before it is validated. The target category must exist, must not be
    // archived, and must accept the rule's amount sign.
    if (length < 1 || length > maximumRulePatternLength || containsTokenRun(pattern))
        refuse(CategorizationError::Kind::invalidRule);
    const auto target = std::find_if(categories.begin(), categories.end(),
                                     [&](const CategoryValue &c) { return c.id == rule.categoryID; });
    if (target == categories.end() || target->isArchived || !ruleSignFitsKind(rule.sign, target->kind))
        refuse(CategorizationError::Kind::invalidRule);

    QList<SortingRule> scoped;
    for (const SortingRule &stored : m_database->allRules()) {
        if (passesScope(stored.accountScope))
            scoped.append(stored);
    }
    // Only stored rules whose value can be read take part in the id match.
    const auto existing = std::find_if(scoped.begin(), scoped.end(), [&](const SortingRule &r) {
        const std::optional<RuleValue> value = r.value();
        return value && value->id == rule.id;
    });

    write([&] {
        if (existing != scoped.end()) {
            // Editing never moves a rule: the order is changed by moveRule alone.
            existing->fieldRaw = ruleFieldText(rule.field);
            existing->pattern = pattern;
            existing->signRaw = ruleAmountSignText(rule.sign);
            existing->categoryID = rule.categoryID;
            existing->isEnabled = rule.isEnabled;
            m_database->save(*existing);
            return;
        }
        RuleValue value = rule;
        value.pattern = pattern;
        // The caller's priority is ignored for a new rule, which goes last. Example: priorities 0,
        // 1 and 4 give 5; with no rules it is 0.
        value.priority = 0;
        for (const SortingRule &r : scoped)
            value.priority = std::max(value.priority, r.priority + 1);
        SortingRule record(value, newRowScope());
        m_database->insert(record);
    });
}

void VurHistoryStore::deleteRule(const QString &id)
{
    // Every rule in scope with this id is removed, duplicates included; an unknown id gives an
    // empty write.
    QList<SortingRule> doomed;
    for (const SortingRule &stored : m_database->allRules()) {
        if (!passesScope(stored.accountScope))
            continue;
        if (const std::optional<RuleValue> value = stored.value(); value && value->id == id)
            doomed.append(stored);
    }
    write([&] {
        for (const SortingRule &rule : doomed)
            m_database->remove(rule);
    });
}

void VurHistoryStore::moveRule(const QString &id, int offset)
{
    QList<SortingRule> scoped;
    for (const SortingRule &stored : m_database->allRules()) {
        if (passesScope(stored.accountScope))
            scoped.append(stored);
    }
    // Ties in priority are broken by id code points, so the order is fixed before the swap.
    std::stable_sort(scoped.begin(), scoped.end(), [](const SortingRule &a, const SortingRule &b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return codePointLess(a.id, b.id);
    });
    const auto found = std::find_if(scoped.begin(), scoped.end(), [&](const SortingRule &r) {
        const std::optional<RuleValue> value = r.value();
        return value && value->id == id;
    });
    if (found == scoped.end())
        return;
    const qsizetype from = found - scoped.begin();
    const qsizetype to = from + offset;
    // An unknown id, or a target outside the list, changes nothing and writes nothing.
    if (to < 0 || to >= scoped.size())
        return;
    scoped.swapItemsAt(from, to);
    write([&] {
        for (qsizetype i = 0; i < scoped.size(); ++i) {
            // Every rule is renumbered from 0. Example: rules A and B at priority 0 and C at 3,
            // with C moved by -1, become A, C, B at 0, 1, 2.
            scoped[i].priority = int(i);
            m_database->save(scoped[i]);
        }
    });
}

void VurHistoryStore::saveManualReserve(const ReserveMonth &month, const Decimal &amount)
{
    // The amount must be a number, not negative, and not above manualReserveMaximum.
    if (amount.isNaN() || amount.isNegative() || amount > Decimal::fromInt(manualReserveMaximum))
        throw ManualReserveError(ManualReserveError::Kind::invalidAmount);
    // The read gives the selected account key; without one the reserve cannot be placed.
    const StoredVurHistory history = read();
    if (!history.accountKey)
        throw VurHistoryError::unreadable();
    // The entry id is the account key, a '|', then the month id. An amount of zero removes the
    // entry, or does nothing when there is none; otherwise the first entry found is updated or a
    // new one is inserted.
    const QString entryID = *history.accountKey + QLatin1Char('|') + month.id();
    const QList<TaxReserveEntry> found = m_database->reservesWithID(entryID);
    write([&] {
        if (amount.isZero()) {
            if (!found.isEmpty())
                m_database->remove(found.first());
            return;
        }
        if (!found.isEmpty()) {
            TaxReserveEntry entry = found.first();
            entry.amountText = amount.toString();
            m_database->save(entry);
            return;
        }
        TaxReserveEntry entry(*history.accountKey, month, amount);
        m_database->insert(entry);
    });
}

} // namespace zorvik
