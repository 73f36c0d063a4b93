/*
 * Finds the newest earlier payment to the same counterparty that carries a usable split, and
 * rescales its parts to a new payment's amount. previous first applies cheap field checks, then
 * computes counterparty identities only for rows that would beat the current best. It keeps the
 * latest date, breaking ties by the smaller id in code-point order, and calls applying once on
 * that single winner, giving no template if it throws. applying repeats the eligibility checks
 * itself, so a template can also be applied on its own.
 */
#include "core/movements/movement_split_template.h"

#include "core/categories/category_kind.h"
#include "core/categories/movement_split_error.h"
#include "core/categories/rule_value.h"
#include "core/movements/counterparty_identity.h"
#include "core/workspace/transfer_exclusion_set.h"

#include <QHash>
#include <algorithm>

namespace zorvik {

namespace {

// Existing, not archived and fitting the target's amount.
bool usableFor(const MovementSplit &split, const QHash<QString, const CategoryValue *> &categories,
               const Decimal &targetAmount)
{
    // A single part whose category is unknown, archived or of a kind that does not accept the
    // target's sign makes the whole split unusable.
    return std::all_of(split.parts.cbegin(), split.parts.cend(), [&](const MovementSplit::Part &part) {
        const CategoryValue *category = categories.value(part.categoryID);
        return category && !category->isArchived && accepts(category->kind, targetAmount);
    });
}

QHash<QString, const CategoryValue *> indexed(const QList<CategoryValue> &categories)
{
    QHash<QString, const CategoryValue *> index;
    for (const CategoryValue &category : categories) {
        // When category ids repeat, the first category in the list wins.
        if (!index.contains(category.id))
            index.insert(category.id, &category);
    }
    return index;
}

bool sameDirection(const Decimal &a, const Decimal &b)
{
    return a.isNegative() == b.isNegative();
}

} // namespace

std::optional<MovementSplitTemplate> MovementSplitTemplate::previous(const VurTransaction &target,
                                                                     const QList<VurTransaction> &rows,
                                                                     const QList<CategoryValue> &categories,
                                                                     const TransferExclusionSet &exclusions,
                                                                     Instant now)
{
    const CounterpartyIdentity identity(target);
    // The target must group related payments by its identity, have a real nonzero amount, not be a
    // transfer and not be dated after now.
    if (!identity.groupsRelatedPayments || target.amount.isNaN() || target.amount.isZero()
        || exclusions.isTransfer(target) || target.date > now)
        return std::nullopt;

    const auto index = indexed(categories);
    const VurTransaction *best = nullptr;
    for (const VurTransaction &row : rows) {
        // Cheap tests first: the identity costs a parse and a digest.
        if (row.id == target.id || !(row.date < target.date) || row.currency != target.currency
            || row.amount.isNaN() || !sameDirection(row.amount, target.amount) || !row.hasCurrentSplit())
            continue;
        // Rows older than the current best are skipped. On an equal date, a row replaces the best
        // only when its id is smaller in code-point order, so the choice does not depend on row
        // order.
        if (best && (row.date < best->date || (row.date == best->date && !codePointLess(row.id, best->id))))
            continue;
        // The identity, which is costly to compute, and the category checks run only for rows that
        // would otherwise become the new best.
        if (CounterpartyIdentity(row).id != identity.id || exclusions.isTransfer(row)
            || !usableFor(*row.split, index, target.amount))
            continue;
        best = &row;
    }
    if (!best)
        return std::nullopt;
    MovementSplitTemplate candidate{*best};
    try {
        // Only the newest candidate is rescaled; if that fails, older rows are not tried.
        candidate.applying(target, categories);
    } catch (const MovementSplitError &) {
        return std::nullopt;
    }
    return candidate;
}

MovementSplit MovementSplitTemplate::applying(const VurTransaction &target,
                                              const QList<CategoryValue> &categories) const
{
    const auto refuse = [] { throw MovementSplitError(MovementSplitError::Kind::category); };
    if (!source.hasCurrentSplit())
        refuse();
    const MovementSplit &split = *source.split;
    if (target.currency != split.currency || target.amount.isNaN() || target.amount.isZero()
        || !sameDirection(target.amount, source.amount))
        refuse();
    const CounterpartyIdentity identity(target);
    if (!identity.groupsRelatedPayments || identity.id != CounterpartyIdentity(source).id
        || !usableFor(split, indexed(categories), target.amount))
        refuse();

    // The scale follows the number of decimal places in the target amount, held between 2 and 6:
    // 12.5 has exponent -1 and gets 2, while 1.2345678 has exponent -7 and gets 6.
    const int scale = std::clamp(-target.amount.exponent(), 2, 6);
    const Decimal targetAbs = target.amount.abs();
    const Decimal sourceAbs = source.amount.abs();
    MovementSplit result;
    result.originalAmount = target.amount;
    result.currency = target.currency;
    Decimal assigned;
    for (qsizetype i = 0; i < split.parts.size(); ++i) {
        const MovementSplit::Part &part = split.parts.at(i);
        Decimal amount;
        if (i + 1 < split.parts.size()) {
            // Every part except the last takes its proportional share, rounded half away from
            // zero. With source 30 split 10 and 20 and a target of 10, the first part is 10·10/30
            // = 3.333… → 3.33.
            amount = (targetAbs * part.amount / sourceAbs).rounded(scale, RoundingMode::HalfAwayFromZero);
            assigned += amount;
        } else {
            // The last part takes what is left, 10 − 3.33 = 6.67 in that example, so the parts
            // always add up exactly to |target| despite rounding.
            amount = targetAbs - assigned;
        }
        result.parts.append({part.categoryID, amount});
    }
    // Validation runs on the rescaled result; its exception reaches the caller, and previous
    // catches it.
    result.validate(categories);
    return result;
}

} // namespace zorvik
