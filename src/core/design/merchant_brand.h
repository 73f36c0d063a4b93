#pragma once

#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>

namespace zorvik {

// The online services the application recognises in payment texts. The raw value is part
// of stored subscription keys and names the brand's icon, so it never changes.
enum class MerchantBrand {
    ChatGPT,
    Claude,
    Cursor,
    Grok,
    Gemini,
    ElevenLabs,
    Apple,
    Stripe,
    Cloudflare,
    Canva,
    Proton,
    Superapp,
    OpenCode,
    Microsoft,
    GitHub,
    Midjourney,
    Notion,
    Figma,
    Adobe,
    Zoom,
    GoogleWorkspace,
    Hosting,
    Resend,
    Mailchimp,
    Ecomail,
    Lovable,
    Vercel,
    Netlify,
    Render,
    Spotify,
    YouTube,
    Netflix,
    Generic,
};

QString merchantBrandRawValue(MerchantBrand brand);
// Exactly one of the raw values (case-sensitive); else none.
std::optional<MerchantBrand> merchantBrandFromRawValue(const QString &raw);
QString merchantBrandDisplayName(MerchantBrand brand);
// In declaration order, generic last.
QList<MerchantBrand> allMerchantBrands();

// The brand a payment belongs to, judged from its texts (counterparty, message; absent
// ones are skipped). The first pattern row that matches any text wins; generic when none.
MerchantBrand resolveMerchantBrand(std::initializer_list<std::optional<QString>> texts);
// The same in two steps, for callers that meet one text with many others: the place of
// the first pattern row `text` matches (-1 for none), and the brand of the first of the
// places found in a payment's texts (generic for none).
int merchantBrandRowOf(const QString &text);
MerchantBrand merchantBrandOfRows(std::initializer_list<int> rows);

// The part of `text` a new sorting rule for `brand` should search for: the first of the
// brand's patterns found in `text` ignoring case and diacritics (spaces and punctuation
// count), returned as written there. Stripe and generic give none.
std::optional<QString> merchantBrandRulePattern(MerchantBrand brand, const QString &text);

// Lower-case letters, marks and digits only, case and diacritics folded.
QString merchantNormalForm(const QString &text);

} // namespace zorvik
