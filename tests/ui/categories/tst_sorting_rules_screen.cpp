/*
 * Drives the sorting-rules screen against a CategoriesFixture. Each slot builds a fresh fixture
 * with an account, seeds rules through the sync service, builds the screen on the app environment,
 * then clicks widgets and reads both the screen and the service back. The helpers in the anonymous
 * namespace build rules, look up categories and find dialog buttons. The history-based seeding
 * only works after an account with downloaded movements exists. Together the slots cover the empty
 * state, row order and priority buttons, spoken names, archived categories and store errors,
 * delete confirmation, batch preview with apply and undo, blocking during sync, privacy masking
 * and screenshots.
 */
#include "categories_test_fixture.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/categories/category_batch_review.h"
#include "ui/categories/category_undo_controls.h"
#include "ui/categories/sorting_rule_editor.h"
#include "ui/categories/sorting_rules_screen.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_sensitive.h"
#include "app/screen_factory.h"
#include "support/task_driver.h"

#include <QCheckBox>
#include <QHash>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace zorvik;
using namespace zorvik::categoriestest;

namespace {

// Only the id, pattern, sign and target category vary between callers; the rule always matches on
// the merchant field, and the last two members are fixed at 0 and true.
RuleValue rule(const QString &id, const QString &pattern, RuleAmountSign sign, const QString &category)
{
    return RuleValue{id, RuleField::merchant, pattern, sign, category, 0, true};
}

// Linear search over the service's current categories; an unknown id yields a default-constructed
// CategoryValue, which callers would then hand to archiveCategory as is.
CategoryValue categoryWithId(VurSyncService *sync, const QString &id)
{
    for (const CategoryValue &category : sync->categories()) {
        if (category.id == id)
            return category;
    }
    return {};
}

// Rules for the busiest counterparts of the downloaded history, so a re-application
// changes real movements.
void addRulesForHistory(VurSyncService *sync)
{
    // Counts only outgoing movements (negative amount) that have a non-empty counterpart, matching
    // the expense sign every seeded rule gets below.
    QHash<QString, int> counts;
    for (const VurTransaction &row : sync->transactions()) {
        if (row.amount.isNegative() && row.counterpart && !row.counterpart->isEmpty())
            ++counts[*row.counterpart];
    }
    QStringList busiest = counts.keys();
    // Sorts by count descending and breaks ties alphabetically, so the picked counterparts stay
    // the same between runs; for counts {X:5, Y:5, Z:7} the order is Z, X, Y.
    std::sort(busiest.begin(), busiest.end(), [&](const QString &a, const QString &b) {
        return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
    });
    const QStringList targets{QStringLiteral("expense-software"), QStringLiteral("expense-hosting"),
                              QStringLiteral("expense-travel")};
    // Takes at most three counterparts and pairs the i-th busiest with the i-th target; i fills
    // the last digit of the id, so the three ids differ only in that digit (0, 1, 2). Patterns are
    // cut to their first 40 characters.
    for (int i = 0; i < qMin(3, int(busiest.size())); ++i) {
        // QVERIFY in a void helper records the failure but returns only from the helper, so the
        // calling test goes on running.
        QVERIFY(sync->saveRule(rule(QStringLiteral("B0000000-0000-4000-8000-00000000000%1").arg(i),
                                    busiest[i].left(40), RuleAmountSign::expense, targets[i])));
    }
}

// Seeds three rules in a fixed order, one per amount sign. Later checks depend on this order: the
// second rule is the income one, and the third targets the hosting category that some tests
// archive.
void addRules(VurSyncService *sync)
{
    QVERIFY(sync->saveRule(rule(QStringLiteral("A0000000-0000-4000-8000-000000000001"), QStringLiteral("GitHub"), RuleAmountSign::expense,
                                QStringLiteral("expense-software"))));
    QVERIFY(sync->saveRule(rule(QStringLiteral("A0000000-0000-4000-8000-000000000002"), QStringLiteral("Stripe"), RuleAmountSign::income,
                                QStringLiteral("income-stripe"))));
    QVERIFY(sync->saveRule(rule(QStringLiteral("A0000000-0000-4000-8000-000000000003"), QStringLiteral("Hetzner"), RuleAmountSign::any,
                                QStringLiteral("expense-hosting"))));
}

// Returns the screen's open delete dialog; deleteAsksFirst expects it to be null once the dialog
// has closed.
QMessageBox *confirmation(SortingRulesScreen &screen)
{
    return screen.deleteConfirmation();
}

// Matches the exact visible text and returns null when no button has it, so a caller that clicks
// the result needs the label to exist.
QAbstractButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// Each slot builds its own fixture and screen. The only state shared between slots is the
// process-wide privacy preference, which privacyCoversTheScreen turns on and then off again.
class SortingRulesScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyStateAndFactory()
    {
        CategoriesFixture f;
        f.addAccount();
        ScreenFactory factory;
        // The factory must map the Rules section to this screen type; the built widget has no
        // parent and is owned by the unique_ptr.
        std::unique_ptr<QWidget> built(factory.create(DashboardSection::Rules, f.app.environment(), nullptr));
        QVERIFY(qobject_cast<SortingRulesScreen *>(built.get()));

