/*
 * Checks the merchant-brand catalogue through its free functions: the list of brands with their
 * stored raw keys and display names, the folded normal form of bank texts, how a counterparty and
 * a message resolve to one brand, and which span of the original text a brand's rule pattern
 * matched. Resolution is also checked in two steps, a row lookup per text and then a combination
 * of the rows. That result must equal the one-step result whichever text is passed first.
 */
#include "core/design/merchant_brand.h"

#include <QSet>
#include <QTest>

using namespace zorvik;
using B = MerchantBrand;

// Registering these types lets QTest use them as data columns and read them with QFETCH below.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(zorvik::MerchantBrand)

namespace {
// An empty optional, standing for a text the transaction does not have.
const std::optional<QString> none;
// Wraps a UTF-8 literal, so Czech and Cyrillic samples keep their letters, in a present optional.
std::optional<QString> text(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

class MerchantBrandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rawValuesAreTheStoredKeys()
    {
        const QList<B> all = allMerchantBrands();
        // There are 33 brands, ChatGPT first and Generic last; the raw-key set below must also
        // reach 33, so no two brands share a key.
        QCOMPARE(all.size(), 33);
        QCOMPARE(all.first(), B::ChatGPT);
        QCOMPARE(all.at(6), B::Apple);
        QCOMPARE(all.last(), B::Generic);
        QSet<QString> raws;
        for (B brand : all) {
            const QString raw = merchantBrandRawValue(brand);
            QVERIFY(raw.startsWith(QStringLiteral("Merchant")));
            raws.insert(raw);
            // Every raw key must read back to the brand it came from.
            QCOMPARE(merchantBrandFromRawValue(raw), std::optional(brand));
            QVERIFY(!merchantBrandDisplayName(brand).isEmpty());
        }
        QCOMPARE(raws.size(), 33);
        // Generic's key is not its enum name, so "MerchantGeneric" is rejected below.
        QCOMPARE(merchantBrandRawValue(B::Generic), QStringLiteral("MerchantFallback"));
        QCOMPARE(merchantBrandRawValue(B::GoogleWorkspace), QStringLiteral("MerchantGoogleWorkspace"));
        QCOMPARE(merchantBrandRawValue(B::YouTube), QStringLiteral("MerchantYouTube"));
        QCOMPARE(merchantBrandDisplayName(B::Hosting), QStringLiteral("Hosting · Wedos / Forpsi / Active24"));
        QCOMPARE(merchantBrandDisplayName(B::Generic), QStringLiteral("Obchodník"));
        QVERIFY(merchantBrandDisplayName(B::OpenCode).startsWith(QStringLiteral("OpenCode / ")));
        // Lookup takes the exact key: a lowercased key gives nothing.
        QCOMPARE(merchantBrandFromRawValue(QStringLiteral("merchantchatgpt")), std::nullopt);
        QCOMPARE(merchantBrandFromRawValue(QStringLiteral("MerchantGeneric")), std::nullopt);
        QCOMPARE(merchantBrandFromRawValue(QString()), std::nullopt);
    }

    void normalFormKeepsLettersMarksAndDigits_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Case is folded, and spaces, asterisks and other punctuation are dropped.
        QTest::newRow("processor text") << QStringLiteral("OPENAI *CHATGPT SUBSCR") << QStringLiteral("openaichatgptsubscr");
        QTest::newRow("czech letters") << QStringLiteral("Čeněk Žluťoučký 24") << QStringLiteral("cenekzlutoucky24");
        // A letter followed by a combining caron comes out as the bare letter, as the precomposed
        // Č does above.
        QTest::newRow("decomposed") << QStringLiteral("C\u030Ce") << QStringLiteral("ce");
        // Folding can lengthen the text: ß becomes two letters.
        QTest::newRow("sharp s grows") << QStringLiteral("Straße") << QStringLiteral("strasse");
        // Letters of other scripts are kept, only lowercased.
        QTest::newRow("other script kept") << QStringLiteral("Яндекс.Плюс") << QStringLiteral("яндексплюс");
        // Text with no letter or digit folds to an empty string.
        QTest::newRow("only punctuation") << QStringLiteral(" *.-/ ") << QString();
    }
    void normalFormKeepsLettersMarksAndDigits()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(merchantNormalForm(input), expected);
    }

    void resolveTriesRowsInOrder_data()
    {
        QTest::addColumn<std::optional<QString>>("counterparty");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<MerchantBrand>("expected");
        QTest::newRow("openai alone") << text("OpenAI") << none << B::ChatGPT;
        // Stripe's row is tried last, so any other brand in either text wins; Stripe is chosen
        // only when nothing else matches, as in the next row.
        QTest::newRow("stripe row last") << text("Stripe") << text("Notion Labs subscription") << B::Notion;
        QTest::newRow("stripe alone") << text("STRIPE PAYMENTS") << none << B::Stripe;
        QTest::newRow("apple bill") << text("APPLE.COM/BILL") << text("iCloud") << B::Apple;
        QTest::newRow("app store") << text("App Store") << none << B::Apple;
        QTest::newRow("copilot pro") << text("Copilot Pro") << none << B::Microsoft;
        QTest::newRow("github copilot") << text("GitHub Copilot") << none << B::GitHub;
        QTest::newRow("google one") << text("Google One") << none << B::GoogleWorkspace;
        QTest::newRow("google ai pro") << text("Google AI Pro") << none << B::Gemini;
        QTest::newRow("wedos") << text("WEDOS Internet, a.s.") << none << B::Hosting;
        // Matching looks for a substring of the folded text, not whole words: "Zoomer" gives Zoom
        // and "Pineapple" gives Apple.
        QTest::newRow("inside a word") << text("Čeněk Zoomer") << none << B::Zoom;
        QTest::newRow("pineapple") << text("Pineapple s.r.o.") << none << B::Apple;
        // A counterparty naming no brand leaves the message to decide.
        QTest::newRow("message decides") << text("Platba kartou") << text("NETFLIX.COM") << B::Netflix;
        // Claude's row comes before Spotify's, so Claude wins although Spotify is the
        // counterparty.
        QTest::newRow("earlier row wins over text order") << text("Spotify") << text("claude.ai") << B::Claude;
        QTest::newRow("accented") << text("Nétflíx") << none << B::Netflix;
        // The ß before the name lengthens the folded text without hiding the match.
        QTest::newRow("folding grows before match") << text("Straße Canva") << none << B::Canva;
        // No match, an absent text, text that folds to nothing and empty text all give Generic.
        QTest::newRow("nothing known") << text("Albert Hypermarket") << text("Nákup") << B::Generic;
        QTest::newRow("both absent") << none << none << B::Generic;
        QTest::newRow("punctuation only") << text("*** / ***") << text("-.-") << B::Generic;
        QTest::newRow("empty texts") << text("") << text("") << B::Generic;
    }
    void resolveTriesRowsInOrder()
    {
        QFETCH(std::optional<QString>, counterparty);
        QFETCH(std::optional<QString>, message);
        QFETCH(MerchantBrand, expected);
        QCOMPARE(resolveMerchantBrand({counterparty, message}), expected);
        // In two steps, each text's first row told apart.
        const auto rowOf = [](const std::optional<QString> &text) { return text ? merchantBrandRowOf(*text) : -1; };
        // An absent text counts as row -1; both argument orders must give the expected brand, so
        // the combination depends only on the rows and not on which text each came from.
        QCOMPARE(merchantBrandOfRows({rowOf(counterparty), rowOf(message)}), expected);
        QCOMPARE(merchantBrandOfRows({rowOf(message), rowOf(counterparty)}), expected);
    }

    void rulePatternReturnsTheTextAsWritten_data()
    {
        QTest::addColumn<MerchantBrand>("brand");
        QTest::addColumn<QString>("input");
        QTest::addColumn<std::optional<QString>>("expected");
        // Patterns are tried in their own order, not by position in the text: CHATGPT comes after
        // OPENAI in the input yet is returned, being the first pattern.
        QTest::newRow("first pattern first") << B::ChatGPT << QStringLiteral("OPENAI *CHATGPT SUBSCR") << text("CHATGPT");
        QTest::newRow("second pattern") << B::ChatGPT << QStringLiteral("OpenAI LLC") << text("OpenAI");
        // Unlike the normal form, this search keeps spaces, so "Google Workspace" gives nothing
        // while "GSuite" below matches.
        QTest::newRow("spaces not removed") << B::GoogleWorkspace << QStringLiteral("Google Workspace") << none;
        QTest::newRow("gsuite") << B::GoogleWorkspace << QStringLiteral("GSuite") << text("GSuite");
        // The result is cut from the input, so case and accents come back as written.
        QTest::newRow("keeps accents") << B::Notion << QStringLiteral("Platba NÓTION labs") << text("NÓTION");
        // A base letter with its combining accent is returned whole.
        QTest::newRow("decomposed accent kept whole") << B::Zoom << QStringLiteral("ZOO\u0301M.US") << text("ZOO\u0301M");
        QTest::newRow("sharp s before match") << B::Canva << QStringLiteral("Straße CANVA Pty") << text("CANVA");
        // A match that begins inside the ligature, which folds to two letters, starts at the whole
        // ligature.
        QTest::newRow("match starts in a ligature") << B::Figma << QStringLiteral("\uFB01gma inc") << text("\uFB01gma");
        QTest::newRow("not found") << B::Spotify << QStringLiteral("Netflix") << none;
        // Stripe and Generic give no pattern, whatever the input.
        QTest::newRow("stripe never") << B::Stripe << QStringLiteral("STRIPE") << none;
        QTest::newRow("generic never") << B::Generic << QStringLiteral("Obchodník") << none;
    }
    void rulePatternReturnsTheTextAsWritten()
    {
        QFETCH(MerchantBrand, brand);
        QFETCH(QString, input);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(merchantBrandRulePattern(brand, input), expected);
    }

    void rulePatternMapsFoldedPositionsBack()
    {
        // "ß" folds to two letters: the match after it must still land on the right text.
        QCOMPARE(merchantBrandRulePattern(B::Adobe, QStringLiteral("ßßß Adobe")), text("Adobe"));
        // A pattern ending inside an expansion takes the whole original letter.
        QCOMPARE(merchantBrandRulePattern(B::Netflix, QStringLiteral("NET\uFB02IX")), text("NET\uFB02IX"));
        // The emoji takes two UTF-16 units before the match; the result must still start at
        // "Próton".
        QCOMPARE(merchantBrandRulePattern(B::Proton, QStringLiteral("\U0001F600 Próton")), text("Próton"));
    }
};

QTEST_GUILESS_MAIN(MerchantBrandTest)
#include "tst_merchant_brand.moc"
