/*
 * Tests how review findings are made from a list of bank movements and how each finding is named,
 * ordered and later matched against newer data. A finding's id is a SHA-256 hex digest of
 * length-prefixed text built from a scope, a kind and the movements' hashed fields.
 * ReviewFinding::make is expected to emit staleSplit, subscriptionPriceIncrease, similarPayments
 * and uncategorized findings in that kind order, newer first and then by id text. It skips own
 * transfers, zero or NaN amounts and dates after the fixed now. Other cases check
 * ReviewFindingRows' as-found check, ReviewFindingID's digest and text forms, reuse of earlier
 * findings when make is given them, and titles.
 */
#include "core/bank/vur_account.h"
#include "core/kit/derived_run.h"
#include "core/review/review_finding.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/text_rules.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QRandomGenerator>
#include <QTest>
#include <functional>

using namespace zorvik;
using FindingKind = ReviewFinding::Kind;

namespace {

// The only own account passed to make(); the "own transfer" row points its counter-account and
// bank code at it and is expected to give no finding even though it is unfiled.
const QString ownIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");

// A fixed clock keeps results independent of when the tests run; rows dated after it or at a
// non-finite instant are expected to be left out, while a row dated exactly at it still counts.
Instant now() { return pragueAt(QStringLiteral("2024-06-20 12:00")); }

// The movement of the example identifier: 15 March 2024, a card payment of 1 234.50 Kč.
VurTransaction exampleMovement()
{
    // The builder is returned as a VurTransaction; fields it leaves unset (message, category,
    // counter-account, bank code, split) show up as empty "0:" entries in the identifier text
    // checked below.
    return TransactionBuilder(QStringLiteral("2612345678"))
        .date(pragueDay(QStringLiteral("2024-03-15")))
        .amount("-1234.50")
        .counterpart(QStringLiteral("Kavarna Modra"))
        .variableSymbol(QStringLiteral("2024001"))
        .kind(QStringLiteral("Platba kartou"));
}

// The third category has its boolean set, and the "archived fits" data row expects a movement
// filed under it not to be flagged; "food" is an expense kind and "salary" an income kind, which
// the data rows pair with the amount's sign.
QList<CategoryValue> categories()
{
    return {CategoryValue{"food", "Jídlo", CategoryKind::expense, false, 0},
            CategoryValue{"salary", "Mzda", CategoryKind::income, false, 1},
            CategoryValue{"old", "Staré", CategoryKind::expense, true, 2}};
}

// A payment on a June day (10:00 in Prague), filed under food unless told otherwise.
VurTransaction pay(const QString &id, int day, const char *amount, const QString &counterpart,
                   std::optional<QString> category = QStringLiteral("food"))
{
    // The day is padded to two digits, so day 3 becomes "03"; every call without a category
    // argument is filed under food, and passing std::nullopt leaves the movement unfiled.
    return TransactionBuilder(id)
        .date(pragueAt(QStringLiteral("2024-06-%1 10:00").arg(day, 2, 10, QLatin1Char('0'))))
        .amount(amount)
        .counterpart(counterpart)
        .category(category);
}

// Builds a CZK split of `original` into a food part and an old part; the strings are dereferenced
// after parsing, so they must be valid decimals. Tests pair an original that differs from the
// movement's amount (for example -200 on a -300 payment) with expected staleSplit findings.
MovementSplit findingsSplit(const char *original, const char *first, const char *second)
{
    MovementSplit s;
    s.originalAmount = *Decimal::parse(QString::fromLatin1(original));
    s.currency = QStringLiteral("CZK");
    s.parts = {{QStringLiteral("food"), *Decimal::parse(QString::fromLatin1(first))},
               {QStringLiteral("old"), *Decimal::parse(QString::fromLatin1(second))}};
    return s;
}

// The id is the hex SHA-256 of the title, so it already has the 64-digit digest form; the three
// rows p3, p2, p1 run newest first on newestDay and the two days before. Because every change
// reuses the same ids, price findings all describe as "p3,p2,p1".
SubscriptionPriceChange priceChange(const QString &title, int newestDay)
{
    SubscriptionPriceChange change;
    change.id = sha256Hex(title);
    change.title = title;
    change.currency = QStringLiteral("CZK");
    change.previous = Decimal::fromInt(199);
    change.current = Decimal::fromInt(249);
    change.rows = {pay("p3", newestDay, "-249", title), pay("p2", newestDay - 1, "-199", title),
                   pay("p1", newestDay - 2, "-199", title)};
    return change;
}

// "kind:row,row" per finding, in the list's order.
QStringList described(const QList<ReviewFinding> &findings)
{
    QStringList lines;
    for (const ReviewFinding &finding : findings) {
        lines.append(rawValue(finding.kind) + u':' + finding.rows.ids().join(u','));
    }
    return lines;
}

qsizetype indexOf(const QList<VurTransaction> &rows, const QString &id)
{
    // Linear search that yields rows.size() when no id matches, so callers only pass ids that are
    // in the list.
    return std::find_if(rows.cbegin(), rows.cend(), [&](const VurTransaction &row) { return row.id == id; })
           - rows.cbegin();
}

// The movements of `finding`, read from `rows` by id.
QList<VurTransaction> movementsOf(const ReviewFinding &finding, const QList<VurTransaction> &rows)
{
    QList<VurTransaction> movements;
    // Keeps the finding's own movement order, which is the order the identifier is recomputed in.
    for (const QString &id : finding.rows.ids())
        movements.append(rows.at(indexOf(rows, id)));
    return movements;
}

QList<ReviewFinding> make(const QList<VurTransaction> &rows, const QList<CategoryValue> &cats = categories(),
                          const QList<SubscriptionPriceChange> &changes = {})
{
    // Fixed scope "demo", the fixed now and the own account, with no earlier findings; the test
    // that reuses earlier findings calls ReviewFinding::make directly with a trailing `previous`
    // argument.
    return ReviewFinding::make(rows, cats, TransferExclusionSet({ownIBAN}, std::nullopt), QStringLiteral("demo"),
                               now(), changes);
}

} // namespace

class ReviewFindingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each field is written as its UTF-8 byte length, a colon and the value, with no separators:
    // "4:demo", "13:uncategorized", "10:2612345678", the date, then the amount "-1234.50" written
    // as "7:-1234.5" without its trailing zero, "3:CZK", "13:Kavarna Modra", an empty message
    // "0:", "7:2024001", three empty fields "0:0:0:" and "13:Platba kartou". No split means
    // nothing follows the kind.
    void theExampleIdentifier()
    {
        const QByteArray text =
            ReviewFinding::identifierText(QStringLiteral("demo"), FindingKind::uncategorized, {exampleMovement()});
        QCOMPARE(text, QByteArray("4:demo13:uncategorized10:261234567811:732150000.07:-1234.53:CZK13:Kavarna Modra0:"
                                  "7:20240010:0:0:13:Platba kartou"));
        QCOMPARE(ReviewFinding::identifier(QStringLiteral("demo"), FindingKind::uncategorized, {exampleMovement()}),
                 QStringLiteral("56baf5d72ba42134116d9fc97eb2856df01f5d2922f18cc65db05317d391d383"));

        // Lengths count UTF-8 bytes, not characters.
        VurTransaction accented = exampleMovement();
        // Each accented letter takes two UTF-8 bytes, so the 4-letter "démo" is written with
        // length 5, and the 13-character counterpart with length 15.
        accented.counterpart = QStringLiteral("Kavárna Modrá");
        QVERIFY(ReviewFinding::identifierText(QStringLiteral("démo"), FindingKind::uncategorized, {accented})
                    .startsWith(QStringLiteral("5:démo").toUtf8()));
        QVERIFY(ReviewFinding::identifierText(QStringLiteral("demo"), FindingKind::uncategorized, {accented})
                    .contains(QStringLiteral("15:Kavárna Modrá0:").toUtf8()));
    }

    // Each row changes one field of the example movement, or the scope or kind, and says whether
    // the id must then differ from the example's. A trailing zero on the amount, the
    // manual-category flag and the matched rule are expected to leave the id as it is. A split
    // with a zero part still changes it, since it is written as "invalid" rather than omitted.
    void identifierFollowsEveryHashedField_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<int>("kind");
        QTest::addColumn<VurTransaction>("movement");
        QTest::addColumn<bool>("changes");

        // Starts from a fresh example for each row, so the edits never pile up.
        const auto changed = [](const std::function<void(VurTransaction &)> &change) {
            VurTransaction t = exampleMovement();
            change(t);
            return t;
        };
        // The kind column is declared as int, so the enum is stored as int here and turned back
        // with FindingKind(kind) when fetched.
        const int uncategorized = int(FindingKind::uncategorized);
        QTest::newRow("same content") << "demo" << uncategorized << exampleMovement() << false;
        QTest::newRow("scope") << "0f1e" << uncategorized << exampleMovement() << true;
        QTest::newRow("kind") << "demo" << int(FindingKind::staleSplit) << exampleMovement() << true;
        QTest::newRow("id") << "demo" << uncategorized << changed([](auto &t) { t.id = "2612345679"; }) << true;
        QTest::newRow("date") << "demo" << uncategorized
                              << changed([](auto &t) { t.date = t.date.addingSeconds(86400); }) << true;
        QTest::newRow("amount") << "demo" << uncategorized
                                << changed([](auto &t) { t.amount = *Decimal::parse(u"-1234.51"); }) << true;
        QTest::newRow("amount written with a trailing zero")
            << "demo" << uncategorized << changed([](auto &t) { t.amount = *Decimal::parse(u"-1234.500"); }) << false;
        QTest::newRow("currency") << "demo" << uncategorized << changed([](auto &t) { t.currency = "EUR"; }) << true;
        QTest::newRow("counterpart") << "demo" << uncategorized
                                     << changed([](auto &t) { t.counterpart = "Kavarna modra"; }) << true;
        QTest::newRow("message") << "demo" << uncategorized << changed([](auto &t) { t.message = "x"; }) << true;
        QTest::newRow("variable symbol")
            << "demo" << uncategorized << changed([](auto &t) { t.variableSymbol.reset(); }) << true;
        QTest::newRow("category") << "demo" << uncategorized << changed([](auto &t) { t.categoryID = "food"; })
                                  << true;
        QTest::newRow("counter-account")
            << "demo" << uncategorized << changed([](auto &t) { t.contraAccount = "19-2000145399"; }) << true;
        QTest::newRow("bank code") << "demo" << uncategorized << changed([](auto &t) { t.contraBankCode = "0800"; })
                                   << true;
        QTest::newRow("bank kind") << "demo" << uncategorized << changed([](auto &t) { t.kind = "Platba"; }) << true;
        QTest::newRow("split") << "demo" << uncategorized
                               << changed([](auto &t) { t.split = findingsSplit("-1234.5", "1000", "234.5"); }) << true;
        QTest::newRow("split breaking the rules")
            << "demo" << uncategorized << changed([](auto &t) { t.split = findingsSplit("-1234.5", "1000", "0"); }) << true;
        QTest::newRow("manual category") << "demo" << uncategorized
                                         << changed([](auto &t) { t.isManualCategory = true; }) << false;
        QTest::newRow("rule") << "demo" << uncategorized << changed([](auto &t) { t.matchedRuleID = "r1"; }) << false;
    }

    void identifierFollowsEveryHashedField()
    {
        QFETCH(QString, scope);
        QFETCH(int, kind);
        QFETCH(VurTransaction, movement);
        QFETCH(bool, changes);
        // The base is always the unedited example under "demo" and uncategorized, so every row is
        // compared against the same reference.
        const QString base = ReviewFinding::identifier(QStringLiteral("demo"), FindingKind::uncategorized, {exampleMovement()});
        const QString id = ReviewFinding::identifier(scope, FindingKind(kind), {movement});
        // 64 hex digits are the 32 bytes of a SHA-256 digest.
        QCOMPARE(id.size(), 64);
        QCOMPARE(id != base, changes);
    }

    // Checks that a fractional date and a split enter the text exactly rather than rounded or
    // dropped.
    void splitsAndFractionsAreWrittenExactly()
    {
        VurTransaction t = exampleMovement();
        // A date with a fraction keeps both digits ("12:732150000.25"), while the whole-second
        // example was written with one (".0").
        t.date = Instant(732150000.25);
        t.split = findingsSplit("-1234.5", "1000", "234.5");
        // A valid split is written last, as "5:split" followed by the byte length of the base64 of
        // its encoded form and then that base64.
        const QByteArray base64 = t.split->encoded().toBase64();
        QByteArray text = ReviewFinding::identifierText(QStringLiteral("demo"), FindingKind::staleSplit, {t});
        QVERIFY(text.contains("10:261234567812:732150000.25"));
        QVERIFY(text.endsWith("5:split" + QByteArray::number(base64.size()) + ':' + base64));

        // This split has a zero part, like the rule-breaking row in the hashed-field data, and is
        // expected to be written as the word "invalid" instead of its encoding.
        t.split = findingsSplit("-1234.5", "1234.5", "0");
        text = ReviewFinding::identifierText(QStringLiteral("demo"), FindingKind::staleSplit, {t});
        QVERIFY(text.endsWith("5:split7:invalid"));
    }

    // Both payments share day, amount and counterpart, so they form one similar-payments group.
    // Its id must not depend on the order they are handed in.
    void similarPaymentsKeepOneIdWhateverTheOrder()
    {
        const VurTransaction a = pay("10", 5, "-99", "Pekárna Klas");
        const VurTransaction b = pay("9", 5, "-99", "Pekárna Klas");
        const QString id = ReviewFinding::identifier("demo", FindingKind::similarPayments, {a, b});
        QCOMPARE(ReviewFinding::identifier("demo", FindingKind::similarPayments, {b, a}), id);
        // Text order of ids: "10" before "9".
        QVERIFY(ReviewFinding::identifierText("demo", FindingKind::similarPayments, {b, a}).contains("2:10"));
        // Ids are sorted by text rather than number, and '1' sorts before '9', so "10" precedes
        // "9" in the hashed text.
        QVERIFY(ReviewFinding::identifierText("demo", FindingKind::similarPayments, {b, a}).indexOf("2:10")
                < ReviewFinding::identifierText("demo", FindingKind::similarPayments, {b, a}).indexOf("1:9"));

        // With equal dates, make() is expected to list the group's rows in the same id text order,
        // whichever order the rows arrive in.
        const QList<ReviewFinding> forward = make({a, b});
        const QList<ReviewFinding> backward = make({b, a});
        QCOMPARE(forward.size(), 1);
        QCOMPARE(forward, backward);
        QCOMPARE(forward.first().id, id);
        QCOMPARE(described(forward), QStringList{"similarPayments:10,9"});
    }

    // Each row gives a history, the categories and price changes to use, and the described
    // findings expected from make().
    void makeFindsWhatNeedsALook_data()
    {
        QTest::addColumn<QList<VurTransaction>>("rows");
        QTest::addColumn<QList<CategoryValue>>("categories");
        QTest::addColumn<QList<SubscriptionPriceChange>>("changes");
        QTest::addColumn<QStringList>("expected");

        const QList<CategoryValue> cats = categories();
        VurTransaction transfer = pay("1", 3, "-5000", "Spoření", std::nullopt);
        transfer.contraAccount = QStringLiteral("19-2000145399");
        transfer.contraBankCode = QStringLiteral("0800");
        QTest::newRow("own transfer")
            << QList<VurTransaction>{transfer, pay("2", 3, "-10", "Obchod", std::nullopt)} << cats
            << QList<SubscriptionPriceChange>{} << QStringList{"uncategorized:2"};
        // A zero amount and a NaN amount are both unfiled and would otherwise be flagged, but the
        // test expects no findings at all.
        QTest::newRow("zero and NaN amounts")
            << QList<VurTransaction>{TransactionBuilder("1").date(now()).amount("0"),
                                     TransactionBuilder("2").date(now()).amount(Decimal::nan())}
            << cats << QList<SubscriptionPriceChange>{} << QStringList{};
        QTest::newRow("dates after now, at now, not finite")
            << QList<VurTransaction>{TransactionBuilder("1").date(now().addingSeconds(1)).amount("-5"),
                                     TransactionBuilder("2").date(now()).amount("-5"),
                                     TransactionBuilder("3").date(Instant(qInf())).amount("-5"),
                                     TransactionBuilder("4").date(Instant(qQNaN())).amount("-5")}
            << cats << QList<SubscriptionPriceChange>{} << QStringList{"uncategorized:2"};
        // Only row 2 (a positive amount under an expense category) and row 4 (a category not in
        // the list) are expected to be flagged, newer first: day 6 before day 4.
        QTest::newRow("archived fits, wrong kind for the sign does not")
            << QList<VurTransaction>{pay("1", 3, "-10", "A", QStringLiteral("old")),
                                     pay("2", 4, "10", "B", QStringLiteral("food")),
                                     pay("3", 5, "10", "C", QStringLiteral("salary")),
                                     pay("4", 6, "-10", "D", QStringLiteral("gone"))}
            << cats << QList<SubscriptionPriceChange>{} << QStringList{"uncategorized:4", "uncategorized:2"};
        // With an empty category list, even a movement filed under "salary" is expected to be
        // flagged, day 4 before day 3.
        QTest::newRow("no categories at all")
            << QList<VurTransaction>{pay("1", 3, "-10", "A"), pay("2", 4, "10", "B", QStringLiteral("salary"))}
            << QList<CategoryValue>{} << QList<SubscriptionPriceChange>{}
            << QStringList{"uncategorized:2", "uncategorized:1"};

        // Rows 1 and 2 carry a split whose original (-200) differs from the movement's -300, and
        // row 3's split is in EUR while the movement is in CZK; all three are expected to be
        // staleSplit, newest first. Row 4's split matches amount and currency.
        VurTransaction stale = pay("1", 3, "-300", "A", std::nullopt);
        stale.split = findingsSplit("-200", "100", "100");
        VurTransaction staleFiled = pay("2", 4, "-300", "B");
        staleFiled.split = findingsSplit("-200", "100", "100");
        VurTransaction otherCurrency = pay("3", 5, "-200", "C", std::nullopt);
        otherCurrency.split = findingsSplit("-200", "100", "100");
        otherCurrency.split->currency = QStringLiteral("EUR");
        VurTransaction current = pay("4", 6, "-200", "D", std::nullopt);
        current.split = findingsSplit("-200", "150", "50");
        // Only unfiled rows whose split is stale (1 and 3) are uncategorized; unfiled row 4 counts
        // as filed through its current split's parts, and row 2 keeps its own food filing.
        QTest::newRow("splits: stale ones judged by their own category, current ones by their parts")
            << QList<VurTransaction>{stale, staleFiled, otherCurrency, current} << cats
            << QList<SubscriptionPriceChange>{}
            << QStringList{"staleSplit:3", "staleSplit:2", "staleSplit:1", "uncategorized:3", "uncategorized:1"};

        // Each pair of counterparts differs only in case, spacing or accents, and all rows share
        // day and amount, yet no similar-payments group is expected. The blank and empty
        // counterparts must not group either.
        QTest::newRow("generic and empty counterparts never look alike")
            << QList<VurTransaction>{pay("1", 3, "-10", "POHYB NA  ÚČTU"), pay("2", 3, "-10", "pohyb na účtu"),
                                     pay("3", 3, "-10", " Platba Kartou"), pay("4", 3, "-10", "platba kartou"),
                                     pay("5", 3, "-10", "Stripe"), pay("6", 3, "-10", "STRIPE"),
                                     pay("7", 3, "-10", "Bezhotovostní převod"),
                                     pay("8", 3, "-10", "bezhotovostni prevod"), pay("9", 3, "-10", "  "),
                                     pay("10", 3, "-10", "")}
            << cats << QList<SubscriptionPriceChange>{} << QStringList{};

        // The counterparts differ in case, accents and spacing and the variable symbols in case
        // and spacing, yet they are expected to match; vsB is moved later on the same day, so it
        // is listed first.
        VurTransaction vsA = pay("1", 3, "-10", "Pekárna Klas");
        vsA.variableSymbol = QStringLiteral("Ab 12");
        VurTransaction vsB = pay("2", 3, "-10", "PEKARNA  klas");
        vsB.variableSymbol = QStringLiteral(" ab  12 ");
        vsB.date = pragueAt(QStringLiteral("2024-06-03 18:00"));
        QTest::newRow("two similar payments, newest first")
            << QList<VurTransaction>{vsA, vsB} << cats << QList<SubscriptionPriceChange>{}
            << QStringList{"similarPayments:2,1"};
        // "-10.00" equals "-10" by value; with equal times the group is listed by id text (1, 2,
        // 3), not by the input order 1, 3, 2.
        QTest::newRow("three similar payments")
            << QList<VurTransaction>{pay("1", 3, "-10", "Kino"), pay("3", 3, "-10", "Kino"),
                                     pay("2", 3, "-10.00", "Kino")}
            << cats << QList<SubscriptionPriceChange>{} << QStringList{"similarPayments:1,2,3"};
        VurTransaction otherVS = pay("2", 3, "-10", "Kino");
        otherVS.variableSymbol = QStringLiteral("1");
        VurTransaction otherCurrencyPaid = pay("5", 3, "-10", "Kino");
        otherCurrencyPaid.currency = QStringLiteral("EUR");
        // Each row differs from row 1 in exactly one of variable symbol, amount, day or currency,
        // and all are filed, so nothing at all is expected.
        QTest::newRow("another symbol, amount, day or currency")
            << QList<VurTransaction>{pay("1", 3, "-10", "Kino"), otherVS, pay("3", 3, "-11", "Kino"),
                                     pay("4", 4, "-10", "Kino"), otherCurrencyPaid}
            << cats << QList<SubscriptionPriceChange>{} << QStringList{};

        // Row 7 is unfiled, has a stale split (-200 against -300) and shares day, amount and
        // counterpart with row 8, so one movement appears in three findings, one per kind, in kind
        // order.
        VurTransaction everything = pay("7", 8, "-300", "Kino", std::nullopt);
        everything.split = findingsSplit("-200", "100", "100");
        QTest::newRow("one movement in three kinds")
            << QList<VurTransaction>{pay("8", 8, "-300", "Kino"), everything} << cats
            << QList<SubscriptionPriceChange>{}
            << QStringList{"staleSplit:7", "similarPayments:7,8", "uncategorized:7"};

        // Kind order wins over date: staleSplit, then both price increases (the change with newest
        // day 2 first), similarPayments, then uncategorized by date (day 14, day 12, day 3).
        QTest::newRow("kinds first, then newer first")
            << QList<VurTransaction>{pay("3", 12, "-10", "A", std::nullopt), stale, pay("5", 15, "-7", "Kino"),
                                     pay("6", 15, "-7", "Kino"), pay("2", 14, "-10", "B", std::nullopt)}
            << cats << QList<SubscriptionPriceChange>{priceChange("Netflix", 1), priceChange("Spotify", 2)}
            << QStringList{"staleSplit:1",
                           "subscriptionPriceIncrease:p3,p2,p1",
                           "subscriptionPriceIncrease:p3,p2,p1",
                           "similarPayments:5,6",
                           "uncategorized:2",
                           "uncategorized:3",
                           "uncategorized:1"};
    }

    // Besides the expected descriptions, checks that only price-increase findings carry a price
    // change and that every other finding's id can be recomputed from its movements.
    void makeFindsWhatNeedsALook()
    {
        QFETCH(QList<VurTransaction>, rows);
        QFETCH(QList<CategoryValue>, categories);
        QFETCH(QList<SubscriptionPriceChange>, changes);
        QFETCH(QStringList, expected);
        const QList<ReviewFinding> findings = make(rows, categories, changes);
        QCOMPARE(described(findings), expected);
        for (const ReviewFinding &finding : findings) {
            QCOMPARE(bool(finding.priceChange), finding.kind == FindingKind::subscriptionPriceIncrease);
            if (!finding.priceChange) {
                // Kept as the digest, written out as the same text.
                QVERIFY(finding.id.isDigest());
                QCOMPARE(finding.id.text(),
                         ReviewFinding::identifier(QStringLiteral("demo"), finding.kind, movementsOf(finding, rows)));
            }
        }
    }

    // Made inside a derived-value run, the findings give up once the run is superseded;
    // a current run makes what a plain call makes.
    void aSupersededRunGivesUp_data()
    {
        // When superseded, make() is expected to throw DerivedRun::Superseded instead of
        // returning.
        QTest::addColumn<bool>("superseded");
        QTest::newRow("current") << false;
        QTest::newRow("superseded") << true;
    }

    void aSupersededRunGivesUp()
    {
        QFETCH(bool, superseded);
        const QList<VurTransaction> rows{pay("1", 10, "-99", "Kino", std::nullopt), pay("2", 11, "-7", "Kino"),
                                         pay("3", 11, "-7", "Kino")};
        // The plain result is taken before the Scope exists, so it is made outside any run.
        const QStringList plain = described(make(rows));
        // The flag is set before the Scope is opened, so a superseded run is already superseded
        // when make() starts.
        const std::atomic<bool> flag(superseded);
        const DerivedRun::Scope run(&flag);
        try {
            QCOMPARE(described(make(rows)), plain);
            // Reached only if make() returned, which is only correct for a current run.
            QVERIFY(!superseded);
        } catch (const DerivedRun::Superseded &) {
            QVERIFY(superseded);
        }
    }

    // Price-increase findings take the change's own id and rows rather than a computed identifier,
    // and the change with the later newest day comes first.
    void priceIncreasesKeepTheirOwnIdAndOrder()
    {
        const SubscriptionPriceChange older = priceChange("Netflix", 1);
        const SubscriptionPriceChange newer = priceChange("Spotify", 2);
        const QList<ReviewFinding> findings = make({}, categories(), {older, newer});
        QCOMPARE(findings.size(), 2);
        QCOMPARE(findings[0].id, newer.id);
        QCOMPARE(*findings[0].priceChange, newer);
        QCOMPARE(findings[0].rows, ReviewFindingRows(newer.rows));
        // The title joins a fixed prefix with the change's title.
        QCOMPARE(findings[0].title(), QStringLiteral("Možné zdražení: Spotify"));
        QCOMPARE(findings[1].id, older.id);
    }

    // Row 1 is unfiled with a split whose parts sum to -110 against an original of -100; rows 2
    // and 3 match each other; row 4 is unfiled.
    void findingsReadTheirMovementsFromTheHistory()
    {
        MovementSplit stale = findingsSplit("-100", "-60", "-50");
        VurTransaction split = pay("1", 10, "-100", "Drogerie", std::nullopt);
        split.split = stale;
        const QList<VurTransaction> rows{split, pay("2", 11, "-7", "Kino"), pay("3", 11, "-7", "Kino"),
                                         pay("4", 12, "-10", "Obchod", std::nullopt)};
        const SubscriptionPriceChange change = priceChange("Netflix", 1);
        const QList<ReviewFinding> findings = make(rows, categories(), {change});
        QCOMPARE(described(findings), (QStringList{"staleSplit:1", "subscriptionPriceIncrease:p3,p2,p1",
                                                   "similarPayments:2,3", "uncategorized:4", "uncategorized:1"}));
        for (const ReviewFinding &finding : findings) {
            // The ids of the list handed in, or of the price change, their text shared;
            // each movement as it is there.
            const QList<VurTransaction> &from =
                finding.kind == FindingKind::subscriptionPriceIncrease ? change.rows : rows;
            for (qsizetype i = 0; i < finding.rows.size(); ++i) {
                const VurTransaction &row = from.at(indexOf(from, finding.rows.id(i)));
                // Comparing data pointers shows the finding keeps the same string storage as the
                // list it was made from, not a copy of the text.
                QCOMPARE(finding.rows.id(i).constData(), row.id.constData());
                QVERIFY(finding.rows.isAsFound(i, row));
            }
        }

        // Equal movements read from another list are the same findings; another value is not.
        QList<VurTransaction> reread;
        for (const VurTransaction &row : rows) {
            VurTransaction copy = row;
            copy.id = QString(row.id.constData(), row.id.size());
            reread.append(copy);
        }
        QCOMPARE(make(reread, categories(), {change}), findings);
        // Row index 2 is movement 3, which sits in the similar-payments finding (index 2); the
        // uncategorized finding for movement 4 (index 3) must be unaffected.
        reread[2].message = QStringLiteral("jiná");
        const QList<ReviewFinding> changed = make(reread, categories(), {change});
        QCOMPARE(changed.size(), findings.size());
        QVERIFY(changed[2].rows != findings[2].rows);
        QVERIFY(changed[2] != findings[2]);
        QCOMPARE(changed[3], findings[3]);
    }

    // A finding tells whether a movement is still as it was found by what its id is made
    // of: a change there shows, anything else (or an amount written with another scale,
    // which gives the same id) does not.
    void aMovementIsAsFoundUntilWhatTheIdReadsChanges_data()
    {
        // The edit codes match the cases of the switch below; 0 falls through the switch and
        // leaves the movement untouched.
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("asFound");
        QTest::newRow("nothing") << 0 << true;
        QTest::newRow("amount with more fraction digits") << 1 << true;
        QTest::newRow("rule that filed it") << 2 << true;
        QTest::newRow("category") << 3 << false;
        QTest::newRow("amount") << 4 << false;
        QTest::newRow("date") << 5 << false;
        QTest::newRow("message") << 6 << false;
        QTest::newRow("counterpart") << 7 << false;
        QTest::newRow("split") << 8 << false;
        QTest::newRow("another split") << 9 << false;
        QTest::newRow("currency") << 10 << false;
    }

    void aMovementIsAsFoundUntilWhatTheIdReadsChanges()
    {
        QFETCH(int, edit);
        QFETCH(bool, asFound);
        // The split matches the amount, so only the edited field can make the movement differ from
        // how it was found.
        VurTransaction movement = pay("7", 10, "-120.5", "Kino", std::nullopt);
        movement.split = findingsSplit("-120.5", "100", "20.5");
        // Index 1 holds `movement`; index 0 is a different movement, used to check that a check by
        // index compares against that slot's own movement.
        const ReviewFindingRows rows{pay("6", 9, "-10", "Obchod"), movement};
        VurTransaction now = movement;
        // A deep copy of the id, so the as-found check is shown to compare text, not storage.
        now.id = QString(movement.id.constData(), movement.id.size());
        switch (edit) {
        case 1:
            // Same value with a different scale; like the matched rule in case 2, it does not
            // enter the id and must still count as found.
            now.amount = *Decimal::parse(u"-120.500");
            break;
        case 2:
            now.matchedRuleID = QStringLiteral("rule");
            break;
        case 3:
            now.categoryID = QStringLiteral("food");
            break;
        case 4:
            now.amount = Decimal::fromInt(-121);
            break;
        case 5:
            now.date = now.date.addingSeconds(86400);
            break;
        case 6:
            now.message = QStringLiteral("vstupenky");
            break;
        case 7:
            now.counterpart = QStringLiteral("Kino Svět");
            break;
        case 8:
            now.split.reset();
            break;
        case 9:
            now.split = findingsSplit("-120.5", "90", "30.5");
            break;
        case 10:
            now.currency = QStringLiteral("EUR");
            break;
        }
        // Every other edit touches a field the identifier reads and must make the movement differ
        // from how it was found.
        QCOMPARE(rows.isAsFound(1, now), asFound);
        QVERIFY(rows.isAsFound(0, pay("6", 9, "-10", "Obchod")));
        // An unedited copy of movement 7 is not movement 6, so slot 0 must not accept it.
        QVERIFY(!rows.isAsFound(0, now));
    }

    // Each row gets its own counterpart so none group as similar, leaving six uncategorized
    // findings with identical dates.
    void equalDatesFallBackToTheIdInTextOrder()
    {
        // Same day, same kind: the order follows the ids, not the rows.
        QList<VurTransaction> rows;
        for (int i = 1; i <= 6; ++i)
            rows.append(pay(QString::number(i), 9, "-10", QStringLiteral("Obchod %1").arg(i), std::nullopt));
        const QList<ReviewFinding> findings = make(rows);
        QCOMPARE(findings.size(), 6);
        for (qsizetype i = 1; i < findings.size(); ++i)
            QVERIFY(compareByCodePoint(findings[i - 1].id.text(), findings[i].id.text()) < 0);
    }

    // Only a made id's exact form is kept as its digest; every id gives back its own text.
    void idsGiveBackTheirText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digest");
        // A real SHA-256 hex string, all lowercase, which is the only form the data expects to be
        // kept as a digest besides the all-zero 64-digit string.
        const QString made = sha256Hex(QByteArray("finding"));
        QString upper = made;
        // A single upper-case hex letter is enough to keep the id as plain text.
        upper[5] = QLatin1Char('A');
        QTest::newRow("made") << made << true;
        QTest::newRow("all digits") << QString(64, QLatin1Char('0')) << true;
        QTest::newRow("upper case") << upper << false;
        QTest::newRow("one digit short") << made.left(63) << false;
        QTest::newRow("one digit more") << made + QLatin1Char('0') << false;
        QTest::newRow("not hex") << QString(made).replace(0, 1, QStringLiteral("g")) << false;
        QTest::newRow("short") << QStringLiteral("f1") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void idsGiveBackTheirText()
    {
        QFETCH(QString, text);
        QFETCH(bool, digest);
        // Whatever form the id is kept in, text(), emptiness, equality and hashing must follow the
        // text alone.
        const ReviewFindingID id(text);
        QCOMPARE(id.isDigest(), digest);
        QCOMPARE(id.text(), text);
        QCOMPARE(id.isEmpty(), text.isEmpty());
        // A deep copy of the text must make an equal id, so equality does not rest on shared
        // storage.
        QVERIFY(id == ReviewFindingID(QString(text.constData(), text.size())));
        QCOMPARE(qHash(id, 7), qHash(ReviewFindingID(text), 7));
        if (digest)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(id.digest().data()), 32).toHex(), text.toLatin1());
    }

    // Ids order as their texts do, whichever form each one is kept in.
    void idsOrderAsTheirTexts()
    {
        // A fixed seed keeps the mixture of texts the same on every run.
        QRandomGenerator random(11);
        QStringList texts{QStringLiteral("f1"), QStringLiteral("0"), QStringLiteral("ffff"), QString()};
        for (int i = 0; i < 40; ++i) {
            QString text = sha256Hex(QByteArray::number(random.generate()));
            // Every fourth digest is cut to a random length below 64, so it is kept as text while
            // sharing a prefix with digest forms.
            if (i % 4 == 0)
                text = text.left(int(random.bounded(64)));
            // Every fifth text takes the previous text's first character, or 'a' after the empty
            // string (as at i = 0), to force shared leading characters across forms.
            if (i % 5 == 0)
                text[0] = texts.last().isEmpty() ? QLatin1Char('a') : texts.last()[0];
            texts.append(text);
        }
        for (const QString &a : texts)
            for (const QString &b : texts) {
                // All pairs, including each text with itself, so digest-versus-text comparisons
                // are covered in both directions.
                QCOMPARE(ReviewFindingID(a) < ReviewFindingID(b), compareByCodePoint(a, b) < 0);
                QCOMPARE(ReviewFindingID(a) == ReviewFindingID(b), a == b);
            }
    }

    // Random edits of a small history, each made on the findings before it: the kept
    // findings must be exactly the ones a fresh run makes, and an untouched movement's
    // finding must be kept, not hashed again.
    void findingsMadeOnEarlierOnesEqualFreshOnes_data()
    {
        // Three fixed seeds give three reproducible random histories.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 7") << 7u;
        QTest::newRow("seed 2024") << 2024u;
    }

    void findingsMadeOnEarlierOnesEqualFreshOnes()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QStringList counterparts{"Kino", "Obchod", "Pekárna", "platba kartou", "Lékárna"};
        const QList<std::optional<QString>> filings{std::nullopt, QStringLiteral("food"), QStringLiteral("salary"),
                                                    QStringLiteral("gone")};
        int nextID = 1;
        // Each new movement gets the next unused id, so an inserted movement never collides with
        // an earlier one.
        const auto movement = [&] {
            VurTransaction made = pay(QString::number(nextID++), 1 + int(random.bounded(5)),
                                      random.bounded(2) ? "-10" : "-25",
                                      counterparts.at(random.bounded(qsizetype(counterparts.size()))),
                                      filings.at(random.bounded(qsizetype(filings.size()))));
            // About one movement in six gets a split; its original is either -200 or the
            // movement's own amount text (for example "-10"), giving stale and current splits.
            if (random.bounded(6) == 0)
                made.split = findingsSplit(random.bounded(2) ? "-200" : made.amount.toString().toLatin1().constData(),
                                           "100", "100");
            return made;
        };
        QList<VurTransaction> rows;
        for (int i = 0; i < 40; ++i)
            rows.append(movement());
        QList<ReviewFinding> earlier = make(rows);
        for (int step = 0; step < 60; ++step) {
            // Ids whose movement changed in this step; their findings may be rebuilt, so only the
            // others are checked for reuse.
            QSet<QString> touched;
            const qsizetype at = random.bounded(rows.size());
            switch (random.bounded(6)) {
            case 0:
                rows[at].categoryID = filings.at(random.bounded(qsizetype(filings.size())));
                touched.insert(rows[at].id);
                break;
            case 1:
                rows[at].counterpart = counterparts.at(random.bounded(qsizetype(counterparts.size())));
                touched.insert(rows[at].id);
                break;
            case 2:
                // A removed movement is recorded so a finding naming it is not looked up among the
                // earlier ones.
                touched.insert(rows.takeAt(at).id);
                break;
            case 3:
                rows.insert(at, movement());
                touched.insert(rows[at].id);
                break;
            case 4: { // the history read afresh: equal movements, none of their memory
                QList<VurTransaction> reread;
                for (const VurTransaction &row : std::as_const(rows)) {
                    VurTransaction copy = row;
                    // Deep-copied ids give equal movements with no shared storage, so every
                    // finding is treated as touched.
                    copy.id = QString(row.id.constData(), row.id.size());
                    reread.append(copy);
                    touched.insert(row.id);
                }
                rows = reread;
                break;
            }
            default: // nothing changes: every finding is kept
                break;
            }
            const auto makeOn = [&](const QList<ReviewFinding> &previous) {
                return ReviewFinding::make(rows, categories(), TransferExclusionSet({ownIBAN}, std::nullopt),
                                           QStringLiteral("demo"), now(), {}, previous);
            };
            // Findings made on the earlier ones must equal what a fresh make() gives for the same
            // history.
            const QList<ReviewFinding> kept = makeOn(earlier);
            QCOMPARE(kept, make(rows));
            // The earlier findings with ids no hash makes: a finding kept carries its stamp.
            QList<ReviewFinding> stamped = earlier;
            for (qsizetype i = 0; i < stamped.size(); ++i)
                stamped[i].id = QStringLiteral("stamp %1").arg(i);
            const QList<ReviewFinding> reused = makeOn(stamped);
            for (const ReviewFinding &finding : reused) {
                // A kept finding names the newest history's movements, not the ones it was made from.
                QCOMPARE(rows.at(indexOf(rows, finding.rows.firstID())).id.constData(),
                         finding.rows.firstID().constData());
                // Similar-payments groups are skipped because another member may have been touched
                // even when the first one was not.
                if (finding.kind == FindingKind::similarPayments || touched.contains(finding.rows.firstID()))
                    continue;
                const auto before = std::find_if(stamped.cbegin(), stamped.cend(), [&](const ReviewFinding &e) {
                    return e.kind == finding.kind && e.rows.firstID() == finding.rows.firstID();
                });
                QVERIFY(before != stamped.cend());
                // An untouched single-movement finding must keep the stamp it was given, showing
                // it was not hashed again.
                QVERIFY2(finding.id == before->id, "hashed again");
            }
            // The next step builds on findings that were themselves made on earlier ones, so reuse
            // is tested across a chain.
            earlier = kept;
        }
    }

    // The price-increase title uses the change's title when one is attached and falls back to a
    // generic word when it is not.
    void titles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withChange");
        QTest::addColumn<QString>("title");
        QTest::newRow("uncategorized") << int(FindingKind::uncategorized) << false << "Nezařazený pohyb";
        QTest::newRow("similar") << int(FindingKind::similarPayments) << false << "Podobné platby · ověř si je";
        QTest::newRow("stale split") << int(FindingKind::staleSplit) << false << "Zkontroluj rozdělení pohybu";
        QTest::newRow("price increase") << int(FindingKind::subscriptionPriceIncrease) << true << "Možné zdražení: Netflix";
        QTest::newRow("price increase without its change")
            << int(FindingKind::subscriptionPriceIncrease) << false << "Možné zdražení: Předplatné";
    }

    void titles()
    {
        QFETCH(int, kind);
        QFETCH(bool, withChange);
        QFETCH(QString, title);
        // Only the kind and, optionally, the price change are set, so the title is shown to depend
        // on nothing else.
        ReviewFinding finding;
        finding.kind = FindingKind(kind);
        if (withChange)
            finding.priceChange = std::make_shared<const SubscriptionPriceChange>(priceChange("Netflix", 3));
        QCOMPARE(finding.title(), title);
    }
};

// Runs the test class without a GUI application; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ReviewFindingsTest)
#include "tst_review_findings.moc"
