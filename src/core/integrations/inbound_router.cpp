/*
 * Turns a "zorvik:" link into an InboundRoute or refuses it. parse first bounds the length and
 * character set, then split breaks the link apart with the generic URI pattern without decoding
 * anything. The host and each query key are percent-decoded separately by percentDecoded before
 * they are compared. Taxes and calendar take no query. Transactions and qr-template take known,
 * unrepeated keys whose values go to the shared invoice-number and navigation validators, so links
 * and command-line actions accept the same payloads.
 */
#include "core/integrations/inbound_router.h"

#include "core/integrations/ecosystem_links.h"
#include "core/integrations/navigation_input_validation.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace zorvik::InboundRouter {

namespace {

// The generic split of a URI reference; QUrl would normalise and decode on the way.
struct LinkParts {
    std::optional<QString> scheme;
    std::optional<QString> authority;
    QString path;
    std::optional<QString> query;
    std::optional<QString> fragment;
};

LinkParts split(const QString &link)
{
    // Groups 2, 4, 5, 7 and 9 are scheme, authority, path, query and fragment. Every part is
    // optional, so any string matches and group 5 is always captured, possibly empty.
    static const QRegularExpression generic(
        QStringLiteral("\\A(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\\?([^#]*))?(#(.*))?\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = generic.match(link);
    LinkParts parts;
    const auto captured = [&match](int group) -> std::optional<QString> {
        if (match.capturedStart(group) < 0)
            return std::nullopt;
        return match.captured(group);
    };
    parts.scheme = captured(2);
    parts.authority = captured(4);
    parts.path = match.captured(5);
    parts.query = captured(7);
    parts.fragment = captured(9);
    return parts;
}

// The value of one hex digit in either case, or -1 so the caller can refuse.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// None for a "%" without two hex digits or decoded bytes that are not UTF-8. The input
// is printable ASCII already.
std::optional<QString> percentDecoded(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Each character other than "%" is copied as one byte, which loses nothing only because the
    // input is printable ASCII.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            bytes.append(char(text[i].unicode()));
            continue;
        }
        // Two characters must follow the "%". For "ab%4" at i = 2, i + 2 equals the size 4, so the
        // escape is incomplete.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "%41" this appends 4 * 16 + 1 = 65, and the loop then skips the two digits.
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless decoding of the whole buffer at once. hasError then flags an ill-formed sequence,
    // such as a lone %FF, instead of passing a replacement character on.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool printableAscii(const QString &text)
{
    // Space, controls, DEL and everything above it are refused, so a raw space or non-ASCII
    // character rejects the link before splitting.
    for (const QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

} // namespace

std::optional<InboundRoute> parse(const QString &link)
{
    // The length bound comes first, so no longer text reaches the regular expression or the
    // decoder.
    if (link.size() > maxLinkLength || !printableAscii(link))
        return std::nullopt;
    const LinkParts parts = split(link);
    if (!parts.scheme || parts.scheme->toLower() != QStringLiteral("zorvik"))
        return std::nullopt;
    // A link without "//" has no authority and so no host: "zorvik:taxes" is refused.
    if (!parts.authority)
        return std::nullopt;
    // User information, a port or even an empty port separator are all refused.
    if (parts.authority->contains(u'@') || parts.authority->contains(u':'))
        return std::nullopt;
    // Any fragment refuses the link, even an empty one after a bare "#".
    if (parts.fragment)
        return std::nullopt;
    // The host is decoded before lowering, so "%74axes" names the taxes host.
    const std::optional<QString> decodedHost = percentDecoded(*parts.authority);
    if (!decodedHost)
        return std::nullopt;
    const QString host = decodedHost->toLower();

    // Calendar needs "/v1/" followed by exactly 64 lowercase hex digits. Taxes takes only an empty
    // path or "/".
    static const QRegularExpression calendarPath(QStringLiteral("\\A/v1/[0-9a-f]{64}\\z"));
    const bool rootPath = parts.path.isEmpty() || parts.path == QStringLiteral("/");
    QStringList allowedKeys;
    if (host == QStringLiteral("taxes") || host == QStringLiteral("calendar")) {
        const bool pathFits = host == QStringLiteral("calendar") ? calendarPath.match(parts.path).hasMatch() : rootPath;
        // These two hosts refuse any query, even an empty one.
        if (!pathFits || parts.query)
            return std::nullopt;
        return host == QStringLiteral("taxes") ? InboundRoute::taxes() : InboundRoute::calendar();
    }
    if (host == QStringLiteral("transactions"))
        allowedKeys = {QStringLiteral("vs")};
    else if (host == QStringLiteral("qr-template"))
        allowedKeys = {QStringLiteral("name"), QStringLiteral("amount")};
    else
        return std::nullopt;
    if (!rootPath)
        return std::nullopt;

    QHash<QString, QString> values;
    // An absent or empty query yields no values. Transactions then fails for lack of vs, while
    // qr-template becomes a route with neither payload.
    if (parts.query && !parts.query->isEmpty()) {
        for (const QString &item : parts.query->split(u'&')) {
            // A piece without a name cannot supply a key, and a link with one is malformed.
            if (item.isEmpty())
                return std::nullopt;
            const qsizetype equals = item.indexOf(u'=');
            const std::optional<QString> name = percentDecoded(equals < 0 ? item : item.left(equals));
            // A key must decode, be allowed for this host, be unseen so far and be followed by
            // "=". "vs=1&vs=2" refuses the whole link, not just the second copy.
            if (!name || !allowedKeys.contains(*name) || values.contains(*name) || equals < 0)
                return std::nullopt;
            const std::optional<QString> value = percentDecoded(item.mid(equals + 1));
            // An empty value is refused, so "vs=" is not the same as leaving vs out.
            if (!value || value->isEmpty())
                return std::nullopt;
            values.insert(*name, *value);
        }
    }

    if (host == QStringLiteral("transactions")) {
        const auto vs = values.constFind(QStringLiteral("vs"));
        if (vs == values.cend())
            return std::nullopt;
        // The decoded value must pass EcosystemLinks::invoiceNumber, the same check the
        // command-line movements action uses. Its result, not the raw value, goes into the route.
        const std::optional<QString> digits = EcosystemLinks::invoiceNumber(*vs);
        if (!digits)
            return std::nullopt;
        return InboundRoute::transactions(*digits);
    }
    std::optional<QString> name;
    // Name and amount are each optional, but one that is present and fails its validator refuses
    // the whole link.
    if (const auto given = values.constFind(QStringLiteral("name")); given != values.cend()) {
        name = NavigationInputValidation::templateName(*given);
        if (!name)
            return std::nullopt;
    }
    std::optional<Decimal> amount;
    if (const auto given = values.constFind(QStringLiteral("amount")); given != values.cend()) {
        amount = NavigationInputValidation::paymentAmount(*given);
        if (!amount)
            return std::nullopt;
    }
    return InboundRoute::qrTemplate(name, amount);
}

} // namespace zorvik::InboundRouter
