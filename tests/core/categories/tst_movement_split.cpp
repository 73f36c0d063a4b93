/*
 * Checks MovementSplit, which is an original amount, a currency and a list of category parts,
 * together with the MovementAllocation functions that read a split back out of a transaction. The
 * split() helper builds splits from decimal strings, and payment() attaches one to a transaction
 * filed under "other". Data rows go to validSplits and invalidSplits: every invalid row must throw
 * MovementSplitError of kind invalid from both validate() and encoded(). The allocation tests show
 * the split replacing the transaction's own category while it still fits. Once the amount or
 * currency no longer matches, or the split breaks its rules, the transaction falls back to its
 * single category with a warning text.
 */
#include "core/bank/movement_split.h"
#include "core/bank/vur_transaction.h"
#include "core/categories/movement_allocation.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;

namespace {

// The parse result is dereferenced unchecked, so every string passed in must be a parseable
// decimal.
Decimal splitDec(const QString &text) { return *Decimal::parse(text); }

// Starts with no parts and appends each (categoryID, amount) pair in the given order; that order
// is the order later reported by categoryAmounts.
MovementSplit split(const QString &original, QList<QPair<QString, QString>> parts, const QString &currency = "CZK")
{
    MovementSplit s{splitDec(original), currency, {}};
    for (const auto &p : parts)
        s.parts.append({p.first, splitDec(p.second)});
    return s;
}

// The parts are written as positive magnitudes of the -1500 expense: allocation turns them into
// -1000 and -500, and invalidSplits refuses a negative part.
MovementSplit softwareAndHosting() { return split("-1500", {{"software", "1000"}, {"hosting", "500"}}); }

// Every test transaction carries category "other", so fallback cases can be recognised by that id
// and by the full amount.
VurTransaction payment(const QString &amount, std::optional<MovementSplit> s, const QString &currency = "CZK")
{
    return TransactionBuilder().amount(amount).currency(currency).category(QStringLiteral("other")).split(std::move(s));
}

// This is the label map for categoryLabel and allocationDescription; ids missing from it are
// reported as an unavailable category.
const QHash<QString, QString> names{{"software", "Software"}, {"hosting", "Domény a hosting"}, {"other", "Ostatní výdaje"}};

// Produces ids c0, c1 and so on, each with the same amount; ten parts pass and eleven are refused.
QList<QPair<QString, QString>> numberedParts(int count, const QString &amount)
{
    QList<QPair<QString, QString>> parts;
    for (int i = 0; i < count; ++i)
        parts.append({QStringLiteral("c%1").arg(i), amount});
    return parts;
}

} // namespace

// The MovementSplit type has to be registered before QTest::addColumn and QFETCH can carry it in a
// data column.
Q_DECLARE_METATYPE(zorvik::MovementSplit)

class MovementSplitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validSplits_data();
    void validSplits();
    void invalidSplits_data();
    void invalidSplits();
    void categoryList();
    void encoding();
    void decodingChecksShapeOnly();
    void allocationOfCurrentSplit();
    void splitThatNoLongerFits_data();
    void splitThatNoLongerFits();
    void labelsWithoutSplit();
};

// These rows sit right on the accepted limits: ten parts, six decimals, a 256-character id,
// fifteen integer digits, and amounts that differ only in trailing zeros.
void MovementSplitTest::validSplits_data()
{
    QTest::addColumn<MovementSplit>("value");
    QTest::newRow("two parts") << softwareAndHosting();
    QTest::newRow("ten parts") << split("10", numberedParts(10, "1"));
    QTest::newRow("six decimals") << split("1.000001", {{"a", "0.000001"}, {"b", "1"}});
    // "a-" repeated 128 times gives exactly 256 characters; the invalid set appends one more
    // character.
    QTest::newRow("256-character id") << split("2", {{QStringLiteral("a-").repeated(128), "1"}, {"b", "1"}});
    // A run of 63 identical characters passes, while invalidSplits refuses an id holding a run of
    // 64 repeated digits.
    QTest::newRow("63-character run") << split("2", {{QString(63, QLatin1Char('A')), "1"}, {"b", "1"}});
    // 999999999999998 + 1 = 999999999999999, the largest fifteen-digit value, and it must still
    // sum exactly.
    QTest::newRow("largest amount") << split("999999999999999", {{"a", "999999999999998"}, {"b", "1"}});
    // 1000.000 + 500 equals 1500.00 by value, so the sum check compares numbers and not text.
    QTest::newRow("trailing zeros") << split("1500.00", {{"a", "1000.000"}, {"b", "500"}});
}

