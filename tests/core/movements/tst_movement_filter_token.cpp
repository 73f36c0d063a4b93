/*
 * Tests that turn a MovementFilter into display tokens and that remove criteria by token kind.
 * titles() renders each token as kind=title, joins them and compares the result with the expected
 * string. activeExactlyWithAToken() builds random filters to check that tokens appear exactly when
 * the filter is active, and that removing one kind drops only that token. The remaining slots
 * check that removing dates keeps the stored range and that raw kind names round-trip. filterWith
 * fixes the clock so date titles are stable.
 */
#include <QRandomGenerator>
#include <QTest>

#include "core/movements/movement_filter_token.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Kind = MovementFilterToken::Kind;
using Edit = std::function<void(MovementFilter &)>;

// Builds a filter at a fixed clock and applies edit only when it is non-empty, so Edit() gives the
// default filter.
MovementFilter filterWith(const Edit &edit)
{
    MovementFilter filter(pragueTime(2025, 3, 20, 14, 30));
    if (edit)
        edit(filter);
    return filter;
}

// "kind=title" per token, joined by " | ".
QString described(const QList<MovementFilterToken> &tokens)
{
    QStringList parts;
    for (const MovementFilterToken &token : tokens)
        parts.append(rawValue(token.kind) + QLatin1Char('=') + token.title);
    return parts.join(QStringLiteral(" | "));
}

// Sets every criterion, including an unparseable maximum, so each one must yield a token in a
// fixed order.
MovementFilter everyCriterion()
{
    return filterWith([](MovementFilter &f) {
        f.searchText = QStringLiteral("nájem");
        f.category = MovementFilter::Category::selected(QStringLiteral("food"));
        f.direction = MovementFilter::Direction::transfers;
        f.currency = QStringLiteral("EUR");
        f.usesDates = true;
        f.from = pragueTime(2025, 3, 1);
        f.through = pragueTime(2025, 3, 31, 23, 59);
        f.minimumAmount = QStringLiteral("1 200,50");
        // Not a valid amount, yet the token still shows the raw text.
        f.maximumAmount = QStringLiteral("abc");
        f.exactVS = QStringLiteral("2025001");
        // Three ids produce the count 3 in the token title.
        f.transactionIDs = QSet<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        f.documents = MovementFilter::Documents::attached;
    });
}

} // namespace

// Registers the std::function type so QTest::addColumn<Edit> can store it.
Q_DECLARE_METATYPE(Edit)

class MovementFilterTokenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titles_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("expected");

        // An empty string means the default filter yields no tokens.
        QTest::newRow("default filter") << Edit() << QString();
        // A non-blank search is shown untrimmed, keeping its leading and trailing blanks.
        QTest::newRow("search keeps its blanks")
            << Edit([](MovementFilter &f) { f.searchText = QStringLiteral("  nájem "); })
            << QStringLiteral("search=Hledání:   nájem ");
        // Whitespace only, including newline and tab, yields no token.
        QTest::newRow("blank search") << Edit([](MovementFilter &f) { f.searchText = QStringLiteral(" \n\t "); })
                                      << QString();
        QTest::newRow("uncategorised")
            << Edit([](MovementFilter &f) { f.category = MovementFilter::Category::uncategorized(); })
            << QStringLiteral("category=Nezařazeno");
        QTest::newRow("archived category by its bare name")
            << Edit([](MovementFilter &f) { f.category = MovementFilter::Category::selected(QStringLiteral("rent")); })
            << QStringLiteral("category=Nájem");
        // Category lookup is case sensitive: "Food" is not the "food" that titles as Jídlo
        // elsewhere, so a placeholder title appears.
        QTest::newRow("unknown category")
            << Edit([](MovementFilter &f) { f.category = MovementFilter::Category::selected(QStringLiteral("Food")); })
            << QStringLiteral("category=Nedostupná kategorie");
        QTest::newRow("income") << Edit([](MovementFilter &f) { f.direction = MovementFilter::Direction::income; })
                                << QStringLiteral("direction=Příjmy");
        QTest::newRow("expense") << Edit([](MovementFilter &f) { f.direction = MovementFilter::Direction::expense; })
                                 << QStringLiteral("direction=Výdaje");
        // Bounds at 00:30 and 23:59 are shown as Prague dates only, joined by an en dash.
        QTest::newRow("a month of Prague days")
            << Edit([](MovementFilter &f) {
                   f.usesDates = true;
                   f.from = pragueTime(2025, 3, 1, 0, 30);
                   f.through = pragueTime(2025, 3, 31, 23, 59);
               })
            << QStringLiteral("dates=1. 3. 25 \u2013 31. 3. 25");
        // Reversed bounds produce no token while usesDates is false.
        QTest::newRow("dates not used") << Edit([](MovementFilter &f) {
            f.from = pragueTime(2020, 1, 1);
            f.through = pragueTime(2019, 1, 1);
        }) << QString();
        // Unlike search, a blank minimum still makes a token showing its raw text.
        QTest::newRow("single blank minimum") << Edit([](MovementFilter &f) { f.minimumAmount = QStringLiteral(" "); })
                                              << QStringLiteral("minimum=Částka od:  ");
        // An assigned but empty id set yields a token with count 0.
        QTest::newRow("empty id set") << Edit([](MovementFilter &f) { f.transactionIDs = QSet<QString>(); })
                                      << QStringLiteral("transactionIDs=Vybrané pohyby: 0");
        QTest::newRow("missing documents")
            << Edit([](MovementFilter &f) { f.documents = MovementFilter::Documents::missing; })
            << QStringLiteral("documents=Bez dokladu");
        // Tokens follow a fixed kind order, independent of the order in which the edit sets
        // fields.
        QTest::newRow("every criterion in kind order")
            << Edit([](MovementFilter &f) { f = everyCriterion(); })
            << QStringLiteral("search=Hledání: nájem | category=Jídlo | direction=Převody | currency=EUR | "
                              "dates=1. 3. 25 \u2013 31. 3. 25 | minimum=Částka od: 1 200,50 | "
                              "maximum=Částka do: abc | variableSymbol=VS 2025001 | "
                              "transactionIDs=Vybrané pohyby: 3 | documents=S dokladem");
    }

    void titles()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, expected);
        QCOMPARE(described(MovementFilterToken::make(filterWith(edit), categories())), expected);
    }

    // A filter is active exactly when it yields a chip, and removing every chip's
    // criterion leaves an inactive filter while removing one leaves the others.
    void activeExactlyWithAToken()
    {
        // A fixed seed makes the 2000 rounds reproducible.
        QRandomGenerator random(3501);
        // Mixes empty, blank, newline and real values to exercise the blank-versus-set cases for
        // search and amount bounds.
        const QStringList texts{QString(), QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("x"),
                                QStringLiteral(" 12 ")};
        for (int round = 0; round < 2000; ++round) {
            // Roughly one chance in three that each optional criterion is set.
            const auto chance = [&random] { return random.bounded(3) == 0; };
            MovementFilter filter = filterWith([&](MovementFilter &f) {
                f.searchText = texts[random.bounded(int(texts.size()))];
                if (chance())
                    f.category = random.bounded(2) ? MovementFilter::Category::uncategorized()
                                                   : MovementFilter::Category::selected(QStringLiteral("food"));
                if (chance())
                    f.direction = MovementFilter::allDirections[size_t(random.bounded(4))];
                if (chance())
                    f.currency = QStringLiteral("EUR");
                // usesDates is toggled while from and through keep their defaults, so the dates
                // token depends only on the flag.
                f.usesDates = chance();
                if (chance())
                    f.minimumAmount = texts[random.bounded(int(texts.size()))];
                if (chance())
                    f.maximumAmount = texts[random.bounded(int(texts.size()))];
                if (chance())
                    f.exactVS = QStringLiteral("1");
                if (chance())
                    f.transactionIDs = QSet<QString>();
                if (chance())
                    f.documents = MovementFilter::allDocuments[size_t(random.bounded(2))];
            });
            const QList<MovementFilterToken> tokens = MovementFilterToken::make(filter, categories());
            // Whether tokens appear must agree with isActive in every round.
            QCOMPARE(!tokens.isEmpty(), filter.isActive());
            MovementFilter cleared = filter;
            for (const MovementFilterToken &token : tokens) {
                // Removing one kind from the original filter must leave exactly the original
                // tokens minus that one, so a removal never touches other criteria.
                const MovementFilter without = MovementFilterToken::removing(filter, token.kind);
                QList<MovementFilterToken> expected = tokens;
                expected.removeOne(token);
                QCOMPARE(MovementFilterToken::make(without, categories()), expected);
                // Removals accumulate on cleared; after every token's kind is removed, the filter
                // must be inactive.
                cleared = MovementFilterToken::removing(cleared, token.kind);
            }
            QVERIFY(!cleared.isActive());
        }
    }

    void removingDatesKeepsThem()
    {
        const MovementFilter filter = everyCriterion();
        const MovementFilter without = MovementFilterToken::removing(filter, Kind::dates);
        // Removing the dates token only clears usesDates; from and through remain as they were.
        QVERIFY(!without.usesDates);
        QCOMPARE(without.from, filter.from);
        QCOMPARE(without.through, filter.through);
    }

    void rawValues()
    {
        // Every kind's raw name must parse back to the same kind.
        for (Kind kind : MovementFilterToken::allKinds)
            QCOMPARE(movementFilterTokenKindFromRaw(rawValue(kind)), kind);
        QCOMPARE(rawValue(Kind::transactionIDs), QStringLiteral("transactionIDs"));
        // Parsing is exact and case sensitive, and empty text gives nullopt.
        QCOMPARE(movementFilterTokenKindFromRaw(u"Search"), std::nullopt);
        QCOMPARE(movementFilterTokenKindFromRaw(u"variablesymbol"), std::nullopt);
        QCOMPARE(movementFilterTokenKindFromRaw(u""), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(MovementFilterTokenTest)
#include "tst_movement_filter_token.moc"
