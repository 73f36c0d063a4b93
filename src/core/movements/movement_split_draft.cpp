/*
 * Backs the split editor. A draft holds the movement plus editable rows of category and typed
 * text, and every figure is recomputed from that text on demand. remainder parses each row and
 * subtracts it from the movement's absolute amount; balance, remainderText, canFillRemainder and
 * fillRemainder all derive from it. candidate turns the rows into a MovementSplit only when every
 * row is complete and allocation validation accepts it. Rows get fresh UUIDs and are addressed by
 * id rather than position.
 */
#include "core/movements/movement_split_draft.h"

#include "core/bank/bank_money.h"
#include "core/categories/category_kind.h"
#include "core/categories/movement_allocation.h"
#include "core/fx/currency_conversion.h"

#include <QSet>

namespace zorvik {

namespace {

bool sameSign(const Decimal &a, const Decimal &b)
{
    return a.isNegative() == b.isNegative();
}

// Converts validate's exception into a boolean; an exception of any type counts as invalid.
bool isValid(const MovementSplit &split)
{
    try {
        split.validate();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

MovementSplitDraft MovementSplitDraft::initial(const VurTransaction &transaction)
{
    MovementSplitDraft draft{transaction, {}};
    const auto &split = transaction.split;
    // Only currency and sign must match here, not the amount: rows stored for 100 are reused after
    // the movement changes to 120, and showsStaleWarning then reports the mismatch.
    if (split && isValid(*split) && split->currency == transaction.currency
        && sameSign(split->originalAmount, transaction.amount)) {
        draft.setRows(*split);
        return draft;
    }
    // The fallback gives exactly minimumRows rows, the first preset to the movement's category or
    // left empty when it has none.
    draft.rows = {Row{QUuid::createUuid(), transaction.categoryID.value_or(QString()), {}},
                  Row{QUuid::createUuid(), {}, {}}};
    return draft;
}

bool MovementSplitDraft::showsStaleWarning(const VurTransaction &transaction)
{
    const auto &split = transaction.split;
    // Stricter than initial: any change of amount or currency, or a split that fails validation,
    // counts as stale, so a split that initial still reuses can be flagged.
    return split
           && !(split->originalAmount == transaction.amount && split->currency == transaction.currency
                && isValid(*split));
}

QString MovementSplitDraft::staleWarning(const MovementSplit &split)
{
    return QStringLiteral("Původní rozdělení: ") + BankMoney::preciseString(split.originalAmount.abs(), split.currency)
           + QStringLiteral(". Uprav části pro aktuální bankovní částku uvedenou nahoře.");
}

QString MovementSplitDraft::amountText(const Decimal &amount)
{
    // Decimal's string uses a decimal point; swapping it for a comma turns 1250.5 into 1250,5.
    return amount.toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<Decimal> MovementSplitDraft::parsedAmount(const QString &text)
{
    return CurrencyConversion::parseAmount(text);
}

Decimal MovementSplitDraft::remainder() const
{
    // Works on the absolute amount, so an expense of -300 with rows 100 and 150 leaves 50.
    Decimal left = transaction.amount.abs();
    for (const Row &row : rows)
        if (const auto amount = parsedAmount(row.text))
            left -= *amount;
    return left;
}

MovementSplitDraft::Balance MovementSplitDraft::balance() const
{
    const Decimal left = remainder();
    if (left.isZero())
        return Balance::matches;
    // A negative remainder means the rows overshoot: -300 with rows 200 and 150 leaves -50, which
    // is exceeding.
    return left.isNegative() ? Balance::exceeding : Balance::remaining;
}

QString MovementSplitDraft::remainderText() const
{
    const Decimal left = remainder();
    switch (balance()) {
    case Balance::matches:
        return matchesText;
    case Balance::remaining:
        return remainingPrefix + BankMoney::preciseString(left, transaction.currency);
    case Balance::exceeding:
        // The exceeding case falls through to the final return, which shows the overshoot as a
        // positive amount.
        break;
    }
    return exceedingPrefix + BankMoney::preciseString(left.abs(), transaction.currency);
}

std::optional<MovementSplit> MovementSplitDraft::candidate(const QList<CategoryValue> &categories) const
{
    // The split keeps the signed movement amount as its original amount, while the parts hold the
    // typed amounts.
    MovementSplit split{transaction.amount, transaction.currency, {}};
    for (const Row &row : rows) {
        const auto amount = parsedAmount(row.text);
        // A row without a category or a parsable amount rejects the whole draft; no partial split
        // is ever returned.
        if (row.categoryID.isEmpty() || !amount)
            return std::nullopt;
        split.parts.append({row.categoryID, *amount});
    }
    try {
        MovementAllocation::validateSplit(split, categories);
    } catch (...) {
        return std::nullopt;
    }
    return split;
}

QList<CategoryValue> MovementSplitDraft::selectableCategories(const QList<CategoryValue> &categories) const
{
    QSet<QString> used;
    // Categories the stored split already uses stay selectable even when archived, so reopening a
    // split does not lose its picks.
    if (transaction.split)
        for (const MovementSplit::Part &part : transaction.split->parts)
            used.insert(part.categoryID);
    QList<CategoryValue> offered;
    for (const CategoryValue &category : categories)
        if (accepts(category.kind, transaction.amount) && (!category.isArchived || used.contains(category.id)))
            offered.append(category);
    return offered;
}

int MovementSplitDraft::indexOf(const QUuid &rowID) const
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).id == rowID)
            return i;
    return -1;
}

bool MovementSplitDraft::canFillRemainder(const QUuid &rowID) const
{
    const int index = indexOf(rowID);
    if (index < 0)
        return false;
    // The row's own amount is added back because remainder already subtracted it. For an amount of
    // 300 and rows 100 and 50, filling the second row gives 150 + 50 = 200.
    const Decimal total = remainder() + parsedAmount(rows.at(index).text).value_or(Decimal::fromInt(0));
    // Only a positive total can be filled; zero or an overshoot leaves the row as it is.
    return total > Decimal::fromInt(0);
}

bool MovementSplitDraft::fillRemainder(const QUuid &rowID)
{
    if (!canFillRemainder(rowID))
        return false;
    Row &row = rows[indexOf(rowID)];
    // The same sum is recomputed here, and the row text is rewritten in decimal-comma notation.
    row.text = amountText(remainder() + parsedAmount(row.text).value_or(Decimal::fromInt(0)));
    return true;
}

void MovementSplitDraft::addRow()
{
    if (canAddRow())
        rows.append(Row{QUuid::createUuid(), {}, {}});
}

void MovementSplitDraft::removeRow(const QUuid &rowID)
{
    const int index = indexOf(rowID);
    // An unknown id, or a draft already at minimumRows, leaves the rows unchanged.
    if (index >= 0 && canRemoveRow())
        rows.removeAt(index);
}

void MovementSplitDraft::setRows(const MovementSplit &split)
{
    // Every row receives a new id, so ids taken from the earlier rows no longer match any row.
    rows.clear();
    for (const MovementSplit::Part &part : split.parts)
        rows.append(Row{QUuid::createUuid(), part.categoryID, amountText(part.amount)});
}

} // namespace zorvik
