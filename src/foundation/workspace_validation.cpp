/*
 * Field checks for stored values, each a pure function of its argument. Text limits count
 * user-perceived characters, and token runs and control characters are refused. Dates must fall
 * inside a fixed window, amounts must be positive and bounded, and currency codes and hex ids must
 * have an exact shape.
 */
#include "foundation/workspace_validation.h"

#include "foundation/text_rules.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

// Printable ASCII is one user-perceived character per code unit, so long lists of
// ids need no break iterator.
bool isPrintableAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// -2 208 988 800 and 7 258 118 400 seconds from 1970, counted from 2001.
constexpr double earliestStoredDate = -2208988800.0 - Instant::unixOffset;
constexpr double latestStoredDate = 7258118400.0 - Instant::unixOffset;

} // namespace

bool WorkspaceValidation::text(const QString &text, int limit)
{
    // Printable ASCII has one character per code unit, so the break iterator is needed only for
    // other text.
    const qsizetype length = isPrintableAscii(text) ? text.size() : graphemeCount(text);
    return length <= limit && !containsTokenRun(text) && !containsControlCharacter(text);
}

bool WorkspaceValidation::date(Instant instant)
{
    const double seconds = instant.secondsSinceReference();
    // A NaN or infinite instant fails before the range test.
    return std::isfinite(seconds) && seconds >= earliestStoredDate && seconds <= latestStoredDate;
}

bool WorkspaceValidation::amount(const Decimal &value)
{
    static const Decimal maximum = Decimal::fromInt(999'999'999'999);
    // Zero and negative amounts fail, as does NaN; the bound itself passes.
    return !value.isNaN() && value.signum() > 0 && value <= maximum;
}

bool WorkspaceValidation::currency(const QString &code)
{
    // "usd" and " USD" fail; only exactly three capitals pass.
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
}

bool WorkspaceValidation::lowerHex64(const QString &text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

} // namespace zorvik
