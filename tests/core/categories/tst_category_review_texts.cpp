/*
 * Checks the text helpers behind the category review views. SortingRulesList supplies category
 * names and rule summaries, and CategoryBatchTexts supplies assignment, count and button texts and
 * the change table height. CategoryUndoLabels supplies the undo and redo labels. Lookups run
 * against reviewCategories, which repeats the id "soft" and holds one archived category, so the
 * tests show which entry wins and how archiving is marked.
 */
#include "core/categories/category_batch_texts.h"
#include "core/categories/sorting_rules_list.h"

#include <QTest>

using namespace zorvik;

namespace {

// The second "soft" entry repeats an id, and categoryName expects the first one to win.
const QList<CategoryValue> reviewCategories{
    {QStringLiteral("soft"), QStringLiteral("Software"), CategoryKind::expense, false, 0},
    {QStringLiteral("old"), QStringLiteral("Kancelář"), CategoryKind::expense, true, 1},
    {QStringLiteral("soft"), QStringLiteral("Duplicitní"), CategoryKind::expense, false, 2},
};

} // namespace

class CategoryReviewTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categoryName_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("active, first of that id") << "soft" << "Software";
        // An archived category keeps its name with a suffix.
        QTest::newRow("archived") << "old" << "Kancelář (archiv)";
        // Unknown and empty ids fall back to the same unavailable text.
        QTest::newRow("gone") << "nope" << "Kategorie není dostupná";
        QTest::newRow("empty id") << "" << "Kategorie není dostupná";
    }
    void categoryName()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(SortingRulesList::categoryName(id, reviewCategories), expected);
    }

    void ruleLines()
    {
        const RuleValue rule{QStringLiteral("r"), RuleField::message, QStringLiteral("  Nájem "), RuleAmountSign::expense,
                             QStringLiteral("old"), 3, true};
        // The pattern is quoted exactly as stored, surrounding spaces included.
        QCOMPARE(SortingRulesList::matchLine(rule), QStringLiteral("Zpráva / komentář obsahuje „  Nájem “"));
        // The target line names the sign and then the category, with the archived suffix.
        QCOMPARE(SortingRulesList::targetLine(rule, reviewCategories), QStringLiteral("Jen výdaj → Kancelář (archiv)"));
    }

    void newRuleAndAdding()
    {
        // The archived category comes first, so newRule has to skip it.
        QList<CategoryValue> archivedFirst{reviewCategories[1], reviewCategories[0]};
        const RuleValue rule = SortingRulesList::newRule(archivedFirst);
        // newRule takes the first non-archived category; given only archived ones, the category id
        // stays empty.
        QCOMPARE(rule.categoryID, QStringLiteral("soft"));
        QCOMPARE(rule.field, RuleField::merchant);
        QCOMPARE(rule.sign, RuleAmountSign::any);
        QVERIFY(rule.pattern.isEmpty() && rule.isEnabled && rule.priority == 0);
        // The id is a valid UUID and differs on each call.
        QVERIFY(!QUuid::fromString(rule.id).isNull());
        QVERIFY(SortingRulesList::newRule(archivedFirst).id != rule.id);
        QCOMPARE(SortingRulesList::newRule({reviewCategories[1]}).categoryID, QString());

        // In these cases adding needs the flag set and at least one non-archived category.
        QVERIFY(SortingRulesList::canAddRule(true, archivedFirst));
        QVERIFY(!SortingRulesList::canAddRule(false, archivedFirst));
        QVERIFY(!SortingRulesList::canAddRule(true, {reviewCategories[1]}));
        QVERIFY(!SortingRulesList::canAddRule(true, {}));
    }

    void assignmentText_data()
    {
        QTest::addColumn<std::optional<QString>>("category");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<std::optional<QString>>("rule");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        QTest::newRow("rule") << std::optional<QString>(QStringLiteral("soft")) << false << std::optional<QString>(QStringLiteral("r1"))
                              << "Software · pravidlo";
        // The manual flag decides the wording even when a rule id is also set.
        QTest::newRow("manual wins over rule")
            << std::optional<QString>(QStringLiteral("soft")) << true << std::optional<QString>(QStringLiteral("r1")) << "Software · ručně";
        QTest::newRow("uncategorised") << none << false << none << "Nezařazeno · bez shody";
        // An id missing from the category list reads as uncategorised.
        QTest::newRow("deleted since the snapshot")
            << std::optional<QString>(QStringLiteral("gone")) << false << none << "Nezařazeno · bez shody";
        // Unlike categoryName, this text shows an archived category by its bare name.
        QTest::newRow("archived keeps its bare name")
            << std::optional<QString>(QStringLiteral("old")) << true << none << "Kancelář · ručně";
    }
    void assignmentText()
    {
        QFETCH(std::optional<QString>, category);
        QFETCH(bool, manual);
        QFETCH(std::optional<QString>, rule);
        QFETCH(QString, expected);
        QCOMPARE(CategoryBatchTexts::assignmentText({category, manual, rule}, reviewCategories), expected);
    }

    void counts()
    {
        CategoryBatch batch;
        batch.selectedCount = 120;
        batch.changes.resize(37);
        // Unchanged is selected minus changes: 120 - 37 = 83.
        QCOMPARE(CategoryBatchTexts::countsText(batch), QStringLiteral("Vybrané pohyby: 120 · změny: 37 · beze změny: 83"));
        QCOMPARE(CategoryBatchTexts::applyLabel(batch), QStringLiteral("Použít změny (37)"));
        // With no held-back manual rows the text is empty.
        QCOMPARE(CategoryBatchTexts::untouchedText(batch), QString());
        batch.untouchedManualCount = 1;
        QCOMPARE(CategoryBatchTexts::untouchedText(batch),
                 QStringLiteral("Ruční zařazení nebo rozdělení ponecháme u 1 pohybů."));

        // In these cases applying is allowed only with changes present, the first flag true and
        // the second false.
        QVERIFY(CategoryBatchTexts::canApply(batch, true, false));
        QVERIFY(!CategoryBatchTexts::canApply(batch, false, false));
        QVERIFY(!CategoryBatchTexts::canApply(batch, true, true));
        QVERIFY(!CategoryBatchTexts::canApply(CategoryBatch{}, true, false));
    }

    void tableHeight_data()
    {
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("height");
        QTest::newRow("none") << 0 << 44;
        QTest::newRow("three") << 3 << 218;
        QTest::newRow("five fits") << 5 << 334;
        // The height grows with the number of changes but stops at 350, however many there are.
        QTest::newRow("ten capped") << 10 << 350;
        QTest::newRow("a hundred thousand") << 100000 << 350;
    }
    void tableHeight()
    {
        QFETCH(int, changes);
        QFETCH(int, height);
        QCOMPARE(CategoryBatchTexts::tableHeight(changes), height);
    }

    void undoLabels()
    {
        // With the flag set, the label names the action; without it, the bare word is used and the
        // title is ignored.
        QCOMPARE(CategoryUndoLabels::undoLabel(true, QStringLiteral("Hromadné zařazení")), QStringLiteral("Zpět: Hromadné zařazení"));
        QCOMPARE(CategoryUndoLabels::undoLabel(false, QString()), QStringLiteral("Zpět"));
        QCOMPARE(CategoryUndoLabels::redoLabel(true, QStringLiteral("Pravidla")), QStringLiteral("Znovu: Pravidla"));
        QCOMPARE(CategoryUndoLabels::redoLabel(false, QString()), QStringLiteral("Znovu"));
    }
};

QTEST_GUILESS_MAIN(CategoryReviewTextsTest)
#include "tst_category_review_texts.moc"
