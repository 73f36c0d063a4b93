/*
 * Converts a backup document, its accounts and each account's preferences to and from JSON, with
 * encoded and decode wrapping that in the size limit and validation. Each fromJson reads required
 * fields first, then optional records, lists and maps, and returns none on the first broken rule;
 * decode turns that none into invalidFile. decode drops the parsed tree before validate runs, and
 * both directions reject text over maximumTextBytes with tooLarge.
 */
#include "core/backup/vur_backup_document.h"

#include "core/backup/backup_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/json/record_json.h"

#include <limits>

namespace zorvik {

using recordjson::readList;
using recordjson::readMap;

namespace {

template <typename T>
JsonArray recordArray(const QList<T> &records)
{
    JsonArray array;
    // One array slot is reserved per record before appending.
    array.reserve(records.size());
    for (const T &record : records)
        array.append(record.toJson());
    return array;
}

template <typename T, typename Write>
JsonObject recordMap(const QMap<QString, T> &map, Write write)
{
    JsonObject object;
    // QMap iterates in key order, so the object's members are inserted sorted by key.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), write(it.value()));
    return object;
}

// Missing and null are absent; anything else must be the record.
template <typename T>
bool optionalRecord(const JsonObject &object, QStringView key, std::optional<T> &out)
{
    const JsonValue *value = object.value(key);
    // A present key whose value does not parse leaves out empty and returns false, which fails the
    // caller's whole read.
    if (!value || value->isNull())
        return true;
    out = T::fromJson(*value);
    return out.has_value();
}

std::optional<int> intValue(const JsonObject &object, QStringView key)
{
    const JsonValue *value = object.value(key);
    const auto n = value ? value->toInt64() : std::nullopt;
    // Values outside int, e.g. 2147483648, are rejected rather than truncated.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

template <typename E, typename FromRaw>
auto enumReader(FromRaw fromRaw)
{
    return [fromRaw](const JsonValue &value) -> std::optional<E> {
        // A non-string value is rejected before fromRaw sees it; a none from fromRaw itself is
        // passed on unchanged.
        if (!value.isString())
            return std::nullopt;
        return fromRaw(value.toString());
    };
}

} // namespace

// ---- Preferences ----

JsonValue VurBackupDocument::Preferences::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("cadences"),
             recordMap(cadences, [](SubscriptionCadence c) { return JsonValue(rawValue(c)); }));
    o.insert(QStringLiteral("decisions"),
             recordMap(decisions, [](SubscriptionDecision d) { return JsonValue(rawValue(d)); }));
    o.insert(QStringLiteral("details"), recordMap(details, [](const SubscriptionDetails &d) { return d.toJson(); }));
    o.insert(QStringLiteral("taxBasis"), setAsideBasisToJson(taxBasis));
    o.insert(QStringLiteral("taxPercent"), JsonValue::fromInt(taxPercent));
    // workspace is written only when set; fromJson reads a missing or null workspace back as none.
    if (workspace)
        o.insert(QStringLiteral("workspace"), workspace->toJson());
    return o;
}

std::optional<VurBackupDocument::Preferences> VurBackupDocument::Preferences::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const JsonObject &o = json.toObject();
    Preferences p;
    const auto percent = intValue(o, u"taxPercent");
    const JsonValue *basisValue = o.value(u"taxBasis");
    const auto basis = basisValue ? setAsideBasisFromJson(*basisValue) : std::nullopt;
    // Records are read into p as the && chain goes; it stops at the first failure and p is then
    // discarded.
    const bool read =
        percent && basis
        && readMap(o, u"cadences", p.cadences, enumReader<SubscriptionCadence>(subscriptionCadenceFromRaw), true)
        && readMap(o, u"decisions", p.decisions, enumReader<SubscriptionDecision>(subscriptionDecisionFromRaw), true)
        && readMap(o, u"details", p.details, SubscriptionDetails::fromJson, true)
        && optionalRecord(o, u"workspace", p.workspace);
    if (!read)
        return std::nullopt;
    // Both are assigned only now, after read confirmed that the two optionals hold values.
    p.taxPercent = *percent;
    p.taxBasis = *basis;
    return p;
}

// ---- Account ----

BackupAccountHistory VurBackupDocument::Account::history() const
{
    // The history carries only these eight fields, in BackupAccountHistory's aggregate order;
    // label, createdAt, preferences, notes and transferAccounts stay out of it.
    return {id, bankAccount, lastSuccessAt, coverage, transactions, categories, rules, reserves};
}

