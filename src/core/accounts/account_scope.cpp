/*
 * Thin wrappers tie account UUIDs to the record-JSON text form, plus a reader step that can fail a
 * record on its account id field.
 */
#include "core/accounts/account_scope.h"

#include "core/record_json.h"

namespace zorvik {

QString accountScope(const QUuid &id)
{
    return recordjson::uuidText(id);
}

std::optional<QUuid> accountUuidFromText(QStringView text)
{
    return recordjson::uuidFromText(text);
}

std::optional<QUuid> readAccountUuid(recordjson::Reader &reader, QStringView key, bool required)
{
    const auto v = reader.object.string(key);
    if (v.isAbsent()) {
        // Absence fails the record only when the field is required; an earlier failure stays set.
        reader.failed = reader.failed || required;
        return std::nullopt;
    }
    const auto id = v ? accountUuidFromText(v.value()) : std::nullopt;
    if (!id)
        reader.failed = true;
    return id;
}

} // namespace zorvik
