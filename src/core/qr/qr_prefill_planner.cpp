/*
 * Decides how a prefill request may fill the QR form against the current template list, and turns
 * an amount into form text only when that text reads back to the same amount. plan first checks
 * the account and availability, then looks a template up by id or by folded name, and finally
 * checks the currency for a tax request.
 */
#include "core/qr/qr_prefill_planner.h"

#include "core/integrations/navigation_input_validation.h"
#include "foundation/text_rules.h"

namespace zorvik::QRPrefillPlanner {
namespace {

// Trimmed, case and diacritics folded; inner spacing must still match exactly.
QString nameKey(const QString &name)
{
    return foldedText(trimmedText(name), Folding::KeepSpacing);
}

} // namespace

Plan plan(const QRPrefillRequest &request, const QList<QRPayeeTemplateValue> &templates,
          const std::optional<QUuid> &activeAccountID, bool templatesAvailable)
{
    using Kind = Plan::Kind;
    if (!activeAccountID || !templatesAvailable)
        return Plan::only(Kind::unavailable);
    // The comparison is between optionals, so a request with no account never matches an active
    // one.
    if (request.accountID != activeAccountID)
        return Plan::only(Kind::accountChanged);

    const bool taxes = request.source == QRPrefillRequest::Source::Taxes;
    const QRPayeeTemplateValue *found = nullptr;
    // An id takes precedence; a name hint is used only when no id is given.
    if (request.templateID) {
        for (const QRPayeeTemplateValue &t : templates) {
            if (t.id == *request.templateID) {
                found = &t;
                break;
            }
        }
    } else if (request.nameHint) {
        const QString key = nameKey(*request.nameHint);
        for (const QRPayeeTemplateValue &t : templates) {
            if (nameKey(t.draft.name) != key)
                continue;
            // A second match by name stops the search at once as ambiguous. For example, "Nájem"
            // and " najem " share one key.
            if (found)
                return Plan::ambiguousTemplate(*request.nameHint);
            found = &t;
        }
    } else {
        // With neither id nor name, a tax request has nothing to apply, and an inbound one falls
        // back to amount only.
        return taxes ? Plan::only(Kind::noTemplates) : Plan::amountOnly(request.amount);
    }

    if (!found) {
        // A tax request against an empty list reports no templates; otherwise the lookup simply
        // missed.
        if (taxes && templates.isEmpty())
            return Plan::only(Kind::noTemplates);
        return Plan::missingTemplate(request.nameHint);
    }
    // The comparison ignores case, so "czk" passes.
    if (taxes && found->draft.toSPDPaymentInput().currency.toUpper() != QLatin1String("CZK"))
        return Plan::only(Kind::incompatibleCurrency);
    return Plan::applyTemplate(found->id, request.amount);
}

std::optional<QString> amountText(const Decimal &amount)
{
    if (amount.isNaN())
        return std::nullopt;
    const QString text = amount.toString();
    // The text is parsed back with the navigation rules and must equal the original, so any amount
    // those rules would read differently is dropped.
    const std::optional<Decimal> readBack = NavigationInputValidation::paymentAmount(text);
    if (!readBack || !(*readBack == amount))
        return std::nullopt;
    return text;
}

} // namespace zorvik::QRPrefillPlanner
