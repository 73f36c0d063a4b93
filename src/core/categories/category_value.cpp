/*
 * Builds the fixed list of starter categories and converts one category to and from its backup
 * JSON object. Seed ids are a kind prefix plus a key, so the two "other" keys stay distinct.
 * Positions run upward from 0 across expenses, then incomes, then the foreign-service entry, so
 * they are unique over the whole list. The list is built once, on first use, and shared by
 * reference.
 */
#include "core/categories/category_value.h"

#include "foundation/json/record_json.h"

#include <limits>

namespace zorvik {
namespace {

QList<CategoryValue> buildSeeds()
{
    struct Seed {
        const char *key;
        const char *name;
    };
    static const Seed expenses[] = {
        {"ai", "AI předplatné"},        {"ads", "Reklama"},          {"tax", "Daně a odvody"},
        {"accountant", "Účetní"},        {"hosting", "Domény a hosting"}, {"apple-dev", "Apple a vývoj"},
        {"software", "Software"},        {"travel", "Cestovné"},      {"other", "Ostatní výdaje"},
    };
    static const Seed incomes[] = {
        {"apple", "Apple"}, {"stripe", "Stripe"}, {"affiliate", "Affiliate"},
        {"client", "Faktura / klient"}, {"other", "Ostatní příjmy"},
    };

    QList<CategoryValue> values;
    // For example, the nine expenses take positions 0–8, the five incomes 9–13, and
    // expense-foreign-service 14.
    int position = 0;
    for (const Seed &s : expenses)
        values.append({QStringLiteral("expense-") + QString::fromUtf8(s.key), QString::fromUtf8(s.name),
                       CategoryKind::expense, false, position++});
    for (const Seed &s : incomes)
        values.append({QStringLiteral("income-") + QString::fromUtf8(s.key), QString::fromUtf8(s.name),
                       CategoryKind::income, false, position++});
    // Added to the set later; seeding gives it to existing accounts on their next activation.
    values.append({QStringLiteral("expense-foreign-service"), QStringLiteral("Zahraniční služba"),
                   CategoryKind::expense, false, position++});
    return values;
}

} // namespace

const QList<CategoryValue> &CategorySeeds::values()
{
    // A function-local static, so buildSeeds runs only on the first call.
    static const QList<CategoryValue> seeds = buildSeeds();
    return seeds;
}

} // namespace zorvik

namespace zorvik {

JsonValue CategoryValue::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("kind"), categoryKindRawValue(kind));
    o.insert(QStringLiteral("isArchived"), isArchived);
    o.insert(QStringLiteral("position"), JsonValue::fromInt(position));
    return o;
}

std::optional<CategoryValue> CategoryValue::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    const QString id = r.requiredText(u"id");
    const QString name = r.requiredText(u"name");
    const auto kind = categoryKindFromRawValue(r.requiredText(u"kind"));
    const bool archived = r.requiredBool(u"isArchived");
    const qint64 position = r.requiredInteger(u"position");
    // All fields are read before the failed flag is checked once. A position outside int's range,
    // such as 2^31, is rejected rather than truncated.
    if (r.failed || !kind || position < std::numeric_limits<int>::min() || position > std::numeric_limits<int>::max())
        return std::nullopt;
    return CategoryValue{id, name, *kind, archived, int(position)};
}

} // namespace zorvik
