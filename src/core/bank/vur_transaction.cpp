/*
 * Gives a bank movement its display title and converts it to and from a keyed JSON object. title()
 * prefers the counterpart, masked when AccountText::normalizedIBAN accepts it or it looks like a
 * Czech account number, then falls back to the kind and a fixed Czech text. toJson writes each
 * field under its own name and leaves out absent optionals and an absent split. fromJson reads the
 * fields back through a recordjson::Reader, and the reader's failed flag decides the result only
 * after every field has been read.
 */
#include "core/bank/vur_transaction.h"

#include "core/bank/account_text.h"

#include <QRegularExpression>

namespace zorvik {

QString VurTransaction::title() const
{
    if (counterpart) {
        if (AccountText::normalizedIBAN(*counterpart))
            return AccountText::masked(*counterpart);
        // A Czech account number: optional prefix, number, optional bank code; not trimmed.
        // "$" also takes a final line break, so such a number stays masked too. One
        // expression per thread: movements are also indexed on a worker.
        thread_local const QRegularExpression czechNumber(
            QStringLiteral("^(?:[0-9]{1,6}-)?[0-9]{1,10}(?:/[0-9]{4})?$"));
        // Example: "19-2000145399/0800" matches (prefix, number, four-digit bank code) and is
        // masked, while "123/08" fails because the bank code needs four digits, so it is shown as
        // is.
        if (czechNumber.match(*counterpart).hasMatch())
            return AccountText::masked(*counterpart);
        // Neither an IBAN nor an account number, such as a merchant name: shown unmasked.
        return *counterpart;
    }
    if (kind)
        return *kind;
    return QStringLiteral("Pohyb na účtu");
}

} // namespace zorvik

#include "foundation/json/record_json.h"

namespace zorvik {

// isManualCategory is always written, false included, because fromJson reads it as required.
JsonValue VurTransaction::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("date"), recordjson::instant(date));
    o.insert(QStringLiteral("amount"), recordjson::decimal(amount));
    o.insert(QStringLiteral("currency"), currency);
    recordjson::insertOptionalText(o, QStringLiteral("counterpart"), counterpart);
    recordjson::insertOptionalText(o, QStringLiteral("message"), message);
    recordjson::insertOptionalText(o, QStringLiteral("variableSymbol"), variableSymbol);
    recordjson::insertOptionalText(o, QStringLiteral("kind"), kind);
    recordjson::insertOptionalText(o, QStringLiteral("categoryID"), categoryID);
    o.insert(QStringLiteral("isManualCategory"), isManualCategory);
    recordjson::insertOptionalText(o, QStringLiteral("matchedRuleID"), matchedRuleID);
    recordjson::insertOptionalText(o, QStringLiteral("contraAccount"), contraAccount);
    recordjson::insertOptionalText(o, QStringLiteral("contraBankCode"), contraBankCode);
    // No split writes no key, and fromJson treats a missing key and a JSON null alike.
    if (split)
        o.insert(QStringLiteral("split"), split->toJson());
    return o;
}

// Gives none for a non-object, for an unreadable split, or when any required field made the reader
// fail.
std::optional<VurTransaction> VurTransaction::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    VurTransaction t;
    t.id = r.requiredText(u"id");
    // value_or only fills the field; whether a bad date rejects the record is left to the reader's
    // failed flag checked below.
    t.date = r.instantValue(u"date", true).value_or(Instant());
    t.amount = r.requiredDecimal(u"amount");
    t.currency = r.requiredText(u"currency");
    t.counterpart = r.optionalText(u"counterpart");
    t.message = r.optionalText(u"message");
    t.variableSymbol = r.optionalText(u"variableSymbol");
    t.kind = r.optionalText(u"kind");
    t.categoryID = r.optionalText(u"categoryID");
    t.isManualCategory = r.requiredBool(u"isManualCategory");
    t.matchedRuleID = r.optionalText(u"matchedRuleID");
    t.contraAccount = r.optionalText(u"contraAccount");
    t.contraBankCode = r.optionalText(u"contraBankCode");
    // A split is a nested object, not text, so it is looked up directly on the reader's object.
    if (const JsonValue *split = r.object.value(u"split"); split && !split->isNull()) {
        t.split = MovementSplit::fromJson(*split);
        // A split that is present but unreadable rejects the whole movement rather than being
        // dropped.
        if (!t.split)
            return std::nullopt;
    }
    // The required readers do not return early, so all failures are collected and judged here at
    // once.
    if (r.failed)
        return std::nullopt;
    return t;
}

} // namespace zorvik
