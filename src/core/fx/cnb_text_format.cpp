/*
 * Low-level pieces for reading a ČNB daily text file. decode turns bytes into text, refusing
 * malformed UTF-8 and removing every BOM character; lines splits that text on any Unicode line
 * break; quantity, isCode and rate each check one field against an anchored pattern before
 * converting it.
 */
#include "core/fx/cnb_text_format.h"

#include "foundation/pattern_match.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace zorvik {

namespace {

bool isNewline(char16_t c)
{
    // Covers LF, VT, FF and CR plus NEL and the two Unicode separators; a CR LF pair gives an
    // empty piece, which lines drops.
    return (c >= 0x000A && c <= 0x000D) || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// Spelled with [0-9]: \d would also take other scripts' digits.
const QRegularExpression &quantityPattern()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    return re;
}

const QRegularExpression &codePattern()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{3}")));
    return re;
}

const QRegularExpression &ratePattern()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+(,[0-9]+)?")));
    return re;
}

} // namespace

std::optional<QString> CNBTextFormat::decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    text.remove(QChar(0xFEFF));
    return text;
}

QList<QStringView> CNBTextFormat::lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    // The loop runs one past the end so that a last line with no break after it is still kept;
    // empty lines are never kept.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNewline(text[i].unicode()))
            continue;
        if (i > start)
            out.append(text.sliced(start, i - start));
        start = i + 1;
    }
    return out;
}

std::optional<qint64> CNBTextFormat::quantity(QStringView text)
{
    // Checked first: the number conversion itself would take surrounding spaces.
    if (!matchView(quantityPattern(), text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Only amounts from 1 to 1000000 are accepted: "0" and "-5" match the pattern but are refused
    // here.
    if (!ok || value < 1 || value > 1000000)
        return std::nullopt;
    return value;
}

bool CNBTextFormat::isCode(QStringView text)
{
    return matchView(codePattern(), text).hasMatch();
}

std::optional<Decimal> CNBTextFormat::rate(QStringView text)
{
    if (!matchView(ratePattern(), text).hasMatch())
        return std::nullopt;
    QString posix = text.toString();
    // The decimal comma becomes a point, so "25,125" is parsed as 25.125.
    posix.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Decimal> value = Decimal::parse(posix);
    if (!value || value->isNaN() || value->signum() <= 0)
        return std::nullopt;
    return value;
}

} // namespace zorvik