JsonValue VurBackupDocument::Account::toJson() const
{
    JsonObject o;
    if (bankAccount)
        o.insert(QStringLiteral("bankAccount"), bankAccount->toJson());
    o.insert(QStringLiteral("categories"), recordArray(categories));
    if (coverage)
        o.insert(QStringLiteral("coverage"), coverage->toJson());
    o.insert(QStringLiteral("createdAt"), recordjson::instant(createdAt));
    o.insert(QStringLiteral("id"), recordjson::uuidText(id));
    o.insert(QStringLiteral("label"), label);
    if (lastSuccessAt)
        o.insert(QStringLiteral("lastSuccessAt"), recordjson::instant(*lastSuccessAt));
    if (notes)
        o.insert(QStringLiteral("notes"), notes->toJson());
    o.insert(QStringLiteral("preferences"), preferences.toJson());
    o.insert(QStringLiteral("reserves"), recordMap(reserves, recordjson::decimal));
    o.insert(QStringLiteral("rules"), recordArray(rules));
    o.insert(QStringLiteral("transactions"), recordArray(transactions));
    o.insert(QStringLiteral("transferAccounts"), recordArray(transferAccounts));
    return o;
}

std::optional<VurBackupDocument::Account> VurBackupDocument::Account::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    const JsonObject &o = r.object;
    Account a;
    // The Reader records every failure in r.failed instead of returning early, so all four fields
    // are read before the single check below.
    a.id = r.requiredUuid(u"id");
    a.label = r.requiredText(u"label");
    // With true the field is required and a missing one sets r.failed; the Instant() fallback is
    // never kept, because a failed read returns none.
    a.createdAt = r.instantValue(u"createdAt", true).value_or(Instant());
    a.lastSuccessAt = r.instantValue(u"lastSuccessAt", false);
    if (r.failed)
        return std::nullopt;
    const auto decimal = [](const JsonValue &v) -> std::optional<Decimal> {
        // Reserves must be JSON numbers; each Decimal is built from the number's text as written.
        return v.isNumber() ? Decimal::fromJsonLiteral(v.numberView()) : std::nullopt;
    };
    const JsonValue *preferences = o.value(u"preferences");
    const auto readPreferences = preferences ? Preferences::fromJson(*preferences) : std::nullopt;
    // preferences is required: a missing key gives none and fails the read.
    const bool read = readPreferences && optionalRecord(o, u"bankAccount", a.bankAccount)
                      && optionalRecord(o, u"coverage", a.coverage) && optionalRecord(o, u"notes", a.notes)
                      && readList(o, u"transactions", a.transactions, true)
                      && readList(o, u"categories", a.categories, true) && readList(o, u"rules", a.rules, true)
                      && readMap(o, u"reserves", a.reserves, decimal, true)
                      && readList(o, u"transferAccounts", a.transferAccounts, true);
    if (!read)
        return std::nullopt;
    a.preferences = *readPreferences;
    return a;
}

// ---- Document ----

QList<BackupAccountHistory> VurBackupDocument::histories() const
{
    QList<BackupAccountHistory> out;
    out.reserve(accounts.size());
    for (const Account &account : accounts)
        out.append(account.history());
    return out;
}

JsonValue VurBackupDocument::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("accounts"), recordArray(accounts));
    o.insert(QStringLiteral("createdAt"), recordjson::instant(createdAt));
    o.insert(QStringLiteral("format"), format);
    o.insert(QStringLiteral("version"), JsonValue::fromInt(version));
    return o;
}

std::optional<VurBackupDocument> VurBackupDocument::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    VurBackupDocument d;
    d.format = r.requiredText(u"format");
    d.createdAt = r.instantValue(u"createdAt", true).value_or(Instant());
    const auto version = intValue(r.object, u"version");
    // version must fit in int; the accounts list is read only when the required fields succeeded.
    if (r.failed || !version || !readList(r.object, u"accounts", d.accounts, true))
        return std::nullopt;
    d.version = *version;
    return d;
}

QByteArray VurBackupDocument::encoded() const
{
    // validate runs before serializing, so an invalid document throws whatever validate throws and
    // no text is produced.
    validate();
    JsonWriteOptions options;
    options.sortedKeys = true;
    options.pretty = true;
    options.escapeSlashes = true;
    QByteArray text = writeJson(toJson(), options);
    // The limit is checked on the finished pretty text, so a document can pass validation and
    // still be tooLarge.
    if (text.size() > maximumTextBytes)
        throw BackupError(BackupError::Kind::tooLarge);
    return text;
}

VurBackupDocument VurBackupDocument::decode(QByteArrayView bytes)
{
    // Oversized input is rejected before parsing, so it is never parsed at all.
    if (bytes.size() > maximumTextBytes)
        throw BackupError(BackupError::Kind::tooLarge);
    std::optional<VurBackupDocument> document;
    {
        // The tree is dropped before validation: only the records are kept.
        const auto json = parseJson(bytes);
        if (json)
            document = fromJson(*json);
    }
    if (!document)
        throw BackupError(BackupError::Kind::invalidFile);
    try {
        document->validate();
    } catch (const BackupError &) {
        throw;
    } catch (const std::exception &) {
        throw BackupError(BackupError::Kind::invalidFile);
    }
    return std::move(*document);
}

} // namespace zorvik
