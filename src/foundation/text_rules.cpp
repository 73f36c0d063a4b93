/*
 * Text helpers for comparison keys, counting, trimming, token masking, control detection and
 * digests. The hot paths check for ASCII first and skip ICU, which must give the same result as
 * the ICU path. When ICU cannot supply a normaliser or break iterator, each function falls back to
 * Qt or to code-unit counts instead of failing. graphemeCount keeps one break iterator per thread;
 * graphemePrefix makes its own on every call.
 */
#include "foundation/text_rules.h"

#include "foundation/icu_text.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <openssl/evp.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zorvik {
namespace {

// Only ASCII letters and digits, so an accented letter or a dash ends a token run.
bool isAsciiAlnum(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The Unicode White_Space property, so a no-break space or a line separator counts as well.
bool isWhiteSpace(char32_t cp) { return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE); }

} // namespace

namespace {

// ASCII folds to itself lower-cased: no diacritics, no decomposition. Most bank
// texts, symbols and amounts are ASCII, and ICU costs a microsecond a call.
std::optional<QString> foldedAscii(const QString &text, bool collapse)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Any non-ASCII unit sends the caller to the ICU path; the half-built output is thrown
        // away.
        if (u >= 0x80)
            return std::nullopt;
        // Tab through CR (0x09 to 0x0D) and the space are exactly the ASCII White_Space
        // characters, so this path collapses the same characters as the ICU path.
        if (collapse && (u == ' ' || (u >= '\t' && u <= '\r'))) {
            // Set only after some text, so leading space is dropped; trailing space is dropped
            // because a space is written only before a following character. For example, "  Ab \t
            // C " becomes "ab c".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        out.append(u >= 'A' && u <= 'Z' ? QChar(char16_t(u + ('a' - 'A'))) : c);
    }
    return out;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString foldedText(const QString &text, Folding folding)
{
    const bool full = folding != Folding::DiacriticsOnly;
    const bool collapse = folding == Folding::Full;
    if (full) {
        if (auto ascii = foldedAscii(text, collapse))
            return *std::move(ascii);
    } else if (isAscii(text)) {
        // ASCII has no combining marks, so DiacriticsOnly leaves it unchanged.
        return text;
    }
    // Used without ICU normalisers: case is still folded and spacing still collapsed, but
    // diacritics stay.
    const auto fallback = [&] {
        return !full ? text : collapse ? text.toCaseFolded().simplified() : text.toCaseFolded();
    };
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    // Both lookups share one status, so either one failing takes the fallback.
    if (U_FAILURE(status))
        return fallback();

    icu::UnicodeString s = toIcu(text);
    if (full)
        s.foldCase(U_FOLD_CASE_DEFAULT);
    // NFD splits a letter such as "č" into "c" and a combining caron; the loop drops every Mn mark
    // and NFC recomposes the rest. So "Čáp" becomes "čáp", then "cap".
    icu::UnicodeString decomposed = nfd->normalize(s, status);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 cp = decomposed.char32At(i);
        if (u_charType(cp) != U_NON_SPACING_MARK)
            stripped.append(cp);
        // Steps one or two code units, so a surrogate pair is read as one code point.
        i += U16_LENGTH(cp);
    }
    const icu::UnicodeString composed = nfc->normalize(stripped, status);
    // The status has collected both normalize calls, so a failure in either is caught here.
    if (U_FAILURE(status))
        return fallback();
    if (!collapse)
        return fromIcu(composed);

    QString out;
    out.reserve(composed.length());
    bool pendingSpace = false;
    for (int32_t i = 0; i < composed.length();) {
        const UChar32 cp = composed.char32At(i);
        i += U16_LENGTH(cp);
        // The same collapse rule as the ASCII path, but for every Unicode white space.
        if (isWhiteSpace(static_cast<char32_t>(cp))) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        if (U_IS_BMP(cp)) {
            out.append(QChar(static_cast<char16_t>(cp)));
        } else {
            // A code point outside the BMP goes back as its surrogate pair.
            out.append(QChar(U16_LEAD(cp)));
            out.append(QChar(U16_TRAIL(cp)));
        }
    }
    return out;
}

int graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // ASCII without a CR LF pair is one character per code unit; ids and codes are
    // counted often, and making a break iterator costs far more than the count.
    bool plain = true;
    for (qsizetype i = 0; i < text.size() && plain; ++i) {
        const char16_t c = text[i].unicode();
        // CR LF is one grapheme but two code units, so a pair needs the iterator. "a\r\nb" is 3
        // graphemes in 4 units.
        plain = c < 0x80 && !(c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n');
    }
    if (plain)
        return static_cast<int>(text.size());
    UErrorCode status = U_ZERO_ERROR;
    // One iterator per thread, made once: creating it reloads the break rules.
    thread_local const std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without an iterator, code units are counted instead.
    if (!it)
        return static_cast<int>(text.size());
    const icu::UnicodeString s = toIcu(text);
    it->setText(s);
    int count = 0;
    it->first();
    // Each boundary after the first closes one cluster, so the count is the number of next() calls
    // before DONE.
    while (it->next() != icu::BreakIterator::DONE)
        ++count;
    // The iterator outlives this text: leave it pointing at nothing that goes away.
    static const icu::UnicodeString nothing;
    it->setText(nothing);
    return count;
}

