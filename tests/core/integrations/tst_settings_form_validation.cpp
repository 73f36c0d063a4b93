/*
 * Checks the settings form's validation of an access token and an account name. tokenIssue trims
 * surrounding whitespace, then reports the token as empty, as holding characters other than ASCII
 * letters and digits, or as having a length other than 64. The character check comes before the
 * length check. Each TokenIssue renders its own message, and the wrong-length message carries the
 * counted length. nameIssue takes the name and whether it is being renamed, and reports a missing
 * name only when renaming, a run that looks like a token, or more than 60 characters after
 * trimming.
 */
#include <QTest>

#include "core/integrations/vur_settings_form_validation.h"

using namespace zorvik;
using namespace zorvik::VurSettingsFormValidation;

// Registers the optional issue types with Qt's meta-type system so they can serve as data-driven
// columns fetched with QFETCH.
Q_DECLARE_METATYPE(std::optional<TokenIssue>)
Q_DECLARE_METATYPE(std::optional<NameIssue>)

namespace {

// A 64-character string of ASCII letters and digits, the one shape tokenIssue accepts; rows build
// the failing cases by cutting or extending it.
const QString token = QStringLiteral("q7Wm2Kx9Rt4LpZ8vN3bYc6Hd1Fs5Gj0Ta8Ue2Vi4Xo6Pk9Lr3Mw7Nz1Qy5Bh2Cg8");

// Builds the expected issue for a token of count characters, where count is the length after
// trimming.
std::optional<TokenIssue> wrongLength(int count)
{
    return TokenIssue{TokenIssue::Kind::WrongLength, count};
}

} // namespace

class SettingsFormValidationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tokenIssues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<TokenIssue>>("expected");
        const std::optional<TokenIssue> none;
        const std::optional<TokenIssue> empty = TokenIssue{TokenIssue::Kind::Empty};
        const std::optional<TokenIssue> invalid = TokenIssue{TokenIssue::Kind::InvalidCharacters};
        QTest::newRow("valid") << token << none;
        // Leading and trailing spaces, tabs and line breaks are trimmed before checking, so these
        // rows still give a valid token.
        QTest::newRow("surrounding spaces and tab") << QStringLiteral("  \t") + token + QStringLiteral(" ") << none;
        QTest::newRow("trailing line break") << token + QStringLiteral("\n") << none;
        QTest::newRow("empty") << QString() << empty;
        QTest::newRow("spaces only") << QStringLiteral("   ") << empty;
        QTest::newRow("line breaks only") << QStringLiteral("\r\n\n") << empty;
        // An inner space is not trimmed and makes the token invalid, even though it also brings
        // the length to 65.
        QTest::newRow("inner space") << token.left(32) + QStringLiteral(" ") + token.mid(32) << invalid;
        QTest::newRow("quotation mark") << QStringLiteral("\"") + token.left(63) << invalid;
        QTest::newRow("letter with diacritic") << token.left(63) + QStringLiteral("é") << invalid;
        // The bare e is allowed, but the combining mark after it is not an ASCII letter or digit,
        // so the token is refused.
        QTest::newRow("decomposed diacritic") << token.left(63) + QStringLiteral("e\u0301") << invalid;
        QTest::newRow("arabic-indic digit") << token.left(63) + QStringLiteral("\u0663") << invalid;
        // This token is only eleven characters long, yet it is reported as invalid rather than
        // wrong length, because characters are checked first.
        QTest::newRow("fullwidth digit") << token.left(10) + QStringLiteral("\uFF11") << invalid;
        QTest::newRow("63 characters") << token.left(63) << wrongLength(63);
        QTest::newRow("65 characters") << token + QStringLiteral("A") << wrongLength(65);
        // Trimming happens before counting, so the reported length is 1, not 3.
        QTest::newRow("one character, spaced") << QStringLiteral(" x ") << wrongLength(1);
    }
    void tokenIssues()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<TokenIssue>, expected);
        QCOMPARE(tokenIssue(text), expected);
    }

    void tokenMessages_data()
    {
        QTest::addColumn<TokenIssue>("issue");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << TokenIssue{TokenIssue::Kind::Empty}
                               << QStringLiteral("Vlož token do tohoto zabezpečeného pole. Uložit půjde po zadání "
                                                 "přesně 64 písmen nebo číslic.");
        QTest::newRow("characters") << TokenIssue{TokenIssue::Kind::InvalidCharacters}
                                    << QStringLiteral("Token smí obsahovat jen A–Z, a–z a číslice 0–9. Odstraň "
                                                      "vnitřní mezery, uvozovky nebo jiné znaky.");
        // The wrong-length message writes the counted length, here 63 or 65, into its text beside
        // the required 64.
        QTest::newRow("63") << *wrongLength(63)
                            << QStringLiteral("Token má 63 znaků; potřebuješ přesně 64. Zkopíruj celý token bez "
                                              "vynechané nebo přidané části.");
        QTest::newRow("65") << *wrongLength(65)
                            << QStringLiteral("Token má 65 znaků; potřebuješ přesně 64. Zkopíruj celý token bez "
                                              "vynechané nebo přidané části.");
    }
    void tokenMessages()
    {
        QFETCH(TokenIssue, issue);
        QFETCH(QString, message);
        QCOMPARE(issue.message(), message);
    }

    void nameIssues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<std::optional<NameIssue>>("expected");
        const std::optional<NameIssue> none;
        const QString sixty = QString(60, QLatin1Char('a'));
        QTest::newRow("plain") << QStringLiteral("Rodina") << true << none;
        // An empty name passes when adding and is missing only when renaming; the renaming flag is
        // the sole difference from the next row.
        QTest::newRow("empty when adding") << QString() << false << none;
        QTest::newRow("empty when renaming") << QString() << true << std::optional(NameIssue::Missing);
        QTest::newRow("spaces when renaming") << QStringLiteral(" \t\n ") << true << std::optional(NameIssue::Missing);
        QTest::newRow("60 characters") << sixty << true << none;
        // Trimmed to exactly 60 characters, this name sits on the limit and passes; the
        // 61-character row shows that anything above 60 is TooLong.
        QTest::newRow("60 after trimming") << QStringLiteral("  ") + sixty + QStringLiteral("\n") << false << none;
        QTest::newRow("61 characters") << sixty + QStringLiteral("b") << false << std::optional(NameIssue::TooLong);
        // Counted as the reader sees them: a decomposed letter is one character.
        QTest::newRow("60 decomposed letters") << QString(60, QLatin1Char('e')).replace(QLatin1Char('e'),
                                                                                       QStringLiteral("e\u0301"))
                                               << true << none;
        // A 64-character run of letters and digits anywhere in the name counts as LooksLikeToken,
        // even beside ordinary words.
        QTest::newRow("token inside a name") << QStringLiteral("Účet ") + token << false
                                             << std::optional(NameIssue::LooksLikeToken);
        // This name is also well over 60 characters, yet LooksLikeToken is reported, so the token
        // check comes before the length check.
        QTest::newRow("token run before length") << token + QStringLiteral(" a dlouhý popis") << true
                                                 << std::optional(NameIssue::LooksLikeToken);
        // A 63-character run is one short of a token, so it is not flagged as one, and the
        // 65-character name is TooLong instead.
        QTest::newRow("63 in a row") << QStringLiteral("x ") + token.left(63) << true
                                     << std::optional(NameIssue::TooLong);
    }
    void nameIssues()
    {
        QFETCH(QString, name);
        QFETCH(bool, renaming);
        QFETCH(std::optional<NameIssue>, expected);
        QCOMPARE(nameIssue(name, renaming), expected);
    }
};

QTEST_APPLESS_MAIN(SettingsFormValidationTest)
#include "tst_settings_form_validation.moc"
