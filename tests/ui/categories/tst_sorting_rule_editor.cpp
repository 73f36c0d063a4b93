/*
 * Exercises the editor for a sorting rule. It covers the category choices that depend on the
 * amount sign, validation messages, the live preview of matching transactions in saved history,
 * the annotations for manual assignments and earlier rules, the 100-row cap on the match list,
 * saving with a trimmed pattern, clearing messages on opening, closing when the account changes,
 * privacy masking, a rule drafted from one transaction, and screenshots. Each test builds a
 * RuleValue with newRule and hands it to a SortingRuleEditor. As fields change, the editor's
 * rule(), previewCard() and labels are read back.
 */
#include "categories_test_fixture.h"
#include "core/categories/movement_rule_draft.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/categories/sorting_rule_editor.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

using namespace zorvik;
using namespace zorvik::categoriestest;

namespace {

// Every rule made here gets the same id and matches on the merchant field. A test that needs a
// rule distinct from one already saved overrides the id.
RuleValue newRule(const QString &pattern, RuleAmountSign sign, const QString &category)
{
    return RuleValue{QStringLiteral("9D3F0C1E-0000-4000-8000-000000000001"), RuleField::merchant, pattern, sign,
                     category, 0, true};
}

// All item texts of the picker in display order, placeholder included.
QStringList pickerTexts(QComboBox *picker)
{
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts.append(picker->itemText(i));
    return texts;
}

// setCurrentIndex does not emit activated, which QComboBox emits only for user choices, so the
// signal is emitted by hand for the editor to react as if the user had picked. On a missing text,
// QVERIFY2 records the failure and returns from this helper only, so the calling test continues.
void choose(QComboBox *picker, const QString &text)
{
    const int index = picker->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

} // namespace

class SortingRuleEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choicesFollowTheSign()
    {
        CategoriesFixture f;
        f.addAccount();
        f.sync()->archiveCategory(f.sync()->categories()[10]); // Stripe
        SortingRuleEditor editor(f.app.environment(), newRule(QStringLiteral("Severka"), RuleAmountSign::income, QString()),
                                 nullptr);
        // An income rule offers only active income categories after the placeholder: four, since
        // Stripe is archived. No category is chosen yet, so Save is disabled.
        QCOMPARE(pickerTexts(editor.categoryPicker()),
                 (QStringList{"Vyber kategorii", "Apple · Příjmy", "Affiliate · Příjmy", "Faktura / klient · Příjmy",
                              "Ostatní příjmy · Příjmy"}));
        QCOMPARE(editor.validationLabel()->text(),
                 QStringLiteral("Vyber aktivní kategorii odpovídající směru pohybu."));
        QVERIFY(!editor.saveButton()->isEnabled());

        choose(editor.signPicker(), QStringLiteral("Příjem i výdaj"));
        const QStringList both = pickerTexts(editor.categoryPicker());
        // The placeholder plus the 14 active categories of either kind.
        QCOMPARE(both.size(), 1 + 14);  // Stripe is archived
        QCOMPARE(both[1], QStringLiteral("AI předplatné · Výdaje"));
        QCOMPARE(both[9], QStringLiteral("Ostatní výdaje · Výdaje"));
        QCOMPARE(both[10], QStringLiteral("Apple · Příjmy"));
        // Choices follow position order rather than group, so the expense at position 14 comes
        // after the incomes.
        QCOMPARE(both.last(), QStringLiteral("Zahraniční služba · Výdaje"));

