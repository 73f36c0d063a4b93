/*
 * Checks the pure helpers behind the category list and the sorting-rule form: grouping categories
 * by kind, the category editor state, the status line, which categories a rule may target for its
 * amount sign, and how the match preview is summarised and written. Most cases start from
 * CategorySeeds::values() with two seeds archived by index, so they depend on the seed order and
 * positions. previewOf builds a SortingRulePreview with chosen counts of manual, earlier-rule and
 * eligible matches, and previewCard turns that preview into the texts and rows compared here.
 */
#include "core/bank/vur_transaction.h"
#include "core/categories/categorization_status.h"
#include "core/categories/category_list.h"
#include "core/categories/sorting_rule_form.h"
#include "foundation/prague_calendar.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;
using Outcome = SortingRulePreview::Match::Outcome;

namespace {

// Collects category ids in their given order, so choice lists can be compared as plain string
// lists.
QStringList ids(const QList<CategoryValue> &categories)
{
    QStringList result;
    for (const CategoryValue &c : categories)
        result.append(c.id);
    return result;
}

// Indexes 1 and 10 must stay the Reklama and Stripe seeds: categoryGroups expects position 1
// missing from the expenses and one income row hidden.
QList<CategoryValue> seedsWithArchived()
{
    QList<CategoryValue> list = CategorySeeds::values();
    list[1].isArchived = true;   // Reklama
    list[10].isArchived = true;  // Stripe
    return list;
}

// Makes the first `manual` matches manual, the next `earlier` matches earlierRule and the rest
// eligible. For example, count 10, manual 3, earlier 5 gives 3, 5 and 2. Ids run from "0" upward
// and every amount is -1.
SortingRulePreview previewOf(int count, int manual, int earlier)
{
    SortingRulePreview preview;
    for (int i = 0; i < count; ++i) {
        const Outcome outcome = i < manual ? Outcome::manual : i < manual + earlier ? Outcome::earlierRule
                                                                                     : Outcome::eligible;
        preview.matches.append({TransactionBuilder(QString::number(i)).amount("-1"), outcome});
    }
    return preview;
}

// Returns a default rule with only the enabled flag set, enough for previewCard to tell on from
// off.
RuleValue enabledRule(bool enabled = true)
{
    RuleValue rule;
    rule.isEnabled = enabled;
    return rule;
}

} // namespace

// Both optional types are registered so they can be used as test data columns.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<CategorizationStatus>)

class SortingRuleFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categoryGroups()
    {
        const QList<CategoryValue> all = seedsWithArchived();
        // Expenses come first and incomes second; both groups are present even when empty, and
        // archived rows are hidden unless the flag asks for them.
        const QList<CategoryList::Group> shown = CategoryList::groups(all, false);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, CategoryKind::expense);
        QCOMPARE(CategoryList::groupTitle(shown[0].kind), QStringLiteral("Výdaje"));
        QCOMPARE(CategoryList::groupTitle(shown[1].kind), QStringLiteral("Příjmy"));
        QStringList positions;
        for (const CategoryValue &c : shown[0].rows)
            positions.append(QString::number(c.position));
        // Rows follow position order: 1 is missing because Reklama is archived, and 14 comes last
        // among the expenses.
        QCOMPARE(positions.join(','), QStringLiteral("0,2,3,4,5,6,7,8,14"));
        QCOMPARE(shown[1].rows.size(), 4);

        const QList<CategoryList::Group> withArchived = CategoryList::groups(all, true);
        // With archived rows shown there are 10 expenses and 5 incomes, and Reklama is back in its
        // second place.
        QCOMPARE(withArchived[0].rows.size(), 10);
        QCOMPARE(withArchived[0].rows[1].name, QStringLiteral("Reklama"));
        QCOMPARE(withArchived[1].rows.size(), 5);

        const QList<CategoryList::Group> none = CategoryList::groups({}, true);
        QCOMPARE(none.size(), 2);
        QVERIFY(none[0].rows.isEmpty() && none[1].rows.isEmpty());
    }

    void categoryEditorState()
    {
        const QList<CategoryValue> all = CategorySeeds::values();
        // Each call to newCategory gives an empty expense with a fresh id; the title and isStored
        // depend on whether the id already exists, not on the name.
        const CategoryValue fresh = CategoryList::newCategory();
        QVERIFY(fresh.name.isEmpty());
        QCOMPARE(fresh.kind, CategoryKind::expense);
        QVERIFY(!fresh.isArchived);
        QVERIFY(fresh.id != CategoryList::newCategory().id);
        QCOMPARE(CategoryList::editorTitle(fresh, all), QStringLiteral("Nová kategorie"));
        QVERIFY(!CategoryList::isStored(fresh, all));
        CategoryValue renamed = all[3];
        renamed.name = QStringLiteral("ucetni");
        QCOMPARE(CategoryList::editorTitle(renamed, all), QStringLiteral("Přejmenuj kategorii"));
        QVERIFY(CategoryList::isStored(renamed, all));
        // Names made only of whitespace, tabs included, cannot be saved; any visible character
        // can.
        QVERIFY(!CategoryList::canSave(QStringLiteral(" \t\n ")));
        QVERIFY(CategoryList::canSave(QStringLiteral("  x ")));
    }

    void statusLine_data()
    {
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<QString>>("notice");
        // An error wins over a notice and is flagged true; a notice alone is flagged false; with
        // neither, the result is nullopt.
        QTest::addColumn<std::optional<CategorizationStatus>>("line");
        QTest::newRow("nothing") << std::optional<QString>() << std::optional<QString>()
                                 << std::optional<CategorizationStatus>();
        QTest::newRow("notice") << std::optional<QString>() << std::optional<QString>("n")
                                << std::optional<CategorizationStatus>({"n", false});
        QTest::newRow("error before notice") << std::optional<QString>("e") << std::optional<QString>("n")
                                             << std::optional<CategorizationStatus>({"e", true});
    }
    void statusLine()
    {
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<QString>, notice);
        QFETCH(std::optional<CategorizationStatus>, line);
        QCOMPARE(CategorizationStatus::line(error, notice), line);
    }

    void choicesBySign_data()
    {
        QTest::addColumn<RuleAmountSign>("sign");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("income") << RuleAmountSign::income
                                << QStringList{"income-apple", "income-affiliate", "income-client", "income-other"};
        // With any sign, every non-archived category appears in position order, so
        // expense-foreign-service (position 14) ends up after the incomes.
        QTest::newRow("any, in position order")
            << RuleAmountSign::any
            << QStringList{"expense-ai",     "expense-tax",      "expense-accountant", "expense-hosting",
                           "expense-apple-dev", "expense-software", "expense-travel", "expense-other",
                           "income-apple",   "income-affiliate", "income-client",      "income-other",
                           "expense-foreign-service"};
        QTest::newRow("expense") << RuleAmountSign::expense
                                 << QStringList{"expense-ai",       "expense-tax",    "expense-accountant",
                                                "expense-hosting",  "expense-apple-dev", "expense-software",
                                                "expense-travel",   "expense-other",  "expense-foreign-service"};
    }
    void choicesBySign()
    {
        QFETCH(RuleAmountSign, sign);
        QFETCH(QStringList, expected);
        // The archived expense-ads and Stripe seeds never appear for any sign.
        QCOMPARE(ids(SortingRuleForm::choices(seedsWithArchived(), sign)), expected);
    }

    void choiceLabels()
    {
        const QList<CategoryValue> seeds = CategorySeeds::values();
        // A choice label is the category name, a middle dot, and its group title.
        QCOMPARE(SortingRuleForm::choiceLabel(seeds[9]), QStringLiteral("Apple · Příjmy"));
        QCOMPARE(SortingRuleForm::choiceLabel(seeds[0]), QStringLiteral("AI předplatné · Výdaje"));
    }

    void signChangeKeepsOrDropsTheCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<RuleAmountSign>("sign");
        QTest::addColumn<QString>("kept");
        // The category survives a sign change only if it is still among the choices for the new
        // sign; otherwise it becomes an empty string.
        QTest::newRow("income category, now expenses") << "income-client" << RuleAmountSign::expense << "";
        QTest::newRow("income category, now incomes") << "income-client" << RuleAmountSign::income << "income-client";
        QTest::newRow("expense category, now any") << "expense-ai" << RuleAmountSign::any << "expense-ai";
        // An archived category is dropped even when its kind matches the sign.
        QTest::newRow("archived category dropped") << "expense-ads" << RuleAmountSign::expense << "";
    }
    void signChangeKeepsOrDropsTheCategory()
    {
        QFETCH(QString, category);
        QFETCH(RuleAmountSign, sign);
        QFETCH(QString, kept);
        RuleValue rule;
        rule.categoryID = category;
        const RuleValue changed = SortingRuleForm::withSign(rule, sign, seedsWithArchived());
        QCOMPARE(changed.sign, sign);
        QCOMPARE(changed.categoryID, kept);
    }

    void previewCard_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("more");
        using State = SortingRuleForm::PreviewCard::State;
        QTest::newRow("switched off") << false << 0 << false << int(State::disabled)
                                      << "Vypnuté pravidlo se nepoužije." << 0 << "";
        QTest::newRow("incomplete") << true << 0 << true << int(State::empty)
                                    << "Vyplň pravidlo a kategorii pro náhled shod." << 0 << "";
        QTest::newRow("no match yet")
            << true << 0 << false << int(State::empty)
            << "Žádný uložený pohyb zatím neodpovídá. Pravidlo může platit pro budoucí platby." << 0 << "";
        // Exactly 100 matches fill the rows with no "more" line; above that, rows stay capped at
        // 100 and the total is written without thousands grouping.
        QTest::newRow("exactly 100") << true << 100 << false << int(State::matches)
                                     << "Ruční zařazení: 3 · přednost jiného pravidla: 5" << 100 << "";
        QTest::newRow("250") << true << 250 << false << int(State::matches)
                             << "Ruční zařazení: 3 · přednost jiného pravidla: 5" << 100
                             << "Zobrazeno prvních 100 shod z 250.";
        QTest::newRow("1234 written plainly") << true << 1234 << false << int(State::matches)
                                              << "Ruční zařazení: 3 · přednost jiného pravidla: 5" << 100
                                              << "Zobrazeno prvních 100 shod z 1234.";
    }
    void previewCard()
    {
        QFETCH(bool, enabled);
        QFETCH(int, count);
        QFETCH(bool, invalid);
        QFETCH(int, state);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QString, more);
        // Nonzero counts always include 3 manual and 5 earlier-rule matches, which produces the
        // same summary text on every matches row.
        const SortingRulePreview preview = previewOf(count, count ? 3 : 0, count ? 5 : 0);
        const SortingRuleForm::PreviewCard card = SortingRuleForm::previewCard(enabledRule(enabled), preview, invalid);
        QCOMPARE(card.countText, QStringLiteral("Shody v uložené historii: %1").arg(count));
        QCOMPARE(int(card.state), state);
        // A matches card is checked by its summary; the disabled and empty cards by their state
        // text.
        QCOMPARE(card.state == SortingRuleForm::PreviewCard::State::matches ? card.summary : card.stateText, text);
        QCOMPARE(card.rows.size(), rows);
        // The first row must be the preview's first match, so the card keeps the preview order.
        if (rows)
            QCOMPARE(card.rows.first(), preview.matches.first());
        QCOMPARE(card.moreLine.value_or(QString()), more);
    }

    void matchRowTexts()
    {
        // PragueCalendar::dayStart returns an optional that is dereferenced here, so the date
        // given must be valid.
        VurTransaction t = TransactionBuilder("9").amount("-1234.5").currency("EUR").date(*PragueCalendar::dayStart(2026, 3, 2));
        const SortingRulePreview::Match match{t, Outcome::manual};
        // The date uses the Czech genitive month, and a manual outcome says the manual filing will
        // be kept.
        QCOMPARE(SortingRuleForm::matchDetail(match), QStringLiteral("2. března 2026 · Ruční zařazení se zachová"));
        // -1234.5 EUR is written with non-breaking spaces, a decimal comma, two decimals and the
        // euro sign after the number.
        QCOMPARE(SortingRuleForm::matchAmount(match), QStringLiteral("-1\u00A0234,50\u00A0€"));
        QCOMPARE(SortingRuleForm::outcomeLabel(Outcome::eligible), QStringLiteral("Shoda pro nové platby"));
        QCOMPARE(SortingRuleForm::outcomeLabel(Outcome::earlierRule), QStringLiteral("Přednost má dřívější pravidlo"));
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(SortingRuleFormTest)
#include "tst_sorting_rule_form.moc"
