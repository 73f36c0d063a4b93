#pragma once

// Helpers shared by the keyed JSON forms of the stored records.
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik::recordjson {

// UUIDs are written as 36 characters of upper-case hexadecimal digits and hyphens.
inline QString uuidText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Reads the 8-4-4-4-12 form in either case; braces, URNs and other lengths are refused.
inline std::optional<QUuid> uuidFromText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    const QUuid id = QUuid::fromString(text);
    // Only the nil text gives the nil UUID; anything else failing to parse is refused.
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

// Decimals are JSON numbers in canonical plain text; dates are Instant numbers.
// NaN has no JSON form: it is written as null, which no reader accepts as a decimal.
inline JsonValue decimal(const Decimal &value)
{
    return value.isNaN() ? JsonValue() : JsonValue::number(value.toString());
}
inline JsonValue instant(Instant value) { return JsonValue::fromDouble(value.secondsSinceReference()); }

// An optional text is left out when it has no value.
inline void insertOptionalText(JsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

// Reading: nullopt = wrong type (the record fails); an inner nullopt = missing or null.
struct Reader {
    const JsonObject &object;
    bool failed = false;

    QString requiredText(QStringView key)
    {
        const auto v = object.string(key);
        if (!v)
            failed = true;
        return v.value();
    }
    std::optional<QString> optionalText(QStringView key)
    {
        const auto v = object.string(key);
        if (v.isWrongType())
            failed = true;
        return v ? std::optional<QString>(v.value()) : std::nullopt;
    }
    bool requiredBool(QStringView key)
    {
        const auto v = object.boolean(key);
        if (!v)
            failed = true;
        return v.value();
    }
    Decimal requiredDecimal(QStringView key)
    {
        const auto v = object.numberText(key);
        const auto d = v ? Decimal::fromJsonLiteral(QStringView(v.value())) : std::nullopt;
        if (!d)
            failed = true;
        return d.value_or(Decimal());
    }
    qint64 requiredInteger(QStringView key)
    {
        const JsonValue *v = object.value(key);
        const auto n = v ? v->toInt64() : std::nullopt;
        if (!n)
            failed = true;
        return n.value_or(0);
    }
    QUuid requiredUuid(QStringView key)
    {
        const auto v = object.string(key);
        const auto id = v ? uuidFromText(v.value()) : std::nullopt;
        if (!id)
            failed = true;
        return id.value_or(QUuid());
    }
    std::optional<Instant> instantValue(QStringView key, bool required)
    {
        const JsonValue *v = object.value(key);
        if (!v || v->isNull()) {
            if (required)
                failed = true;
            return std::nullopt;
        }
        const auto seconds = v->toDouble();
        if (!v->isNumber() || !seconds) {
            failed = true;
            return std::nullopt;
        }
        return Instant(*seconds);
    }
};

// A collection under `key`, each element read by T::fromJson (lists) or `read` (maps).
// When not `required`, a missing or null key is an empty collection. Another type, or
// an element its reader refuses, fails.
template <typename T>
bool readList(const JsonObject &object, QStringView key, QList<T> &out, bool required)
{
    const auto list = object.array(key);
    if (list.isWrongType() || (required && !list))
        return false;
    out.reserve(out.size() + list->size());
    for (const JsonValue &element : list.value()) {
        auto record = T::fromJson(element);
        if (!record)
            return false;
        out.append(std::move(*record));
    }
    return true;
}

template <typename T, typename Read>
bool readMap(const JsonObject &object, QStringView key, QMap<QString, T> &out, Read read, bool required)
{
    const auto map = object.object(key);
    if (map.isWrongType() || (required && !map))
        return false;
    for (const JsonMember &member : map.value()) {
        std::optional<T> value = read(member.value);
        if (!value)
            return false;
        out.insert(member.key, std::move(*value));
    }
    return true;
}

} // namespace zorvik::recordjson