        choose(editor.categoryPicker(), QStringLiteral("Faktura / klient · Příjmy"));
        QVERIFY(editor.saveButton()->isEnabled());
        QVERIFY(!editor.validationLabel()->isVisibleTo(&editor));
        choose(editor.signPicker(), QStringLiteral("Jen příjem"));
        // Narrowing to income keeps an income category that is still allowed.
        QCOMPARE(editor.rule().categoryID, QStringLiteral("income-client"));
        QCOMPARE(editor.categoryPicker()->currentText(), QStringLiteral("Faktura / klient · Příjmy"));
        choose(editor.signPicker(), QStringLiteral("Jen výdaj"));
        // Narrowing to expense drops the income category, back to the placeholder and a disabled
        // Save.
        QCOMPARE(editor.rule().categoryID, QString());
        QCOMPARE(editor.categoryPicker()->currentText(), QStringLiteral("Vyber kategorii"));
        QCOMPARE(editor.validationLabel()->text(),
                 QStringLiteral("Vyber aktivní kategorii odpovídající směru pohybu."));
        QVERIFY(!editor.saveButton()->isEnabled());
    }

    // Opening keeps a category that is no longer offered; only a sign change drops it.
    void openingKeepsTheCallersRule()
    {
        CategoriesFixture f;
        f.addAccount();
        f.sync()->archiveCategory(f.sync()->categories()[0]);
        // categories()[0] is archived above, and the rule names "expense-ai". The editor keeps
        // that id in rule() but shows the placeholder and disables Save.
        SortingRuleEditor editor(f.app.environment(), newRule(QStringLiteral("x"), RuleAmountSign::expense, "expense-ai"), nullptr);
        QCOMPARE(editor.rule().categoryID, QStringLiteral("expense-ai"));
        QCOMPARE(editor.categoryPicker()->currentText(), QStringLiteral("Vyber kategorii"));
        QVERIFY(!editor.saveButton()->isEnabled());
    }

    void previewStates()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        SortingRuleEditor editor(f.app.environment(), newRule(QString(), RuleAmountSign::expense, "expense-other"), nullptr);
        // An empty pattern gives a validation message, zero matches and a prompt instead of a
        // preview.
        QCOMPARE(editor.validationLabel()->text(), QStringLiteral("Vyplň hledaný text."));
        QCOMPARE(editor.countLabel()->text(), QStringLiteral("Shody v uložené historii: 0"));
        QCOMPARE(editor.stateLabel()->text(), QStringLiteral("Vyplň pravidlo a kategorii pro náhled shod."));
        QCOMPARE(editor.countLabel()->objectName(), QStringLiteral("sorting-rule-preview-count"));

        // A pattern with no matches is still valid, since the rule may match future payments.
        editor.patternField()->setText(QStringLiteral("nikde nic"));
        QCOMPARE(editor.stateLabel()->text(),
                 QStringLiteral("Žádný uložený pohyb zatím neodpovídá. Pravidlo může platit pro budoucí platby."));
        QVERIFY(editor.saveButton()->isEnabled());

        // Lower-case "vodafone" still matches at least two transactions, so matching ignores case.
        // Under 100 matches, the "more" label stays hidden.
        editor.patternField()->setText(QStringLiteral("vodafone"));
        const int caught = int(editor.previewCard().rows.size());
        QVERIFY(caught >= 2);
        QCOMPARE(editor.countLabel()->text(), QStringLiteral("Shody v uložené historii: %1").arg(caught));
        QCOMPARE(editor.summaryLabel()->text(), QStringLiteral("Ruční zařazení: 0 · přednost jiného pravidla: 0"));
        QCOMPARE(editor.matchList()->model()->rowCount(), caught);
        QVERIFY(!editor.moreLabel()->isVisibleTo(&editor));

