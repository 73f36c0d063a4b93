/*
 * Converts, checks and narrows the saved layouts of the movements table. Sort fields and
 * memberships become stored text through the two tables below. validate checks a snapshot before
 * it is stored, and applyMembership narrows a filter to subscription movements. toJson and
 * fromJson give the stored object, with the column bytes as base64 text. fromJson checks only
 * shape and raw values, so the limits of validate are a separate step.
 */
#include "core/views/movement_view_snapshot.h"

#include "core/bank/vur_transaction.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/views/presentation_preference_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/record_json.h"
#include "foundation/raw_value_lookup.h"

#include <QSet>

namespace zorvik {

namespace {

using Field = MovementViewSnapshot::Sort::Field;
using Membership = MovementViewSnapshot::Membership;

// One enum case with the text it is stored as, looked up in both directions.
template <typename Case>
struct RawEntry {
    Case value;
    QString rawValue;
};

// Kept in the order of Sort::Field, because rawValue indexes this table by the enum's integer
// value; reordering either would store the wrong text.
const RawEntry<Field> fieldTexts[] = {
    {Field::date, QStringLiteral("date")},
    {Field::title, QStringLiteral("title")},
    {Field::category, QStringLiteral("category")},
    {Field::amount, QStringLiteral("amount")},
    {Field::variableSymbol, QStringLiteral("variableSymbol")},
    {Field::tags, QStringLiteral("tags")},
    {Field::note, QStringLiteral("note")},
};

// The same ordering rule holds against Membership.
const RawEntry<Membership> membershipTexts[] = {
    {Membership::all, QStringLiteral("all")},
    {Membership::subscriptions, QStringLiteral("subscriptions")},
};

[[noreturn]] void invalid()
{
    throw PresentationPreferenceError(PresentationPreferenceError::Kind::invalid);
}

} // namespace

QString rawValue(Membership membership) { return membershipTexts[int(membership)].rawValue; }
QString rawValue(Field field) { return fieldTexts[int(field)].rawValue; }
std::optional<Membership> movementViewMembershipFromRaw(QStringView raw)
{
    return caseForRawValue(membershipTexts, raw.toString());
}
std::optional<Field> movementViewSortFieldFromRaw(QStringView raw) { return caseForRawValue(fieldTexts, raw.toString()); }

void MovementViewSnapshot::validate() const
{
    // The filter is checked first, so its WorkspaceSettingsError wins over any sort or column
    // fault.
    filter.validateForStorage();
    // Between one and seven keys; seven is also the number of fields, so a list of distinct fields
    // never exceeds it.
    if (sort.isEmpty() || sort.size() > maximumSortKeys)
        invalid();
    // No field may appear twice: [date ascending, date descending] is rejected.
    QSet<Field> fields;
    for (const Sort &key : sort) {
        if (fields.contains(key.field))
            invalid();
        fields.insert(key.field);
    }
    // Inclusive limit: 65536 bytes pass and 65537 fail, checked before parsing so oversized text
    // is never parsed.
    if (columns.size() > maximumColumnsBytes)
        invalid();
    const std::optional<JsonValue> layout = parseJson(columns);
    // The columns must parse as a JSON object or array; a bare number or string is rejected.
    if (!layout || !(layout->isObject() || layout->isArray()))
        invalid();
}

MovementFilter MovementViewSnapshot::applyMembership(Membership membership, const MovementFilter &filter,
                                                     const QList<VurTransaction> &transactions,
                                                     const QList<SubscriptionEntry> &subscriptions,
                                                     const QString &scope)
{
    if (membership == Membership::all)
        return filter;
    std::vector<QString> serviceIDs;
    serviceIDs.reserve(size_t(transactions.size()));
    for (const VurTransaction &movement : transactions)
        serviceIDs.push_back(SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movement), scope));
    // The pointers are taken only after serviceIDs is fully filled, so no reallocation moves the
    // strings under them; serviceIDs outlives the nested call that reads them.
    std::vector<const QString *> byRow;
    byRow.reserve(serviceIDs.size());
    for (const QString &id : serviceIDs)
        byRow.push_back(&id);
    return applyMembership(membership, filter, transactions, subscriptions, byRow);
}

