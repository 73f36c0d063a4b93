/*
 * Table-driven Qt tests that run MovementFilter::apply over small lists of sample movements and
 * compare the surviving ids, in input order, with expected lists. Each criteria row pairs a
 * movement list with a Change lambda that edits a fresh filter fixed to filterEvaluationNow.
 * criteria() applies that filter, checks the result, then applies it again to its own output to
 * check the result does not change. Other slots cover document counts, the explicit symbol
 * argument, a missing category list, and text search through aliases and notes.
 */
#include <QTest>

#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_filter.h"
#include "core/notes/movement_note.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Change = std::function<void(MovementFilter &)>;
using Movements = QList<VurTransaction>;

// Fixed clock for every filter built here, so date results never depend on when the tests run.
const Instant filterEvaluationNow = pragueTime(2025, 3, 15, 10, 30);

} // namespace


class MovementFilterEvaluationTest : public QObject {
    Q_OBJECT

    static QStringList applied(const MovementFilter &filter, const Movements &movements,
                               const std::optional<QHash<QString, int>> &documentCounts = QHash<QString, int>(),
                               const QHash<QString, QString> &aliases = {},
                               const QHash<QString, MovementNote> &notes = {})
    {
        // Arguments follow apply's parameter order: movements, own accounts, no explicit symbol,
        // category list, aliases, document counts, notes. Document counts default to an empty hash
        // rather than std::nullopt, because documents() expects nullopt to keep nothing once a
        // documents criterion is set.
        return ids(filter.apply(movements, ownAccounts(), std::nullopt, categories(), aliases, documentCounts, notes));
    }

private Q_SLOTS:
    void criteria_data()
    {
        QTest::addColumn<Movements>("movements");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("expected");

        // Builds a movement mutator that stores the symbol exactly as given, blanks included.
        const auto vs = [](const char *symbol) {
            return [symbol](VurTransaction &m) { m.variableSymbol = QString::fromUtf8(symbol); };
        };
        const Movements symbols{movement("1", "-10", vs(" 123 ")), movement("2", "-10", vs("0123")),
                                movement("3", "-10", vs("12A")), movement("4", "-10", vs("12345678901")),
                                movement("5", "-10", vs("")), movement("6", "-10")};
        // Only the movement's symbol is trimmed, so exactVS "123" matches " 123 " (id 1). Leading
        // zeros are significant, so it does not match "0123" (id 2); the next row shows the
        // reverse case.
        QTest::newRow("VS trimmed on the movement only, leading zeros count")
            << symbols << Change([](MovementFilter &f) { f.exactVS = QStringLiteral("123"); }) << QStringList{"1"};
        QTest::newRow("VS with zeros") << symbols << Change([](MovementFilter &f) { f.exactVS = QStringLiteral("0123"); })
                                       << QStringList{"2"};

        const Movements plain{movement("9", "-10"), movement("10", "20"), movement("11", "-30")};
        // Change() is an empty std::function, so criteria() leaves the default filter unedited,
        // and that filter still drops the NaN amount.
        QTest::newRow("NaN dropped by the default filter")
            << Movements{movement("1", "-10"), movement("2", "-10", [](auto &m) { m.amount = Decimal::nan(); })}
            << Change() << QStringList{"1"};
        // Membership is tested against the set, so the set's order does not matter; the output
        // follows the input list, giving 9 then 11.
        QTest::newRow("ids keep input order") << plain << Change([](MovementFilter &f) {
            f.transactionIDs = QSet<QString>{"11", "9"};
        }) << QStringList{"9", "11"};
        // An assigned empty set still constrains the filter, so nothing passes; an unset criterion
        // would keep everything.
        QTest::newRow("empty id set keeps nothing")
            << plain << Change([](MovementFilter &f) { f.transactionIDs = QSet<QString>(); }) << QStringList();
        QTest::newRow("unknown ids keep nothing")
            << plain << Change([](MovementFilter &f) { f.transactionIDs = QSet<QString>{"1"}; }) << QStringList();
        // Currency comparison is case sensitive, so "eur" fails against EUR.
        QTest::newRow("currency matches exactly")
            << Movements{movement("1", "-10", [](auto &m) { m.currency = "eur"; }),
                         movement("2", "-10", [](auto &m) { m.currency = "EUR"; })}
            << Change([](MovementFilter &f) { f.currency = QStringLiteral("EUR"); }) << QStringList{"2"};
        // An unparseable minimum does not fall back to no bound; it rejects every movement.
        QTest::newRow("invalid bound keeps nothing")
            << plain << Change([](MovementFilter &f) { f.minimumAmount = QStringLiteral("abc"); }) << QStringList();
        // Whitespace-only bound text counts as unset, so all three plain movements pass.
        QTest::newRow("blank bound is no bound")
            << plain << Change([](MovementFilter &f) { f.minimumAmount = QStringLiteral("   "); })
            << QStringList{"9", "10", "11"};

        const Movements bounds{movement("1", "-100"), movement("2", "100"), movement("3", "-99.99"),
                               movement("4", "100.01")};
        // Bounds compare absolute amounts. -100 and 100 meet the minimum of 100, -99.99 (id 3)
        // falls below it, and 100.01 passes.
        QTest::newRow("minimum on the magnitude, inclusive")
            << bounds << Change([](MovementFilter &f) { f.minimumAmount = QStringLiteral("100"); })
            << QStringList{"1", "2", "4"};
        // The maximum accepts a comma decimal separator. "100,00" keeps ±100 and 99.99 but drops
        // 100.01 (id 4).
        QTest::newRow("maximum inclusive")
            << bounds << Change([](MovementFilter &f) { f.maximumAmount = QStringLiteral("100,00"); })
            << QStringList{"1", "2", "3"};

        const Movements kinds{movement("1", "-500", [](auto &m) { m.categoryID = "food"; }),
                              movement("2", "-500", [](auto &m) { m.categoryID = "salary"; }),
                              movement("3", "-500", [](auto &m) { m.categoryID = "gone"; }),
                              movement("4", "-500"),
                              movement("5", "-1000",
                                       [](auto &m) {
                                           m.categoryID = "food";
                                           splitOver(m, {{"food", "600"}, {"gone", "400"}});
                                       }),
                              movement("6", "-1000",
                                       [](auto &m) {
                                           m.categoryID = "gone";
                                           splitOver(m, {{"food", "600"}, {"rent", "400"}});
                                       }),
                              movement("7", "0", [](auto &m) { m.categoryID = "food"; }),
                              movement("8", "-1000", [](auto &m) {
                                  m.categoryID = "rent";
                                  splitOver(m, {{"food", "600"}, {"salary", "300"}}); // sums wrong: invalid
                              })};
        // The expected ids show what counts as uncategorized: 2, 3 and 4 by their own category, 5
        // through its "gone" part, and 7 at zero amount. Movement 6 is excluded because its valid
        // split parts replace its own "gone" id. Movement 8 is excluded because its invalid split
        // is ignored in favour of its own "rent".
        QTest::newRow("uncategorized per allocation part")
            << kinds << Change([](MovementFilter &f) { f.category = MovementFilter::Category::uncategorized(); })
            << QStringList{"2", "3", "4", "5", "7"};
        // Selecting food matches 1 directly, 5 and 6 through a food split part (6 despite its own
        // id), and 7 at zero amount. Movement 8 has a food part, but its split sums wrong, so only
        // its own category rent is checked.
        QTest::newRow("selected in a split part, invalid split by own category")
            << kinds << Change([](MovementFilter &f) { f.category = MovementFilter::Category::selected("food"); })
            << QStringList{"1", "5", "6", "7"};
        // rent matches 6 through its split part and 8 through its own category, because 8's split
        // is invalid.
        QTest::newRow("selected archived") << kinds << Change([](MovementFilter &f) {
            f.category = MovementFilter::Category::selected("rent");
        }) << QStringList{"6", "8"};

        // Movements 1, 2 and 6 use toOwnAccount; 5 and 6 carry zero amounts on either side of that
        // split.
        const Movements directions{movement("1", "500", toOwnAccount), movement("2", "-500", toOwnAccount),
                                   movement("3", "500"), movement("4", "-500"), movement("5", "0"),
                                   movement("6", "0", toOwnAccount)};
        // Wraps a direction in a Change, so the following rows differ only by the enum value.
        const auto direction = [](MovementFilter::Direction d) { return Change([d](MovementFilter &f) { f.direction = d; }); };
        QTest::newRow("all") << directions << direction(MovementFilter::Direction::all)
                             << QStringList{"1", "2", "3", "4", "5", "6"};
        // Income keeps only positive movements that do not use toOwnAccount. It drops 1 (own
        // account) and 5 (zero).
        QTest::newRow("income leaves out own transfers and zero")
            << directions << direction(MovementFilter::Direction::income) << QStringList{"3"};
        // Expense mirrors income, leaving only 4, the negative movement not to an own account.
        QTest::newRow("expense") << directions << direction(MovementFilter::Direction::expense) << QStringList{"4"};
        // Transfers ignore sign and amount, so zero-amount id 6 is kept.
        QTest::newRow("transfers of either sign")
            << directions << direction(MovementFilter::Direction::transfers) << QStringList{"1", "2", "6"};

        // 30 March 2025 is 23 hours long in Prague; 26 October 2025 is 25 hours.
        const auto at = [](const QString &id, Instant date) {
            return movement(id, "-1", [date](auto &m) { m.date = date; });
        };
        // Ids 1 and 4 fall just outside 30 March; id 3 is that day's last local minute.
        const Movements spring{at("1", pragueTime(2025, 3, 29, 23, 59)), at("2", pragueTime(2025, 3, 30)),
                               at("3", pragueTime(2025, 3, 30, 22, 59)) /* 23:59 local */, at("4", pragueTime(2025, 3, 31))};
        // from is later in the day than through, yet 30 March is covered from its first minute (2)
        // to its last (3). Only the calendar date of each bound counts.
        QTest::newRow("one short day") << spring << Change([](MovementFilter &f) {
            f.usesDates = true;
            f.from = pragueTime(2025, 3, 30, 18);
            f.through = pragueTime(2025, 3, 30, 9);
        }) << QStringList{"2", "3"};
        // Per its comment, id 2 falls at 23:30 local, still inside the 25-hour day; id 3 starts
        // the next day.
        const Movements autumn{at("1", pragueTime(2025, 10, 26)), at("2", pragueTime(2025, 10, 26, 24, 30)) /* 23:30 local */,
                               at("3", pragueTime(2025, 10, 27))};
        // Noon bounds keep 1 (midnight) and 2 (23:30), which lies 24.5 hours after midnight. The
        // day's end therefore follows the local calendar and is not start plus 24 hours.
        QTest::newRow("one long day") << autumn << Change([](MovementFilter &f) {
            f.usesDates = true;
            f.from = pragueTime(2025, 10, 26, 12);
            f.through = pragueTime(2025, 10, 26, 12);
        }) << QStringList{"1", "2"};
        // Without usesDates the bounds are ignored, even though they would exclude every movement.
        QTest::newRow("dates ignored unless used") << autumn << Change([](MovementFilter &f) {
            f.from = pragueTime(2025, 10, 27);
            f.through = pragueTime(2025, 10, 27);
        }) << QStringList{"1", "2", "3"};
    }

