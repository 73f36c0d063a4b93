/*
 * Turns a movement, its account and a category name the caller resolved into the detail pane's
 * labelled rows. Missing or blank texts are replaced by a placeholder, and account numbers are
 * joined with their bank codes.
 */
#include "core/movements/movement_detail_data.h"

#include "core/categories/movement_allocation.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

namespace zorvik {

namespace {

// Blank texts read as missing, but a text with content is shown as stored.
QString shown(const std::optional<QString> &text)
{
    if (!text || trimmedText(*text).isEmpty())
        return QStringLiteral("Není uvedeno");
    return *text;
}

// Example: number 123 with bank 0100 gives 123/0100, and a number without a bank stays as it is. A
// bank without a number gives nothing, which shown turns into the placeholder.
std::optional<QString> joined(const std::optional<QString> &number, const std::optional<QString> &bank)
{
    if (!number)
        return std::nullopt;
    return bank ? *number + u'/' + *bank : *number;
}

} // namespace

QList<MovementDetailData::Field> MovementDetailData::fields() const
{
    QString category;
    // A split always shows its allocation label, even when a name was resolved. A category id
    // without a name means the category could not be found.
    if (transaction.split)
        category = MovementAllocation::categoryLabel(transaction, {});
    else if (categoryName)
        category = *categoryName;
    else if (transaction.categoryID)
        category = QStringLiteral("Kategorie není dostupná");
    else
        category = QStringLiteral("Nezařazeno");

    return {
        {QStringLiteral("Měna"), transaction.currency},
        {QStringLiteral("Datum"), ReminderDates::text(transaction.date, QStringLiteral("d. MMMM yyyy"))},
        {QStringLiteral("Protistrana"), shown(transaction.counterpart)},
        {QStringLiteral("Účet pohybu"),
         shown(account ? joined(account->accountID, account->bankID) : std::nullopt)},
        {QStringLiteral("Protiúčet"), shown(joined(transaction.contraAccount, transaction.contraBankCode))},
        {QStringLiteral("VS"), shown(transaction.variableSymbol)},
        {QStringLiteral("Zpráva"), shown(transaction.message)},
        {QStringLiteral("Kategorie"), category},
    };
}

} // namespace zorvik
