/*
 * Turns the command-line actions' arguments into the same InboundRoute a link would produce, or
 * into the error whose message becomes the reply. The enabled switch is checked before any
 * argument, so a disabled action reports Disabled even for bad input.
 */
#include "core/integrations/shortcut_intent_planner.h"

#include "core/integrations/ecosystem_links.h"
#include "core/integrations/navigation_input_validation.h"
#include "foundation/text_rules.h"

namespace zorvik::ShortcutIntentPlanner {

ShortcutPlan route(const std::optional<QString> &name, const std::optional<QString> &amount, bool enabled)
{
    if (!enabled)
        return ShortcutIntentError::Kind::Disabled;
    std::optional<QString> checkedName;
    if (name) {
        // Controls are checked on the raw name first, so a name that is only a tab is InvalidName
        // rather than trimmed away to no name.
        if (NavigationInputValidation::hasControls(*name))
            return ShortcutIntentError::Kind::InvalidName;
        if (!trimmedText(*name).isEmpty()) {
            checkedName = NavigationInputValidation::templateName(*name);
            if (!checkedName)
                return ShortcutIntentError::Kind::InvalidName;
        }
    }
    std::optional<Decimal> checkedAmount;
    if (amount) {
        // An empty amount string is still present, so it fails paymentAmount and is refused.
        checkedAmount = NavigationInputValidation::paymentAmount(*amount);
        if (!checkedAmount)
            return ShortcutIntentError::Kind::InvalidAmount;
    }
    return InboundRoute::qrTemplate(checkedName, checkedAmount);
}

ShortcutPlan transactions(const QString &vs, bool enabled)
{
    if (!enabled)
        return ShortcutIntentError::Kind::Disabled;
    if (const std::optional<QString> digits = EcosystemLinks::invoiceNumber(vs))
        return InboundRoute::transactions(*digits);
    return ShortcutIntentError::Kind::InvalidVS;
}

} // namespace zorvik::ShortcutIntentPlanner