        SortingRulesScreen screen(f.app.environment());
        screen.resize(900, 700);
        screen.show();
        // With no rules, the empty state replaces the list, the header add button, the order note
        // and the batch card, and undo starts disabled.
        QVERIFY(screen.emptyState()->isVisible());
        QCOMPARE(screen.emptyState()->titleLabel()->text(), QStringLiteral("Přidej první pravidlo"));
        QVERIFY(screen.emptyAddButton()->isEnabled());
        QVERIFY(!screen.headerAddButton()->isVisible());
        QVERIFY(!screen.orderNoteLabel()->isVisible());
        QVERIFY(!screen.batchControls()->isVisible());
        QVERIFY(!screen.ruleList()->isVisible());
        QCOMPARE(screen.undoControls()->undoButton()->text(), QStringLiteral("Zpět"));
        QVERIFY(!screen.undoControls()->undoButton()->isEnabled());

        // Adding from the empty state opens the editor with the first category picked and an empty
        // pattern. The editor's closing after save is polled with QTRY_VERIFY, not checked at
        // once.
        QTest::mouseClick(screen.emptyAddButton(), Qt::LeftButton);
        QVERIFY(screen.editor());
        QCOMPARE(screen.editor()->rule().categoryID, f.sync()->categories().first().id);
        QCOMPARE(screen.editor()->rule().pattern, QString());
        screen.editor()->patternField()->setText(QStringLiteral("Figma"));
        QTest::mouseClick(screen.editor()->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen.editor());
        QCOMPARE(screen.rows().size(), 1);
        QVERIFY(screen.headerAddButton()->isVisible());
        QVERIFY(screen.orderNoteLabel()->isVisible());
        QVERIFY(screen.batchControls()->isVisible());
        QVERIFY(!screen.emptyState()->isVisible());
        // A lone rule sits at position 1 with both move buttons disabled, since it can move
        // neither up nor down.
        SortingRuleRow *row = screen.rows().first();
        QCOMPARE(row->positionLabel()->text(), QStringLiteral("1"));
        QVERIFY(!row->upButton()->isEnabled());
        QVERIFY(!row->downButton()->isEnabled());
    }

