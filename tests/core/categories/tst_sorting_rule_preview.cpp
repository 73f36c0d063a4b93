/*
 * Checks SortingRulePreview in two ways. validationMessage decides whether the rule being edited
 * may be saved, and make lists stored movements the edited rule matches, marked manual,
 * earlierRule or eligible. The edited rule competes with the stored rules: as a new rule it takes
 * priority 0 behind stored rules, and when editing it replaces its stored copy and keeps its
 * priority. SortingRulePreviewIndex prepares the movements once and must equal make for every row,
 * including a generated set of forty movements across all three rule fields.
 */
#include "core/bank/vur_transaction.h"
#include "core/categories/sorting_rule_preview.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;
using Outcome = SortingRulePreview::Match::Outcome;

namespace {

// "old" is archived and "client" is income, matching the matcher tests' category set.
const QList<CategoryValue> previewCategories = {
    {QStringLiteral("hosting"), QStringLiteral("Hosting"), CategoryKind::expense, false, 0},
    {QStringLiteral("ads"), QStringLiteral("Reklama"), CategoryKind::expense, false, 1},
    {QStringLiteral("old"), QStringLiteral("Staré"), CategoryKind::expense, true, 2},
    {QStringLiteral("client"), QStringLiteral("Klient"), CategoryKind::income, false, 3},
};

// Every rule built here matches on the merchant field; other fields are set afterwards.
RuleValue sortingRulePreviewRule(const QString &id, const QString &pattern, const QString &categoryID,
               RuleAmountSign sign = RuleAmountSign::any, int priority = 0, bool enabled = true)
{
    return RuleValue{id, RuleField::merchant, pattern, sign, categoryID, priority, enabled};
}

// The manual flag marks a movement filed by hand; such a movement is still listed, with outcome
// manual.
VurTransaction sortingRulePreviewMovement(const QString &id, const char *amount, const QString &counterpart, bool manual = false)
{
    VurTransaction t = TransactionBuilder(id).amount(amount).counterpart(counterpart);
    t.isManualCategory = manual;
    return t;
}

// Reduces a preview to (transaction id, outcome) pairs in preview order.
QList<QPair<QString, Outcome>> outcomesOf(const SortingRulePreview &preview)
{
    QList<QPair<QString, Outcome>> result;
    for (const auto &m : preview.matches)
        result.append({m.transaction.id, m.outcome});
    return result;
}

} // namespace

using OutcomeList = QList<QPair<QString, Outcome>>;
// The pair list is registered so it can travel through a data column.
Q_DECLARE_METATYPE(OutcomeList)

class SortingRulePreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validationMessage_data()
    {
        QTest::addColumn<RuleValue>("rule");
        QTest::addColumn<QString>("message"); // empty: may be saved

        const QString empty = SortingRulePreview::emptyPatternMessage;
        const QString invalid = SortingRulePreview::invalidPatternMessage;
        const QString category = SortingRulePreview::categoryMessage;
        // "č" written as c + combining caron: two code units, one character.
        const QString decomposed = QStringLiteral("c\u030C");
        // Not ASCII, so no run looks like a token.
        const QString letter = QStringLiteral("á");
        // The limit is 120 characters after trimming, so 121 fails.
        QTest::newRow("120 characters") << sortingRulePreviewRule("r", letter.repeated(120), "ads") << QString();
        QTest::newRow("121 characters") << sortingRulePreviewRule("r", letter.repeated(121), "ads") << invalid;
        // 120 decomposed letters are 240 code units, yet they pass: the length counts characters,
        // not code units.
        QTest::newRow("120 decomposed characters") << sortingRulePreviewRule("r", decomposed.repeated(120), "ads") << QString();
        QTest::newRow("spaces around do not count") << sortingRulePreviewRule("r", "  " + letter.repeated(120) + "\n", "ads") << QString();
        QTest::newRow("spaces only") << sortingRulePreviewRule("r", "   ", "ads") << empty;
        // An empty pattern is reported before the missing category, so the pattern check runs
        // first.
        QTest::newRow("empty before a missing category") << sortingRulePreviewRule("r", "", "nowhere") << empty;
        // A tab inside the pattern is refused, while a trailing tab is trimmed away before the
        // check.
        QTest::newRow("tab inside") << sortingRulePreviewRule("r", "ab\tcd", "ads") << invalid;
        QTest::newRow("tab at the end is trimmed") << sortingRulePreviewRule("r", "abcd\t", "ads") << QString();
        QTest::newRow("format character inside") << sortingRulePreviewRule("r", QStringLiteral("ab\u200Bcd"), "ads") << invalid;
        // A run of 64 identical ASCII letters is refused as token-shaped; 63 passes.
        QTest::newRow("token run") << sortingRulePreviewRule("r", QString(64, 'x'), "ads") << invalid;
        QTest::newRow("63 letters") << sortingRulePreviewRule("r", QString(63, 'x'), "ads") << QString();
        // The sign must fit the category's kind; sign any accepts either kind.
        QTest::newRow("income sign, expense category") << sortingRulePreviewRule("r", "x", "ads", RuleAmountSign::income) << category;
        QTest::newRow("any sign, expense category") << sortingRulePreviewRule("r", "x", "ads", RuleAmountSign::any) << QString();
        QTest::newRow("expense sign, income category") << sortingRulePreviewRule("r", "x", "client", RuleAmountSign::expense) << category;
        QTest::newRow("income sign, income category") << sortingRulePreviewRule("r", "x", "client", RuleAmountSign::income) << QString();
        QTest::newRow("archived category") << sortingRulePreviewRule("r", "x", "old") << category;
        QTest::newRow("no category") << sortingRulePreviewRule("r", "x", "") << category;
    }
    void validationMessage()
    {
        QFETCH(RuleValue, rule);
        QFETCH(QString, message);
        const std::optional<QString> got = SortingRulePreview::validationMessage(rule, previewCategories);
        QCOMPARE(got.value_or(QString()), message);
        // With no categories known, every rule fails somewhere, even the rows that are otherwise
        // valid.
        QCOMPARE(SortingRulePreview::validationMessage(rule, {}).has_value(), true);
    }

    void outcomes_data()
    {
        QTest::addColumn<RuleValue>("edited");
        QTest::addColumn<QList<RuleValue>>("stored");
        QTest::addColumn<OutcomeList>("expected");

        // Movements: 1 Hetzner -100, 2 hetzner by hand -50, 3 Wedos -20, 4 Hetzner +30 (income),
        // 5 Hetzner 0, 6 Hetzner NaN.
        QTest::newRow("new rule alone gets priority 0 and wins")
            << sortingRulePreviewRule("new", "hetzner", "hosting") << QList<RuleValue>{}
            << OutcomeList{{"1", Outcome::eligible}, {"2", Outcome::manual}};
        // A new rule sorts after a stored rule of equal priority, even when its id is smaller, so
        // movement 1 goes to the stored rule.
        QTest::newRow("new rule comes after a stored rule of priority 0")
            << sortingRulePreviewRule("new", "hetzner", "hosting") << QList<RuleValue>{sortingRulePreviewRule("zz", "hetz", "ads", RuleAmountSign::any, 0)}
            << OutcomeList{{"1", Outcome::earlierRule}, {"2", Outcome::manual}};
        QTest::newRow("new rule after a stored one even with a smaller id")
            << sortingRulePreviewRule("a", "hetzner", "hosting") << QList<RuleValue>{sortingRulePreviewRule("b", "hetz", "ads", RuleAmountSign::any, 0)}
            << OutcomeList{{"1", Outcome::earlierRule}, {"2", Outcome::manual}};
        // The edited rule keeps the stored priority 0 of its id and so comes before "later" at
        // priority 1.
        QTest::newRow("edited rule keeps its stored priority")
            << sortingRulePreviewRule("edit", "hetzner", "hosting")
            << QList<RuleValue>{sortingRulePreviewRule("edit", "wedos", "hosting", RuleAmountSign::any, 0),
                                sortingRulePreviewRule("later", "hetz", "ads", RuleAmountSign::any, 1)}
            << OutcomeList{{"1", Outcome::eligible}, {"2", Outcome::manual}};
        // The stored copy with the same id is replaced by the edited version instead of competing
        // with it.
        QTest::newRow("stored copy of the edited rule does not compete")
            << sortingRulePreviewRule("edit", "hetzner", "ads", RuleAmountSign::any, 0, true)
            << QList<RuleValue>{sortingRulePreviewRule("edit", "hetzner", "hosting", RuleAmountSign::any, 0, true)}
            << OutcomeList{{"1", Outcome::eligible}, {"2", Outcome::manual}};
        // A manual movement stays manual even when another rule would come first.
        QTest::newRow("manual even when another rule comes first")
            << sortingRulePreviewRule("new", "hetzner", "hosting")
            << QList<RuleValue>{sortingRulePreviewRule("first", "hetzner", "ads", RuleAmountSign::any, 0)}
            << OutcomeList{{"1", Outcome::earlierRule}, {"2", Outcome::manual}};
        QTest::newRow("disabled stored rule does not win")
            << sortingRulePreviewRule("new", "hetzner", "hosting")
            << QList<RuleValue>{sortingRulePreviewRule("first", "hetzner", "ads", RuleAmountSign::any, 0, false)}
            << OutcomeList{{"1", Outcome::eligible}, {"2", Outcome::manual}};
        QTest::newRow("income category catches only the income")
            << sortingRulePreviewRule("new", "hetzner", "client") << QList<RuleValue>{} << OutcomeList{{"4", Outcome::eligible}};
        // A disabled or invalid edited rule (here its category is archived) gives an empty
        // preview.
        QTest::newRow("switched-off rule previews nothing")
            << sortingRulePreviewRule("new", "hetzner", "hosting", RuleAmountSign::any, 0, false) << QList<RuleValue>{}
            << OutcomeList{};
        QTest::newRow("invalid rule previews nothing")
            << sortingRulePreviewRule("new", "hetzner", "old") << QList<RuleValue>{} << OutcomeList{};
    }
    void outcomes()
    {
        QFETCH(RuleValue, edited);
        QFETCH(QList<RuleValue>, stored);
        QFETCH(OutcomeList, expected);
        // NaN cannot be parsed from a string, so the movement is built with 0 and its amount is
        // overwritten.
        VurTransaction nan = sortingRulePreviewMovement("6", "0", "Hetzner");
        nan.amount = Decimal::nan();
        const QList<VurTransaction> movements = {
            sortingRulePreviewMovement("1", "-100", "Hetzner Online"), sortingRulePreviewMovement("2", "-50", "hetzner", true),
            sortingRulePreviewMovement("3", "-20", "Wedos"),           sortingRulePreviewMovement("4", "30", "HETZNER"),
            sortingRulePreviewMovement("5", "0", "Hetzner"),           nan,
        };
        const SortingRulePreview preview = SortingRulePreview::make(edited, movements, stored, previewCategories);
        QCOMPARE(outcomesOf(preview), expected);
        // The prepared index must produce exactly the same preview as make.
        QCOMPARE(SortingRulePreviewIndex(movements).make(edited, stored, previewCategories), preview);
    }

    // The index folds once and must never answer differently from folding each time.
    void indexGivesThePureResult_data()
    {
        // The stored rules cover all three fields and have increasing priorities, so earlierRule
        // outcomes appear for each field.
        QTest::addColumn<RuleValue>("edited");
        QTest::addColumn<QList<RuleValue>>("stored");
        auto onField = [](RuleValue r, RuleField f) {
            r.field = f;
            return r;
        };
        const QList<RuleValue> stored = {sortingRulePreviewRule("s1", "albert", "ads", RuleAmountSign::expense, 0),
                                         onField(sortingRulePreviewRule("s2", "faktura", "client", RuleAmountSign::income, 1),
                                                 RuleField::message),
                                         onField(sortingRulePreviewRule("s3", "77", "hosting", RuleAmountSign::any, 2),
                                                 RuleField::variableSymbol)};
        QTest::newRow("merchant") << sortingRulePreviewRule("e", "ALBERT  praha", "hosting") << stored;
        QTest::newRow("message with diacritics") << onField(sortingRulePreviewRule("e", "FAKTÚRA", "client"), RuleField::message) << stored;
        QTest::newRow("variable symbol") << onField(sortingRulePreviewRule("e", "7", "hosting"), RuleField::variableSymbol) << stored;
        // Editing s2 replaces it, and "č." folds to match both "Faktura č. 12" and "FAKTURA Č.
        // 13".
        QTest::newRow("editing a stored rule") << onField(sortingRulePreviewRule("s2", "č.", "client"), RuleField::message) << stored;
    }
    void indexGivesThePureResult()
    {
        QFETCH(RuleValue, edited);
        QFETCH(QList<RuleValue>, stored);
        QList<VurTransaction> movements;
        const QStringList counterparts = {"Albert Praha", "albert  PRAHA 4", "Lidl", QString()};
        const QStringList messages = {"Faktura č. 12", "FAKTURA Č. 13", "nákup", QString()};
        // Forty movements cycle through amounts by i%3, variable symbols i*77 (missing every
        // fifth), counterparts by i%4 and messages by (i/4)%3, with every seventh movement manual.
        // For example, i=6 gives 250, symbol 462, Lidl, "FAKTURA Č. 13", not manual.
        for (int i = 0; i < 40; ++i) {
            VurTransaction t = TransactionBuilder(QString::number(i))
                                   .amount(i % 3 == 0 ? "250" : i % 3 == 1 ? "-99.5" : "0")
                                   .variableSymbol(i % 5 ? std::optional<QString>(QString::number(i * 77))
                                                         : std::nullopt);
            if (!counterparts.at(i % 4).isEmpty())
                t.counterpart = counterparts.at(i % 4);
            // The fourth slot has neither counterpart nor message, so absent texts get tested on
            // every field.
            if (!messages.at(i % 4 == 3 ? 3 : (i / 4) % 3).isEmpty())
                t.message = messages.at(i % 4 == 3 ? 3 : (i / 4) % 3);
            t.isManualCategory = i % 7 == 0;
            movements.append(t);
        }
        const SortingRulePreview pure = SortingRulePreview::make(edited, movements, stored, previewCategories);
        // The pure preview must contain matches, or an equal empty result would prove nothing.
        QVERIFY(!pure.matches.isEmpty());
        QCOMPARE(SortingRulePreviewIndex(movements).make(edited, stored, previewCategories), pure);
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(SortingRulePreviewTest)
#include "tst_sorting_rule_preview.moc"
