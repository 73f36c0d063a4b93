/*
 * Tests the JSON reader, value model and writer. parseJson turns bytes into a JsonValue tree,
 * keeps each number as its original text, and reports a message through an error out-parameter
 * when it refuses. writeJson turns a tree back into bytes, and JsonWriteOptions choose pretty
 * layout, sorted keys or escaped slashes. The tests cover number text preservation, bit-exact
 * double round trips, refused inputs, typed object lookups, copy independence, and writer layout
 * and escaping.
 */
#include <QTest>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "foundation/json/json_reader.h"
#include "foundation/json/json_value.h"
#include "foundation/json/json_writer.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

using namespace zorvik;

// Lets JsonLookupStatus be used as a QTest data column.
Q_DECLARE_METATYPE(JsonLookupStatus)

namespace zorvik {
// Failure messages show the value as compact JSON.
char *toString(const JsonValue &v) { return qstrdup(writeJson(v).constData()); }
// QTest deletes the returned string, so the text is copied with qstrdup.
char *toString(const JsonObject &o) { return qstrdup(writeJson(o).constData()); }
} // namespace zorvik

namespace {

JsonValue parsed(const QByteArray &text)
{
    QString error;
    // parseJson sets error on refusal and clears it on success, as acceptedEdges checks.
    const std::optional<JsonValue> v = parseJson(text, &error);
    if (!v)
        qWarning("refused %s: %s", text.constData(), qPrintable(error));
    // On refusal the default JsonValue, a null, is returned, so the caller's comparison fails
    // visibly.
    return v.value_or(JsonValue());
}

QByteArray compact(const JsonValue &v) { return writeJson(v); }

// JSON written with single quotes, for readability.
QByteArray q(const char *text)
{
    // Every single quote is replaced, so texts built with q cannot hold an apostrophe inside a
    // string.
    return QByteArray(text).replace('\'', '"');
}

// Switches LC_NUMERIC to Czech; compiles the locale into dir when it is not installed.
bool setCommaLocale(const QTemporaryDir &dir)
{
    auto commaActive = [] {
        // setlocale returns null when the locale is missing. The decimal_point check confirms the
        // comma is really in effect.
        return std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") && std::localeconv()->decimal_point[0] == ',';
    };
    if (commaActive())
        return true;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    // Without localedef or a usable temporary directory this returns false, and the caller skips
    // the test.
    if (localedef.isEmpty() || !dir.isValid())
        return false;
    // localedef's exit code is ignored; the second commaActive call decides whether compiling
    // worked.
    QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("cs_CZ"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                  dir.filePath(QStringLiteral("cs_CZ.UTF-8"))});
    // LOCPATH points the C library at the compiled locale only for the setlocale call inside
    // commaActive. The locale stays active after the variable is unset.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const bool active = commaActive();
    qunsetenv("LOCPATH");
    return active;
}

