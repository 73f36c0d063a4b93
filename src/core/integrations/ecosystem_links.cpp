/*
 * Checks numbers meant for links to sibling applications and builds the billowdesk invoice link.
 * billowdeskNumber vets the text, billowdeskInvoiceText percent-encodes it, and
 * billowdeskInvoiceURL parses the result strictly.
 */
#include "core/integrations/ecosystem_links.h"

#include "foundation/text_rules.h"

namespace zorvik::EcosystemLinks {

namespace {

// Counted in UTF-16 units, which equal characters here because only ASCII digits pass.
constexpr qsizetype maxInvoiceNumberLength = 10;
// Counted in graphemes rather than UTF-16 units.
constexpr int maxBillowdeskNumberLength = 128;

} // namespace

const QUrl &tidewatchRootURL()
{
    static const QUrl url(QStringLiteral("tidewarden://"));
    return url;
}

std::optional<QString> invoiceNumber(const QString &text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty() || trimmed.size() > maxInvoiceNumberLength)
        return std::nullopt;
    // Only '0' to '9' pass. Example: "  007 " gives "007", while "7-1" is rejected.
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return trimmed;
}

std::optional<QString> billowdeskNumber(const QString &text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (graphemeCount(trimmed) > maxBillowdeskNumberLength)
        return std::nullopt;
    if (containsControlCharacter(trimmed))
        return std::nullopt;
    if (containsTokenRun(trimmed))
        return std::nullopt;
    return trimmed;
}

std::optional<QString> billowdeskInvoiceText(const QString &number)
{
    const std::optional<QString> normalised = billowdeskNumber(number);
    if (!normalised)
        return std::nullopt;
    // Every byte but the unreserved ones, so the number arrives exactly as typed.
    const QByteArray encoded = normalised->toUtf8().toPercentEncoding(QByteArrayLiteral("-._~"));
    return QStringLiteral("billowdesk://invoice?number=") + QString::fromLatin1(encoded);
}

std::optional<QUrl> billowdeskInvoiceURL(const QString &number)
{
    const std::optional<QString> text = billowdeskInvoiceText(number);
    if (!text)
        return std::nullopt;
    // StrictMode turns any malformed text into an invalid URL, which is then refused.
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace zorvik::EcosystemLinks
