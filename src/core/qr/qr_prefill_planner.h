#pragma once

#include "core/qr/qr_payee_template_value.h"
#include "core/qr/qr_prefill_request.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace zorvik::QRPrefillPlanner {

// What may be done with a prefill request at this moment.
struct Plan {
    enum class Kind {
        applyTemplate,        // id, amount
        missingTemplate,      // nameHint, possibly absent
        ambiguousTemplate,    // nameHint
        amountOnly,           // amount, possibly absent
        noTemplates,
        unavailable,
        accountChanged,
        incompatibleCurrency,
    };

    Kind kind = Kind::unavailable;
    QString id;
    std::optional<Decimal> amount;
    std::optional<QString> nameHint;

    static Plan applyTemplate(const QString &id, const std::optional<Decimal> &amount)
    {
        return {Kind::applyTemplate, id, amount, std::nullopt};
    }
    static Plan missingTemplate(const std::optional<QString> &nameHint)
    {
        return {Kind::missingTemplate, {}, std::nullopt, nameHint};
    }
    static Plan ambiguousTemplate(const QString &nameHint) { return {Kind::ambiguousTemplate, {}, std::nullopt, nameHint}; }
    static Plan amountOnly(const std::optional<Decimal> &amount) { return {Kind::amountOnly, {}, amount, std::nullopt}; }
    static Plan only(Kind kind) { return {kind, {}, std::nullopt, std::nullopt}; }

    friend bool operator==(const Plan &, const Plan &) = default;
};

// Pure: `templates` in display order; `templatesAvailable` when the model has a store and
// no error message.
Plan plan(const QRPrefillRequest &request, const QList<QRPayeeTemplateValue> &templates,
          const std::optional<QUuid> &activeAccountID, bool templatesAvailable);

// The one text of a prefill amount, exactly when the payment form reads it back unchanged.
std::optional<QString> amountText(const Decimal &amount);

} // namespace zorvik::QRPrefillPlanner
