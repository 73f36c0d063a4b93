#include "core/accounts/local_vur_account.h"

#include "core/accounts/account_scope.h"

#include <QTextBoundaryFinder>

namespace zorvik {

namespace {

// Reads one object field by field; any wrong type or missing required key marks it failed.
struct FieldReader {
    const JsonObject &object;
    bool failed = false;

    QString requiredText(QStringView key)
    {
        const auto v = object.string(key);
        if (!v)
            failed = true;
        return v.value();
    }
    std::optional<QString> optionalText(QStringView key)
    {
        const auto v = object.string(key);
        if (v.isWrongType())
            failed = true;
        return v ? std::optional<QString>(v.value()) : std::nullopt;
    }
    bool requiredBool(QStringView key)
    {
        const auto v = object.boolean(key);
        if (!v)
            failed = true;
        return v.value();
    }
    std::optional<QUuid> uuid(QStringView key, bool required)
    {
        const auto v = object.string(key);
        if (v.isAbsent()) {
            failed = failed || required;
            return std::nullopt;
        }
        const auto id = v ? accountUuidFromText(v.value()) : std::nullopt;
        if (!id)
            failed = true;
        return id;
    }
    std::optional<Instant> instant(QStringView key, bool required)
    {
        const JsonValue *v = object.value(key);
        if (!v || v->isNull()) {
            failed = failed || required;
            return std::nullopt;
        }
        const auto seconds = v->toDouble();
        if (!seconds) {
            failed = true;
            return std::nullopt;
        }
        return Instant(*seconds);
    }
    qint64 requiredInteger(QStringView key)
    {
        const JsonValue *v = object.value(key);
        const auto n = v ? v->toInt64() : std::nullopt;
        if (!n)
            failed = true;
        return n.value_or(0);
    }
};

// The last `count` user-perceived characters, so a combined character is never cut.
QString lastCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    for (int i = 0; i < count; ++i) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return text.mid(start);
}

void insertOptional(JsonObject &o, const QString &key, const std::optional<QString> &value)
{
    if (value)
        o.insert(key, *value);
}

} // namespace

QString LocalVurAccount::shortInfo() const
{
    if (!vurAccountID)
        return QStringLiteral("Čeká na první sync");
    return QStringLiteral("••") + lastCharacters(*vurAccountID, 4) + QStringLiteral(" · ") + currency.value_or(QString());
}

JsonValue LocalVurAccount::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), accountScope(id));
    o.insert(QStringLiteral("label"), label);
    o.insert(QStringLiteral("usesDefaultLabel"), usesDefaultLabel);
    insertOptional(o, QStringLiteral("vurAccountID"), vurAccountID);
    insertOptional(o, QStringLiteral("bankID"), bankID);
    insertOptional(o, QStringLiteral("currency"), currency);
    insertOptional(o, QStringLiteral("accountKey"), accountKey);
    insertOptional(o, QStringLiteral("tokenFingerprint"), tokenFingerprint);
    o.insert(QStringLiteral("createdAt"), JsonValue::fromDouble(createdAt.secondsSinceReference()));
    o.insert(QStringLiteral("sortOrder"), JsonValue::fromInt(sortOrder));
    if (lastSuccessAt)
        o.insert(QStringLiteral("lastSuccessAt"), JsonValue::fromDouble(lastSuccessAt->secondsSinceReference()));
    if (backupSourceID)
        o.insert(QStringLiteral("backupSourceID"), accountScope(*backupSourceID));
    return o;
}

std::optional<LocalVurAccount> LocalVurAccount::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    FieldReader r{json.toObject()};
    LocalVurAccount a;
    a.id = r.uuid(u"id", true).value_or(QUuid());
    a.label = r.requiredText(u"label");
    a.usesDefaultLabel = r.requiredBool(u"usesDefaultLabel");
    a.vurAccountID = r.optionalText(u"vurAccountID");
    a.bankID = r.optionalText(u"bankID");
    a.currency = r.optionalText(u"currency");
    a.accountKey = r.optionalText(u"accountKey");
    a.tokenFingerprint = r.optionalText(u"tokenFingerprint");
    a.createdAt = r.instant(u"createdAt", true).value_or(Instant());
    a.sortOrder = r.requiredInteger(u"sortOrder");
    a.lastSuccessAt = r.instant(u"lastSuccessAt", false);
    a.backupSourceID = r.uuid(u"backupSourceID", false);
    if (r.failed)
        return std::nullopt;
    return a;
}

} // namespace zorvik