QString graphemePrefix(const QString &text, int count)
{
    if (count <= 0)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without ICU the cut falls on code units and may split a cluster.
    if (U_FAILURE(status))
        return text.left(count);
    // Both are UTF-16, so ICU's boundaries are QString indices.
    const icu::UnicodeString s = toIcu(text);
    it->setText(s);
    int32_t end = it->first();
    for (int i = 0; i < count; ++i) {
        const int32_t next = it->next();
        // A text shorter than `count` clusters comes back whole.
        if (next == icu::BreakIterator::DONE)
            return text;
        end = next;
    }
    // `end` is the boundary after the last whole cluster. For "e" plus U+0301 followed by "x" with
    // count 1, end is 2, so the mark stays with its letter.
    return text.left(end);
}

// The range from `from` to `from + length` must lie inside `text`; no bound is checked. "2024-05"
// from 0 with length 4 gives 2024; length 0 gives 0.
int asciiNumber(QStringView text, qsizetype from, qsizetype length)
{
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString trimmedText(const QString &text)
{
    const icu::UnicodeString s = toIcu(text);
    int32_t start = 0;
    int32_t end = s.length();
    while (start < end) {
        // Scans from each end by whole code points. char32At at a trail unit returns the whole
        // pair, so U16_LENGTH steps back over both units.
        const UChar32 cp = s.char32At(start);
        if (!isWhiteSpace(static_cast<char32_t>(cp)))
            break;
        start += U16_LENGTH(cp);
    }
    while (end > start) {
        const UChar32 cp = s.char32At(end - 1);
        if (!isWhiteSpace(static_cast<char32_t>(cp)))
            break;
        end -= U16_LENGTH(cp);
    }
    return fromIcu(s.tempSubStringBetween(start, end));
}

bool containsTokenRun(const QString &text)
{
    int run = 0;
    for (QChar c : text) {
        // Any character that is not an ASCII letter or digit resets the count; exactly 64 in a row
        // is enough.
        run = isAsciiAlnum(c) ? run + 1 : 0;
        if (run >= tokenRunLength)
            return true;
    }
    return false;
}

QString replacingTokenRuns(const QString &text)
{
    // Most texts have no run, so they are returned as they are without building a copy.
    if (!containsTokenRun(text))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isAsciiAlnum(text.at(i))) {
            out.append(text.at(i++));
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && isAsciiAlnum(text.at(j)))
            ++j;
        // Within one alphanumeric run, whole 64-character chunks from the left are tokens.
        qsizetype k = i;
        // A run of 130 becomes two placeholders followed by its last 2 characters; a run of 63 is
        // kept.
        while (j - k >= tokenRunLength) {
            out.append(tokenPlaceholder);
            k += tokenRunLength;
        }
        out.append(QStringView(text).mid(k, j - k));
        i = j;
    }
    return out;
}

bool containsControlCharacter(const QString &text)
{
    const icu::UnicodeString s = toIcu(text);
    for (int32_t i = 0; i < s.length();) {
        const UChar32 cp = s.char32At(i);
        const int8_t type = u_charType(cp);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
            return true;
        i += U16_LENGTH(cp);
    }
    return false;
}

// "ab" is appended as "2:ab"; "č" as "2:" and its two UTF-8 bytes, because the prefix counts
// bytes, not characters.
void appendLengthPrefixed(QByteArray &text, const QString &part)
{
    const auto appendLength = [&text](qsizetype length) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, length).ptr;
        text.append(digits, end - digits);
        text.append(':');
    };
    const auto *units = reinterpret_cast<const char16_t *>(part.constData());
    const qsizetype size = part.size();
    if (std::all_of(units, units + size, [](char16_t unit) { return unit < 0x80; })) {
        // Ids are made by the ten thousand and most parts are ASCII: written in place,
        // without the allocations of a conversion. The bytes are the same.
        appendLength(size);
        const qsizetype at = text.size();
        text.resize(at + size);
        // An ASCII unit narrowed to char is its own UTF-8 byte.
        std::transform(units, units + size, text.data() + at, [](char16_t unit) { return char(unit); });
        return;
    }
    const QByteArray utf8 = part.toUtf8();
    appendLength(utf8.size());
    text += utf8;
}

QByteArray sha256(QByteArrayView bytes)
{
    // Fetched once: looking the algorithm up for every digest costs as much as the digest.
    static const EVP_MD *const algorithm = [] {
        const EVP_MD *fetched = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        // When fetching by name gives nothing, the built-in SHA-256 descriptor is used.
        return fetched ? fetched : EVP_sha256();
    }();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), static_cast<size_t>(bytes.size()), digest, &length, algorithm, nullptr) != 1)
        qFatal("SHA-256 unavailable");
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<int>(length));
}

QString sha256Hex(const QByteArray &bytes)
{
    // toHex writes lower-case digits, so the result is 64 characters that pass
    // WorkspaceValidation::lowerHex64.
    return QString::fromLatin1(sha256(bytes).toHex());
}

} // namespace zorvik
