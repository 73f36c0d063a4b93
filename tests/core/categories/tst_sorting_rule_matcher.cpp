/*
 * Checks how SortingRuleMatcher chooses the rule for a movement. Rules are ordered by priority and
 * then id, and a rule is skipped when it is disabled, its pattern is blank, its sign or its
 * category's kind does not fit the amount, or its category is archived or missing. Patterns match
 * as substrings after folding case, accents and runs of spaces. Every firstMatch row is checked
 * through both the static firstMatch and a prepared matcher, and the same rows run again with a
 * FoldMemo. That second run requires the memo to give the same answer on reuse and never carry one
 * movement's folded text over to another.
 */
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/sorting_rule_matcher.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;

namespace {

// The rule aggregate is filled positionally as id, field, pattern, sign, categoryID, priority,
// enabled.
RuleValue sortingRuleMatcherRule(const QString &id, RuleField field, const QString &pattern, const QString &categoryID,
               RuleAmountSign sign = RuleAmountSign::any, int priority = 0, bool enabled = true)
{
    return RuleValue{id, field, pattern, sign, categoryID, priority, enabled};
}

// The counterpart may be nullopt, which the absent-counterpart row uses.
VurTransaction sortingRuleMatcherMovement(const char *amount, std::optional<QString> counterpart,
                        std::optional<QString> variableSymbol = std::nullopt)
{
    return TransactionBuilder().amount(amount).counterpart(std::move(counterpart)).variableSymbol(std::move(variableSymbol));
}

// "old" is archived and "client" is the only income category, which gives rules something to skip.
const QList<CategoryValue> matcherCategories = {
    {QStringLiteral("hosting"), QStringLiteral("Hosting"), CategoryKind::expense, false, 0},
    {QStringLiteral("ads"), QStringLiteral("Reklama"), CategoryKind::expense, false, 1},
    {QStringLiteral("old"), QStringLiteral("Staré"), CategoryKind::expense, true, 2},
    {QStringLiteral("client"), QStringLiteral("Klient"), CategoryKind::income, false, 3},
};

} // namespace


class SortingRuleMatcherTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstMatch_data();
    void firstMatch();
    void memoAnswersTheSame_data() { firstMatch_data(); }
    void memoAnswersTheSame();
};

void SortingRuleMatcherTest::firstMatch_data()
{
    QTest::addColumn<QList<RuleValue>>("rules");
    QTest::addColumn<VurTransaction>("transaction");
    QTest::addColumn<QString>("winner"); // empty: no rule

    const auto m = RuleField::merchant;
    const VurTransaction hetzner = sortingRuleMatcherMovement("-100", QStringLiteral("Platba HETZNER Online GmbH"));
    // Both rules match ("online" is inside "Online GmbH") at priority 0, so the smaller id "a"
    // wins.
    QTest::newRow("equal priority: smaller id wins")
        << QList<RuleValue>{sortingRuleMatcherRule("b", m, "hetzner", "hosting"), sortingRuleMatcherRule("a", m, "online", "ads")} << hetzner << "a";
    // A lower priority number comes first, so priority 1 beats priority 2 whatever the ids are.
    QTest::newRow("priority before id")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "ads", RuleAmountSign::any, 2), sortingRuleMatcherRule("b", m, "hetzner", "hosting", RuleAmountSign::any, 1)}
        << hetzner << "b";
    QTest::newRow("disabled rule is skipped")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "ads", RuleAmountSign::any, 0, false), sortingRuleMatcherRule("b", m, "hetzner", "hosting", RuleAmountSign::any, 5)}
        << hetzner << "b";
    QTest::newRow("blank pattern never matches") << QList<RuleValue>{sortingRuleMatcherRule("a", m, "   ", "ads")} << hetzner << "";
    // "  kavárna   u " folds to "kavarna u", which matches inside "Moje KAVARNA  U mostu" once
    // that is folded too.
    QTest::newRow("case, accents and spaces folded")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "  kavárna   u ", "ads")}
        << sortingRuleMatcherMovement("-50", QStringLiteral("Moje KAVARNA  U mostu")) << "a";
    QTest::newRow("absent counterpart") << QList<RuleValue>{sortingRuleMatcherRule("a", m, "x", "ads")}
                                        << sortingRuleMatcherMovement("-50", std::nullopt) << "";
    QTest::newRow("variable symbol substring")
        << QList<RuleValue>{sortingRuleMatcherRule("a", RuleField::variableSymbol, "345", "ads")}
        << sortingRuleMatcherMovement("-5", QStringLiteral("X"), QStringLiteral("1234567")) << "a";
    // The -100 movement is an expense, so an income-only rule cannot match it.
    QTest::newRow("income rule, expense movement")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "client", RuleAmountSign::income)} << hetzner << "";
    // Even with sign any, a rule whose category is income does not apply to an expense.
    QTest::newRow("any rule, income category, expense movement")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "client")} << hetzner << "";
    QTest::newRow("expense rule matches expense")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "hosting", RuleAmountSign::expense)} << hetzner << "a";
    // A zero amount is neither income nor expense, so no rule applies to it.
    QTest::newRow("zero amount gets no rule") << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "hosting")}
                                              << sortingRuleMatcherMovement("0", QStringLiteral("Hetzner")) << "";
    // The first rule's archived category makes the matcher move on to the next rule.
    QTest::newRow("archived category: next rule")
        << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "old"), sortingRuleMatcherRule("b", m, "hetzner", "hosting", RuleAmountSign::any, 1)}
        << hetzner << "b";
    QTest::newRow("missing category") << QList<RuleValue>{sortingRuleMatcherRule("a", m, "hetzner", "gone")} << hetzner << "";
}

void SortingRuleMatcherTest::firstMatch()
{
    QFETCH(QList<RuleValue>, rules);
    QFETCH(VurTransaction, transaction);
    QFETCH(QString, winner);
    const std::optional<RuleValue> found = SortingRuleMatcher::firstMatch(transaction, rules, matcherCategories);
    // An empty string stands for no match, matching how the winner column is written.
    QCOMPARE(found ? found->id : QString(), winner);
    // The prepared form answers the same.
    const std::optional<RuleValue> prepared = SortingRuleMatcher(rules, matcherCategories).match(transaction);
    QCOMPARE(prepared ? prepared->id : QString(), winner);
}

void SortingRuleMatcherTest::memoAnswersTheSame()
{
    QFETCH(QList<RuleValue>, rules);
    QFETCH(VurTransaction, transaction);
    QFETCH(QString, winner);
    // One memo is shared across all lookups below, which makes stale folded text observable.
    const SortingRuleMatcher matcher(rules, matcherCategories);
    SortingRuleMatcher::FoldMemo memo;
    // Folded the first time, taken from the memo the second; neither may change the answer.
    for (int round = 0; round < 2; ++round) {
        const std::optional<RuleValue> found = matcher.match(transaction, memo);
        QCOMPARE(found ? found->id : QString(), winner);
    }
    // Another movement's texts in the memo are no answer for this one.
    VurTransaction other = transaction;
    other.counterpart = QStringLiteral("Nikdo");
    other.variableSymbol = QStringLiteral("0");
    const std::optional<RuleValue> expected = matcher.match(other);
    const std::optional<RuleValue> found = matcher.match(other, memo);
    QCOMPARE(found ? found->id : QString(), expected ? expected->id : QString());
}

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(SortingRuleMatcherTest)
#include "tst_sorting_rule_matcher.moc"
