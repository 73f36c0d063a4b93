/*
 * Maps payment texts to a recognised merchant brand, and brands to and from stored raw values and
 * display names. For resolving, a text is reduced to a normal form (lower-case letters, marks and
 * digits, case and diacritics folded) and searched for each pattern row in order; a filter on
 * neighbouring character pairs skips rows that cannot match, and the earliest row matching any
 * text decides the brand. A second path folds the text piece by piece, keeping white space, so
 * that a pattern found in the folded text can be cut back out of the original to seed a sorting
 * rule. Every table is a function-local static built on first use.
 */
#include "core/design/merchant_brand.h"

#include "foundation/raw_value_lookup.h"
#include "foundation/text_rules.h"

#include <algorithm>
#include <QVarLengthArray>
#include <array>
#include <unicode/uchar.h>

namespace zorvik {

namespace {

// One row per enum value. brands() is indexed by the enum's integer, so the row order must follow
// the enum declaration.
struct BrandEntry {
    MerchantBrand value;
    QString rawValue;
    QString displayName;
};

// The size 33 equals the number of enum values, Generic included. merchantBrandRawValue and
// merchantBrandDisplayName index this array directly, so a new enum value needs a row at the same
// position and a larger size.
const std::array<BrandEntry, 33> &brands()
{
    using B = MerchantBrand;
    static const std::array<BrandEntry, 33> table{{
        {B::ChatGPT, QStringLiteral("MerchantChatGPT"), QStringLiteral("ChatGPT / OpenAI")},
        {B::Claude, QStringLiteral("MerchantClaude"), QStringLiteral("Claude / Anthropic")},
        {B::Cursor, QStringLiteral("MerchantCursor"), QStringLiteral("Cursor")},
        {B::Grok, QStringLiteral("MerchantGrok"), QStringLiteral("Grok / xAI")},
        {B::Gemini, QStringLiteral("MerchantGemini"), QStringLiteral("Gemini / Google AI")},
        {B::ElevenLabs, QStringLiteral("MerchantElevenLabs"), QStringLiteral("ElevenLabs")},
        {B::Apple, QStringLiteral("MerchantApple"), QStringLiteral("Apple")},
        {B::Stripe, QStringLiteral("MerchantStripe"), QStringLiteral("Stripe")},
        {B::Cloudflare, QStringLiteral("MerchantCloudflare"), QStringLiteral("Cloudflare")},
        {B::Canva, QStringLiteral("MerchantCanva"), QStringLiteral("Canva")},
        {B::Proton, QStringLiteral("MerchantProton"), QStringLiteral("Proton")},
        {B::Superapp, QStringLiteral("MerchantSuperapp"), QStringLiteral("Superapp")},
        {B::OpenCode, QStringLiteral("MerchantOpenCode"), QStringLiteral("OpenCode / opencode.ai")},
        {B::Microsoft, QStringLiteral("MerchantMicrosoft"), QStringLiteral("Microsoft 365 / Copilot")},
        {B::GitHub, QStringLiteral("MerchantGitHub"), QStringLiteral("GitHub / Copilot")},
        {B::Midjourney, QStringLiteral("MerchantMidjourney"), QStringLiteral("Midjourney")},
        {B::Notion, QStringLiteral("MerchantNotion"), QStringLiteral("Notion")},
        {B::Figma, QStringLiteral("MerchantFigma"), QStringLiteral("Figma")},
        {B::Adobe, QStringLiteral("MerchantAdobe"), QStringLiteral("Adobe CC")},
        {B::Zoom, QStringLiteral("MerchantZoom"), QStringLiteral("Zoom")},
        {B::GoogleWorkspace, QStringLiteral("MerchantGoogleWorkspace"), QStringLiteral("Google Workspace / One")},
        {B::Hosting, QStringLiteral("MerchantHosting"), QStringLiteral("Hosting · Wedos / Forpsi / Active24")},
        {B::Resend, QStringLiteral("MerchantResend"), QStringLiteral("Resend")},
        {B::Mailchimp, QStringLiteral("MerchantMailchimp"), QStringLiteral("Mailchimp")},
        {B::Ecomail, QStringLiteral("MerchantEcomail"), QStringLiteral("Ecomail")},
        {B::Lovable, QStringLiteral("MerchantLovable"), QStringLiteral("Lovable")},
        {B::Vercel, QStringLiteral("MerchantVercel"), QStringLiteral("Vercel")},
        {B::Netlify, QStringLiteral("MerchantNetlify"), QStringLiteral("Netlify")},
        {B::Render, QStringLiteral("MerchantRender"), QStringLiteral("Render")},
        {B::Spotify, QStringLiteral("MerchantSpotify"), QStringLiteral("Spotify")},
        {B::YouTube, QStringLiteral("MerchantYouTube"), QStringLiteral("YouTube Premium")},
        {B::Netflix, QStringLiteral("MerchantNetflix"), QStringLiteral("Netflix")},
        {B::Generic, QStringLiteral("MerchantFallback"), QStringLiteral("Obchodník")},
    }};
    return table;
}

// Patterns are lower-case ASCII letters and digits, the alphabet of merchantNormalForm, because
// they are compared to its output by plain contains. Generic has no row, so it is reached only
// when no row matches.
struct PatternRow {
    MerchantBrand brand;
    QList<QString> patterns;
};

// Tried in this order. Apple and Stripe come last: a payment naming a processor and the
// service behind it belongs to the service.
const QList<PatternRow> &patternRows()
{
    using B = MerchantBrand;
    // A row index from merchantBrandRowOf is a position in this list, not an enum value. Row order
    // decides overlaps: the row holding 'copilotpro' comes before the row holding 'copilot', so a
    // text normalised to 'copilotpro' takes the earlier row.
    static const QList<PatternRow> rows{
        {B::ChatGPT, {QStringLiteral("chatgpt"), QStringLiteral("openai")}},
        {B::Claude, {QStringLiteral("claude"), QStringLiteral("anthropic")}},
        {B::Cursor, {QStringLiteral("cursor")}},
        {B::Grok, {QStringLiteral("grok"), QStringLiteral("xai")}},
        {B::Gemini, {QStringLiteral("gemini"), QStringLiteral("googleai")}},
        {B::ElevenLabs, {QStringLiteral("elevenlabs")}},
        {B::Cloudflare, {QStringLiteral("cloudflare")}},
        {B::Canva, {QStringLiteral("canva")}},
        {B::Proton, {QStringLiteral("proton")}},
        {B::Superapp, {QStringLiteral("superapp")}},
        {B::OpenCode, {QStringLiteral("opencode")}},
        {B::Microsoft,
         {QStringLiteral("microsoft"), QStringLiteral("m365"), QStringLiteral("office365"),
          QStringLiteral("copilotpro")}},
        {B::GitHub, {QStringLiteral("github"), QStringLiteral("copilot")}},
        {B::Midjourney, {QStringLiteral("midjourney")}},
        {B::Notion, {QStringLiteral("notion")}},
        {B::Figma, {QStringLiteral("figma")}},
        {B::Adobe, {QStringLiteral("adobe"), QStringLiteral("creativecloud")}},
        {B::Zoom, {QStringLiteral("zoom")}},
        {B::GoogleWorkspace, {QStringLiteral("googleworkspace"), QStringLiteral("googleone"), QStringLiteral("gsuite")}},
        {B::Hosting, {QStringLiteral("wedos"), QStringLiteral("forpsi"), QStringLiteral("active24")}},
        {B::Resend, {QStringLiteral("resend")}},
        {B::Mailchimp, {QStringLiteral("mailchimp")}},
        {B::Ecomail, {QStringLiteral("ecomail")}},
        {B::Lovable, {QStringLiteral("lovable")}},
        {B::Vercel, {QStringLiteral("vercel")}},
        {B::Netlify, {QStringLiteral("netlify")}},
        {B::Render, {QStringLiteral("render")}},
        {B::Spotify, {QStringLiteral("spotify")}},
        {B::YouTube, {QStringLiteral("youtube")}},
        {B::Netflix, {QStringLiteral("netflix")}},
        {B::Apple, {QStringLiteral("apple"), QStringLiteral("appstore")}},
        {B::Stripe, {QStringLiteral("stripe")}},
    };
    return rows;
}

// True for the ICU general categories letter, mark and number. Punctuation, symbols, spaces and
// controls fail it and are dropped from the normal form.
bool keepsInNormalForm(char32_t cp)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// One piece of the folded text: what a stretch [begin, end) of the original became.
struct FoldedPiece {
    qsizetype begin;
    qsizetype end;
    QString folded;
};

// The text folded code point by code point, so every folded position leads back to the
// original. White space is kept as it is: the rule search must not bridge it.
QList<FoldedPiece> foldedPieces(const QString &text)
{
    QList<FoldedPiece> pieces;
    for (qsizetype i = 0; i < text.size();) {
        // A valid surrogate pair is taken as one unit, so its code point folds as a whole. A high
        // surrogate at the very end has no partner and is taken alone.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString unit = text.mid(i, width);
        const char32_t cp = unit.toUcs4().value(0);
        // Each unit is folded on its own, so a piece may grow to several units or shrink to empty
        // (a separate mark), while begin and end still point into the original text.
        const QString folded = u_isUWhiteSpace(static_cast<UChar32>(cp)) ? unit : foldedText(unit);
        pieces.append({i, i + width, folded});
        i += width;
    }
    return pieces;
}

QString fullNormalForm(const QString &text)
{
    // Folds the whole text first, then keeps letters, marks and digits by code point.
    const QString folded = foldedText(text);
    QString out;
    out.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        if (c.isHighSurrogate() && i + 1 < folded.size()) {
            if (keepsInNormalForm(QChar::surrogateToUcs4(c, folded.at(i + 1))))
                out.append(folded.mid(i, 2));
            // Together with the loop's own ++i, this steps past both halves of the pair, whether
            // or not the pair was kept.
            ++i;
        } else if (keepsInNormalForm(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

// Latin-1 and the Latin Extended blocks: Czech and its neighbours.
constexpr char16_t smallFoldingLimit = 0x250;

// Built once: for each UTF-16 unit below the limit, the full normal form of that single character.
// ASCII punctuation maps to an empty string, and a letter with a diacritic maps to its folded
// form, so the fast path costs one lookup per character.
const std::array<QString, smallFoldingLimit> &smallFolding()
{
    static const std::array<QString, smallFoldingLimit> table = [] {
        std::array<QString, smallFoldingLimit> t;
        for (char16_t u = 0; u < smallFoldingLimit; ++u)
            t[u] = fullNormalForm(QString(QChar(u)));
        return t;
    }();
    return table;
}

} // namespace

QString merchantBrandRawValue(MerchantBrand brand)
{
    return brands()[static_cast<size_t>(brand)].rawValue;
}

std::optional<MerchantBrand> merchantBrandFromRawValue(const QString &raw)
{
    return caseForRawValue(brands(), raw);
}

QString merchantBrandDisplayName(MerchantBrand brand)
{
    return brands()[static_cast<size_t>(brand)].displayName;
}

QList<MerchantBrand> allMerchantBrands()
{
    return casesOf(brands());
}

QString merchantNormalForm(const QString &text)
{
    // Bank texts are ASCII or Czech; both are folded a character at a time from a table.
    // Anything else (combining marks, other scripts) takes the full Unicode folding.
    QString out;
    out.reserve(text.size());
    // ASCII letters and digits are handled inline and other ASCII is skipped, so "Git-Hub 365"
    // becomes "github365".
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            out.append(c);
        else if (u >= 'A' && u <= 'Z')
            out.append(QChar(u + ('a' - 'A')));
        else if (u >= '0' && u <= '9')
            out.append(c);
        else if (u < 0x80)
            continue;
        else if (u < smallFoldingLimit)
            out.append(smallFolding()[u]);
        else
            return fullNormalForm(text);
    }
    return out;
}

namespace {

// Which pairs of neighbouring characters a normal form holds: a pattern can only occur
// in a text that has all of its pairs, which rules out most rows without a search.
class PairSet {
public:
    PairSet() = default;
    // Records every adjacent pair of the normal form. A text shorter than two characters records
    // nothing.
    explicit PairSet(const QString &normal)
    {
        for (qsizetype i = 0; i + 1 < normal.size(); ++i)
            set(index(normal.at(i), normal.at(i + 1)));
    }
    // Only a necessary test: false proves the pattern is not a substring, and true still needs the
    // real contains. A pattern of fewer than two characters always passes.
    bool mayContain(const QString &pattern) const
    {
        for (qsizetype i = 0; i + 1 < pattern.size(); ++i)
            if (!test(index(pattern.at(i), pattern.at(i + 1))))
                return false;
        return true;
    }

private:
    // 37 classes: 26 letters, 10 digits and one slot shared by every other character. Pairs with a
    // non-ASCII character may pass falsely, but a real match is never rejected.
    static int slot(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            return u - 'a';
        if (u >= '0' && u <= '9')
            return 26 + (u - '0');
        return 36;
    }
    // Gives an index from 0 to 1368 (37 × 37 = 1369 pairs); for example "ab" gives 0 × 37 + 1 = 1,
    // and "a0" gives 0 × 37 + 26 = 26.
    static int index(QChar a, QChar b) { return slot(a) * 37 + slot(b); }
    void set(int i) { m_bits[i / 64] |= quint64(1) << (i % 64); }
    bool test(int i) const { return (m_bits[i / 64] >> (i % 64)) & 1; }

    // (1369 + 63) / 64 = 22 words, 1408 bits, enough for every pair index.
    quint64 m_bits[(37 * 37 + 63) / 64] = {};
};

} // namespace

namespace {

// The earlier of two places of pattern rows, either of them none (-1).
int earlierRow(int a, int b)
{
    // A negative value means none. For example, earlierRow(-1, 5) = 5 and earlierRow(7, 5) = 5.
    return a < 0 ? b : (b < 0 ? a : std::min(a, b));
}

} // namespace

MerchantBrand resolveMerchantBrand(std::initializer_list<std::optional<QString>> texts)
{
    // The first row any text matches: the earliest of each text's first.
    int first = -1;
    // Absent texts are skipped. When no text is present, first stays -1 and the result is Generic.
    for (const auto &text : texts)
        if (text)
            first = earlierRow(first, merchantBrandRowOf(*text));
    // A one-element list, so merchantBrandOfRows only turns the row into its brand.
    return merchantBrandOfRows({first});
}

int merchantBrandRowOf(const QString &text)
{
    const QString form = merchantNormalForm(text);
    // A text with no letter or digit (empty, only spaces or punctuation) cannot contain any
    // pattern.
    if (form.isEmpty())
        return -1;
    const PairSet pairs(form);
    const QList<PatternRow> &rows = patternRows();
    // The first row with a pattern anywhere in the text wins, not the pattern that sits earliest
    // in the text: a text holding patterns of rows 5 and 2 gives row 2.
    for (qsizetype row = 0; row < rows.size(); ++row)
        for (const QString &pattern : rows.at(row).patterns)
            if (pairs.mayContain(pattern) && form.contains(pattern))
                return int(row);
    return -1;
}

MerchantBrand merchantBrandOfRows(std::initializer_list<int> rows)
{
    int first = -1;
    for (const int row : rows)
        first = earlierRow(first, row);
    // Each row must be -1 or an index from merchantBrandRowOf; any negative value counts as none.
    return first < 0 ? MerchantBrand::Generic : patternRows().at(first).brand;
}

std::optional<QString> merchantBrandRulePattern(MerchantBrand brand, const QString &text)
{
    // These two brands never yield a rule pattern.
    if (brand == MerchantBrand::Stripe || brand == MerchantBrand::Generic)
        return std::nullopt;
    const auto &rows = patternRows();
    // Searched by brand, not indexed, because the pattern rows are not in enum order.
    const auto row = std::find_if(rows.begin(), rows.end(), [brand](const PatternRow &r) { return r.brand == brand; });
    // Guards against a brand that has no pattern row.
    if (row == rows.end())
        return std::nullopt;

    const QList<FoldedPiece> pieces = foldedPieces(text);
    QString folded;
    QList<int> pieceAt; // folded position -> index of its piece
    // pieceAt maps each folded code unit back to the piece that produced it; if piece 3 folds to
    // two units, two entries read 3.
    for (int p = 0; p < pieces.size(); ++p) {
        folded.append(pieces[p].folded);
        for (qsizetype k = 0; k < pieces[p].folded.size(); ++k)
            pieceAt.append(p);
    }
    for (const QString &pattern : row->patterns) {
        // The search runs in the folded text, where spaces remain: "open ai" does not contain
        // "openai", even though its normal form would.
        const qsizetype at = folded.indexOf(pattern);
        if (at < 0)
            continue;
        // The match may start or end inside a piece that folded to several units; that whole piece
        // is then included.
        int last = pieceAt[at + pattern.size() - 1];
        // Marks written apart from their letter fold to nothing; they belong to the match.
        while (last + 1 < pieces.size() && pieces[last + 1].folded.isEmpty())
            ++last;
        // From the start of the first piece to the end of the last, so the result is the original
        // stretch with its own case and diacritics.
        const qsizetype begin = pieces[pieceAt[at]].begin;
        return text.mid(begin, pieces[last].end - begin);
    }
    return std::nullopt;
}

} // namespace zorvik
