#include "core/accounts/account_scope.h"

#include "foundation/json/record_json.h"

namespace zorvik {

QString accountScope(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> accountUuidFromText(QStringView text)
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

std::optional<QUuid> readAccountUuid(recordjson::Reader &reader, QStringView key, bool required)
{
    const auto v = reader.object.string(key);
    if (v.isAbsent()) {
        reader.failed = reader.failed || required;
        return std::nullopt;
    }
    const auto id = v ? accountUuidFromText(v.value()) : std::nullopt;
    if (!id)
        reader.failed = true;
    return id;
}

} // namespace zorvik