void MovementSplitTest::validSplits()
{
    // Every row here is expected to pass, so any MovementSplitError fails the row.
    QFETCH(MovementSplit, value);
    try {
        value.validate();
    } catch (const MovementSplitError &) {
        QFAIL("refused");
    }
}

void MovementSplitTest::invalidSplits_data()
{
    QTest::addColumn<MovementSplit>("value");
    // The parts sum to 1499.99, compared against the magnitude 1500 of the original amount.
    QTest::newRow("parts short of the amount") << split("-1500", {{"a", "1000"}, {"b", "499.99"}});
    QTest::newRow("parts over the amount") << split("-1500", {{"a", "1000"}, {"b", "500.01"}});
    QTest::newRow("seven decimals") << split("1.0000001", {{"a", "0.0000001"}, {"b", "1"}});
    QTest::newRow("one part") << split("5", {{"a", "5"}});
    QTest::newRow("eleven parts") << split("11", numberedParts(11, "1"));
    QTest::newRow("same category twice") << split("2", {{"a", "1"}, {"a", "1"}});
    QTest::newRow("257-character id") << split("2", {{QStringLiteral("a-").repeated(128) + "a", "1"}, {"b", "1"}});
    QTest::newRow("token-shaped id") << split("2", {{"id-" + QString(64, QLatin1Char('7')), "1"}, {"b", "1"}});
    QTest::newRow("empty id") << split("2", {{"", "1"}, {"b", "1"}});
    QTest::newRow("control character in id") << split("2", {{"a\tb", "1"}, {"b", "1"}});
    QTest::newRow("format character in id") << split("2", {{QString::fromUtf8("a\u200Eb"), "1"}, {"b", "1"}});
    // Both parts sum to zero correctly, yet a zero original is refused on its own.
    QTest::newRow("zero amount") << split("0", {{"a", "0"}, {"b", "0"}});
    QTest::newRow("zero part") << split("2", {{"a", "0"}, {"b", "2"}});
    QTest::newRow("negative part") << split("2", {{"a", "-1"}, {"b", "3"}});
    // 3 + (-1) = 2 matches the original, but a part larger than the whole (and a negative one) is
    // still refused.
    QTest::newRow("part over the whole") << split("2", {{"a", "3"}, {"b", "-1"}});
    // Sixteen digits, one past the largest amount accepted in validSplits.
    QTest::newRow("over fifteen digits") << split("1000000000000000", {{"a", "999999999999999"}, {"b", "1"}});
    QTest::newRow("currency in small letters") << split("2", {{"a", "1"}, {"b", "1"}}, "czk");
    QTest::newRow("two-letter currency") << split("2", {{"a", "1"}, {"b", "1"}}, "CZ");
    // NaN cannot come through splitDec, so it is written into an otherwise valid split after
    // construction.
    MovementSplit nanSplit = softwareAndHosting();
    nanSplit.originalAmount = Decimal::nan();
    QTest::newRow("NaN amount") << nanSplit;
    MovementSplit nanPart = softwareAndHosting();
    nanPart.parts[0].amount = Decimal::nan();
    QTest::newRow("NaN part") << nanPart;
}

void MovementSplitTest::invalidSplits()
{
    // The error kind must be invalid; category problems use a separate kind that only
    // validateSplit raises.
    QFETCH(MovementSplit, value);
    try {
        value.validate();
        QFAIL("accepted");
    } catch (const MovementSplitError &error) {
        QCOMPARE(error.kind(), MovementSplitError::Kind::invalid);
    }
    // encoded() refuses the same inputs, so an invalid split can never be written out.
    QVERIFY_THROWS_EXCEPTION(MovementSplitError, value.encoded());
}

