/*
 * Exercises the categories screen end to end: the palette that maps a position to a theme colour,
 * the factory, the grouped default list, archiving and restoring, the new and rename sheets with
 * refused names, the archive help, privacy masking and screenshots. Each test builds its own
 * fixture and usually adds the account first, so the sync service already holds the default
 * categories when a CategoriesScreen is built from the app environment. After any action the tests
 * look rows up again by name instead of keeping earlier row pointers. The editor sheet is reached
 * through screen.editor(), which is null once the sheet has closed. Closing can complete only
 * after events run, hence the QTRY checks.
 */
#include "categories_test_fixture.h"
#include "core/categories/category_list.h"
#include "ui/categories/categorization_status_view.h"
#include "ui/categories/categories_screen.h"
#include "ui/categories/category_editor.h"
#include "ui/categories/category_row.h"
#include "ui/design/category_palette.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "app/screen_factory.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace zorvik;
using namespace zorvik::categoriestest;

// QTest::addColumn and QFETCH can only carry a type the meta-type system knows, so the palette
// test needs the token enum declared here.
Q_DECLARE_METATYPE(zorvik::VessaTheme::Token)

namespace {

// Returns the first row whose category name is exactly `name`, case included, or nullptr. Callers
// that dereference the result rely on the row being listed: an archived category has no row unless
// the archived toggle is on.
CategoryRow *rowNamed(CategoriesScreen &screen, const QString &name)
{
    for (CategoryRow *row : screen.rows()) {
        if (row->category().name == name)
            return row;
    }
    return nullptr;
}

// Every name the accessibility tree offers below `widget`.
QStringList accessibleNames(QWidget *widget)
{
    // Names of the widget itself are not included, only those of its descendants.
    QStringList names;
    // Held in a std::function so the lambda can call itself. A null or invisible child is skipped
    // together with its whole subtree, so hidden rows contribute no names even if their children
    // are not marked invisible.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (!child || child->state().invisible)
                continue;
            names << child->text(QAccessible::Name);
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(widget));
    return names;
}

} // namespace

class CategoriesScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show the palette repeating every nine positions: 0 and 9 both give Info, 8 and 17
    // both give Steel. A position of -1, for a category with no place, also gives Steel.
    void paletteFollowsThePosition_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<VessaTheme::Token>("token");
        QTest::newRow("unavailable") << -1 << VessaTheme::Token::Steel;
        QTest::newRow("0") << 0 << VessaTheme::Token::Info;
        QTest::newRow("1") << 1 << VessaTheme::Token::Warning;
        QTest::newRow("8") << 8 << VessaTheme::Token::Steel;
        QTest::newRow("9 starts again") << 9 << VessaTheme::Token::Info;
        QTest::newRow("14") << 14 << VessaTheme::Token::Income;
        QTest::newRow("17") << 17 << VessaTheme::Token::Steel;
    }
    void paletteFollowsThePosition()
    {
        QFETCH(int, index);
        QFETCH(VessaTheme::Token, token);
        QCOMPARE(CategoryPalette::color(index), token);
    }

    void theFactoryBuildsTheScreen()
    {
        CategoriesFixture f;
        // With a null parent the test owns the built widget and must delete it.
        QWidget *built = ScreenFactory().create(DashboardSection::Categories, f.app.environment(), nullptr);
        QVERIFY(qobject_cast<CategoriesScreen *>(built));
        delete built;
    }

    // Fifteen default rows in two groups, expenses before incomes, with each dot coloured from the
    // category's position and each menu button's tooltip naming its category.
    void defaultCategoriesInTwoGroups()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        QCOMPARE(screen.groupHeaders().size(), 2);
        QCOMPARE(screen.groupHeaders()[0]->text(), QStringLiteral("Výdaje"));
        QCOMPARE(screen.groupHeaders()[1]->text(), QStringLiteral("Příjmy"));
        const QList<CategoryRow *> rows = screen.rows();
        QCOMPARE(rows.size(), 15);
        QList<int> positions;
        for (CategoryRow *row : rows) {
            positions.append(row->category().position);
            QCOMPARE(row->dot()->color(), CategoryPalette::color(row->category().position));
            QVERIFY(!row->archivedTag());
            QCOMPARE(row->menuButton()->toolTip(), QStringLiteral("Možnosti kategorie ") + row->category().name);
        }
        // Rows follow group first and position second. The expense at position 14 is therefore
        // listed after position 8, ahead of the incomes at 9 to 13, so the list index is not the
        // position.
        QCOMPARE(positions, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 14, 9, 10, 11, 12, 13}));
        // This expense still takes its colour from position 14, which the palette maps to Income,
        // so a dot's colour follows position and not group.
        QCOMPARE(rowNamed(screen, QStringLiteral("Zahraniční služba"))->dot()->color(), VessaTheme::Token::Income);
        QCOMPARE(screen.archivedToggle()->text(), QStringLiteral("Zobraz archivované"));
        QVERIFY(!screen.archivedToggle()->isChecked());
        QVERIFY(screen.addButton()->isEnabled());
    }

    // Archiving hides a row without moving it. Shown again, the row reappears in its old place
    // with its old colour, and restoring keeps both.
    void archiveAndRestoreKeepThePlaceAndColour()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        CategoryRow *reklama = rowNamed(screen, QStringLiteral("Reklama"));
        QCOMPARE(reklama->archiveAction()->text(), QStringLiteral("Archivovat"));
        QCOMPARE(reklama->renameAction()->text(), QStringLiteral("Přejmenovat"));
        reklama->archiveAction()->trigger();
        QVERIFY(!rowNamed(screen, QStringLiteral("Reklama")));
        // 15 active rows minus the archived one.
        QCOMPARE(screen.rows().size(), 14);

        screen.archivedToggle()->setChecked(true);
        const QList<CategoryRow *> rows = screen.rows();
        QCOMPARE(rows.size(), 15);
        // Reklama sits at position 1, so with archived rows shown it is second again. Its colour
        // is palette index 1, Warning.
        CategoryRow *archived = rows[1];
        QCOMPARE(archived->category().name, QStringLiteral("Reklama"));
        QVERIFY(archived->archivedTag());
        QCOMPARE(archived->archivedTag()->text(), QStringLiteral("Archiv"));
        QCOMPARE(archived->archiveAction()->text(), QStringLiteral("Obnovit"));
        QCOMPARE(archived->dot()->color(), VessaTheme::Token::Warning);

        // The same action now reads "Obnovit" and restores.
        archived->archiveAction()->trigger();
        CategoryRow *restored = rowNamed(screen, QStringLiteral("Reklama"));
        QVERIFY(!restored->archivedTag());
        QCOMPARE(restored->dot()->color(), VessaTheme::Token::Warning);
        screen.archivedToggle()->setChecked(false);
        // All 15 are active again, so hiding archived rows removes none.
        QCOMPARE(screen.rows().size(), 15);
    }

    void newCategorySheet()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        // The editor opens as a window-modal sheet, which needs a shown parent.
        screen.show();
        screen.addButton()->click();
        CategoryEditor *editor = screen.editor();
        QVERIFY(editor);
        QCOMPARE(editor->windowModality(), Qt::WindowModal);
        QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Nová kategorie"));
        QVERIFY(editor->groupPicker()->isEnabled());
        QCOMPARE(editor->groupPicker()->currentText(), QStringLiteral("Výdaje"));
        // An empty name and a whitespace-only name both leave Save disabled.
        QVERIFY(!editor->saveButton()->isEnabled());
        editor->nameField()->setText(QStringLiteral("   "));
        QVERIFY(!editor->saveButton()->isEnabled());

        // Trimmed by the store, listed last in its group.
        editor->nameField()->setText(QStringLiteral("  Kancelář  "));
        QVERIFY(editor->saveButton()->isEnabled());
        editor->saveButton()->click();
        QTRY_VERIFY(!screen.editor());
        const QList<CategoryRow *> rows = screen.rows();
        // The ten expense rows take indices 0 to 9, so the new expense lands at index 10, at the
        // end of its group. Its position 15 comes right after the highest default position, 14.
        QCOMPARE(rows[10]->category().name, QStringLiteral("Kancelář"));
        QCOMPARE(rows[10]->category().position, 15);
        QCOMPARE(rows[10]->category().kind, CategoryKind::expense);
    }

    void refusedNameKeepsTheSheetOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("group");
        // An empty sentence means the save is expected to succeed and the sheet to close.
        QTest::addColumn<QString>("sentence"); // empty: saved
        const QString duplicate = QStringLiteral("Takovou kategorii už v téhle skupině máš. Zvol jiný název.");
        const QString invalid = QStringLiteral("Napiš název do 60 znaků. Token sem nepatří.");
        // Reklama is archived in the test body, so this row shows that the duplicate check ignores
        // case and includes archived names within the chosen group.
        QTest::newRow("archived expense name in lower case") << "reklama" << 0 << duplicate;
        // Group index 1 is the income group, where the same name is not a duplicate.
        QTest::newRow("same name among incomes") << "reklama" << 1 << "";
        // 61 letters between two spaces. Trimmed, the name still exceeds the 60-character limit
        // stated in the sentence.
        QTest::newRow("61 characters") << (" " + QString(61, QChar(u'č')) + " ") << 0 << invalid;
        QTest::newRow("token") << QString(64, 'k') << 0 << invalid;
    }
    void refusedNameKeepsTheSheetOpen()
    {
        QFETCH(QString, name);
        QFETCH(int, group);
        QFETCH(QString, sentence);
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        screen.show();
        // Archive first, so the duplicate case collides with an archived category rather than an
        // active one.
        rowNamed(screen, QStringLiteral("Reklama"))->archiveAction()->trigger();
        screen.addButton()->click();
        CategoryEditor *editor = screen.editor();
        editor->nameField()->setText(name);
        editor->groupPicker()->setCurrentIndex(group);
        editor->saveButton()->click();
        if (sentence.isEmpty()) {
            QTRY_VERIFY(!screen.editor());
            QVERIFY(!f.sync()->categoryError());
            return;
        }
        // On refusal the sheet stays open with the typed name unchanged, and both the sheet and
        // the screen behind it show the error.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->nameField()->text(), name);
        QVERIFY(editor->status()->isVisibleTo(editor));
        QCOMPARE(editor->status()->label()->text(), sentence);
        // The screen behind says the same until the next opening clears it.
        QCOMPARE(screen.status()->label()->text(), sentence);
        editor->cancelButton()->click();
        QTRY_VERIFY(!screen.editor());
        // Cancelling the sheet does not clear the service's error. Clicking Add again does, which
        // also hides the screen's status.
        QCOMPARE(f.sync()->categoryError(), std::optional<QString>(sentence));
        screen.addButton()->click();
        QVERIFY(!f.sync()->categoryError());
        QVERIFY(!screen.status()->isVisibleTo(&screen));
    }

    // A rename sheet has its group picker disabled and starts with the current name. Saving keeps
    // the row in place at index 3.
    void renameSheet()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        screen.show();
        rowNamed(screen, QStringLiteral("Účetní"))->renameAction()->trigger();
        CategoryEditor *editor = screen.editor();
        QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Přejmenuj kategorii"));
        QVERIFY(!editor->groupPicker()->isEnabled());
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Účetní"));
        // Differs from "Účetní" in case and accents, and the rename is accepted.
        editor->nameField()->setText(QStringLiteral("ucetni"));
        editor->saveButton()->click();
        QTRY_VERIFY(!screen.editor());
        QCOMPARE(screen.rows()[3]->category().name, QStringLiteral("ucetni"));

        // Esc cancels without a call on the service.
        rowNamed(screen, QStringLiteral("ucetni"))->renameAction()->trigger();
        editor = screen.editor();
        editor->nameField()->setText(QStringLiteral("Jiné"));
        // Escape closes the modal sheet. The row keeps its name, so "Jiné" was never saved.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!screen.editor());
        QVERIFY(rowNamed(screen, QStringLiteral("ucetni")));
    }

    // The toggle is on before archiving, so the archived row stays listed and can be found for the
    // rename. The renamed row keeps its archive tag.
    void archivedCategoryCanBeRenamed()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        screen.show();
        screen.archivedToggle()->setChecked(true);
        rowNamed(screen, QStringLiteral("Software"))->archiveAction()->trigger();
        rowNamed(screen, QStringLiteral("Software"))->renameAction()->trigger();
        CategoryEditor *editor = screen.editor();
        QVERIFY(!editor->groupPicker()->isEnabled());
        editor->nameField()->setText(QStringLiteral("Licence"));
        editor->saveButton()->click();
        QTRY_VERIFY(!screen.editor());
        CategoryRow *row = rowNamed(screen, QStringLiteral("Licence"));
        QVERIFY(row && row->archivedTag());
    }

    // No account is needed: the disclosure only shows and hides the static explanation text.
    void archiveHelpOpensAndCloses()
    {
        CategoriesFixture f;
        CategoriesScreen screen(f.app.environment());
        screen.show();
        QVERIFY(!screen.archiveExplanationLabel()->isVisible());
        screen.archiveDisclosure()->click();
        QVERIFY(screen.archiveExplanationLabel()->isVisible());
        QCOMPARE(screen.archiveExplanationLabel()->text(), CategoriesScreen::archiveExplanation);
        screen.archiveDisclosure()->click();
        QVERIFY(!screen.archiveExplanationLabel()->isVisible());
    }

    // With privacy on, the screen's cover masks it and cannot be dismissed. The rows are hidden
    // and their names disappear from the accessibility tree.
    void privacyHidesNamesAndMenus()
    {
        CategoriesFixture f;
        f.addAccount();
        CategoriesScreen screen(f.app.environment());
        screen.resize(800, 900);
        screen.show();
        // Waits until the window is exposed, so visibility and the accessibility tree reflect an
        // on-screen state before privacy is switched on.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(accessibleNames(&screen).contains(QStringLiteral("Reklama")));
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(screen.cover()->isMasking());
        QVERIFY(!screen.cover()->canDismiss());
        CategoryRow *row = rowNamed(screen, QStringLiteral("Reklama"));
        QVERIFY(!row->isVisible());
        // Either a disabled or a hidden menu button is accepted.
        QVERIFY(!row->menuButton()->isEnabled() || !row->menuButton()->isVisible());
        const QStringList names = accessibleNames(&screen);
        QVERIFY(!names.contains(QStringLiteral("Reklama")));
        QVERIFY(!names.contains(QStringLiteral("Možnosti kategorie")));
        QVERIFY(!names.contains(QStringLiteral("Přidat kategorii")));

        // The sheet is covered too, and its "Zavřít" closes it.
        screen.openEditor(CategoryList::newCategory());
        CategoryEditor *editor = screen.editor();
        QVERIFY(editor->cover()->isMasking());
        QVERIFY(editor->cover()->canDismiss());
        editor->cover()->closeButton()->click();
        QTRY_VERIFY(!screen.editor());
    }

    // A full year of history, one archived category, a saved rule and a long category name give
    // the screenshots realistic content.
    void screenshots()
    {
        CategoriesFixture f;
        f.addAccount(HistoryImportPeriod::twelveMonths);
        const QList<CategoryValue> categories = f.sync()->categories();
        f.sync()->archiveCategory(categories[1]);
        QVERIFY(f.sync()->saveRule({QStringLiteral("R1"), RuleField::merchant, QStringLiteral("Vodafone"),
                                    RuleAmountSign::expense, QStringLiteral("expense-hosting"), 0, true}));
        QVERIFY(f.sync()->saveCategory(std::nullopt, QStringLiteral("Kancelář a vybavení pracovny pro celý tým"),
                                       CategoryKind::expense));
        CategoriesScreen screen(f.app.environment());
        // Archived rows and the open explanation are captured in the screenshots too.
        screen.archivedToggle()->setChecked(true);
        screen.archiveDisclosure()->click();
        screen.resize(760, 1240);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        f.screenshots(&screen, QStringLiteral("categories-screen"));

        screen.addButton()->click();
        CategoryEditor *fresh = screen.editor();
        // "reklama" duplicates an existing expense name regardless of case, so Save is refused and
        // the editor's error state is captured.
        fresh->nameField()->setText(QStringLiteral("reklama"));
        fresh->saveButton()->click();
        f.screenshots(fresh, QStringLiteral("category-editor-new"));
        // The editor is closed before the rename sheet opens, and the test waits until
        // screen.editor() is null.
        fresh->close();
        QTRY_VERIFY(!screen.editor());

        rowNamed(screen, QStringLiteral("Účetní"))->renameAction()->trigger();
        f.screenshots(screen.editor(), QStringLiteral("category-editor-rename"));
    }
};

QTEST_MAIN(CategoriesScreenTest)
#include "tst_categories_screen.moc"
