#pragma once

#include "core/qr/spd_payment_input.h"

#include <QString>

namespace zorvik {

// A payee template as the user edits it: eight texts. BIC, due date and the instant
// flag are never part of a template.
struct QRPayeeTemplateDraft {
    QString name; // also the payee's name in the descriptor
    QString iban;
    QString variableSymbol;
    QString constantSymbol;
    QString specificSymbol;
    QString amount;
    QString message;
    QString currency;

    QRPayeeTemplateDraft() = default;
    // What the QR form holds, as a template: the recipient becomes the name.
    explicit QRPayeeTemplateDraft(const SPDPaymentInput &input);

    // The payment the template stands for; only a blank currency becomes "CZK".
    SPDPaymentInput toSPDPaymentInput() const;

    // The name, the message or a symbol is not blank.
    bool hasAdditionalFields() const;

    // The normalised draft to store. A template is storable exactly when it yields a
    // descriptor, so a stored one can always be drawn as a QR code. Throws SPDError or
    // QRPayeeTemplateError (nameRequired).
    QRPayeeTemplateDraft validated() const;

    friend bool operator==(const QRPayeeTemplateDraft &, const QRPayeeTemplateDraft &) = default;
};

} // namespace zorvik
