#include "core/movements/movement_browser.h"

#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/czech_sort_key.h"
#include "core/movements/movement_filter.h"
#include "core/notes/movement_note.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/assign_if_changed.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace zorvik {

namespace {

QString textKey(const MovementTableRow &row, MovementRowKey key)
{
    switch (key) {
    case MovementRowKey::title: return row.title();
    case MovementRowKey::categoryName: return row.categoryName;
    case MovementRowKey::variableSymbol: return row.variableSymbol();
    case MovementRowKey::tagsText: return row.tagsText;
    case MovementRowKey::noteText: return row.noteText;
    case MovementRowKey::date:
    case MovementRowKey::amount: break;
    }
    return {};
}

bool isText(MovementRowKey key) { return key != MovementRowKey::date && key != MovementRowKey::amount; }

} // namespace

MovementBrowser::MovementBrowser(QObject *parent) : QObject(parent) {}

QString MovementBrowser::identityID(const VurTransaction &movement, QHash<QString, KnownIdentity> &fresh) const
{
    const auto known = m_identities.constFind(movement.id);
    if (known != m_identities.constEnd() && known->movement == movement) {
        fresh.insert(movement.id, *known);
        return known->id;
    }
    const QString id = CounterpartyIdentity(movement).id;
    fresh.insert(movement.id, KnownIdentity{movement, id});
    return id;
}

void MovementBrowser::update(const QList<VurTransaction> &transactions, const QList<CategoryValue> &categories,
                             const TransferExclusionSet &exclusions, const MovementFilter &filter,
                             const MovementSortOrder &sortOrder, const QHash<QString, QString> &aliases,
                             const std::optional<QHash<QString, int>> &documentCounts,
                             const QHash<QString, MovementNote> &annotations)
{
    QList<VurTransaction> passed =
        filter.apply(transactions, exclusions, std::nullopt, categories, aliases, documentCounts, annotations);
    QList<MovementResultsSummary> totals =
        MovementResultsSummary::make(passed, exclusions, filter.category, categories);

    QHash<QString, QString> names;
    for (const CategoryValue &category : categories)
        names.insert(category.id, category.isArchived ? category.name + QStringLiteral(" (archiv)") : category.name);
    const MovementSearchQuery query(filter.searchText);

    QHash<QString, KnownIdentity> identities;
    QList<MovementTableRow> rows;
    rows.reserve(passed.size());
    for (const VurTransaction &movement : passed) {
        MovementTableRow row;
        row.transaction = movement;
        row.categoryName = MovementAllocation::categoryLabel(movement, names);
        row.isTransfer = exclusions.isTransfer(movement);
        if (!aliases.isEmpty()) {
            const auto alias = aliases.constFind(identityID(movement, identities));
            if (alias != aliases.constEnd())
                row.alias = *alias;
        }
        if (documentCounts)
            row.documentCount = documentCounts->value(movement.id, 0);
        const auto note = annotations.constFind(movement.id);
        const MovementNote *annotation = note == annotations.constEnd() ? nullptr : &*note;
        if (annotation) {
            row.noteText = annotation->text;
            row.tagsText = annotation->tags.join(QStringLiteral(", "));
        }
        row.searchFields = query.fields(movement, row.alias, annotation).value_or(QList<MovementSearchQuery::Field>());
        rows.append(std::move(row));
    }

    m_identities = std::move(identities);
    m_rows = std::move(rows);
    assignAndNotify(this, m_transactions, std::move(passed), &MovementBrowser::transactionsChanged);
    assignAndNotify(this, m_totals, std::move(totals), &MovementBrowser::totalsChanged);
    sort(sortOrder);
}

void MovementBrowser::sort(const MovementSortOrder &sortOrder)
{
    m_rows = sorted(std::move(m_rows), sortOrder);
    Q_EMIT rowsChanged();
}

QList<MovementTableRow> MovementBrowser::sorted(QList<MovementTableRow> rows, const MovementSortOrder &sortOrder)
{
    // Text keys are collated once per distinct text, not once per comparison: titles
    // and category names repeat across thousands of rows.
    std::vector<std::vector<QByteArray>> textKeys(size_t(sortOrder.size()));
    QHash<QString, QByteArray> collated;
    for (qsizetype k = 0; k < sortOrder.size(); ++k) {
        if (!isText(sortOrder[k].key))
            continue;
        auto &keys = textKeys[size_t(k)];
        keys.reserve(size_t(rows.size()));
        for (const auto &row : rows) {
            const QString text = textKey(row, sortOrder[k].key);
            auto known = collated.constFind(text);
            if (known == collated.constEnd())
                known = collated.insert(text, CzechSortKey::of(text));
            keys.push_back(*known);
        }
    }
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const MovementTableRow &left = rows[a];
        const MovementTableRow &right = rows[b];
        for (qsizetype k = 0; k < sortOrder.size(); ++k) {
            int c = 0;
            switch (sortOrder[k].key) {
            case MovementRowKey::date:
                c = left.date() < right.date() ? -1 : right.date() < left.date() ? 1 : 0;
                break;
            case MovementRowKey::amount:
                c = left.amount() < right.amount() ? -1 : right.amount() < left.amount() ? 1 : 0;
                break;
            default: {
                const auto &keys = textKeys[size_t(k)];
                c = keys[size_t(a)].compare(keys[size_t(b)]);
                break;
            }
            }
            if (c != 0)
                return sortOrder[k].descending ? c > 0 : c < 0;
        }
        return left.id() < right.id();
    });
    QList<MovementTableRow> result;
    result.reserve(rows.size());
    for (const qsizetype index : order)
        result.append(std::move(rows[index]));
    return result;
}

} // namespace zorvik