        // Disabling the rule zeroes the preview but keeps Save enabled.
        editor.enabledToggle()->setChecked(false);
        QCOMPARE(editor.countLabel()->text(), QStringLiteral("Shody v uložené historii: 0"));
        QCOMPARE(editor.stateLabel()->text(), QStringLiteral("Vypnuté pravidlo se nepoužije."));
        QVERIFY(editor.saveButton()->isEnabled());
    }

    void manualAndEarlierRulesAreNamed()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        // An earlier saved rule sends Vodafone expenses to hosting.
        QVERIFY(f.sync()->saveRule(newRule(QStringLiteral("Vodafone"), RuleAmountSign::expense, "expense-hosting")));
        const QList<VurTransaction> movements = f.sync()->transactions();
        const auto vodafone = std::find_if(movements.begin(), movements.end(), [](const VurTransaction &t) {
            return t.counterpart && t.counterpart->startsWith(QStringLiteral("Vodafone"));
        });
        QVERIFY(vodafone != movements.end());
        // One Vodafone transaction is assigned to "expense-other" by hand, and the summary below
        // counts it as the single manual assignment.
        f.sync()->assignCategory(vodafone->id, QStringLiteral("expense-other"), true);

        // This rule matches either sign and uses a new id, so the rule saved above counts as the
        // earlier one.
        RuleValue second = newRule(QStringLiteral("vodafone czech"), RuleAmountSign::any, "expense-software");
        second.id = QStringLiteral("9D3F0C1E-0000-4000-8000-000000000002");
        SortingRuleEditor editor(f.app.environment(), second, nullptr);
        QAbstractItemModelTester tester(editor.matchList()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const SortingRuleForm::PreviewCard card = editor.previewCard();
        QVERIFY(card.rows.size() >= 2);
        // Of the matches, one keeps its manual assignment and each of the rest is taken by the
        // earlier rule, hence rows minus one.
        QCOMPARE(editor.summaryLabel()->text(), QStringLiteral("Ruční zařazení: 1 · přednost jiného pravidla: %1")
                                                    .arg(card.rows.size() - 1));
        QAbstractItemModel *model = editor.matchList()->model();
        QStringList details;
        for (int i = 0; i < model->rowCount(); ++i)
            details.append(model->index(i, 0).data(RuleMatchListModel::DetailRole).toString());
        // Each row's detail names the reason it would stay unchanged: one manual row, and the
        // earlier rule for every other row.
        QCOMPARE(details.filter(QStringLiteral(" · Ruční zařazení se zachová")).size(), 1);
        QCOMPARE(details.filter(QStringLiteral(" · Přednost má dřívější pravidlo")).size(), model->rowCount() - 1);
    }

    void listShowsTheFirstHundred()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::twelveMonths);
        // The pattern "a" over twelve months catches more than a hundred transactions.
        SortingRuleEditor editor(f.app.environment(), newRule(QStringLiteral("a"), RuleAmountSign::expense, "expense-other"), nullptr);
        // The same preview is computed directly from the service's data, to compare against the
        // editor's counts.
        const SortingRulePreview all =
            SortingRulePreview::make(editor.rule(), f.sync()->transactions(), f.sync()->sortingRules(),
                                     f.sync()->categories());
        QVERIFY(all.matches.size() > 100);
        QCOMPARE(editor.countLabel()->text(), QStringLiteral("Shody v uložené historii: %1").arg(all.matches.size()));
        // The count label gives the full total, while the list holds only the first 100 and the
        // "more" label states the total.
        QCOMPARE(editor.matchList()->model()->rowCount(), 100);
        QCOMPARE(editor.moreLabel()->text(), QStringLiteral("Zobrazeno prvních 100 shod z %1.").arg(all.matches.size()));
        QVERIFY(editor.moreLabel()->isVisibleTo(&editor));
        // Newest first, as published.
        QCOMPARE(editor.matchList()->model()->index(0, 0).data().toString(), all.matches.first().transaction.title());
    }

    void savingStoresAndCloses()
    {
        CategoriesFixture f;
        f.addAccount();
        // The editor deletes itself on closing. The QPointer lets the test wait for that after
        // Save.
        auto *editor = new SortingRuleEditor(f.app.environment(), newRule(QStringLiteral("  Severka  "), RuleAmountSign::income,
                                                               "income-client"), nullptr);
        QPointer<SortingRuleEditor> watch(editor);
        editor->open();
        editor->saveButton()->click();
        QTRY_VERIFY(!watch);
        QCOMPARE(f.sync()->sortingRules().size(), 1);
        // The stored pattern is trimmed of its surrounding spaces.
        QCOMPARE(f.sync()->sortingRules().first().pattern, QStringLiteral("Severka"));
    }

    void openingClearsMessagesAndAccountChangeCloses()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        // Archiving a category id that does not exist sets the service's error.
        f.sync()->archiveCategory(CategoryValue{QStringLiteral("missing"), QStringLiteral("x"), CategoryKind::expense,
                                                false, 99});
        QVERIFY(f.sync()->categoryError());
        auto *editor = new SortingRuleEditor(f.app.environment(), newRule(QStringLiteral("Vodafone"), RuleAmountSign::expense,
                                                               "expense-hosting"), nullptr);
        QPointer<SortingRuleEditor> watch(editor);
        // Constructing the editor clears that error even before it is opened.
        QVERIFY(!f.sync()->categoryError());
        editor->open();
        // A new account closes the editor unsaved, so no rule is stored.
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QTRY_VERIFY(!watch);
        QVERIFY(f.sync()->sortingRules().isEmpty());
    }

    void privacyCoversTheSheetAndThePreview()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        auto *editor = new SortingRuleEditor(f.app.environment(), newRule(QStringLiteral("Vodafone"), RuleAmountSign::expense,
                                                               "expense-hosting"), nullptr);
        QPointer<SortingRuleEditor> watch(editor);
        editor->open();
        PrivacyPreferences::shared().setEnabled(true);
        // Under privacy the editor is masked and its match list hidden. The cover's close button
        // closes the editor without saving.
        QVERIFY(editor->cover()->isMasking());
        QVERIFY(!editor->matchList()->isVisible());
        editor->cover()->closeButton()->click();
        QTRY_VERIFY(!watch);
        QVERIFY(f.sync()->sortingRules().isEmpty());
    }

    void proposalFromAMovement()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        const QList<VurTransaction> movements = f.sync()->transactions();
        const auto rent = std::find_if(movements.begin(), movements.end(), [](const VurTransaction &t) {
            return t.counterpart == QStringLiteral("Bytové družstvo Vltava");
        });
        QVERIFY(rent != movements.end());
        // The draft takes the counterpart as pattern and expense as sign, since the rent is a
        // payment, but leaves the category empty, so there is no preview yet.
        SortingRuleEditor editor(f.app.environment(), MovementRuleDraft::make(*rent, f.sync()->categories()), nullptr);
        QCOMPARE(editor.patternField()->text(), QStringLiteral("Bytové družstvo Vltava"));
        QCOMPARE(editor.signPicker()->currentText(), QStringLiteral("Jen výdaj"));
        QCOMPARE(editor.fieldPicker()->currentText(), QStringLiteral("Protistrana"));
        QCOMPARE(editor.categoryPicker()->currentText(), QStringLiteral("Vyber kategorii"));
        QVERIFY(editor.previewCard().rows.isEmpty());
        choose(editor.categoryPicker(), QStringLiteral("Ostatní výdaje · Výdaje"));
        // Once a category is chosen, the preview lists at least three matching transactions.
        QVERIFY(editor.previewCard().rows.size() >= 3);
    }

    void screenshots()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::twelveMonths);
        // A saved earlier rule and an archived category give the screenshots the earlier-rule
        // notes and a shorter category list.
        QVERIFY(f.sync()->saveRule(newRule(QStringLiteral("Vodafone"), RuleAmountSign::expense, "expense-hosting")));
        f.sync()->archiveCategory(f.sync()->categories()[1]);
        RuleValue rule = newRule(QStringLiteral("a"), RuleAmountSign::expense, "expense-other");
        // A fresh id keeps this rule distinct from the saved one.
        rule.id = QStringLiteral("9D3F0C1E-0000-4000-8000-000000000003");
        SortingRuleEditor editor(f.app.environment(), rule, nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        f.screenshots(&editor, QStringLiteral("sorting-rule-editor"));
        // Second set taken with an empty pattern, showing the validation and empty preview state.
        editor.patternField()->setText(QString());
        f.screenshots(&editor, QStringLiteral("sorting-rule-editor-empty"));
    }
};

QTEST_MAIN(SortingRuleEditorTest)
#include "tst_sorting_rule_editor.moc"
