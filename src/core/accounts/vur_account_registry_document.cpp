/*
 * Converts the accounts file's document to and from JSON and raw bytes. encoded builds the JSON
 * through toJson and writes it with slashes escaped, while decode parses the bytes and hands the
 * result to fromJson. Any parse or shape failure gives nullopt rather than a partial document.
 */
#include "core/accounts/vur_account_registry_document.h"

#include "core/accounts/account_scope.h"
#include "foundation/json/record_json.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

namespace zorvik {

JsonValue VurAccountRegistryDocument::toJson() const
{
    JsonArray list;
    list.reserve(accounts.size());
    for (const LocalVurAccount &account : accounts)
        list.append(account.toJson());
    JsonObject o;
    o.insert(QStringLiteral("accounts"), list);
    // The two optional ids are written only when set, so an unset id leaves no key at all rather
    // than a null value.
    if (activeAccountID)
        o.insert(QStringLiteral("activeAccountID"), accountScope(*activeAccountID));
    if (legacyOwnerID)
        o.insert(QStringLiteral("legacyOwnerID"), accountScope(*legacyOwnerID));
    o.insert(QStringLiteral("legacyMigrationFinished"), legacyMigrationFinished);
    return o;
}

std::optional<VurAccountRegistryDocument> VurAccountRegistryDocument::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    VurAccountRegistryDocument document;
    const auto list = r.object.array(u"accounts");
    // Every field is read before the single check below, so a missing accounts array or any
    // failure recorded in the reader rejects the document at once.
    document.legacyMigrationFinished = r.requiredBool(u"legacyMigrationFinished");
    document.activeAccountID = readAccountUuid(r, u"activeAccountID", false);
    document.legacyOwnerID = readAccountUuid(r, u"legacyOwnerID", false);
    if (!list || r.failed)
        return std::nullopt;

    document.accounts.reserve(list->size());
    for (const JsonValue &item : *list) {
        auto account = LocalVurAccount::fromJson(item);
        // One unreadable account rejects the whole document instead of skipping that entry.
        if (!account)
            return std::nullopt;
        document.accounts.append(std::move(*account));
    }
    return document;
}

QByteArray VurAccountRegistryDocument::encoded() const
{
    JsonWriteOptions options;
    options.escapeSlashes = true;
    return writeJson(toJson(), options);
}

std::optional<VurAccountRegistryDocument> VurAccountRegistryDocument::decode(const QByteArray &bytes)
{
    const auto json = parseJson(bytes);
    if (!json)
        return std::nullopt;
    return fromJson(*json);
}

} // namespace zorvik
