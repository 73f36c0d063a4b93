// How a movement's amount is allocated over categories, split or not.
#include "core/bank/bank_money.h"
#include "core/bank/vur_transaction.h"

#include <QStringList>

namespace zorvik {
namespace {

const QString &unavailableCategoryName()
{
    static const QString name = QStringLiteral("Nedostupná kategorie");
    return name;
}

} // namespace

bool VurTransaction::hasCurrentSplit() const
{
    if (!split || split->originalAmount != amount || split->currency != currency)
        return false;
    try {
        split->validate();
    } catch (const MovementSplitError &) {
        return false;
    }
    return true;
}

QList<VurTransaction::CategoryAmount> VurTransaction::categoryAmounts() const
{
    if (!hasCurrentSplit())
        return {CategoryAmount{categoryID, amount}};
    const bool outgoing = amount < Decimal();
    QList<CategoryAmount> slices;
    slices.reserve(split->parts.size());
    for (const MovementSplit::Part &part : split->parts)
        slices.append({part.categoryID, outgoing ? -part.amount : part.amount});
    return slices;
}

Decimal VurTransaction::amountIn(const QString &category) const
{
    Decimal sum;
    for (const CategoryAmount &slice : categoryAmounts()) {
        if (slice.categoryID && *slice.categoryID == category)
            sum += slice.amount;
    }
    return sum;
}

QString VurTransaction::categoryLabel(const QHash<QString, QString> &names) const
{
    if (split) {
        if (hasCurrentSplit())
            return QStringLiteral("Rozděleno do %1 kategorií").arg(split->parts.size());
        return QStringLiteral("Rozdělení vyžaduje kontrolu");
    }
    if (!categoryID)
        return QStringLiteral("Nezařazeno");
    return names.value(*categoryID, unavailableCategoryName());
}

QString VurTransaction::allocationDescription(const QHash<QString, QString> &names) const
{
    if (!split)
        return QString();
    const QString prefix =
        hasCurrentSplit() ? QString() : QStringLiteral("Neplatí pro aktuální částku; vyžaduje kontrolu. ");
    QStringList pieces;
    for (const MovementSplit::Part &part : split->parts) {
        pieces.append(names.value(part.categoryID, unavailableCategoryName()) + QStringLiteral(": ")
                      + BankMoney::preciseString(part.amount, split->currency));
    }
    return prefix + pieces.join(QStringLiteral("; "));
}

} // namespace zorvik
