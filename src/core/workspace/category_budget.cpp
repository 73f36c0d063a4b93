/*
 * Writes a budget as a JSON object with keys named like its four fields, and reads one back.
 * Reading returns nothing for a value that is not an object, or when any required field fails to
 * read.
 */
#include "core/workspace/category_budget.h"

#include "core/record_json.h"

namespace zorvik {

JsonValue CategoryBudget::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), recordjson::uuidText(id));
    o.insert(QStringLiteral("categoryID"), categoryID);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("limit"), recordjson::decimal(limit));
    return o;
}

std::optional<CategoryBudget> CategoryBudget::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    CategoryBudget b;
    b.id = r.requiredUuid(u"id");
    b.categoryID = r.requiredText(u"categoryID");
    b.currency = r.requiredText(u"currency");
    b.limit = r.requiredDecimal(u"limit");
    // The reader records a failure rather than stopping, so all four reads run first and any
    // single failure drops the whole budget.
    if (r.failed)
        return std::nullopt;
    return b;
}

} // namespace zorvik
