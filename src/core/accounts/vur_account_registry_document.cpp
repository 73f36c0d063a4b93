#include "core/accounts/vur_account_registry_document.h"

#include "core/accounts/account_scope.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

namespace zorvik {

namespace {

// nullopt inside: absent; the outer nullopt: a value that is not a UUID text.
std::optional<std::optional<QUuid>> optionalUuid(const JsonObject &o, QStringView key)
{
    const auto v = o.string(key);
    if (v.isAbsent())
        return std::optional<QUuid>();
    if (!v)
        return std::nullopt;
    const auto id = accountUuidFromText(v.value());
    if (!id)
        return std::nullopt;
    return std::optional<QUuid>(id);
}

} // namespace

JsonValue VurAccountRegistryDocument::toJson() const
{
    JsonArray list;
    list.reserve(accounts.size());
    for (const LocalVurAccount &account : accounts)
        list.append(account.toJson());
    JsonObject o;
    o.insert(QStringLiteral("accounts"), list);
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
    const JsonObject &o = json.toObject();
    const auto list = o.array(u"accounts");
    const auto finished = o.boolean(u"legacyMigrationFinished");
    const auto active = optionalUuid(o, u"activeAccountID");
    const auto owner = optionalUuid(o, u"legacyOwnerID");
    if (!list || !finished || !active || !owner)
        return std::nullopt;

    VurAccountRegistryDocument document;
    document.accounts.reserve(list->size());
    for (const JsonValue &item : *list) {
        auto account = LocalVurAccount::fromJson(item);
        if (!account)
            return std::nullopt;
        document.accounts.append(std::move(*account));
    }
    document.activeAccountID = *active;
    document.legacyOwnerID = *owner;
    document.legacyMigrationFinished = finished.value();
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
