/*
 * Validates and serializes what the user records about a subscription service beyond the decision.
 * validationMessage decides whether details may be saved. toJson and fromJson give the JSON object
 * form, and encodedJson and decodeJson wrap that form as UTF-8 text, which the decision store
 * keeps under each service id.
 */
#include "core/subscriptions/subscription_details.h"

#include "foundation/json/record_json.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/text_rules.h"

#include <cmath>
#include <unicode/uchar.h>

namespace zorvik {

namespace {

// Control and format characters hide text from the reader; line breaks are fine.
bool containsHiddenCharacter(const QString &text)
{
    const auto codePoints = text.toUcs4();
    for (const char32_t c : codePoints) {
        // Line feed through carriage return and next line pass before ICU classifies the rest, so
        // a tab or a zero-width format character still counts as hidden.
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85)
            continue;
        const auto type = u_charType(UChar32(c));
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
            return true;
    }
    return false;
}

} // namespace

QString rawValue(SubscriptionDetails::Lifecycle lifecycle)
{
    switch (lifecycle) {
    case SubscriptionDetails::Lifecycle::Active: return QStringLiteral("active");
    case SubscriptionDetails::Lifecycle::Paused: return QStringLiteral("paused");
    case SubscriptionDetails::Lifecycle::Ended: return QStringLiteral("ended");
    }
    // Reached only for a value outside the enum, and answers an empty text.
    return {};
}

std::optional<SubscriptionDetails::Lifecycle> subscriptionLifecycleFromRaw(QStringView raw)
{
    using L = SubscriptionDetails::Lifecycle;
    for (auto l : {L::Active, L::Paused, L::Ended})
        if (raw == rawValue(l))
            return l;
    return std::nullopt;
}

std::optional<QString> SubscriptionDetails::validationMessage(Instant now) const
{
    // The note is checked first, so a bad note hides any problem with the end date.
    if (graphemeCount(note) > maximumNoteLength || containsTokenRun(note) || containsHiddenCharacter(note))
        return noteMessage;
    if (lifecycle == Lifecycle::Ended) {
        // An ended service needs a finite end date no later than now; details that are not ended
        // pass whatever endedAt holds.
        if (!endedAt || !std::isfinite(endedAt->secondsSinceReference()) || *endedAt > now)
            return endDateMessage;
    }
    return std::nullopt;
}

JsonValue SubscriptionDetails::toJson() const
{
    JsonObject object;
    object.insert(QStringLiteral("lifecycle"), rawValue(lifecycle));
    if (endedAt)
        object.insert(QStringLiteral("endedAt"), recordjson::instant(*endedAt));
    object.insert(QStringLiteral("note"), note);
    return object;
}

std::optional<SubscriptionDetails> SubscriptionDetails::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    const auto lifecycle = subscriptionLifecycleFromRaw(r.requiredText(u"lifecycle"));
    SubscriptionDetails details;
    details.note = r.requiredText(u"note");
    // Every field is read before a single check of r.failed; an unknown lifecycle text fails
    // separately through the empty optional.
    details.endedAt = r.instantValue(u"endedAt", false);
    if (r.failed || !lifecycle)
        return std::nullopt;
    details.lifecycle = *lifecycle;
    return details;
}

std::optional<QByteArray> SubscriptionDetails::encodedJson() const
{
    // Checked here as well because validationMessage tests the end date only for ended services.
    if (endedAt && !std::isfinite(endedAt->secondsSinceReference()))
        return std::nullopt;
    return writeJson(toJson());
}

std::optional<SubscriptionDetails> SubscriptionDetails::decodeJson(QByteArrayView utf8)
{
    const auto parsed = parseJson(utf8);
    if (!parsed)
        return std::nullopt;
    return fromJson(*parsed);
}

} // namespace zorvik