    void rowsShowPositionsNamesAndOrderButtons()
    {
        CategoriesFixture f;
        f.addAccount();
        addRules(f.sync());
        // Archiving the hosting category checks that a rule still lists when its target is
        // archived, and that the target text gets an archive marker.
        f.sync()->archiveCategory(categoryWithId(f.sync(), QStringLiteral("expense-hosting")));
        SortingRulesScreen screen(f.app.environment());
        const QList<SortingRuleRow *> rows = screen.rows();
        QCOMPARE(rows.size(), 3);
        QStringList positions, matches, targets;
        for (SortingRuleRow *row : rows) {
            positions << row->positionLabel()->text();
            matches << row->matchLabel()->text();
            targets << row->targetLabel()->text();
        }
        QCOMPARE(positions, (QStringList{"1", "2", "3"}));
        QCOMPARE(matches, (QStringList{"Protistrana obsahuje „GitHub“", "Protistrana obsahuje „Stripe“",
                                       "Protistrana obsahuje „Hetzner“"}));
        QCOMPARE(targets, (QStringList{"Jen výdaj → Software", "Jen příjem → Stripe",
                                       "Příjem i výdaj → Domény a hosting (archiv)"}));
        // Only the first row lacks an up move and only the last row lacks a down move.
        QVERIFY(!rows[0]->upButton()->isEnabled());
        QVERIFY(rows[0]->downButton()->isEnabled());
        QVERIFY(rows[2]->upButton()->isEnabled());
        QVERIFY(!rows[2]->downButton()->isEnabled());

        // Moving the third rule up puts it second. The test reads screen.rows() again instead of
        // the earlier list to see the new order and position number.
        rows[2]->upButton()->click();
        QCOMPARE(screen.rows()[1]->rule().pattern, QStringLiteral("Hetzner"));
        QCOMPARE(screen.rows()[1]->positionLabel()->text(), QStringLiteral("2"));
    }

    // Icon-only buttons: the name is what a screen reader says, the tooltip what the pointer shows.
    void iconButtonsHaveNamesAndTooltips_data()
    {
        // The int column indexes the button list built in the test slot, 0 up, 1 down, 2 edit, 3
        // delete, so both orders must agree.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("up") << 0 << QStringLiteral("Výš") << QStringLiteral("Zvyš prioritu");
        QTest::newRow("down") << 1 << QStringLiteral("Níž") << QStringLiteral("Sniž prioritu");
        QTest::newRow("edit") << 2 << QStringLiteral("Upravit") << QStringLiteral("Upravit");
        QTest::newRow("delete") << 3 << QStringLiteral("Smazat") << QStringLiteral("Smazat");
    }
    void iconButtonsHaveNamesAndTooltips()
    {
        QFETCH(int, button);
        QFETCH(QString, name);
        QFETCH(QString, toolTip);
        CategoriesFixture f;
        f.addAccount();
        addRules(f.sync());
        SortingRulesScreen screen(f.app.environment());
        SortingRuleRow *row = screen.rows().at(1);
        const QList<QToolButton *> buttons{row->upButton(), row->downButton(), row->editButton(), row->deleteButton()};
        QCOMPARE(buttons.at(button)->accessibleName(), name);
        QCOMPARE(buttons.at(button)->toolTip(), toolTip);
    }

    void addingNeedsAnActiveCategoryAndTheStore()
    {
        CategoriesFixture f;
        f.addAccount();
        addRules(f.sync());
        SortingRulesScreen screen(f.app.environment());
        // An active category exists, so the header add button is on; preview is off because the
        // fresh account has no movements yet.
        QVERIFY(screen.headerAddButton()->isEnabled());
        // No movements downloaded yet: nothing to re-categorise.
        QVERIFY(f.sync()->transactions().isEmpty());
        QVERIFY(!screen.batchControls()->previewButton()->isEnabled());
        // Once every category is archived, both add buttons turn off, since a new rule would have
        // no active category to target.
        for (const CategoryValue &category : f.sync()->categories())
            f.sync()->archiveCategory(category);
        QVERIFY(!screen.headerAddButton()->isEnabled());
        QVERIFY(!screen.emptyAddButton()->isEnabled());
        // Existing rules stay editable.
        SortingRuleRow *row = screen.rows().first();
        QVERIFY(row->editButton()->isEnabled());
        // This save is expected to fail and leave categoryError set; opening the editor afterwards
        // must clear it.
        f.sync()->saveRule(rule(QStringLiteral("X"), QStringLiteral("Chyba"), RuleAmountSign::any, QStringLiteral("expense-software")));
        QVERIFY(f.sync()->categoryError());
        row->editButton()->click();
        QVERIFY(screen.editor());
        QCOMPARE(screen.editor()->rule().pattern, QStringLiteral("GitHub"));
        QVERIFY(!f.sync()->categoryError());
    }

