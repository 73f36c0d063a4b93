/*
 * Accepts a bank token only when, after trimming, it has exactly tokenRunLength characters, all
 * ASCII letters or digits; any other input throws the invalid-format error.
 */
#include "core/bank/vur_token_validator.h"

#include "core/bank/vur_token_error.h"
#include "foundation/text_rules.h"

namespace zorvik::VurTokenValidator {

namespace {
// Compares UTF-16 code ranges rather than using QChar::isLetterOrNumber, so accented letters and
// other scripts are refused.
bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}
} // namespace

QString validate(const QString &text)
{
    QString token = trimmedText(text);
    if (token.size() != tokenRunLength)
        throw VurTokenError::invalidFormat();
    for (QChar c : token) {
        if (!isAsciiLetterOrDigit(c))
            throw VurTokenError::invalidFormat();
    }
    return token;
}

} // namespace zorvik::VurTokenValidator
