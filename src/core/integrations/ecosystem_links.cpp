#include "core/integrations/ecosystem_links.h"

#include "foundation/text_rules.h"

namespace zorvik::EcosystemLinks {

namespace {

constexpr qsizetype maxInvoiceNumberLength = 10;

} // namespace

std::optional<QString> invoiceNumber(const QString &text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty() || trimmed.size() > maxInvoiceNumberLength)
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return trimmed;
}

} // namespace zorvik::EcosystemLinks