void MovementSplitTest::categoryList()
{
    // Positions and kinds matter here: the archived hosting entry is still accepted, while the
    // income entry is not.
    const QList<CategoryValue> categories{
        {"software", "Software", CategoryKind::expense, false, 0},
        {"hosting", "Hosting", CategoryKind::expense, true, 1}, // archived still counts
        {"client", "Klient", CategoryKind::income, false, 2},
    };
    MovementAllocation::validateSplit(softwareAndHosting(), categories);

    const MovementSplit withIncome = split("-1500", {{"software", "1000"}, {"client", "500"}});
    // This plain validate() passes even though one part is an income category.
    withIncome.validate(); // the kind is checked only against a list
    try {
        MovementAllocation::validateSplit(withIncome, categories);
        QFAIL("income category accepted for an expense");
    } catch (const MovementSplitError &error) {
        QCOMPARE(error.kind(), MovementSplitError::Kind::category);
    }
    // A category id that is not in the list is refused as well.
    QVERIFY_THROWS_EXCEPTION(MovementSplitError, MovementAllocation::validateSplit(split("-1500", {{"software", "1000"}, {"gone", "500"}}), categories));
}

void MovementSplitTest::encoding()
{
    // Encoding sorts the keys, writes amounts as JSON numbers without trailing zeros (-1500.50
    // becomes -1500.5, 500.000 becomes 500) and escapes the slash.
    const MovementSplit value = split("-1500.50", {{"expense/software", "1000.5"}, {"hosting", "500.000"}});
    const QByteArray bytes = value.encoded();
    QCOMPARE(bytes, QByteArray(R"({"currency":"CZK","originalAmount":-1500.5,"parts":[{"amount":1000.5,"categoryID":"expense\/software"},{"amount":500,"categoryID":"hosting"}]})"));
    // A second call yields identical bytes, and decode gives back a value equal to the original.
    QCOMPARE(value.encoded(), bytes);
    QCOMPARE(MovementSplit::decode(bytes), std::optional<MovementSplit>(value));

    const MovementSplit exact = split("-0.3", {{"a", "0.1"}, {"b", "0.2"}});
    // The decoded 0.1 still prints as 0.1, so the round trip through JSON keeps the decimal exact.
    QCOMPARE(MovementSplit::decode(exact.encoded())->parts.at(0).amount.toString(), QStringLiteral("0.1"));
}

void MovementSplitTest::decodingChecksShapeOnly()
{
    // A single part decodes; the limits are the readers' business.
    QVERIFY(MovementSplit::decode(R"({"originalAmount":5,"currency":"CZK","parts":[{"amount":5,"categoryID":"a"}],"x":1})"));
    // Decode needs numeric originalAmount, currency, a parts array, and a numeric amount plus
    // categoryID in each part; the unknown key "x" and a lone part are tolerated.
    QVERIFY(!MovementSplit::decode(R"({"originalAmount":5,"currency":"CZK"})"));
    QVERIFY(!MovementSplit::decode(R"({"originalAmount":"5","currency":"CZK","parts":[]})"));
    QVERIFY(!MovementSplit::decode(R"({"originalAmount":5,"currency":"CZK","parts":[{"amount":5}]})"));
    QVERIFY(!MovementSplit::decode(R"({"originalAmount":5,"currency":"CZK","parts":[{"amount":"5","categoryID":"a"}]})"));
    QVERIFY(!MovementSplit::decode("not json"));
}