    void failedSwitchShowsTheStoredValue()
    {
        CategoriesFixture f;
        f.addAccount();
        addRules(f.sync());
        // After the first rule's target is archived, toggling that rule must make the service
        // report an error. The status label shows that error text, and the switch goes back to
        // checked to match the stored rule.
        f.sync()->archiveCategory(categoryWithId(f.sync(), QStringLiteral("expense-software")));
        SortingRulesScreen screen(f.app.environment());
        QCheckBox *toggle = screen.rows().first()->enabledSwitch();
        QVERIFY(toggle->isChecked());
        toggle->click();
        QVERIFY(f.sync()->categoryError());
        QCOMPARE(screen.status()->label()->text(), *f.sync()->categoryError());
        QVERIFY(screen.rows().first()->enabledSwitch()->isChecked());

        // A save that works turns it off for good.
        screen.rows()[1]->enabledSwitch()->click();
        // The second rule's target is still active, so its toggle persists: stored isEnabled
        // becomes false and the switch stays unchecked.
        QVERIFY(!f.sync()->sortingRules()[1].isEnabled);
        QVERIFY(!screen.rows()[1]->enabledSwitch()->isChecked());
    }

    void deleteAsksFirst_data()
    {
        // answer is the button text to click, and an empty answer means pressing Escape; remaining
        // is the rule count expected afterwards in both the store and the screen.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("remaining");
        QTest::newRow("cancelled") << "Zrušit" << 3;
        QTest::newRow("confirmed") << "Smazat pravidlo" << 2;
        QTest::newRow("escape") << "" << 3;
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, remaining);
        CategoriesFixture f;
        f.addAccount();
        addRules(f.sync());
        SortingRulesScreen screen(f.app.environment());
        screen.show();
        screen.rows()[1]->deleteButton()->click();
        // Delete only opens the dialog; the store keeps all three rules until an answer is given.
        QCOMPARE(f.sync()->sortingRules().size(), 3);
        QMessageBox *box = confirmation(screen);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Smazat pravidlo?"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Už zařazené pohyby zůstanou beze změny, dokud nepoužiješ přepočet historie."));
        // deleting() holds the rule awaiting confirmation, here the second (income) rule.
        QCOMPARE(screen.deleting()->pattern, QStringLiteral("Stripe"));
        if (answer.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonNamed(box, answer)->click();
        // The dialog's closing is polled. After it closes, the pending rule is cleared and the row
        // count follows the store: Escape and cancel keep 3, and confirming leaves 2.
        QTRY_VERIFY(!confirmation(screen));
        QVERIFY(!screen.deleting());
        QCOMPARE(f.sync()->sortingRules().size(), remaining);
        QCOMPARE(screen.rows().size(), remaining);
    }

    void previewButtonAndReview()
    {
        CategoriesFixture f;
        // A three-month history gives movements, so preview can be enabled; the seeded rules
        // target real counterparts, so applying them changes movements.
        f.addAccount(HistoryImportPeriod::threeMonths);
        addRulesForHistory(f.sync());
        SortingRulesScreen screen(f.app.environment());
        screen.show();
        QAbstractButton *preview = screen.batchControls()->previewButton();
        QVERIFY(preview->isEnabled());
        QCheckBox *includeManual = screen.batchControls()->includeManualSwitch();
        // The include-manual switch must reset each time the batch card is shown again, so hiding
        // and reshowing it clears the check.
        includeManual->setChecked(true);
        // The card appears afresh with the switch off.
        screen.batchControls()->hide();
        screen.batchControls()->show();
        QVERIFY(!includeManual->isChecked());

        f.app.clock.advance(3600);
        // The bank delay holds the started sync open long enough to see preview disabled while it
        // runs and enabled again after cancelling; the delay is then set back to zero.
        f.app.bank.setDelayMs(5000);
        auto run = launchTask(f.sync()->startSync());
        QVERIFY(f.sync()->isSyncRunning());
        QVERIFY(!preview->isEnabled());
        f.sync()->cancelSync();
        QVERIFY(preview->isEnabled());
        f.app.bank.setDelayMs(0);

        preview->click();
        QVERIFY(screen.review());
        QVERIFY(screen.review()->table());
        QVERIFY(screen.review()->applyButton()->isEnabled());
        // Applying closes the review and enables undo, whose label then starts with the given
        // prefix.
        screen.review()->applyButton()->click();
        QTRY_VERIFY(!screen.review());
        QVERIFY(screen.undoControls()->undoButton()->isEnabled());
        QVERIFY(screen.undoControls()->undoButton()->text().startsWith(QStringLiteral("Zpět: ")));
    }

    void failedPreviewShowsItsSentence()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::threeMonths);
        addRules(f.sync());
        SortingRulesScreen screen(f.app.environment());
        f.app.clock.advance(3600);
        f.app.bank.setDelayMs(5000);
        auto run = launchTask(f.sync()->startSync());
        // The button rests, but the operation itself also refuses during a run.
        screen.batchControls()->previewButton()->setEnabled(true);
        screen.batchControls()->previewButton()->click();
        // With the sync still running, no review opens and the status label carries the refusal
        // sentence instead.
        QVERIFY(!screen.review());
        QCOMPARE(screen.status()->label()->text(),
                 QStringLiteral("Hromadná změna teď není dostupná. Počkej na dokončení synchronizace a zkus to znovu."));
        f.sync()->cancelSync();
        f.app.bank.setDelayMs(0);
    }

    void privacyCoversTheScreen()
    {
        CategoriesFixture f;
        f.addAccount();
        addRules(f.sync());
        SortingRulesScreen screen(f.app.environment());
        screen.resize(900, 700);
        screen.show();
        // The shared privacy switch masks the whole screen and hides the rows; an editor opened
        // while masked is masked as well.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(screen.cover()->isMasking());
        QVERIFY(!screen.rows().first()->isVisible());
        screen.editRule(screen.rows().first()->rule());
        QVERIFY(screen.editor());
        QVERIFY(screen.editor()->cover()->isMasking());
        // Switching privacy back off lifts the mask and keeps the shared preference from leaking
        // into other slots.
        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(!screen.cover()->isMasking());
    }

    void screenshots()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::twelveMonths);
        {
            SortingRulesScreen empty(f.app.environment());
            empty.resize(900, 560);
            empty.show();
            f.screenshots(&empty, QStringLiteral("sorting-rules-empty"));
        }
        addRulesForHistory(f.sync());
        // Adds a message-field rule with the last member false, and archives hosting, so the
        // screenshot shows these variants next to the history rules.
        QVERIFY(f.sync()->saveRule(RuleValue{QStringLiteral("A0000000-0000-4000-8000-000000000004"), RuleField::message,
                                             QStringLiteral("předplatné"), RuleAmountSign::expense, QStringLiteral("expense-ai"), 0, false}));
        f.sync()->archiveCategory(categoryWithId(f.sync(), QStringLiteral("expense-hosting")));
        SortingRulesScreen screen(f.app.environment());
        screen.resize(900, 900);
        screen.show();
        f.screenshots(&screen, QStringLiteral("sorting-rules"));

        screen.batchControls()->previewButton()->click();
        QVERIFY(screen.review());
        // On twelve months of history the preview must list at least one movement before its
        // screenshot is taken.
        QVERIFY(screen.review()->table()->model()->rowCount() > 0);
        f.screenshots(screen.review(), QStringLiteral("batch-review"));
    }
};

// QTEST_MAIN provides main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(SortingRulesScreenTest)
#include "tst_sorting_rules_screen.moc"
