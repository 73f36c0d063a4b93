/*
 * Reads the shipped reminder templates and turns every failure into a ReminderTemplateError of one
 * of four kinds. loadFile tells a missing file, one that cannot be opened and a failed read apart
 * before decode parses the JSON array. Decoding each element checks only presence and type,
 * failing as malformed; only after every element decodes are ids checked for duplicates and each
 * template for its value rules, failing as corrupt. So a file with both a type error and a broken
 * rule reports malformed.
 */
#include "core/calendar/reminder_template.h"

#include "foundation/json/json_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <limits>

namespace zorvik {

namespace {

using ErrorKind = ReminderTemplateError::Kind;

[[noreturn]] void fail(ErrorKind kind)
{
    throw ReminderTemplateError(kind);
}

QString requiredString(const JsonObject &object, QStringView key)
{
    const JsonLookup<QString> value = object.string(key);
    if (!value)
        fail(ErrorKind::malformed);
    return *value;
}

// Integer literals that fit an int only: "1.5", "1e1" or 2^32 + 3 are never rounded or wrapped.
int requiredInt(const JsonValue &value)
{
    if (!value.isNumber())
        fail(ErrorKind::malformed);
    const std::optional<qint64> number = value.toInt64();
    // The bounds are checked on the 64-bit value before the cast, so 2^32 + 3 fails instead of
    // becoming 3 through narrowing.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        fail(ErrorKind::malformed);
    return int(*number);
}

ReminderTemplate decodeOne(const JsonValue &value)
{
    if (!value.isObject())
        fail(ErrorKind::malformed);
    const JsonObject &object = value.toObject();
    ReminderTemplate t;
    t.id = requiredString(object, u"id");
    t.title = requiredString(object, u"title");
    const JsonLookup<JsonArray> months = object.array(u"months");
    if (!months)
        fail(ErrorKind::malformed);
    t.months.reserve(months->size());
    for (const JsonValue &month : *months)
        t.months.append(requiredInt(month));
    // A missing day key fails here; a present one of the wrong type fails inside requiredInt, both
    // as malformed.
    const JsonValue *day = object.value(u"day");
    if (!day)
        fail(ErrorKind::malformed);
    t.day = requiredInt(*day);
    t.detail = requiredString(object, u"detail");
    return t;
}

bool isValid(const ReminderTemplate &t)
{
    // Day is capped at 28 so every listed month has it; an empty months list would give a template
    // no reminders.
    if (t.id.isEmpty() || t.title.isEmpty() || t.day < 1 || t.day > 28 || t.months.isEmpty())
        return false;
    for (int month : t.months)
        if (month < 1 || month > 12)
            return false;
    // A month listed twice would give two reminders of one id, sharing one exported event.
    return QSet<int>(t.months.begin(), t.months.end()).size() == t.months.size();
}

} // namespace

const char *ReminderTemplateError::what() const noexcept
{
    switch (m_kind) {
    case Kind::notFound: return "reminder templates not found";
    case Kind::unreadable: return "reminder templates unreadable";
    case Kind::malformed: return "reminder templates malformed";
    case Kind::corrupt: return "reminder templates corrupt";
    }
    // Reached only for a value outside the four enumerators.
    return "reminder templates";
}

QString ReminderTemplate::resourcePath()
{
    return QStringLiteral(":/calendar/osvc_reminders.json");
}

QList<ReminderTemplate> ReminderTemplate::load()
{
    return loadFile(resourcePath());
}

QList<ReminderTemplate> ReminderTemplate::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        fail(ErrorKind::notFound);
    // A directory passes exists(), so it is caught here and reported unreadable.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        fail(ErrorKind::unreadable);
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own, so the device error is checked after it.
    if (file.error() != QFileDevice::NoError)
        fail(ErrorKind::unreadable);
    return decode(bytes);
}

QList<ReminderTemplate> ReminderTemplate::decode(const QByteArray &json)
{
    const std::optional<JsonValue> root = parseJson(json);
    if (!root || !root->isArray())
        fail(ErrorKind::malformed);
    QList<ReminderTemplate> templates;
    templates.reserve(root->toArray().size());
    for (const JsonValue &value : root->toArray())
        templates.append(decodeOne(value));

    // Duplicate ids are checked over the whole list before any single template's rules, and are
    // corrupt even when each template alone is valid.
    QSet<QString> ids;
    for (const ReminderTemplate &t : templates)
        ids.insert(t.id);
    if (ids.size() != templates.size())
        fail(ErrorKind::corrupt);
    for (const ReminderTemplate &t : templates)
        if (!isValid(t))
            fail(ErrorKind::corrupt);
    return templates;
}

} // namespace zorvik