void MovementSplitTest::allocationOfCurrentSplit()
{
    // The split fits here: its -1500 and CZK match the transaction, so the split wins over
    // "other".
    const VurTransaction t = payment("-1500", softwareAndHosting());
    const QList<MovementAllocation::CategoryAmount> slices = MovementAllocation::categoryAmounts(t);
    QCOMPARE(slices.size(), 2);
    QCOMPARE(slices.at(0).categoryID, std::optional<QString>("software"));
    // Each slice takes the transaction's sign, so the part 1000 becomes -1000.
    QCOMPARE(slices.at(0).amount.toString(), QStringLiteral("-1000"));
    QCOMPARE(slices.at(1).categoryID, std::optional<QString>("hosting"));
    QCOMPARE(slices.at(1).amount.toString(), QStringLiteral("-500"));
    QCOMPARE(MovementAllocation::amountIn(t, "software").toString(), QStringLiteral("-1000"));
    // Zero here, because the split replaces the transaction's own category "other".
    QCOMPARE(MovementAllocation::amountIn(t, "other").toString(), QStringLiteral("0"));
    QCOMPARE(MovementAllocation::categoryLabel(t, names), QStringLiteral("Rozděleno do 2 kategorií"));

    const QString nbsp = QString(QChar(0x00A0));
    // Czech formatting: a non-breaking space groups thousands and precedes Kč, with a decimal
    // comma; hosting is left out of the map, so it shows as unavailable.
    QCOMPARE(MovementAllocation::allocationDescription(t, {{"software", "Software"}}),
             "Software: 1" + nbsp + "000,00" + nbsp + "Kč; Nedostupná kategorie: 500,00" + nbsp + "Kč");

    // Income keeps the positive sign; 1500.00 and 1500 are the same amount.
    const VurTransaction income = payment("1500", split("1500.00", {{"software", "1000"}, {"hosting", "500"}}));
    QCOMPARE(MovementAllocation::categoryAmounts(income).at(0).amount.toString(), QStringLiteral("1000"));
}

// Each row breaks the fit differently: -1600 against a -1500 split, EUR against CZK, or a one-part
// split that fails validate().
void MovementSplitTest::splitThatNoLongerFits_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<MovementSplit>("value");
    QTest::newRow("amount changed") << "-1600" << "CZK" << softwareAndHosting();
    QTest::newRow("currency changed") << "-1500" << "EUR" << softwareAndHosting();
    QTest::newRow("split breaks the rules") << "-1500" << "CZK" << split("-1500", {{"software", "1500"}});
}

// In every case allocation ignores the split and yields one slice for the transaction's category
// "other" at its full amount.
void MovementSplitTest::splitThatNoLongerFits()
{
    QFETCH(QString, amount);
    QFETCH(QString, currency);
    QFETCH(MovementSplit, value);
    const VurTransaction t = payment(amount, value, currency);
    const QList<MovementAllocation::CategoryAmount> slices = MovementAllocation::categoryAmounts(t);
    QCOMPARE(slices.size(), 1);
    QCOMPARE(slices.first().categoryID, std::optional<QString>("other"));
    // The slice amount prints as the given amount text, for example -1600.
    QCOMPARE(slices.first().amount.toString(), amount);
    QCOMPARE(MovementAllocation::amountIn(t, "software").toString(), QStringLiteral("0"));
    QCOMPARE(MovementAllocation::categoryLabel(t, names), QStringLiteral("Rozdělení vyžaduje kontrolu"));
    // The description still lists the stored parts after a warning prefix, so the user can see
    // what needs checking.
    QVERIFY(MovementAllocation::allocationDescription(t, names).startsWith(QStringLiteral("Neplatí pro aktuální částku; vyžaduje kontrolu. Software: ")));
}

// Without a split, the label comes straight from the category id: a known name, the unavailable
// text for an unknown id, or the unfiled text when no id is set.
void MovementSplitTest::labelsWithoutSplit()
{
    VurTransaction t = payment("-10", std::nullopt);
    QCOMPARE(MovementAllocation::categoryLabel(t, names), QStringLiteral("Ostatní výdaje"));
    QCOMPARE(MovementAllocation::allocationDescription(t, names), QString());
    // The whole -10 counts toward the transaction's own category.
    QCOMPARE(MovementAllocation::amountIn(t, "other").toString(), QStringLiteral("-10"));
    t.categoryID = QStringLiteral("deleted");
    QCOMPARE(MovementAllocation::categoryLabel(t, names), QStringLiteral("Nedostupná kategorie"));
    t.categoryID = std::nullopt;
    QCOMPARE(MovementAllocation::categoryLabel(t, names), QStringLiteral("Nezařazeno"));
    // With no category, the single slice carries a null id and nothing counts toward "other".
    QCOMPARE(MovementAllocation::categoryAmounts(t).first().categoryID, std::nullopt);
    QCOMPARE(MovementAllocation::amountIn(t, "other").toString(), QStringLiteral("0"));
}

// The tests run without an application object; the moc include is needed because Q_OBJECT is
// declared in this source.
QTEST_APPLESS_MAIN(MovementSplitTest)
#include "tst_movement_split.moc"
