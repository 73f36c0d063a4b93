/*
 * Records that a bank payment confirmed one forecast occurrence, and checks, writes and reads that
 * record. Each side is fingerprinted as the SHA-256 hex of a JSON array of its fields, so any
 * change to either side's fields gives a different fingerprint. make() copies the occurrence's
 * fields and both fingerprints, and validate() recomputes the plan fingerprint from the stored
 * fields and throws on any mismatch or malformed field. fromJson only reads the fields and does
 * not call validate().
 */
#include "core/forecast/expense_payment_match.h"

#include "core/bank/vur_dates.h"
#include "core/bank/vur_transaction.h"
#include "foundation/json/record_json.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/json/json_writer.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_validation.h"

#include <QRegularExpression>

namespace zorvik {

namespace {

// The character limits passed to WorkspaceValidation::text for the title and the transaction id.
constexpr int matchTitleLimit = 160;
constexpr int transactionIDLimit = 256;

bool hasOccurrenceIDForm(const QString &id)
{
    // Anchored, so the whole id must match: "manual:" with a 36-character hex-and-dash UUID in
    // either case, or "service:" with 64 lower-case hex digits, then "|" and a day in the
    // yyyy-mm-dd shape.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((manual:[A-Fa-f0-9-]{36}|service:[a-f0-9]{64})\|[0-9]{4}-[0-9]{2}-[0-9]{2})")));
    return form.match(id).hasMatch();
}

} // namespace

QString ExpensePaymentMatch::digest(const QStringList &texts)
{
    // The order of the array is part of the hash, and the writer options are fixed here, so the
    // same list always gives the same digest.
    JsonArray list;
    list.reserve(texts.size());
    for (const QString &text : texts)
        list.append(text);
    JsonWriteOptions options;
    options.escapeSlashes = true;
    return sha256Hex(writeJson(list, options));
}

QString ExpensePaymentMatch::planFingerprint(const ExpenseForecast::Occurrence &occurrence)
{
    // The source is not hashed, so validate() can rebuild this fingerprint from stored fields
    // alone.
    return digest({occurrence.id, occurrence.title, VurDates::string(occurrence.date), occurrence.currency,
                   occurrence.amount.toString()});
}

QString ExpensePaymentMatch::paymentFingerprint(const VurTransaction &movement)
{
    // Absent optional fields hash as empty strings, so an absent field and an empty one give the
    // same fingerprint.
    return digest({movement.id, VurDates::string(movement.date), movement.currency, movement.amount.toString(),
                   movement.counterpart.value_or(QString()), movement.message.value_or(QString()),
                   movement.variableSymbol.value_or(QString()), movement.contraAccount.value_or(QString()),
                   movement.contraBankCode.value_or(QString())});
}

ExpensePaymentMatch ExpensePaymentMatch::make(const ExpenseForecast::Occurrence &occurrence,
                                              const VurTransaction &movement, Instant confirmedAt)
{
    ExpensePaymentMatch match;
    match.id = occurrence.id;
    match.title = occurrence.title;
    match.dueDate = occurrence.date;
    match.expectedAmount = occurrence.amount;
    match.currency = occurrence.currency;
    match.transactionID = movement.id;
    match.plannedFingerprint = planFingerprint(occurrence);
    match.transactionFingerprint = paymentFingerprint(movement);
    match.confirmedAt = confirmedAt;
    return match;
}

void ExpensePaymentMatch::validate() const
{
    // Rebuilds the occurrence from the stored fields. The source follows the id prefix, although
    // planFingerprint does not read it.
    const auto plannedAgain = [this] {
        ExpenseForecast::Occurrence occurrence;
        occurrence.id = id;
        occurrence.title = title;
        occurrence.amount = expectedAmount;
        occurrence.currency = currency;
        occurrence.date = dueDate;
        occurrence.source = id.startsWith(QLatin1String("manual:")) ? ExpenseForecast::Occurrence::Source::manual
                                                                     : ExpenseForecast::Occurrence::Source::subscription;
        return planFingerprint(occurrence);
    };
    // The day is asked of the calendar only for dates it can hold.
    const bool valid = hasOccurrenceIDForm(id) && WorkspaceValidation::text(title, matchTitleLimit)
                       && WorkspaceValidation::date(dueDate) && WorkspaceValidation::date(confirmedAt)
                       && WorkspaceValidation::amount(expectedAmount) && WorkspaceValidation::currency(currency)
                       && !transactionID.isEmpty() && WorkspaceValidation::text(transactionID, transactionIDLimit)
                       && id.endsWith(QLatin1Char('|') + VurDates::string(dueDate))
                       && plannedAgain() == plannedFingerprint && WorkspaceValidation::lowerHex64(plannedFingerprint)
                       && WorkspaceValidation::lowerHex64(transactionFingerprint);
    // Every failure gives the same error kind; no field is named.
    if (!valid)
        throw WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidExpenseMatch);
}

JsonValue ExpensePaymentMatch::toJson() const
{
    JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("dueDate"), recordjson::instant(dueDate));
    o.insert(QStringLiteral("expectedAmount"), recordjson::decimal(expectedAmount));
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("transactionID"), transactionID);
    o.insert(QStringLiteral("plannedFingerprint"), plannedFingerprint);
    o.insert(QStringLiteral("transactionFingerprint"), transactionFingerprint);
    o.insert(QStringLiteral("confirmedAt"), recordjson::instant(confirmedAt));
    return o;
}

std::optional<ExpensePaymentMatch> ExpensePaymentMatch::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    // Each read may set r.failed, which is checked once after all the fields are read.
    recordjson::Reader r{json.toObject()};
    ExpensePaymentMatch m;
    m.id = r.requiredText(u"id");
    m.title = r.requiredText(u"title");
    m.dueDate = r.instantValue(u"dueDate", true).value_or(Instant());
    m.expectedAmount = r.requiredDecimal(u"expectedAmount");
    m.currency = r.requiredText(u"currency");
    m.transactionID = r.requiredText(u"transactionID");
    m.plannedFingerprint = r.requiredText(u"plannedFingerprint");
    m.transactionFingerprint = r.requiredText(u"transactionFingerprint");
    m.confirmedAt = r.instantValue(u"confirmedAt", true).value_or(Instant());
    if (r.failed)
        return std::nullopt;
    // Returned without validation; validate() checks the forms and the plan fingerprint.
    return m;
}

} // namespace zorvik
