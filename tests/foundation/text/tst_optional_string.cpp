/*
 * Tests OptionalString against std::optional<QString>. Each way of building one is listed in
 * GivenText and made by givenText, and each must give the same presence, equality and value
 * answers, except that a present text is never a null QString. Further tests show that copies
 * share one stored text, checked through sharesBoxWith and constData, until one copy is assigned
 * something else or reset. Move assignment must hand the text over and leave the source absent.
 */
#include "foundation/optional_string.h"
#include "support/caught.h"

#include <QTest>

using namespace zorvik;

namespace {

// Each enumerator names one source form, so data rows can pick a construction without putting
// OptionalString values into the table.
enum class GivenText { nothing, nullopt, absentOptional, nullString, emptyString, emptyOptional, text, textOptional };

// Every case returns through OptionalString's implicit conversions, so the test also shows that
// each of those conversions compiles and yields the expected state.
OptionalString givenText(GivenText source)
{
    switch (source) {
    case GivenText::nothing:
        return OptionalString();
    case GivenText::nullopt:
        return std::nullopt;
    case GivenText::absentOptional:
        return std::optional<QString>();
    case GivenText::nullString:
        return QString();
    case GivenText::emptyString:
        return QString(QLatin1String(""));
    case GivenText::emptyOptional:
        return std::optional<QString>(QString());
    case GivenText::text:
        return QStringLiteral("Žluťoučký kůň");
    case GivenText::textOptional:
        return std::optional<QString>(QStringLiteral("Žluťoučký kůň"));
    }
    // Reached only for a value outside the enumerators; gives the default, absent state.
    return {};
}

} // namespace

// Needed so GivenText can serve as a QTest column type and be stored in a QVariant.
Q_DECLARE_METATYPE(GivenText)

class OptionalStringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every way of making one gives what std::optional<QString> would hold, and a present
    // text is never null (Qt's empty results are often null QStrings).
    void holdsWhatItWasGiven_data()
    {
        QTest::addColumn<GivenText>("source");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> absent;
        const std::optional<QString> empty(QString(QLatin1String("")));
        const std::optional<QString> text(QStringLiteral("Žluťoučký kůň"));
        QTest::newRow("default") << GivenText::nothing << absent;
        QTest::newRow("nullopt") << GivenText::nullopt << absent;
        QTest::newRow("absent optional") << GivenText::absentOptional << absent;
        // A null QString becomes present-and-empty, not absent: only the optional forms give
        // absence.
        QTest::newRow("null QString") << GivenText::nullString << empty;
        QTest::newRow("empty QString") << GivenText::emptyString << empty;
        QTest::newRow("optional of a null QString") << GivenText::emptyOptional << empty;
        QTest::newRow("text") << GivenText::text << text;
        QTest::newRow("optional text") << GivenText::textOptional << text;
    }

    void holdsWhatItWasGiven()
    {
        QFETCH(GivenText, source);
        QFETCH(std::optional<QString>, expected);
        const OptionalString value = givenText(source);
        QCOMPARE(value.has_value(), expected.has_value());
        QCOMPARE(bool(value), expected.has_value());
        QVERIFY(value == expected);
        QVERIFY((value == std::nullopt) == !expected);
        const std::optional<QString> back = value;
        QCOMPARE(back.has_value(), expected.has_value());
        if (!expected) {
            // Even when absent, dereferencing gives a null QString rather than failing, while
            // value() throws.
            QVERIFY(value->isNull());
            QVERIFY(caught<std::bad_optional_access>([&] { (void)value.value(); }));
            QCOMPARE(value.value_or(QStringLiteral("jiný")), QStringLiteral("jiný"));
            return;
        }
        // A present text, including one made from a null QString, must not be null after storing
        // or after converting back.
        QVERIFY(!value->isNull());
        QVERIFY(!back->isNull());
        QCOMPARE(*value, *expected);
        QCOMPARE(value.value(), *expected);
        QCOMPARE(value.value_or(QStringLiteral("jiný")), *expected);
        QVERIFY(value == *expected);

        // Copies and moves keep the state; the moved-from one is not looked at.
        OptionalString copy = value;
        QVERIFY(copy == value);
        OptionalString moved = std::move(copy);
        QVERIFY(moved == value);
        QVERIFY(!moved->isNull());
    }

    // Equality tells absent from present-and-empty, as std::optional<QString> does.
    void equality_data()
    {
        QTest::addColumn<GivenText>("a");
        QTest::addColumn<GivenText>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("absent, absent") << GivenText::nothing << GivenText::absentOptional << true;
        QTest::newRow("absent, empty") << GivenText::nullopt << GivenText::emptyString << false;
        QTest::newRow("absent, null QString") << GivenText::nothing << GivenText::nullString << false;
        // Both sides become present-and-empty, so a null source and an empty source compare equal.
        QTest::newRow("empty, null QString") << GivenText::emptyString << GivenText::nullString << true;
        QTest::newRow("empty, text") << GivenText::emptyOptional << GivenText::text << false;
        QTest::newRow("text, text") << GivenText::text << GivenText::textOptional << true;
        QTest::newRow("absent, text") << GivenText::nothing << GivenText::text << false;
    }

    void equality()
    {
        QFETCH(GivenText, a);
        QFETCH(GivenText, b);
        QFETCH(bool, equal);
        // Both orders are checked so that equality is symmetric, and != must be its exact
        // negation.
        QCOMPARE(givenText(a) == givenText(b), equal);
        QCOMPARE(givenText(b) == givenText(a), equal);
        QCOMPARE(givenText(a) != givenText(b), !equal);
        // The same answers as std::optional<QString> gives for the same values.
        const std::optional<QString> optionalA = givenText(a);
        const std::optional<QString> optionalB = givenText(b);
        QCOMPARE(givenText(a) == optionalB, equal);
        QCOMPARE(optionalA == givenText(b), equal);
        // Comparing with a bare QString is possible only when B holds one, and the answer must
        // match std::optional's own.
        if (optionalB)
            QCOMPARE(givenText(a) == *optionalB, optionalA == *optionalB);
    }

    // Copies share one text; giving one of them another text, or none, leaves the others.
    void copiesShareTheTextUntilOneIsGivenAnother_data()
    {
        QTest::addColumn<GivenText>("replacement");
        QTest::newRow("another text") << GivenText::textOptional;
        QTest::newRow("empty") << GivenText::emptyString;
        QTest::newRow("absent") << GivenText::nullopt;
    }

    void copiesShareTheTextUntilOneIsGivenAnother()
    {
        QFETCH(GivenText, replacement);
        const OptionalString original = QStringLiteral("Nájemné");
        OptionalString copy = original;
        OptionalString other = copy;
        // Equal data pointers show that the copy did not duplicate the characters.
        QCOMPARE(copy->constData(), original->constData());
        QVERIFY(copy.sharesBoxWith(original));

        // Assigning to other must not reach into the shared text that copy and original still
        // hold.
        other = givenText(replacement);
        QCOMPARE(*original, QStringLiteral("Nájemné"));
        QCOMPARE(*copy, QStringLiteral("Nájemné"));
        QVERIFY(copy.sharesBoxWith(original));
        QVERIFY(other == givenText(replacement));

        // Resetting one copy drops only its own hold; the original keeps its text.
        copy.reset();
        QVERIFY(!copy);
        QCOMPARE(*original, QStringLiteral("Nájemné"));

        // A text moved in lets go of the one held before; the moved-from one holds none.
        OptionalString target = QStringLiteral("Záloha");
        OptionalString source = original;
        // Move assignment takes over source's shared text, so target now shares with original and
        // lets go of its former text.
        target = std::move(source);
        QCOMPARE(*target, QStringLiteral("Nájemné"));
        QVERIFY(target.sharesBoxWith(original));
        QVERIFY(!source);
    }

    void resetMakesItAbsent()
    {
        OptionalString value = QStringLiteral("zpráva");
        value.reset();
        QVERIFY(!value);
        // Assigning a null QString gives present-and-empty, matching the null QString row above.
        value = QString();
        QVERIFY(value && value->isEmpty());
        value = std::nullopt;
        QVERIFY(!value);
        // Empty braces pick the absent state, like nullopt.
        value = {};
        QVERIFY(!value);
    }
};

QTEST_GUILESS_MAIN(OptionalStringTest)
#include "tst_optional_string.moc"
