/*
 * Normalises account texts from bank data. Whitespace is removed by code point using ICU's
 * white-space property. Masking keeps the last four grapheme clusters after that removal. An IBAN
 * is accepted only when it matches the basic pattern and, for a listed country, that country's
 * length.
 */
#include "core/bank/account_text.h"

#include "foundation/text_rules.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <unicode/uchar.h>

namespace zorvik::AccountText {
namespace {

// Returns the listed length for the two-letter prefix, or 0 for an unlisted country, which
// normalizedIBAN takes as no length check.
int expectedLength(QStringView country)
{
    static const struct {
        const char *country;
        int length;
    } table[] = {{"CZ", 24}, {"SK", 24}, {"DE", 22}, {"AT", 20}, {"PL", 28}, {"GB", 22}};
    for (const auto &row : table) {
        if (country == QLatin1String(row.country))
            return row.length;
    }
    return 0;
}

} // namespace

QString withoutWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : text.at(i).unicode();
        // Characters above U+FFFF take two UTF-16 units and are copied or dropped as a pair.
        const qsizetype width = cp > 0xFFFF ? 2 : 1;
        if (!u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE))
            out.append(QStringView(text).mid(i, width));
        i += width;
    }
    return out;
}

QString masked(const QString &text)
{
    const QString compact = withoutWhiteSpace(text);
    // The last four user-perceived characters.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, compact);
    finder.toEnd();
    qsizetype start = compact.size();
    // Walks back at most four grapheme boundaries. Example: "CZ65 0800" becomes "CZ650800" and
    // gives "••••0800"; a text of three graphemes is shown whole after the dots.
    for (int taken = 0; taken < 4 && start > 0; ++taken) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return QStringLiteral("••••") + compact.mid(start);
}

std::optional<QString> normalizedIBAN(const QString &text)
{
    if (containsTokenRun(text))
        return std::nullopt;
    const QString normalized = withoutWhiteSpace(text).toUpper();
    // One per thread: movements are also indexed on a worker.
    thread_local const QRegularExpression pattern(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
    // The pattern allows 15 to 34 characters overall.
    if (!pattern.match(normalized).hasMatch())
        return std::nullopt;
    const int length = expectedLength(QStringView(normalized).left(2));
    // A listed country whose length differs is refused even when the pattern matched.
    if (length != 0 && normalized.size() != length)
        return std::nullopt;
    return normalized;
}

} // namespace zorvik::AccountText
