/*
 * Data-driven tests pin down the text helpers: folding in three modes, grapheme counting and
 * prefixes, detection and replacement of long ASCII letter-digit runs, control-character
 * detection, trimming and SHA-256 hex. Each _data slot declares columns and rows, and its matching
 * slot fetches one row at a time and compares the helper's result. The rows show how the modes
 * differ. Default folding lower-cases, strips marks, applies full case folding, collapses every
 * white space run to one space and trims the ends. DiacriticsOnly only strips marks. KeepSpacing
 * folds case and marks but leaves all spacing alone.
 */
#include <QTest>

#include "foundation/text_rules.h"

using namespace zorvik;

class TextRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In every default-folding row the expected text is lower case and without marks. Any run of
    // white space, whether ASCII, no-break or em space, becomes one space, and both ends are
    // trimmed.
    void folding_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folded");
        QTest::newRow("capital and caron") << QStringLiteral("Pohyb na účtu") << QStringLiteral("pohyb na uctu");
        QTest::newRow("caron capital") << QStringLiteral("Č") << QStringLiteral("c");
        QTest::newRow("upper with double space") << QStringLiteral("KAUFLAND  CESKA REPUBLIKA")
                                                  << QStringLiteral("kaufland ceska republika");
        QTest::newRow("diacritics") << QStringLiteral("Kaufland Česká republika") << QStringLiteral("kaufland ceska republika");
        // Tab, line feed, no-break space and em space all count as white space, so the mixed run
        // between the two words becomes a single space.
        QTest::newRow("outer and inner white space") << QStringLiteral("  \tÚčetní\n\u00A0 firma\u2003 ")
                                                     << QStringLiteral("ucetni firma");
        QTest::newRow("space inside word stays") << QStringLiteral("Účet ní") << QStringLiteral("ucet ni");
        // Text of white space only folds to nothing; QCOMPARE treats this null QString as equal to
        // an empty result.
        QTest::newRow("only spaces") << QStringLiteral(" \n ") << QString();
        // Full case folding expands ß to "ss", so the folded text can be longer than the input.
        QTest::newRow("sharp s full folding") << QStringLiteral("Straße") << QStringLiteral("strasse");
        // \v, \f, \r and \n are collapsed like spaces. The unit separator \x1f is not white space,
        // so it survives inside the text.
        QTest::newRow("ASCII white space of every kind, control characters kept")
            << QStringLiteral("\tALBERT\v\f\r\n CR-12/0800\x1f ") << QStringLiteral("albert cr-12/0800\x1f");
        // The whole string is still folded after an ASCII-only stretch, so the final č loses its
        // caron.
        QTest::newRow("ASCII then a letter beyond") << QStringLiteral("ZAPLACENO  Kč") << QStringLiteral("zaplaceno kc");
        QTest::newRow("ring and acute") << QStringLiteral("ŮŽÝÁÍÉĚŘŠŤĎŇ") << QStringLiteral("uzyaieerstdn");
    }
    void folding()
    {
        QFETCH(QString, input);
        QFETCH(QString, folded);
        QCOMPARE(foldedText(input), folded);
    }

    // DiacriticsOnly strips marks and nothing else. Case, doubled spaces, tabs and line breaks
    // survive, and ß, which carries no mark, stays as it is.
    void diacriticsOnlyFolding_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case and double space kept") << QStringLiteral("Správa  bytového domu")
                                                    << QStringLiteral("Sprava  bytoveho domu");
        QTest::newRow("capitals with marks") << QStringLiteral("ŮŽÝ\tč\n") << QStringLiteral("UZY\tc\n");
        QTest::newRow("sharp s not case folded") << QStringLiteral("Straße") << QStringLiteral("Straße");
        QTest::newRow("ASCII as it is") << QStringLiteral(" A  b\t ") << QStringLiteral(" A  b\t ");
    }
    void diacriticsOnlyFolding()
    {
        QFETCH(QString, input);
        QFETCH(QString, folded);
        QCOMPARE(foldedText(input, Folding::DiacriticsOnly), folded);
    }

    // KeepSpacing lower-cases and strips marks but keeps every space, tab and line break,
    // including those at the ends.
    void keepSpacingFolding_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("folded");
        QTest::newRow("case and marks folded, double space kept") << QStringLiteral("NÁJEM  Byt")
                                                                   << QStringLiteral("najem  byt");
        QTest::newRow("ends and line breaks kept") << QStringLiteral(" Ž\n") << QStringLiteral(" z\n");
        QTest::newRow("ASCII lower-cased only") << QStringLiteral(" A  b\t ") << QStringLiteral(" a  b\t ");
    }
    void keepSpacingFolding()
    {
        QFETCH(QString, input);
        QFETCH(QString, folded);
        QCOMPARE(foldedText(input, Folding::KeepSpacing), folded);
    }

    // Counts are in user-perceived characters. A joined family emoji, a letter with two combining
    // marks, a pair of regional indicators and a CR LF pair each count as one.
    void graphemes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("count");
        // The prefix one character shorter than the whole text.
        QTest::addColumn<QString>("allButLast");
        QTest::newRow("empty") << QString() << 0 << QString();
        QTest::newRow("ascii") << QStringLiteral("abc") << 3 << QStringLiteral("ab");
        QTest::newRow("family emoji") << QStringLiteral("a\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466") << 2
                                      << QStringLiteral("a");
        QTest::newRow("combining marks") << QStringLiteral("xe\u0301\u0323") << 2 << QStringLiteral("x");
        QTest::newRow("flag") << QStringLiteral("\U0001F1E8\U0001F1FF") << 1 << QString();
        // CR followed by LF is one character, so "a\r\nb" counts 3 and dropping the last keeps the
        // pair whole. A lone CR and a lone LF count separately.
        QTest::newRow("crlf") << QStringLiteral("a\r\nb") << 3 << QStringLiteral("a\r\n");
        QTest::newRow("cr and lf apart") << QStringLiteral("a\rb\n") << 4 << QStringLiteral("a\rb");
        QTest::newRow("crlf at the end") << QStringLiteral("ab\r\n") << 3 << QStringLiteral("ab");
    }
    // Prefixes of count or more graphemes give back the whole text, and count − 1 drops exactly
    // the last grapheme. For the empty row that asks for −1 graphemes and expects nothing.
    void graphemes()
    {
        QFETCH(QString, input);
        QFETCH(int, count);
        QFETCH(QString, allButLast);
        QCOMPARE(graphemeCount(input), count);
        QCOMPARE(graphemePrefix(input, count), input);
        QCOMPARE(graphemePrefix(input, count + 5), input);
        QCOMPARE(graphemePrefix(input, count - 1), allButLast);
    }

    // A run of 64 or more ASCII letters and digits counts as a token, while 63 is the longest run
    // that passes untouched.
    void tokenRuns_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QString>("replaced");
        const QString t63 = QString(63, QLatin1Char('a'));
        const QString t64 = QString(32, QLatin1Char('Z')) + QString(32, QLatin1Char('7'));
        QTest::newRow("63") << t63 << false << t63;
        QTest::newRow("64") << t64 << true << tokenPlaceholder;
        QTest::newRow("65") << (t64 + QLatin1Char('x')) << true << (tokenPlaceholder + QLatin1Char('x'));
        // Worked numbers: 128 characters become two placeholders, and 65 become one placeholder
        // plus the trailing "x". Runs are therefore replaced in 64-character pieces, and a
        // remainder shorter than 64 is kept.
        QTest::newRow("128") << (t64 + t64) << true << (tokenPlaceholder + tokenPlaceholder);
        QTest::newRow("embedded") << (QStringLiteral("url/") + t64 + QStringLiteral("/x"))
                                  << true << QStringLiteral("url/***TOKEN***/x");
        // A dash or a non-ASCII letter such as č ends a run, so the pieces on either side (63 or
        // 40 long) never reach 64.
        QTest::newRow("split by dash") << (t63 + QLatin1Char('-') + t63) << false << (t63 + QLatin1Char('-') + t63);
        QTest::newRow("diacritic breaks run") << (QString(40, QLatin1Char('a')) + QStringLiteral("č") + QString(40, QLatin1Char('a')))
                                              << false << (QString(40, QLatin1Char('a')) + QStringLiteral("č") + QString(40, QLatin1Char('a')));
    }
    void tokenRuns()
    {
        QFETCH(QString, input);
        QFETCH(bool, contains);
        QFETCH(QString, replaced);
        QCOMPARE(containsTokenRun(input), contains);
        QCOMPARE(replacingTokenRuns(input), replaced);
    }

    // Both Cc characters such as line feed and format characters such as the zero width joiner and
    // the right-to-left override are detected; the no-break space is not.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("contains");
        QTest::newRow("plain") << QStringLiteral("Účetní 2024") << false;
        QTest::newRow("newline") << QStringLiteral("a\nb") << true;
        QTest::newRow("zero width joiner") << QStringLiteral("a\u200Db") << true;
        QTest::newRow("bidi override") << QStringLiteral("\u202Eabc") << true;
        QTest::newRow("nbsp is not control") << QStringLiteral("1\u00A0000") << false;
    }
    void controlCharacters()
    {
        QFETCH(QString, input);
        QFETCH(bool, contains);
        QCOMPARE(containsControlCharacter(input), contains);
    }

    // Trimming strips no-break space, em space, CR and LF from both ends. Text of spaces only
    // trims to nothing.
    void trimming()
    {
        QCOMPARE(trimmedText(QStringLiteral("\u00A0\n Účetní \u2003\r\n")), QStringLiteral("Účetní"));
        QCOMPARE(trimmedText(QStringLiteral("   ")), QString());
    }

    // sha256Hex is called once with a byte array and once with a string literal. Both results are
    // compared as 64-character lowercase hex text.
    void sha256()
    {
        QCOMPARE(sha256Hex(QByteArray()), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(sha256Hex(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }
};

QTEST_GUILESS_MAIN(TextRulesTest)
#include "tst_text_rules.moc"
