/*
 * Builds an account's identity key and converts a statement account to and from a JSON object.
 * fromJson reads every field through one Reader and drops the whole account if any read failed.
 */
#include "core/bank/vur_account.h"

#include "foundation/json/record_json.h"

namespace zorvik {

QString VurAccount::identity() const
{
    // An absent bankID and an empty one give the same key, e.g. "123//CZK". The parts are joined
    // unescaped, so a "/" inside a part is not told apart from a separator.
    return accountID + QLatin1Char('/') + bankID.value_or(QString()) + QLatin1Char('/') + currency;
}

JsonValue VurAccount::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("accountID"), accountID);
    recordjson::insertOptionalText(o, QStringLiteral("bankID"), bankID);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("closingBalance"), recordjson::decimal(closingBalance));
    if (periodEnd)
        o.insert(QStringLiteral("periodEnd"), recordjson::instant(*periodEnd));
    return o;
}

std::optional<VurAccount> VurAccount::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    VurAccount a;
    a.accountID = r.requiredText(u"accountID");
    a.bankID = r.optionalText(u"bankID");
    a.currency = r.requiredText(u"currency");
    a.closingBalance = r.requiredDecimal(u"closingBalance");
    // Passed false because toJson leaves the key out when periodEnd is empty.
    a.periodEnd = r.instantValue(u"periodEnd", false);
    // Checked once after all reads, so any failed field makes the whole result nullopt.
    if (r.failed)
        return std::nullopt;
    return a;
}

} // namespace zorvik
