/*
 * Validates, encodes and decodes the split of one movement's amount into category parts. validate
 * requires a non-zero amount within the maximum, a currency code, and 2 to 10 parts with distinct,
 * non-empty category ids. Each part must be positive, no larger than the whole, with at most six
 * fraction digits, and the parts must sum exactly to the absolute original amount. encoded
 * validates before writing JSON with sorted keys. decode and fromJson check only the shape and
 * required fields, not these rules.
 */
#include "core/bank/movement_split.h"

#include "core/bank/bank_money.h"
#include "foundation/text_rules.h"

#include <QSet>

namespace zorvik {
namespace {

const Decimal &maximumAmount()
{
    static const Decimal max = *Decimal::parse(u"999999999999999");
    return max;
}

[[noreturn]] void refuse(MovementSplitError::Kind kind)
{
    throw MovementSplitError(kind);
}

} // namespace

void MovementSplit::validate() const
{
    using Kind = MovementSplitError::Kind;
    if (originalAmount.isNaN() || originalAmount.isZero() || originalAmount.abs() > maximumAmount())
        refuse(Kind::invalid);
    if (!BankMoney::isCurrencyCode(currency))
        refuse(Kind::invalid);
    if (parts.size() < 2 || parts.size() > 10)
        refuse(Kind::invalid);

    QSet<QString> ids;
    for (const Part &part : parts)
        ids.insert(part.categoryID);
    // A duplicate category id collapses in the set, leaving it smaller than the part list.
    if (ids.size() < parts.size())
        refuse(Kind::invalid);

    const Decimal whole = originalAmount.abs();
    for (const Part &part : parts) {
        // No more characters than UTF-16 units: only a long id needs counting.
        if (part.categoryID.isEmpty() || (part.categoryID.size() > 256 && graphemeCount(part.categoryID) > 256)
            || containsTokenRun(part.categoryID) || containsControlCharacter(part.categoryID))
            refuse(Kind::invalid);
        if (part.amount.isNaN() || !(part.amount > Decimal()) || part.amount > whole)
            refuse(Kind::invalid);
        // Rounding to six digits must leave the amount unchanged. Example: 0.1234567 rounds to
        // 0.123457 and is refused.
        const Decimal rounded = part.amount.rounded(6, RoundingMode::HalfAwayFromZero);
        if (rounded.isNaN() || rounded != part.amount)
            refuse(Kind::invalid);
    }

    Decimal sum;
    for (const Part &part : parts)
        sum += part.amount;
    // Parts are compared with the absolute amount. Example: original -100 with parts 60 and 40
    // passes; 60 and 39.99 fails.
    if (sum != whole)
        refuse(Kind::invalid);
}

} // namespace zorvik

#include "foundation/json/record_json.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

namespace zorvik {

JsonValue MovementSplit::toJson() const
{
    JsonArray partList;
    partList.reserve(parts.size());
    for (const Part &part : parts) {
        JsonObject p;
        p.insert(QStringLiteral("categoryID"), part.categoryID);
        p.insert(QStringLiteral("amount"), recordjson::decimal(part.amount));
        partList.append(p);
    }
    JsonObject o;
    o.insert(QStringLiteral("originalAmount"), recordjson::decimal(originalAmount));
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("parts"), partList);
    return o;
}

QByteArray MovementSplit::encoded() const
{
    validate();
    JsonWriteOptions options;
    // Sorted keys make equal splits encode to identical bytes.
    options.sortedKeys = true;
    options.escapeSlashes = true;
    return writeJson(toJson(), options);
}

std::optional<MovementSplit> MovementSplit::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    MovementSplit split;
    split.originalAmount = r.requiredDecimal(u"originalAmount");
    split.currency = r.requiredText(u"currency");
    const auto partList = r.object.array(u"parts");
    // r.failed covers a missing or malformed amount or currency.
    if (r.failed || !partList)
        return std::nullopt;
    for (const JsonValue &entry : *partList) {
        if (!entry.isObject())
            return std::nullopt;
        recordjson::Reader p{entry.toObject()};
        Part part;
        part.categoryID = p.requiredText(u"categoryID");
        part.amount = p.requiredDecimal(u"amount");
        if (p.failed)
            return std::nullopt;
        split.parts.append(part);
    }
    // The decoded split is returned without running validate.
    return split;
}

std::optional<MovementSplit> MovementSplit::decode(QByteArrayView bytes)
{
    const auto json = parseJson(bytes);
    if (!json)
        return std::nullopt;
    return fromJson(*json);
}

} // namespace zorvik
