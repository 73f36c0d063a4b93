/*
 * Maps each SetAsideBasis to its stored raw text and back, either directly or wrapped in a
 * JsonValue, through one static table.
 */
#include "core/tax/set_aside_basis.h"

#include "foundation/raw_value_lookup.h"

namespace zorvik {

namespace {

struct BasisEntry {
    SetAsideBasis value;
    QString rawValue;
};

const std::array<BasisEntry, 2> &bases()
{
    static const std::array<BasisEntry, 2> table{{
        {SetAsideBasis::netFlow, QStringLiteral("netFlow")},
        {SetAsideBasis::income, QStringLiteral("income")},
    }};
    return table;
}

} // namespace

QString setAsideBasisRawValue(SetAsideBasis basis)
{
    // Indexes by the enum's value, so the table must list the cases in declaration order: netFlow
    // at 0, income at 1.
    return bases()[size_t(basis)].rawValue;
}

std::optional<SetAsideBasis> setAsideBasisFromRawValue(const QString &raw)
{
    return caseForRawValue(bases(), raw);
}

JsonValue setAsideBasisToJson(SetAsideBasis basis)
{
    return JsonValue(setAsideBasisRawValue(basis));
}

std::optional<SetAsideBasis> setAsideBasisFromJson(const JsonValue &json)
{
    // A JSON value of any type other than a string gives nothing.
    if (!json.isString())
        return std::nullopt;
    return setAsideBasisFromRawValue(json.toString());
}

} // namespace zorvik
