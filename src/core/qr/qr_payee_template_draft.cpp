/*
 * Moves a payee template between the QR form's payment input and the eight stored texts, and
 * decides which drafts may be stored. validated first rejects token runs in any text and then a
 * blank name. It then builds a full payment descriptor from the draft, so only drafts that form a
 * payment pass. Finally it returns a trimmed and normalised copy.
 */
#include "core/qr/qr_payee_template_draft.h"

#include "core/qr/qr_payee_template_error.h"
#include "core/qr/spd_iban.h"
#include "core/qr/spd_payment_string.h"
#include "foundation/text_rules.h"

namespace zorvik {
namespace {

const QString defaultCurrency = QStringLiteral("CZK");

} // namespace

QRPayeeTemplateDraft::QRPayeeTemplateDraft(const SPDPaymentInput &input)
    : name(input.recipient),
      iban(input.iban),
      variableSymbol(input.variableSymbol),
      constantSymbol(input.constantSymbol),
      specificSymbol(input.specificSymbol),
      amount(input.amount),
      message(input.message),
      currency(input.currency)
{
}

SPDPaymentInput QRPayeeTemplateDraft::toSPDPaymentInput() const
{
    SPDPaymentInput input;
    input.iban = iban;
    input.amount = amount;
    // Only a blank currency is replaced; any other text, such as " eur", is passed on exactly as
    // typed.
    input.currency = trimmedText(currency).isEmpty() ? defaultCurrency : currency;
    input.message = message;
    input.recipient = name;
    input.variableSymbol = variableSymbol;
    input.specificSymbol = specificSymbol;
    input.constantSymbol = constantSymbol;
    return input;
}

bool QRPayeeTemplateDraft::hasAdditionalFields() const
{
    // IBAN, amount and currency are not counted, so a draft holding only those gives false.
    for (const QString *field : {&name, &message, &variableSymbol, &constantSymbol, &specificSymbol}) {
        if (!trimmedText(*field).isEmpty())
            return true;
    }
    return false;
}

QRPayeeTemplateDraft QRPayeeTemplateDraft::validated() const
{
    for (const QString *field :
         {&name, &iban, &variableSymbol, &constantSymbol, &specificSymbol, &amount, &message, &currency}) {
        // The token check runs on every field before anything else, so such text reports
        // invalidText even when the name is blank.
        if (containsTokenRun(*field))
            throw SPDError(SPDError::Kind::invalidText);
    }
    if (trimmedText(name).isEmpty())
        throw QRPayeeTemplateError(QRPayeeTemplateError::Kind::nameRequired);
    // The built descriptor is discarded; the call is here so its SPDError escapes when the draft
    // would not form a payment.
    SPDPaymentString::build(toSPDPaymentInput());

    QRPayeeTemplateDraft out;
    out.name = trimmedText(name);
    out.iban = spdNormalizedIBAN(iban);
    out.variableSymbol = trimmedText(variableSymbol);
    out.constantSymbol = trimmedText(constantSymbol);
    out.specificSymbol = trimmedText(specificSymbol);
    out.amount = trimmedText(amount);
    out.message = trimmedText(message);
    // A currency of " czk " is stored as "CZK", and a blank one also becomes "CZK".
    const QString code = trimmedText(currency).toUpper();
    out.currency = code.isEmpty() ? defaultCurrency : code;
    return out;
}

} // namespace zorvik