QByteArray nested(int depth)
{
    // depth opening brackets, then as many closing ones; nested(2) is [[]].
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class JsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- numbers keep the text they were written with ----

    void numberLiteralsSurvive_data()
    {
        QTest::addColumn<QByteArray>("literal");
        // Each literal must come back in its own spelling, including -0, exponent case and
        // trailing zeros.
        for (const char *literal : {"0.10", "1e3", "-0", "1E+2", "0", "-1", "1.5e-10", "-0.0", "2.50E-3", "1e-07",
                                    "9223372036854775807", "-9223372036854775808", "18446744073709551615",
                                    "123456789012345678901234567890", "0.1000000000000000000000000000001",
                                    // longer than the reader's stack buffer
                                    "-1.00000000000000000000000000000000000000000000000000000000000000000000000001e-5"})
            QTest::newRow(literal) << QByteArray(literal);
    }
    void numberLiteralsSurvive()
    {
        QFETCH(QByteArray, literal);
        // At the end of the input, before a bracket, before white space, inside an object.
        for (const QByteArray &text : {literal, "[" + literal + "]", "[" + literal + " ,0]", "{\"a\":" + literal + "}"}) {
            const JsonValue v = parsed(text);
            // Simplifying and then removing spaces gives the compact form, so [1e3 ,0] is expected
            // as [1e3,0].
            QCOMPARE(compact(v), text.simplified().replace(" ", ""));
        }
        const JsonValue top = parsed(literal);
        QVERIFY(top.isNumber());
        // numberText exposes the literal exactly as it was read.
        QCOMPARE(top.numberText(), QString::fromLatin1(literal));
    }

    void zeroAndNegativeZeroInOneArray()
    {
        // Zero and negative zero stay distinct side by side, and the white space around them is
        // dropped.
        QCOMPARE(compact(parsed("[0,-0, -0 ,0,\n-0\n]")), QByteArray("[0,-0,-0,0,-0]"));
        QCOMPARE(compact(parsed("{\"a\":-0,\"b\":0}")), QByteArray("{\"a\":-0,\"b\":0}"));
    }

    void integerConversion_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        QTest::newRow("negative zero") << "-0" << true << qint64(0);
        QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
        QTest::newRow("above max") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("fraction") << "1.0" << false << qint64(0);
        // toInt64 goes by the text: 1.0 and 1e3 do not convert, though their values are integers.
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
    }
    void integerConversion()
    {
        QFETCH(QString, literal);
        QFETCH(bool, fits);
        QFETCH(qint64, value);
        // JsonValue::number builds a number straight from text, without parsing a document.
        const std::optional<qint64> n = JsonValue::number(literal).toInt64();
        QCOMPARE(n.has_value(), fits);
        if (fits)
            QCOMPARE(*n, value);
    }

    void numberTextValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        for (const char *ok : {"0", "-0", "0.5", "10", "1e5", "1E-5", "1e+5", "-12.340e0"})
            QTest::newRow(ok) << QString::fromLatin1(ok) << true;
        for (const char *bad : {"", "-", "01", ".5", "1.", "+1", "1e", "1e+", "0x10", "1,5", " 1", "NaN", "Infinity", "1.5.2"})
            QTest::newRow(bad[0] ? bad : "empty") << QString::fromLatin1(bad) << false;
        // Only ASCII digits are valid in JSON number text.
        QTest::newRow("non-ascii digit") << QStringLiteral("١") << false;
    }
    void numberTextValidation()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(JsonValue::isValidNumberText(text), valid);
    }

    void numbersCompareByText()
    {
        // Numbers compare by text, so 1.0 and 1 differ, while fromInt(-7) equals the text -7.
        QVERIFY(JsonValue::number(QStringLiteral("1.0")) != JsonValue::number(QStringLiteral("1")));
        QVERIFY(JsonValue::number(QStringLiteral("1.0")) == parsed("1.0"));
        QVERIFY(JsonValue::fromInt(-7) == JsonValue::number(QStringLiteral("-7")));
    }

    void decimalPointUnderCommaLocale()
    {
        // The parser's lexer takes the decimal point from LC_NUMERIC, which a Czech
        // desktop sets to a comma.
        const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
        QTemporaryDir compiled;
        if (!setCommaLocale(compiled))
            QSKIP("no locale with a decimal comma available");
        // The parse runs under the comma locale. The locale is restored before QCOMPARE, so a
        // failure cannot leave it switched.
        const QByteArray written = compact(parsed("[0.10,-2.5e3,1E+2]"));
        std::setlocale(LC_NUMERIC, previous.constData());
        QCOMPARE(written, QByteArray("[0.10,-2.5e3,1E+2]"));
    }

    // ---- doubles (instants) round-trip bit for bit ----

    void doublesRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("0.1") << 0.1;
        QTest::newRow("1e-7") << 1e-7;
        QTest::newRow("instant with fraction") << 7.4e8 + 0.123;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("third") << 1.0 / 3.0;
        QTest::newRow("max") << std::numeric_limits<double>::max();
        QTest::newRow("min normal") << std::numeric_limits<double>::min();
        QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("large negative") << -1.5e300;
        // 2^53 + 2 lies where doubles no longer hold every integer, and it must still come back
        // exactly.
        QTest::newRow("2^53+2") << 9007199254740994.0;
        QTest::newRow("before reference") << -123456789.000001;
    }
    void doublesRoundTrip()
    {
        QFETCH(double, value);
        // Wrapping the value in an array sends it through the whole writer and reader.
        const QByteArray text = writeJson(JsonArray{JsonValue::fromDouble(value)});
        const std::optional<double> back = parsed(text).toArray().at(0).toDouble();
        QVERIFY2(back.has_value(), text.constData());
        // Comparing raw bits tells -0.0 from 0.0 and requires denormals to match exactly.
        QCOMPARE(std::bit_cast<quint64>(*back), std::bit_cast<quint64>(value));
    }

    void doubleTextIsShortest()
    {
        // fromDouble writes the short form: 0.1 rather than a longer expansion. -0.0 is written as
        // -0.
        QCOMPARE(JsonValue::fromDouble(0.1).numberText(), QStringLiteral("0.1"));
        QCOMPARE(JsonValue::fromDouble(740000000.123).numberText(), QStringLiteral("740000000.123"));
        QCOMPARE(JsonValue::fromDouble(-0.0).numberText(), QStringLiteral("-0"));
        QCOMPARE(JsonValue::fromInt(std::numeric_limits<qint64>::min()).numberText(), QStringLiteral("-9223372036854775808"));
    }

    void nonFiniteDoublesBecomeNull()
    {
        // NaN and the infinities have no JSON form, so fromDouble gives null. Text beyond the
        // double range yields no double.
        QVERIFY(JsonValue::fromDouble(std::numeric_limits<double>::quiet_NaN()).isNull());
        QVERIFY(JsonValue::fromDouble(std::numeric_limits<double>::infinity()).isNull());
        QVERIFY(JsonValue::fromDouble(-std::numeric_limits<double>::infinity()).isNull());
        QVERIFY(!JsonValue::number(QStringLiteral("1e400")).toDouble().has_value());
    }

    // ---- refusals ----

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("white space only") << QByteArray(" \n\t");
        QTest::newRow("unterminated object") << QByteArray("{\"a\":1");
        QTest::newRow("unterminated array") << QByteArray("[1,2");
        QTest::newRow("unterminated string") << QByteArray("\"abc");
        QTest::newRow("cut after key") << QByteArray("{\"a\"");
        QTest::newRow("trailing garbage") << QByteArray("[1]x");
        QTest::newRow("two values") << QByteArray("{} {}");
        // Text after a NUL byte is still read, so the garbage behind it is refused.
        QTest::newRow("garbage after NUL") << QByteArray("{}\0garbage", 10);
        // A raw NUL inside a string is refused; the escaped form passes in acceptedEdges.
        QTest::newRow("NUL in string") << QByteArray("\"a\0b\"", 5);
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("missing comma") << QByteArray("[1 2]");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("bare minus") << QByteArray("-");
        QTest::newRow("plus sign") << QByteArray("+1");
        QTest::newRow("NaN") << QByteArray("NaN");
        // Numbers are kept as text, yet one beyond the double range is still refused.
        QTest::newRow("beyond double") << QByteArray("[1e400]");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("comment") << QByteArray("/* x */ 1");
        QTest::newRow("raw line break in string") << QByteArray("\"a\nb\"");
        // A high surrogate escape without its low half is refused, as is a low half alone on the
        // next row.
        QTest::newRow("unpaired surrogate escape") << QByteArray("\"\\ud800\"");
        QTest::newRow("low surrogate escape alone") << QByteArray("\"\\udc00x\"");
        QTest::newRow("bad UTF-8 in string") << QByteArray("\"\xC3\x28\"");
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xC0\xAF\"");
        QTest::newRow("UTF-8 encoded surrogate") << QByteArray("\"\xED\xA0\x80\"");
        QTest::newRow("cut UTF-8 sequence") << QByteArray("\"\xE2\x82\"");
        QTest::newRow("above U+10FFFF") << QByteArray("\"\xF4\x90\x80\x80\"");
        QTest::newRow("bad UTF-8 in key") << QByteArray("{\"\xFF\":1}");
        QTest::newRow("bad byte outside strings") << QByteArray("[1,\x80]");
        QTest::newRow("bad byte after value") << QByteArray("[1]\xC3");
        QTest::newRow("Latin-1 text") << QByteArray("\"\xE8\"");
        // A repeated key is refused, not overwritten.
        QTest::newRow("repeated key") << QByteArray("{\"a\":1,\"b\":2,\"a\":3}");
        // Forty members make a larger object, and the repeated k17 at its end must still be
        // caught.
        QByteArray large = "{";
        for (int i = 0; i < 40; ++i)
            large += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        QTest::newRow("repeated key in large object") << large + "\"k17\":0}";
        // One level past jsonMaxDepth is refused, while nested(jsonMaxDepth) passes in
        // acceptedEdges.
        QTest::newRow("too deep") << nested(jsonMaxDepth + 1);
        // A million unclosed brackets exceed the depth limit and must be refused.
        QTest::newRow("hostile depth") << QByteArray(1000000, '[');
    }
    void refusals()
    {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!parseJson(text, &error).has_value());
        // Every refusal must also leave a message in error.
        QVERIFY(!error.isEmpty());
    }

    void acceptedEdges_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("deepest allowed") << nested(jsonMaxDepth) << nested(jsonMaxDepth);
        // A leading UTF-8 byte order mark is skipped.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[1]") << QByteArray("[1]");
        QTest::newRow("escapes decoded") << QByteArray("\"\\u00e9\\ud83d\\ude00\\/\"") << QByteArray("\"é😀/\"");
        QTest::newRow("top-level scalar") << QByteArray(" true ") << QByteArray("true");
        // An escaped NUL stays in the string and is written back escaped.
        QTest::newRow("escaped NUL") << QByteArray("\"a\\u0000b\"") << QByteArray("\"a\\u0000b\"");
        QTest::newRow("same key in sibling objects") << QByteArray("[{\"a\":1},{\"a\":2}]") << QByteArray("[{\"a\":1},{\"a\":2}]");
    }
    void acceptedEdges()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        // error starts non-empty, which proves that a successful parse clears it.
        QString error = QStringLiteral("stale");
        const std::optional<JsonValue> v = parseJson(text, &error);
        QVERIFY2(v.has_value(), qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(compact(*v), written);
    }

    void repeatedTextsReadBackExactly()
    {
        // Far more distinct texts than the reader shares at once, in several rounds,
        // plus texts too long to share.
        QByteArray text = "[";
        // Keys repeat every 7 items and values every 6000. Because 7919 shares no factor with
        // 6000, i * 7919 % 6000 runs through every residue.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 6000; ++i)
                text += "{\"k" + QByteArray::number(i % 7) + "\":\"v" + QByteArray::number(i * 7919 % 6000) + "\"},";
        }
        // The two 100-character strings differ only in a trailing y and must stay distinct.
        text += "\"" + QByteArray(100, 'x') + "\",\"" + QByteArray(100, 'x') + "y\"]";
        const JsonArray array = parsed(text).toArray();
        // 3 × 6000 objects plus the two long strings.
        QCOMPARE(array.size(), qsizetype(18002));
        for (qsizetype n = 0; n < 18000; ++n) {
            const int i = int(n % 6000);
            const JsonMember &m = array.at(n).toObject().memberAt(0);
            QCOMPARE(m.key, QStringLiteral("k%1").arg(i % 7));
            QCOMPARE(m.value.toString(), QStringLiteral("v%1").arg(i * 7919 % 6000));
        }
        // The second long string must keep its trailing y rather than read back as the first.
        QCOMPARE(array.at(18001).toString(), QString(100, u'x') + u'y');
    }

    // ---- typed lookups ----

    void lookups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<JsonLookupStatus>("status");
        const auto ok = JsonLookupStatus::Ok, missing = JsonLookupStatus::Missing, null = JsonLookupStatus::Null,
                   wrong = JsonLookupStatus::WrongType;
        QTest::newRow("string ok") << "string" << "s" << ok;
        QTest::newRow("string missing") << "string" << "nope" << missing;
        QTest::newRow("string null") << "string" << "z" << null;
        QTest::newRow("string from number") << "string" << "n" << wrong;
        QTest::newRow("number ok") << "number" << "n" << ok;
        // A string holding digits is still a string, so the number lookup reports WrongType.
        QTest::newRow("number from numeric string") << "number" << "digits" << wrong;
        QTest::newRow("number null") << "number" << "z" << null;
        QTest::newRow("boolean ok") << "boolean" << "b" << ok;
        QTest::newRow("boolean from string") << "boolean" << "s" << wrong;
        QTest::newRow("object ok") << "object" << "o" << ok;
        QTest::newRow("object from array") << "object" << "a" << wrong;
        QTest::newRow("array ok") << "array" << "a" << ok;
        QTest::newRow("array missing") << "array" << "A" << missing;
        QTest::newRow("array from object") << "array" << "o" << wrong;
    }
    void lookups()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(JsonLookupStatus, status);
        const JsonObject o =
            parsed(q("{'s':'text','n':1.50,'digits':'12','b':false,'o':{'x':1},'a':[1],'z':null}")).toObject();
        // Each typed lookup returns a result whose status tells Ok, Missing, Null and WrongType
        // apart.
        JsonLookupStatus actual{};
        if (kind == u"string")
            actual = o.string(key).status();
        else if (kind == u"number")
            actual = o.numberText(key).status();
        else if (kind == u"boolean")
            actual = o.boolean(key).status();
        else if (kind == u"object")
            actual = o.object(key).status();
        else
            actual = o.array(key).status();
        QCOMPARE(actual, status);
        // A null member still counts as present for contains and value.
        QCOMPARE(o.contains(key), status != JsonLookupStatus::Missing);
        QCOMPARE(o.value(key) == nullptr, status == JsonLookupStatus::Missing);
    }

    void lookupValues()
    {
        const JsonObject o = parsed(q("{'s':'text','n':1.50,'b':false,'o':{'x':1},'a':[1,2]}")).toObject();
        QCOMPARE(*o.string(u"s"), QStringLiteral("text"));
        QCOMPARE(o.numberText(u"n").value(), QStringLiteral("1.50"));
        // valueOr returns the stored false when the member is present, and the fallback true when
        // it is missing.
        QCOMPARE(o.boolean(u"b").valueOr(true), false);
        QCOMPARE(o.boolean(u"missing").valueOr(true), true);
        QCOMPARE(o.object(u"o")->numberText(u"x").value(), QStringLiteral("1"));
        QCOMPARE(o.array(u"a")->size(), qsizetype(2));
        // isAbsent holds only for a missing member; a member of the wrong type is not absent.
        QVERIFY(o.string(u"missing").isAbsent());
        QVERIFY(!o.string(u"n").isAbsent());
    }

    void largeObjectLookupAndEditing()
    {
        JsonObject o;
        // Keys go in descending order, key199 first, so key i holds 199 - i.
        for (int i = 0; i < 200; ++i)
            o.insert(QStringLiteral("key%1").arg(199 - i), JsonValue::fromInt(i));
        QCOMPARE(o.size(), qsizetype(200));
        for (int i = 0; i < 200; ++i)
            QCOMPARE(o.numberText(QStringLiteral("key%1").arg(i)).value(), QString::number(199 - i));
        QVERIFY(!o.contains(u"key200"));

        const JsonObject before = o;
        o.insert(QStringLiteral("key5"), JsonValue(QStringLiteral("changed")));
        QCOMPARE(o.size(), qsizetype(200));
        // key5 was inserted at i = 194, and replacing its value keeps it in that slot.
        QCOMPARE(o.memberAt(194).key, QStringLiteral("key5")); // keeps its place
        QCOMPARE(*o.string(u"key5"), QStringLiteral("changed"));
        // before was copied before the replacement and must still read 194.
        QCOMPARE(before.numberText(u"key5").value(), QStringLiteral("194")); // copy untouched

        QVERIFY(o.remove(u"key7"));
        QVERIFY(!o.remove(u"key7"));
        QVERIFY(!o.contains(u"key7"));
        // Removal leaves the other lookups intact: key8 was inserted at i = 191.
        QCOMPARE(o.numberText(u"key8").value(), QStringLiteral("191"));

        // Parsed large objects are indexed as well.
        const JsonObject read = parsed(writeJson(before)).toObject();
        // The written and re-parsed copy must equal the original and answer lookups the same way.
        QCOMPARE(read, before);
        QCOMPARE(read.numberText(u"key150").value(), QStringLiteral("49"));
        QVERIFY(!read.contains(u"key1500"));
    }

    void arraysAndValuesAreIndependentCopies()
    {
        JsonArray a{JsonValue::fromInt(1), JsonValue(QStringLiteral("x"))};
        const JsonArray copy = a;
        a.append(JsonValue(true));
        QCOMPARE(copy.size(), qsizetype(2));
        QCOMPARE(a.size(), qsizetype(3));
        QVERIFY(a.at(2).toBool());
        // Converting a string to an array or object gives an empty container.
        QCOMPARE(JsonValue(QStringLiteral("x")).toArray().size(), 0);
        QVERIFY(JsonValue(QStringLiteral("x")).toObject().isEmpty());
        QVERIFY(JsonValue(nullptr).isNull());
        // A string of digits does not convert to a double.
        QVERIFY(!JsonValue(QStringLiteral("1")).toDouble().has_value());
    }

    // ---- writer ----

    void writerLayout_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("pretty");
        QTest::addColumn<QByteArray>("expected");
        // The document mixes member order, empty containers and a nested object, so every layout
        // is exercised.
        const QByteArray doc = q("{'b':[1,2],'a':1,'c':{},'d':[],'e':{'y':null,'x':'t'}}");
        QTest::newRow("compact keeps order") << doc << false << false << doc;
        QTest::newRow("compact sorted") << doc << true << false
                                        << QByteArray(q("{'a':1,'b':[1,2],'c':{},'d':[],'e':{'x':'t','y':null}}"));
        // Pretty output indents by two spaces and puts space-colon-space between key and value.
        QTest::newRow("pretty") << QByteArray(q("{'a':1,'b':[1,2]}")) << false << true
                                << QByteArray("{\n  \"a\" : 1,\n  \"b\" : [\n    1,\n    2\n  ]\n}");
        QTest::newRow("pretty sorted nested") << doc << true << true
                                              << QByteArray("{\n"
                                                            "  \"a\" : 1,\n"
                                                            "  \"b\" : [\n    1,\n    2\n  ],\n"
                                                            "  \"c\" : {},\n"
                                                            "  \"d\" : [],\n"
                                                            "  \"e\" : {\n    \"x\" : \"t\",\n    \"y\" : null\n  }\n"
                                                            "}");
        QTest::newRow("pretty array of objects") << QByteArray(q("[{'a':true},false]")) << false << true
                                                 << QByteArray("[\n  {\n    \"a\" : true\n  },\n  false\n]");
        // Scalars and empty containers come out the same in pretty mode.
        QTest::newRow("pretty scalar") << QByteArray("12.50") << false << true << QByteArray("12.50");
        QTest::newRow("pretty empty") << QByteArray("{}") << false << true << QByteArray("{}");
        // Code point order: U+FF61 comes before U+1F600, though its UTF-16 unit is larger.
        QTest::newRow("sorted by code point") << QByteArray("{\"😀\":1,\"｡\":2,\"a\":3,\"B\":4,\"ab\":5,\"é\":6}") << true
                                              << false
                                              << QByteArray("{\"B\":4,\"a\":3,\"ab\":5,\"é\":6,\"｡\":2,\"😀\":1}");
    }
    void writerLayout()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, sorted);
        QFETCH(bool, pretty);
        QFETCH(QByteArray, expected);
        JsonWriteOptions options;
        options.sortedKeys = sorted;
        options.pretty = pretty;
        const QByteArray written = writeJson(parsed(input), options);
        QCOMPARE(written, expected);
        // Unsorted output must parse back to the input tree. Sorted output is not checked this
        // way, because it reorders members.
        if (!sorted)
            QCOMPARE(parsed(written), parsed(input));
    }

    void stringEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("escapeSlashes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << false << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("short escapes") << QStringLiteral("\b\f\n\r\t") << false << QByteArray("\"\\b\\f\\n\\r\\t\"");
        QTest::newRow("other controls in lower-case hex")
            << QString(QChar(0)) + QChar(0x1F) + QChar(0x0B) + QChar(0x1b) << false << QByteArray("\"\\u0000\\u001f\\u000b\\u001b\"");
        // DEL, non-ASCII letters, emoji and U+2028 are written raw as UTF-8, not escaped.
        QTest::newRow("DEL and non-ASCII raw") << QStringLiteral("\x7F Žluťoučký 😀 \u2028") << false
                                               << QByteArray("\"\x7F Žluťoučký 😀 \xE2\x80\xA8\"");
        QTest::newRow("slash kept") << QStringLiteral("a/b") << false << QByteArray(q("'a/b'"));
        QTest::newRow("slash escaped") << QStringLiteral("https://x/y") << true << QByteArray("\"https:\\/\\/x\\/y\"");
        // A lone surrogate has no UTF-8 form and is replaced in the output.
        QTest::newRow("lone surrogate replaced") << QString(QChar(0xD800)) + u'x' << false << QByteArray("\"\xEF\xBF\xBDx\"");
    }
    void stringEscaping()
    {
        QFETCH(QString, text);
        QFETCH(bool, escapeSlashes);
        QFETCH(QByteArray, expected);
        JsonWriteOptions options;
        options.escapeSlashes = escapeSlashes;
        QCOMPARE(writeJson(JsonValue(text), options), expected);
        // Keys are written the same way.
        JsonObject o;
        o.insert(text, JsonValue());
        QCOMPARE(writeJson(o, options), "{" + expected + ":null}");
    }

    void everyControlCharacterRoundTrips()
    {
        QString text;
        // All 128 ASCII code points, controls included, must survive writing and reading with
        // either slash setting.
        for (char16_t c = 0; c < 0x80; ++c)
            text.append(QChar(c));
        for (bool escapeSlashes : {false, true}) {
            JsonWriteOptions options;
            options.escapeSlashes = escapeSlashes;
            QCOMPARE(parsed(writeJson(JsonValue(text), options)).toString(), text);
        }
    }

    void builtTreeRoundTrips()
    {
        // The tree mixes a number kept as text, a double, a string with a slash, and an array
        // holding null.
        JsonObject movement{{QStringLiteral("amount"), JsonValue::number(QStringLiteral("-1250.50"))},
                            {QStringLiteral("booked"), JsonValue::fromDouble(725846400.25)},
                            {QStringLiteral("note"), JsonValue(QStringLiteral("Nákup / platba"))},
                            {QStringLiteral("tags"), JsonArray{JsonValue(true), JsonValue(), JsonValue::fromInt(3)}}};
        for (bool pretty : {false, true}) {
            JsonWriteOptions options;
            options.pretty = pretty;
            options.escapeSlashes = true;
            // Comparing with JsonValue(movement) checks that the parsed tree matches the built one
            // in both layouts.
            QCOMPARE(parsed(writeJson(movement, options)), JsonValue(movement));
        }
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "tst_json.moc"
