/*
 * Sums one kind's movements in one currency over a half-open period into ring slices. make indexes
 * the kind's categories by id, then adds each counted movement's absolute amounts per category, or
 * to the uncategorised bucket. It turns the sums into slices sorted by amount and merges small
 * known slices into one rollup when there are at least two of them.
 */
#include "core/categories/category_breakdown.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/rule_value.h"

#include <QHash>
#include <algorithm>

namespace zorvik {

namespace {

// A slice below this share of the total is small; several small ones merge.
const Decimal smallShare = *Decimal::parse(u"0.08");

} // namespace

std::optional<CategoryBreakdown> CategoryBreakdown::make(const QList<VurTransaction> &transactions,
                                                         const QList<CategoryValue> &categories, CategoryKind kind,
                                                         const QString &currency, Instant start, Instant end)
{
    QHash<QString, const CategoryValue *> index;
    for (const CategoryValue &category : categories) {
        // The first category with a given id wins; ids of the other kind are left out and so count
        // as uncategorised.
        if (category.kind == kind && !index.contains(category.id))
            index.insert(category.id, &category);
    }

    CategoryBreakdown result;
    result.currency = currency;
    QHash<QString, Decimal> sums;
    bool anyKnown = false;
    for (const VurTransaction &movement : transactions) {
        // Wrong-sign, NaN and out-of-period movements are skipped without being counted; only
        // currency mismatches are counted.
        if (!accepts(kind, movement.amount) || movement.date < start || !(movement.date < end))
            continue;
        if (movement.currency != currency) {
            ++result.excludedCurrencyCount;
            continue;
        }
        bool uncategorized = false;
        const auto add = [&](const std::optional<QString> &categoryID, const Decimal &amount) {
            const bool known = categoryID && index.contains(*categoryID);
            anyKnown = anyKnown || known;
            uncategorized = uncategorized || !known;
            // Sums are unsigned, so an expense of −200 adds 200.
            sums[known ? *categoryID : uncategorizedID] += amount.abs();
        };
        // Most movements have no split: skip building their one-slice allocation.
        if (!movement.split) {
            add(movement.categoryID, movement.amount);
        } else {
            for (const VurTransaction::CategoryAmount &slice : movement.categoryAmounts())
                add(slice.categoryID, slice.amount);
        }
        // A movement counts once here if any of its slices lacks a known category.
        if (uncategorized)
            ++result.uncategorizedCount;
    }
    if (!anyKnown)
        return std::nullopt;

    QList<Slice> slices;
    slices.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        result.total += it.value();
        const CategoryValue *category = index.value(it.key());
        Slice s;
        s.id = it.key();
        s.amount = it.value();
        if (category) {
            s.title = category->isArchived ? category->name + QStringLiteral(" (archiv)") : category->name;
            s.colorIndex = category->position;
        } else {
            s.title = QStringLiteral("Nezařazeno");
        }
        slices.append(std::move(s));
    }
    // Equal amounts fall back to code-point order of the id, so the order doesn't depend on hash
    // iteration.
    std::sort(slices.begin(), slices.end(), [](const Slice &a, const Slice &b) {
        if (a.amount != b.amount)
            return a.amount > b.amount;
        return codePointLess(a.id, b.id);
    });

    QList<Slice> kept;
    QList<Slice> small;
    for (Slice &s : slices) {
        // The uncategorised slice never merges. With a total of 1000, for example, slices of 50
        // and 70 are each under 8% and go to the rollup.
        if (s.id != uncategorizedID && s.amount / result.total < smallShare)
            small.append(s);
        else
            kept.append(s);
    }
    // A lone small slice stays in the sorted list; a rollup is appended last whatever its size,
    // with members in sorted order.
    if (small.size() >= 2) {
        Slice rollup{rollupID, QStringLiteral("Ostatní"), Decimal(), -1, {}};
        for (const Slice &s : small) {
            rollup.amount += s.amount;
            rollup.members.append(s.title);
        }
        kept.append(std::move(rollup));
        result.slices = std::move(kept);
    } else {
        result.slices = std::move(slices);
    }
    return result;
}

} // namespace zorvik
