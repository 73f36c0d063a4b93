/*
 * Stores own-account entries as a JSON array of objects and reads them back. encoded and decode
 * are the pair used for the whole list, while toJson and fromJson handle one entry each; decode
 * refuses the whole list when any element is malformed.
 */
#include "core/workspace/transfer_exclusion_entry.h"

#include "core/record_json.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

namespace zorvik {

JsonValue TransferExclusionEntry::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), recordjson::uuidText(id));
    o.insert(QStringLiteral("accountScope"), recordjson::uuidText(accountScope));
    o.insert(QStringLiteral("iban"), iban);
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("createdAt"), recordjson::instant(createdAt));
    o.insert(QStringLiteral("sortOrder"), JsonValue::fromInt(sortOrder));
    return o;
}

std::optional<TransferExclusionEntry> TransferExclusionEntry::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    TransferExclusionEntry entry;
    entry.id = r.requiredUuid(u"id");
    entry.accountScope = r.requiredUuid(u"accountScope");
    entry.iban = r.requiredText(u"iban");
    entry.label = r.requiredText(u"label");
    // When instantValue yields nothing, a default Instant stands in here, and the failed check
    // below still decides whether the entry survives.
    entry.createdAt = r.instantValue(u"createdAt", true).value_or(Instant());
    entry.sortOrder = r.requiredInteger(u"sortOrder");
    if (r.failed)
        return std::nullopt;
    return entry;
}

QByteArray TransferExclusionEntry::encoded(const QList<TransferExclusionEntry> &entries)
{
    JsonArray list;
    list.reserve(entries.size());
    for (const TransferExclusionEntry &entry : entries)
        list.append(entry.toJson());
    JsonWriteOptions options;
    // Slashes are escaped in the written text, so a "/" in a label or IBAN is written as "\/".
    options.escapeSlashes = true;
    return writeJson(list, options);
}

std::optional<QList<TransferExclusionEntry>> TransferExclusionEntry::decode(const QByteArray &bytes)
{
    const auto json = parseJson(bytes);
    // Bytes that do not parse, or JSON whose top level is not an array, give no list at all rather
    // than an empty one.
    if (!json || !json->isArray())
        return std::nullopt;
    QList<TransferExclusionEntry> entries;
    entries.reserve(json->toArray().size());
    for (const JsonValue &item : json->toArray()) {
        auto entry = fromJson(item);
        // One bad element refuses the whole list rather than being skipped, so decode returns
        // either every entry or none.
        if (!entry)
            return std::nullopt;
        entries.append(std::move(*entry));
    }
    return entries;
}

} // namespace zorvik
