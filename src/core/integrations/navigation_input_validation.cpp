/*
 * Checks text from links and command-line actions before it becomes a route. Amounts are checked
 * by shape and then by numeric range. Template names are checked for control characters and then
 * by trimmed grapheme length.
 */
#include "core/integrations/navigation_input_validation.h"

#include "foundation/pattern_match.h"
#include "foundation/text_rules.h"

#include <QRegularExpression>

namespace zorvik::NavigationInputValidation {

namespace {

constexpr int maxTemplateNameLength = 35;

} // namespace

std::optional<Decimal> paymentAmount(QStringView text)
{
    // The shape check runs first, so signs, exponents, commas and surrounding spaces never reach
    // Decimal::parse.
    static const QRegularExpression shape(QStringLiteral("\\A[0-9]+(\\.[0-9]{1,2})?\\z"));
    if (!matchView(shape, text).hasMatch())
        return std::nullopt;
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value || value->isNaN())
        return std::nullopt;
    static const Decimal highest = *Decimal::parse(u"9999999.99");
    // Zero is refused: "0.00" passes the shape but fails this bound, and "10000000" lies above the
    // highest value.
    if (*value <= Decimal() || *value > highest)
        return std::nullopt;
    return value;
}

std::optional<QString> templateName(const QString &text)
{
    if (hasControls(text))
        return std::nullopt;
    // Trimming comes after the control check, and the length counts graphemes of the trimmed text,
    // so surrounding spaces do not count towards the 35.
    const QString trimmed = trimmedText(text);
    const int length = graphemeCount(trimmed);
    if (length < 1 || length > maxTemplateNameLength)
        return std::nullopt;
    return trimmed;
}

bool hasControls(const QString &text)
{
    if (text.contains(QChar(0x2028)) || text.contains(QChar(0x2029)))
        return true;
    return containsControlCharacter(text);
}

} // namespace zorvik::NavigationInputValidation
