/*
 * Constructs a local account, gives its short display info and its round trip through the accounts
 * file's JSON. toJson writes ids through accountScope and writes optional fields only when set.
 * fromJson reads every key through one recordjson::Reader whose failed flag collects any bad
 * value, and yields no account when it is set. lastCharacters walks grapheme boundaries backwards,
 * so the masked account number never splits a combined character.
 */
#include "core/accounts/local_vur_account.h"

#include "core/accounts/account_scope.h"
#include "foundation/json/record_json.h"
#include "platform/clock.h"

#include <QTextBoundaryFinder>

namespace zorvik {

namespace {

// The last `count` user-perceived characters, so a combined character is never cut.
QString lastCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    // Each step moves back one boundary. Text shorter than count stops the loop at the start and
    // keeps the whole text. Example: "123456" with count 4 stops at 2 and gives "3456".
    for (int i = 0; i < count; ++i) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return text.mid(start);
}

} // namespace

LocalVurAccount::LocalVurAccount() : id(QUuid::createUuid()), createdAt(systemClock().now()) {}

QString LocalVurAccount::shortInfo() const
{
    if (!vurAccountID)
        return QStringLiteral("Čeká na první sync");
    // A missing currency leaves nothing after the separator, e.g. "••3456 · ".
    return QStringLiteral("••") + lastCharacters(*vurAccountID, 4) + QStringLiteral(" · ") + currency.value_or(QString());
}

JsonValue LocalVurAccount::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), accountScope(id));
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("usesDefaultLabel"), usesDefaultLabel);
    recordjson::insertOptionalText(o, QStringLiteral("vurAccountID"), vurAccountID);
    recordjson::insertOptionalText(o, QStringLiteral("bankID"), bankID);
    recordjson::insertOptionalText(o, QStringLiteral("currency"), currency);
    recordjson::insertOptionalText(o, QStringLiteral("accountKey"), accountKey);
    recordjson::insertOptionalText(o, QStringLiteral("tokenFingerprint"), tokenFingerprint);
    o.insert(QStringLiteral("createdAt"), recordjson::instant(createdAt));
    o.insert(QStringLiteral("sortOrder"), JsonValue::fromInt(sortOrder));
    if (lastSuccessAt)
        o.insert(QStringLiteral("lastSuccessAt"), recordjson::instant(*lastSuccessAt));
    if (backupSourceID)
        o.insert(QStringLiteral("backupSourceID"), accountScope(*backupSourceID));
    return o;
}

std::optional<LocalVurAccount> LocalVurAccount::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    // Default construction makes a random id and the current time first; the stored values then
    // overwrite them.
    LocalVurAccount a;
    // Placeholder values fill failed fields only until the failed check below discards the
    // account.
    a.id = readAccountUuid(r, u"id", true).value_or(QUuid());
    a.label = r.requiredText(u"label");
    a.usesDefaultLabel = r.requiredBool(u"usesDefaultLabel");
    a.vurAccountID = r.optionalText(u"vurAccountID");
    a.bankID = r.optionalText(u"bankID");
    a.currency = r.optionalText(u"currency");
    a.accountKey = r.optionalText(u"accountKey");
    a.tokenFingerprint = r.optionalText(u"tokenFingerprint");
    a.createdAt = r.instantValue(u"createdAt", true).value_or(Instant());
    a.sortOrder = r.requiredInteger(u"sortOrder");
    a.lastSuccessAt = r.instantValue(u"lastSuccessAt", false);
    a.backupSourceID = readAccountUuid(r, u"backupSourceID", false);
    if (r.failed)
        return std::nullopt;
    return a;
}

} // namespace zorvik