MovementFilter MovementViewSnapshot::applyMembership(Membership membership, const MovementFilter &filter,
                                                     const QList<VurTransaction> &transactions,
                                                     const QList<SubscriptionEntry> &subscriptions,
                                                     std::span<const QString *const> serviceIDs)
{
    if (membership == Membership::all)
        return filter;
    QSet<QString> services;
    for (const SubscriptionEntry &entry : subscriptions)
        if (entry.isActive())
            services.insert(entry.id);
    QSet<QString> kept;
    // With no active service the loop is skipped and kept stays empty.
    if (!services.isEmpty()) {
        for (qsizetype row = 0; row < transactions.size(); ++row) {
            const VurTransaction &movement = transactions.at(row);
            // A row past the end of the span counts as having no service id, like a nullptr.
            const QString *id = size_t(row) < serviceIDs.size() ? serviceIDs[size_t(row)] : nullptr;
            // Rows A (service s1), B (none) and C (s2), with active {s1} and filter ids {A, C},
            // give {A}.
            if (id && services.contains(*id)
                && (!filter.transactionIDs || filter.transactionIDs->contains(movement.id)))
                kept.insert(movement.id);
        }
    }
    // transactionIDs becomes a set even when it is empty, so an empty result lists no movements
    // instead of lifting the limit.
    MovementFilter limited = filter;
    limited.transactionIDs = kept;
    return limited;
}

JsonValue MovementViewSnapshot::toJson() const
{
    JsonArray keys;
    for (const Sort &key : sort)
        keys.append(JsonObject{{QStringLiteral("descending"), JsonValue(key.descending)},
                               {QStringLiteral("field"), JsonValue(rawValue(key.field))}});
    // The columns are raw bytes, so they are stored as base64 text, which fromJson decodes back
    // byte for byte.
    return JsonObject{
        {QStringLiteral("columns"), JsonValue(QString::fromLatin1(columns.toBase64()))},
        {QStringLiteral("density"), JsonValue(movementTableDensityRawValue(density))},
        {QStringLiteral("filter"), filter.toJson()},
        {QStringLiteral("membership"), JsonValue(rawValue(membership))},
        {QStringLiteral("sort"), JsonValue(keys)},
    };
}

std::optional<MovementViewSnapshot> MovementViewSnapshot::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    MovementViewSnapshot s;
    // All required reads run first, and the reader's failed flag is checked once after them,
    // together with the presence of the filter and the sort array.
    const QString columnsText = r.requiredText(u"columns");
    const QString densityText = r.requiredText(u"density");
    const QString membershipText = r.requiredText(u"membership");
    const auto filterValue = r.object.value(u"filter");
    const auto keys = r.object.array(u"sort");
    if (r.failed || !filterValue || !keys)
        return std::nullopt;

    // Malformed base64 aborts decoding and rejects the snapshot rather than keeping partial bytes.
    const auto columns = QByteArray::fromBase64Encoding(columnsText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto density = movementTableDensityFromRawValue(densityText);
    const auto membership = movementViewMembershipFromRaw(membershipText);
    auto filter = MovementFilter::fromJson(*filterValue);
    if (!columns || !density || !membership || !filter)
        return std::nullopt;
    s.columns = *columns;
    s.density = *density;
    s.membership = *membership;
    s.filter = std::move(*filter);

    // A non-object key or an unknown field rejects the whole snapshot; the key count and
    // duplicates are left to validate.
    for (const JsonValue &keyValue : keys.value()) {
        if (!keyValue.isObject())
            return std::nullopt;
        recordjson::Reader k{keyValue.toObject()};
        const bool descending = k.requiredBool(u"descending");
        const auto field = movementViewSortFieldFromRaw(k.requiredText(u"field"));
        if (k.failed || !field)
            return std::nullopt;
        s.sort.append(Sort{*field, descending});
    }
    return s;
}

} // namespace zorvik
