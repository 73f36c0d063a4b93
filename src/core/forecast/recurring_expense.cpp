/*
 * Checks, writes and reads one hand-planned recurring expense as a JSON object. validate throws at
 * the first broken rule, while fromJson accepts any well-typed record without validating it, so
 * callers that need the rules must call validate after reading.
 */
#include "core/forecast/recurring_expense.h"

#include "foundation/json/record_json.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

namespace zorvik {

namespace {
constexpr int expenseTitleLimit = 80;
}

void RecurringExpense::validate() const
{
    // The title must fit within the 80-character limit and hold something besides whitespace. For
    // example, "   " passes the length check but fails the trim check.
    const bool valid = WorkspaceValidation::text(title, expenseTitleLimit) && !trimmedText(title).isEmpty()
                       && WorkspaceValidation::amount(amount) && WorkspaceValidation::currency(currency)
                       && WorkspaceValidation::date(firstDue);
    if (!valid)
        throw WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidExpense);
}

JsonValue RecurringExpense::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), recordjson::uuidText(id));
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("amount"), recordjson::decimal(amount));
    o.insert(QStringLiteral("currency"), currency);
    // Stored as its raw text, which expenseFrequencyFromRaw turns back into the enum on reading.
    o.insert(QStringLiteral("frequency"), rawValue(frequency));
    o.insert(QStringLiteral("firstDue"), recordjson::instant(firstDue));
    o.insert(QStringLiteral("isEnabled"), isEnabled);
    return o;
}

std::optional<RecurringExpense> RecurringExpense::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    // The reader records a missing or mistyped key in r.failed instead of stopping, so every field
    // is read and the failure is checked once below.
    recordjson::Reader r{json.toObject()};
    RecurringExpense e;
    e.id = r.requiredUuid(u"id");
    e.title = r.requiredText(u"title");
    e.amount = r.requiredDecimal(u"amount");
    e.currency = r.requiredText(u"currency");
    // An unknown frequency text gives no value. It is tested together with r.failed.
    const auto frequency = expenseFrequencyFromRaw(r.requiredText(u"frequency"));
    e.firstDue = r.instantValue(u"firstDue", true).value_or(Instant());
    e.isEnabled = r.requiredBool(u"isEnabled");
    if (r.failed || !frequency)
        return std::nullopt;
    e.frequency = *frequency;
    return e;
}

} // namespace zorvik
