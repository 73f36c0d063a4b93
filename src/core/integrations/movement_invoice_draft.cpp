/*
 * Builds the invoice card's draft with an empty number. The movement's variable symbol is kept
 * only when invoiceNumber accepts it. canOpen judges the typed number by the separate
 * billowdeskNumber rule.
 */
#include "core/integrations/movement_invoice_draft.h"

#include "core/integrations/ecosystem_links.h"

namespace zorvik {

MovementInvoiceDraft MovementInvoiceDraft::make(const std::optional<QString> &movementVariableSymbol)
{
    MovementInvoiceDraft draft;
    if (movementVariableSymbol)
        draft.variableSymbol = EcosystemLinks::invoiceNumber(*movementVariableSymbol);
    return draft;
}

bool MovementInvoiceDraft::canOpen() const
{
    return EcosystemLinks::billowdeskNumber(number).has_value();
}

} // namespace zorvik
