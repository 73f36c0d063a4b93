#include "core/workspace/transfer_account_identity.h"

#include "core/qr/spd_iban.h"
#include "foundation/text_rules.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>
#include <algorithm>
#include <unicode/uchar.h>

namespace zorvik {
namespace {

bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Every white-space character lies in the BMP, so one UTF-16 unit decides.
bool isWhiteSpaceUnit(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

QStringView trimmedView(QStringView text)
{
    while (!text.isEmpty() && isWhiteSpaceUnit(text.front().unicode()))
        text = text.mid(1);
    while (!text.isEmpty() && isWhiteSpaceUnit(text.back().unicode()))
        text.chop(1);
    return text;
}

// The shape the IBAN check needs of an ASCII text without white space: two letters,
// two digits, then 11 to 30 letters or digits.
bool mayBeIBAN(QStringView compact)
{
    if (compact.size() < 15 || compact.size() > 34)
        return false;
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const char16_t c = compact[i].unicode();
        const bool ok = i < 2 ? isAsciiLetter(c) : i < 4 ? isAsciiDigit(c) : isAsciiLetter(c) || isAsciiDigit(c);
        if (!ok)
            return false;
    }
    return true;
}

QString withoutWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isWhiteSpaceUnit(c.unicode()))
            out.append(c);
    }
    return out;
}

} // namespace

bool TransferAccountIdentity::padded(QStringView digits, int width, QChar *out)
{
    if (digits.isEmpty() || digits.size() > width)
        return false;
    for (const QChar c : digits) {
        if (!isAsciiDigit(c.unicode()))
            return false;
    }
    const qsizetype zeros = width - digits.size();
    std::fill_n(out, zeros, QLatin1Char('0'));
    std::copy(digits.begin(), digits.end(), out + zeros);
    return true;
}

QString TransferAccountIdentity::normalizedIBAN(const QString &text)
{
    return spdNormalizedIBAN(text);
}

std::optional<TransferAccountIdentity> TransferAccountIdentity::iban(const QString &text)
{
    QString normalized;
    try {
        normalized = normalizedIBAN(text);
    } catch (const SPDError &) {
        return std::nullopt;
    }
    // A Czech IBAN's last twenty characters are bank code, prefix and number already.
    if (normalized.startsWith(QLatin1String("CZ")))
        return TransferAccountIdentity(QStringLiteral("CZ:") + normalized.mid(4));
    return TransferAccountIdentity(QStringLiteral("IBAN:") + normalized);
}

std::optional<TransferAccountIdentity> TransferAccountIdentity::account(const std::optional<QString> &accountText,
                                                                        const std::optional<QString> &bankCode)
{
    if (!accountText)
        return std::nullopt;
    const QString &text = *accountText;

    // Every figure runs this over the whole history, so the common shapes take one plain
    // character scan; the full IBAN check runs only where an IBAN is possible at all.
    QVarLengthArray<QChar, 48> compact;
    bool ascii = true;
    int run = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        run = isAsciiLetter(u) || isAsciiDigit(u) ? run + 1 : 0;
        if (run >= tokenRunLength)
            return std::nullopt;
        if (u >= 0x80)
            ascii = false;
        if (!isWhiteSpaceUnit(u))
            compact.append(c);
    }
    const QStringView rest(compact.data(), compact.size());
    // Upper-casing can turn a non-ASCII letter into an ASCII one, so only ASCII text
    // may skip the check by its shape.
    if (!ascii || mayBeIBAN(rest)) {
        if (auto identity = iban(text))
            return identity;
    }

    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash >= 0 && rest.indexOf(QLatin1Char('/'), slash + 1) >= 0)
        return std::nullopt;
    const QStringView number = slash >= 0 ? rest.left(slash) : rest;
    const QStringView argument = bankCode ? trimmedView(*bankCode) : QStringView();

    // "CZ:" + bank (4) + prefix (6) + number (10).
    QChar key[23] = {u'C', u'Z', u':'};
    QChar *const bank = key + 3;
    if (slash >= 0) {
        if (!padded(rest.mid(slash + 1), 4, bank))
            return std::nullopt;
        QChar fromArgument[4];
        if (!argument.isEmpty()
            && (!padded(argument, 4, fromArgument) || !std::equal(bank, bank + 4, fromArgument)))
            return std::nullopt;
    } else if (!bankCode || !padded(argument, 4, bank)) {
        return std::nullopt;
    }

    const qsizetype dash = number.indexOf(QLatin1Char('-'));
    if (dash >= 0 && number.indexOf(QLatin1Char('-'), dash + 1) >= 0)
        return std::nullopt;
    const QStringView prefix = dash >= 0 ? number.left(dash) : QStringView(u"0");
    if (!padded(prefix, 6, key + 7) || !padded(number.mid(dash + 1), 10, key + 13))
        return std::nullopt;
    return TransferAccountIdentity(QString(key, 23));
}

QString TransferAccountIdentity::masked(const QString &text)
{
    const QString compact = withoutWhiteSpace(text);
    // The last four user-perceived characters.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, compact);
    finder.toEnd();
    qsizetype start = compact.size();
    for (int taken = 0; taken < 4 && start > 0; ++taken) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            break;
        start = previous;
    }
    return QStringLiteral("••••") + compact.mid(start);
}

} // namespace zorvik