    void criteria()
    {
        QFETCH(Movements, movements);
        QFETCH(Change, change);
        QFETCH(QStringList, expected);
        MovementFilter filter(filterEvaluationNow);
        // An empty Change leaves the default filter.
        if (change)
            change(filter);
        QCOMPARE(applied(filter, movements), expected);
        // Applying again to the result changes nothing.
        QCOMPARE(applied(filter, filter.apply(movements, ownAccounts(), std::nullopt, categories(), {}, QHash<QString, int>(), {})),
                 expected);
    }

    void documents_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("withCounts");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("attached") << int(MovementFilter::Documents::attached) << true << QStringList{"1"};
        // Movement 2 has an explicit 0 and movement 3 has no entry; both count as missing.
        QTest::newRow("missing, no entry counts 0") << int(MovementFilter::Documents::missing) << true
                                                    << QStringList{"2", "3"};
        // Without a counts table neither attached nor missing can be decided, so both keep
        // nothing.
        QTest::newRow("no counts gives nothing") << int(MovementFilter::Documents::attached) << false << QStringList();
        QTest::newRow("no counts, missing too") << int(MovementFilter::Documents::missing) << false << QStringList();
    }

    void documents()
    {
        QFETCH(int, documents);
        QFETCH(bool, withCounts);
        QFETCH(QStringList, expected);
        MovementFilter filter(filterEvaluationNow);
        filter.documents = MovementFilter::Documents(documents);
        const Movements movements{movement("1", "-1"), movement("2", "-1"), movement("3", "-1")};
        const std::optional<QHash<QString, int>> counts =
            withCounts ? std::optional(QHash<QString, int>{{"1", 2}, {"2", 0}}) : std::nullopt;
        QCOMPARE(applied(filter, movements, counts), expected);
    }

    void exactSymbolArgumentReplacesTheFilters()
    {
        MovementFilter filter(filterEvaluationNow);
        filter.exactVS = QStringLiteral("1");
        const Movements movements{movement("1", "-1", [](auto &m) { m.variableSymbol = "1"; }),
                                  movement("2", "-1", [](auto &m) { m.variableSymbol = "2"; })};
        // When the third argument is set, it takes precedence over the filter's exactVS. "2"
        // selects movement 2 although the filter holds "1"; own accounts are empty here.
        QCOMPARE(ids(filter.apply(movements, {}, QStringLiteral("2"), categories(), {}, {}, {})), QStringList{"2"});
    }

    void uncategorizedWithoutListOnlyMissingIDs()
    {
        MovementFilter filter(filterEvaluationNow);
        filter.category = MovementFilter::Category::uncategorized();
        const Movements movements{movement("1", "-1", [](auto &m) { m.categoryID = "gone"; }), movement("2", "-1")};
        // With no category list, "gone" cannot be recognised as unknown, so only movement 2, which
        // has no category id, counts as uncategorized.
        QCOMPARE(ids(filter.apply(movements, {}, std::nullopt, std::nullopt, {}, {}, {})), QStringList{"2"});
    }

    void searchUsesAliasesAndNotes()
    {
        const Movements movements{movement("1", "-1", [](auto &m) { m.message = "Káva s sebou"; }),
                                  movement("2", "-1"), movement("3", "-1")};
        MovementFilter filter(filterEvaluationNow);
        // Search text is trimmed and matched regardless of case and diacritics, so "  KAVA " finds
        // "Káva" in movement 1's message.
        filter.searchText = QStringLiteral("  KAVA ");
        QCOMPARE(applied(filter, movements), QStringList{"1"});
        // The alias is keyed by movement 2's counterparty identity, so the alias text becomes
        // searchable for that movement.
        const QHash<QString, QString> aliases{{CounterpartyIdentity(movements[1]).id, QStringLiteral("Kavárna u rohu")}};
        // A note's text is searched too; the note is matched to movement 3 by its id.
        const QHash<QString, MovementNote> notes{{"3", MovementNote{QStringLiteral("káva pro tým"), {}, {}}}};
        QCOMPARE(applied(filter, movements, QHash<QString, int>(), aliases, notes), (QStringList{"1", "2", "3"}));
        // Blank search text is no criterion, so every movement passes.
        filter.searchText = QStringLiteral("   ");
        QCOMPARE(applied(filter, movements), (QStringList{"1", "2", "3"}));
    }
};

// QTEST_APPLESS_MAIN runs the slots without an application object. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(MovementFilterEvaluationTest)
#include "tst_movement_filter_evaluation.moc"
