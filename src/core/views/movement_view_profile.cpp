/*
 * Validates and serializes the stored custom work views, and names the built-in ones. The builtins
 * table gives each Builtin its raw value and display title by index. validate checks a whole list
 * for count, unique ids, unique folded names, name text and each snapshot. fromJson and
 * listFromJson reject the whole input on any malformed element.
 */
#include "core/views/movement_view_profile.h"

#include "core/views/presentation_preference_error.h"
#include "foundation/json/record_json.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QSet>

namespace zorvik {

namespace {

using Kind = PresentationPreferenceError::Kind;
using Builtin = MovementViewProfile::Builtin;

struct BuiltinEntry {
    Builtin value;
    QString rawValue;
    QString title;
};

// Indexed by int(view), so the rows must stay in the Builtin enum's order.
const BuiltinEntry builtins[] = {
    {Builtin::everyday, QStringLiteral("everyday"), QStringLiteral("Běžný přehled")},
    {Builtin::accounting, QStringLiteral("accounting"), QStringLiteral("Účetní kontrola")},
    {Builtin::subscriptions, QStringLiteral("subscriptions"), QStringLiteral("Předplatná")},
};

} // namespace

QString MovementViewProfile::builtinRawValue(Builtin view) { return builtins[int(view)].rawValue; }
QString movementViewBuiltinTitle(Builtin view) { return builtins[int(view)].title; }

void MovementViewProfile::validate(const QList<MovementViewProfile> &profiles)
{
    // A list longer than maximumCount is rejected before any per-profile check.
    if (profiles.size() > maximumCount)
        throw PresentationPreferenceError(Kind::duplicate);
    QSet<QUuid> ids;
    QSet<QString> names;
    for (const MovementViewProfile &profile : profiles) {
        if (ids.contains(profile.id))
            throw PresentationPreferenceError(Kind::duplicate);
        ids.insert(profile.id);
    }
    for (const MovementViewProfile &profile : profiles) {
        // Names compare after foldedText, so two names that fold to the same text count as
        // duplicates.
        const QString folded = foldedText(profile.name);
        if (names.contains(folded))
            throw PresentationPreferenceError(Kind::duplicate);
        names.insert(folded);
    }
    for (const MovementViewProfile &profile : profiles) {
        // A name of spaces alone trims to empty and is invalid; WorkspaceValidation::text then
        // checks the text against maximumNameLength.
        if (trimmedText(profile.name).isEmpty() || !WorkspaceValidation::text(profile.name, maximumNameLength))
            throw PresentationPreferenceError(Kind::invalidName);
        profile.snapshot.validate();
    }
}

JsonValue MovementViewProfile::toJson() const
{
    return JsonObject{
        {QStringLiteral("id"), JsonValue(recordjson::uuidText(id))},
        {QStringLiteral("isPinned"), JsonValue(isPinned)},
        {QStringLiteral("name"), JsonValue(name)},
        {QStringLiteral("snapshot"), snapshot.toJson()},
    };
}

std::optional<MovementViewProfile> MovementViewProfile::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    MovementViewProfile p;
    p.id = r.requiredUuid(u"id");
    p.isPinned = r.requiredBool(u"isPinned");
    p.name = r.requiredText(u"name");
    const JsonValue *snapshotValue = r.object.value(u"snapshot");
    // A missing or unparsable snapshot fails the whole profile, as does any required field that
    // r.failed reports.
    auto snapshot = snapshotValue ? MovementViewSnapshot::fromJson(*snapshotValue) : std::nullopt;
    if (r.failed || !snapshot)
        return std::nullopt;
    p.snapshot = std::move(*snapshot);
    return p;
}

JsonValue MovementViewProfile::listToJson(const QList<MovementViewProfile> &profiles)
{
    JsonArray array;
    for (const MovementViewProfile &profile : profiles)
        array.append(profile.toJson());
    return JsonValue(array);
}

std::optional<QList<MovementViewProfile>> MovementViewProfile::listFromJson(const JsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    QList<MovementViewProfile> profiles;
    for (const JsonValue &value : json.toArray()) {
        auto profile = fromJson(value);
        // One bad element discards the whole list rather than loading the rest.
        if (!profile)
            return std::nullopt;
        profiles.append(std::move(*profile));
    }
    return profiles;
}

} // namespace zorvik
