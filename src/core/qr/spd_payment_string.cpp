/*
 * Builds the short payment descriptor from typed texts. build first refuses token-shaped runs in
 * any field, then checks and normalises each field in a fixed order and appends it with its key,
 * throwing the first SPDError it meets. Helpers in the anonymous namespace supply per-thread
 * compiled patterns, a process-wide set of ICU currency codes, the amount formatter, and the
 * white-space collapser that encoded uses for free texts.
 */
#include "core/qr/spd_payment_string.h"

#include "core/qr/spd_iban.h"
#include "foundation/decimal.h"
#include "foundation/reminder_dates.h"
#include "foundation/text_rules.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>

namespace zorvik {
namespace {

// The writer may run on any thread: each thread keeps its own compiled patterns.
bool matchesWhole(const QString &text, const QString &pattern)
{
    // Keyed by the unanchored pattern and never pruned; it stays small because only the literal
    // patterns of this file reach it.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
    return it->match(text).hasMatch();
}

// ICU's common, current ISO 4217 codes (test and precious-metal codes are not common).
const QSet<QString> &commonCurrencyCodes()
{
    // Built once on first use, and a static local's initialisation is thread-safe. If ICU fails to
    // open the list, the set stays empty and every currency is refused.
    static const QSet<QString> codes = [] {
        QSet<QString> out;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration *all = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
        if (U_FAILURE(status))
            return out;
        int32_t length = 0;
        // uenum_next returns null at the end of the list and sets length to the code's length.
        while (const char *code = uenum_next(all, &length, &status)) {
            if (U_FAILURE(status))
                break;
            out.insert(QString::fromLatin1(code, length));
        }
        uenum_close(all);
        return out;
    }();
    return codes;
}

// Accepts up to seven whole digits and up to two decimals, with a comma or a point. The fraction
// is padded with "00" and cut to two, so a fraction "5" gives "AM:12.50", and no fraction gives
// ".00".
QString amountField(const QString &typed)
{
    QString text = trimmedText(typed);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!matchesWhole(text, QStringLiteral("[0-9]{1,7}(\\.[0-9]{1,2})?")))
        throw SPDError(SPDError::Kind::amount);
    const std::optional<Decimal> value = Decimal::parse(text);
    static const Decimal largest = *Decimal::parse(u"9999999.99");
    // Zero texts such as "0,00" match the pattern but are refused here as not positive.
    if (!value || *value <= Decimal() || *value > largest)
        throw SPDError(SPDError::Kind::amount);
    const QString plain = value->toString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? plain : plain.left(point);
    const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    return QStringLiteral("AM:") + whole + QLatin1Char('.') + (fraction + QStringLiteral("00")).left(2);
}

// Splits at Unicode white space and joins the pieces with single spaces.
QString collapsedWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    // Reads one code point at a time, pairing a high surrogate with the next unit; a lone
    // surrogate is taken as it is.
    for (qsizetype i = 0; i < text.size();) {
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : text.at(i).unicode();
        const qsizetype width = cp > 0xFFFF ? 2 : 1;
        if (u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE)) {
            // White space before any text sets no pending space. Trailing white space is dropped,
            // because the space is written only before the next non-space piece.
            pendingSpace = !out.isEmpty();
        } else {
            if (pendingSpace)
                out.append(QLatin1Char(' '));
            pendingSpace = false;
            out.append(QStringView(text).mid(i, width));
        }
        i += width;
    }
    return out;
}

} // namespace

std::optional<QString> SPDPaymentString::encoded(const QString &text, int limit)
{
    // Diacritics are folded before upper-casing and white space is collapsed before the cut, so
    // the limit counts the cleaned text.
    const QString words = collapsedWhiteSpace(foldedText(text, Folding::DiacriticsOnly).toUpper());
    if (words.isEmpty())
        return std::nullopt;
    // The cut can end on the single space between words; trimming removes it. A text of only white
    // space already returned nullopt above.
    const QString cut = trimmedText(graphemePrefix(words, limit));
    if (cut.isEmpty())
        return std::nullopt;
    // Letters are upper case by now; "_" and "~" are outside the descriptor's set as well.
    return QString::fromLatin1(cut.toUtf8().toPercentEncoding(" $+/:", "_~"));
}

QString SPDPaymentString::build(const SPDPaymentInput &input)
{
    // A bank token pasted into any field is refused before anything is read from it.
    for (const QString *field : {&input.iban, &input.bic, &input.message, &input.recipient, &input.amount,
                                 &input.currency, &input.variableSymbol, &input.specificSymbol,
                                 &input.constantSymbol}) {
        if (containsTokenRun(*field))
            throw SPDError(SPDError::Kind::invalidText);
    }

    QStringList fields;
    // spdNormalizedIBAN throws instead of returning a bad value, so every descriptor built starts
    // with an ACC field.
    QString account = QStringLiteral("ACC:") + spdNormalizedIBAN(input.iban);
    const QString bic = trimmedText(input.bic).toUpper();
    if (!bic.isEmpty()) {
        // Eight or eleven characters: four letters, two letters, then two letters or digits,
        // optionally followed by three more. The BIC is joined to the IBAN with "+".
        if (!matchesWhole(bic, QStringLiteral("[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?")))
            throw SPDError(SPDError::Kind::bic);
        account += QLatin1Char('+') + bic;
    }
    fields.append(account);

    // An amount of only white space leaves the field out instead of failing.
    if (!trimmedText(input.amount).isEmpty())
        fields.append(amountField(input.amount));

    const QString currency = trimmedText(input.currency).toUpper();
    if (!currency.isEmpty()) {
        // The shape check comes first; the code must also be in ICU's common, non-deprecated set.
        if (!matchesWhole(currency, QStringLiteral("[A-Z]{3}")) || !commonCurrencyCodes().contains(currency))
            throw SPDError(SPDError::Kind::currency);
        fields.append(QStringLiteral("CC:") + currency);
    }

    // Free texts never fail. They are silently shortened: the message to 60 characters and the
    // recipient to 35.
    if (const auto message = encoded(input.message, 60))
        fields.append(QStringLiteral("MSG:") + *message);
    if (const auto recipient = encoded(input.recipient, 35))
        fields.append(QStringLiteral("RN:") + *recipient);

    if (input.dueDate) {
        // The formatted date must be exactly eight digits; any other result fails as date instead
        // of entering the string.
        const QString day = ReminderDates::text(*input.dueDate, QStringLiteral("yyyyMMdd"));
        if (!matchesWhole(day, QStringLiteral("[0-9]{8}")))
            throw SPDError(SPDError::Kind::date);
        fields.append(QStringLiteral("DT:") + day);
    }

    const std::pair<const char *, const QString *> symbols[] = {
        {"X-VS:", &input.variableSymbol}, {"X-SS:", &input.specificSymbol}, {"X-KS:", &input.constantSymbol}};
    for (const auto &[key, typed] : symbols) {
        const QString symbol = trimmedText(*typed);
        if (symbol.isEmpty())
            continue;
        // Symbols are one to ten digits after trimming, and they are written in the order VS, SS,
        // KS.
        if (!matchesWhole(symbol, QStringLiteral("[0-9]{1,10}")))
            throw SPDError(SPDError::Kind::symbol);
        fields.append(QLatin1String(key) + symbol);
    }

    if (input.instant)
        fields.append(QStringLiteral("PT:IP"));

    // With only an IBAN, the result is "SPD*1.0*ACC:…*"; a star also follows the last field.
    return QStringLiteral("SPD*1.0*") + fields.join(QLatin1Char('*')) + QLatin1Char('*');
}

} // namespace zorvik
