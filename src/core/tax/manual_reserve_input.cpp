/*
 * Turns a typed amount into a Decimal, or throws ManualReserveError. Every kind of whitespace is
 * dropped and a comma becomes a point. The compact text must then be at most 16 characters of
 * digits and one point, with up to two decimals. It must also parse to a value from 0 to
 * manualReserveMaximum.
 */
#include "core/tax/manual_reserve_input.h"

#include <unicode/uchar.h>

namespace zorvik {

Decimal ManualReserveInput::parse(const QString &text)
{
    const auto fail = [] { return ManualReserveError(ManualReserveError::Kind::invalidAmount); };

    // Czech number formatting puts (no-break) spaces between thousands: drop every kind.
    QString compact;
    compact.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype width = 1;
        // A surrogate pair is tested as one code point. A lone surrogate is tested by itself and
        // is later refused by the digit check.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (!u_isUWhiteSpace(static_cast<UChar32>(cp)))
            compact.append(text.mid(i, width));
        i += width;
    }
    // Mixing both separators, as in "1,000.5", leaves two points, which is refused below.
    compact.replace(QLatin1Char(','), QLatin1Char('.'));

    if (compact.isEmpty() || compact.size() > 16)
        throw fail();
    qsizetype points = 0;
    for (QChar c : compact) {
        if (c == QLatin1Char('.'))
            ++points;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw fail();
    }
    if (points > 1)
        throw fail();
    const qsizetype point = compact.indexOf(QLatin1Char('.'));
    // Counts the characters after the point: "1.234" has three and fails.
    if (point >= 0 && compact.size() - point - 1 > 2)
        throw fail();

    // As a number reader does: "100." is 100 and ".5" is 0.5; a lone point is no number.
    if (compact == QLatin1String("."))
        throw fail();
    if (compact.startsWith(QLatin1Char('.')))
        compact.prepend(QLatin1Char('0'));
    if (compact.endsWith(QLatin1Char('.')))
        compact.chop(1);

    const std::optional<Decimal> value = Decimal::parse(compact);
    if (!value || value->isNaN())
        throw fail();
    if (value->isNegative() || *value > Decimal::fromInt(manualReserveMaximum))
        throw fail();
    return *value;
}

} // namespace zorvik
