/*
 * Converts a saved filter to and from a JSON object with the keys "id", "name" and "filter", the
 * last one handled by MovementFilter's own conversion.
 */
#include "core/workspace/saved_movement_filter.h"

#include "core/record_json.h"

namespace zorvik {

JsonValue SavedMovementFilter::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), recordjson::uuidText(id));
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("filter"), filter.toJson());
    return o;
}

std::optional<SavedMovementFilter> SavedMovementFilter::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    SavedMovementFilter s;
    s.id = r.requiredUuid(u"id");
    s.name = r.requiredText(u"name");
    const JsonValue *filterJson = r.object.value(u"filter");
    // A missing "filter" key and one that MovementFilter refuses both leave `filter` empty, so
    // either one refuses the whole record.
    const auto filter = filterJson ? MovementFilter::fromJson(*filterJson) : std::nullopt;
    // The failed flag is checked only after every read has run, so a bad id or name still fails
    // the record even though later keys were read.
    if (r.failed || !filter)
        return std::nullopt;
    s.filter = *filter;
    return s;
}

} // namespace zorvik
