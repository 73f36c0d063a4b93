/*
 * Stateless functions that turn the active account, the template count and two error sources into
 * what the saved-templates card displays; they can be called in any order.
 */
#include "core/qr/qr_payee_templates_card_state.h"

namespace zorvik::QRPayeeTemplatesCardState {

Body body(bool hasActiveAccount, qsizetype templateCount)
{
    if (!hasActiveAccount)
        return Body::noAccount;
    // Any count of zero or below gives the empty body.
    return templateCount > 0 ? Body::list : Body::empty;
}

bool showsHeaderButton(bool hasActiveAccount, qsizetype templateCount)
{
    return hasActiveAccount && templateCount > 0;
}

std::optional<QString> errorText(const std::optional<QString> &cardError, const std::optional<QString> &modelError)
{
    return cardError ? cardError : modelError;
}

QString maskedIBAN(const QString &iban)
{
    return QStringLiteral("•••• ") + iban.right(4);
}

std::optional<QString> amountText(const QRPayeeTemplateDraft &draft)
{
    if (draft.amount.isEmpty())
        return std::nullopt;
    // The currency is appended as stored, even when it is empty.
    return draft.amount + QLatin1Char(' ') + draft.currency;
}

} // namespace zorvik::QRPayeeTemplatesCardState
