/*
 * Tests the saved-filter controls, the editor sheet and the manager dialog over a ViewsFixture
 * workspace. Helpers build a base "software" filter and numbered saved filters with fixed ids,
 * store them through the workspace and read back their names, while Loads records what the
 * controls pass to their load callback. The controls come in a full layout with a combo picker or
 * a compact one with a single menu, and tests that use bothLayouts run in each. Editors delete
 * themselves on close, so tests hold them in QPointer to see a successful save close them, and the
 * expected failure texts come from WorkspaceSettingsError rather than literals.
 */
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QPointer>
#include <QTest>

#include "foundation/workspace_settings_error.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/views/saved_filters_controls.h"
#include "ui/views/saved_filters_manager.h"
#include "ui/workspace/workspace_notice.h"
#include "views_fixture.h"

using namespace zorvik;
using namespace zorvik::viewstest;

namespace {

// Expected messages are taken from the error type itself, so the tests do not depend on its
// wording.
QString sentence(WorkspaceSettingsError::Kind kind) { return WorkspaceSettingsError(kind).message(); }

// n fills the last UUID group, padded to 12 decimal digits (7 gives ...-000000000007), so the same
// n always gives the same id and ids can be compared after saving.
QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

// Other tests copy this filter and change one field to get a filter that no longer equals it.
MovementFilter software()
{
    MovementFilter filter(march15());
    filter.searchText = QStringLiteral("software");
    filter.usesDates = true;
    return filter;
}

SavedMovementFilter saved(int n, const QString &name, const MovementFilter &filter = software())
{
    return {id(n), name, filter};
}

// Each filter is saved under f.first; a failed save fails the test and reports the workspace's
// message, or an empty text if there is none.
void store(ViewsFixture &f, const QList<SavedMovementFilter> &filters)
{
    for (const auto &filter : filters)
        QVERIFY2(f.workspace().saveFilter(filter, f.first), qPrintable(f.workspace().errorMessage().value_or(QString())));
}

QStringList storedNames(ViewsFixture &f)
{
    QStringList names;
    // Names come back in the order the workspace keeps them, which the deletion and rename tests
    // rely on.
    for (const auto &filter : f.workspace().settings().filters)
        names.append(filter.name);
    return names;
}

SavedFilterEditor *openEditor(ViewsFixture &f, const SavedMovementFilter &item)
{
    // The editor deletes itself when closed, so callers never delete it and must not use the
    // pointer after a close.
    auto *editor = new SavedFilterEditor(f.environment(), item, f.first);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    QApplication::processEvents();
    return editor;
}

// The callback captures this, so a Loads must outlive every control given its callback.
struct Loads {
    QList<MovementFilter> filters;
    std::function<void(const MovementFilter &)> callback()
    {
        return [this](const MovementFilter &filter) { filters.append(filter); };
    }
};

// Shared data rows that run a test in the full and the compact layout.
void bothLayouts()
{
    QTest::addColumn<bool>("compact");
    QTest::newRow("full") << false;
    QTest::newRow("compact") << true;
}

QPushButton *confirmationButton(QMessageBox *box, const QString &identifier)
{
    // findChild returns null when no button has that object name.
    return box->findChild<QPushButton *>(identifier);
}

} // namespace

class SavedFilterViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- controls ---

    void withoutSavedFiltersOnlySavingIsOffered()
    {
        ViewsFixture f;
        Loads loads;
        SavedFiltersControls controls(f.environment(), software(), loads.callback(), false);
        // With nothing saved, the picker holds only its placeholder and is disabled, managing is
        // disabled and saving stays available; the picker keeps its fixed width.
        QVERIFY(!controls.picker()->isEnabled());
        QCOMPARE(comboTitles(controls.picker()), QStringList{QStringLiteral("Uložené filtry")});
        QCOMPARE(controls.picker()->width(), SavedFiltersControls::pickerWidth);
        QVERIFY(!controls.manageAction()->isEnabled());
        QVERIFY(controls.saveAction()->isEnabled());
        QCOMPARE(menuTitles(controls.menuButton()->menu()),
                 (QStringList{QStringLiteral("Uložit aktuální filtr…"), QStringLiteral("Spravovat filtry…"),
                              SavedFiltersControls::scopeNote}));
        QCOMPARE(controls.menuButton()->accessibleName(), QStringLiteral("Správa filtrů"));
    }

    void savingNeedsAValidFilterAndAnAccount_data()
    {
        // Rows: a valid filter, a minimum amount that is not a number, a start after the end, and
        // a fixture without an account.
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("reversedDates");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("valid") << QString() << false << true << true;
        QTest::newRow("amount not a number") << QStringLiteral("abc") << false << true << false;
        QTest::newRow("start after end") << QString() << true << true << false;
        QTest::newRow("no account") << QString() << false << false << false;
    }

    void savingNeedsAValidFilterAndAnAccount()
    {
        QFETCH(QString, minimum);
        QFETCH(bool, reversedDates);
        QFETCH(bool, account);
        QFETCH(bool, enabled);
        ViewsFixture f(account);
        MovementFilter filter = software();
        filter.minimumAmount = minimum;
        // Setting from to three days (3 × 86400 s) after through reverses the date range.
        if (reversedDates)
            filter.from = filter.through.addingSeconds(3 * 86400);
        Loads loads;
        // Each layout is checked twice: built with the filter, and given the filter later through
        // setFilter.
        for (const bool compact : {false, true}) {
            SavedFiltersControls controls(f.environment(), filter, loads.callback(), compact);
            QCOMPARE(controls.saveAction()->isEnabled(), enabled);
            // The same after a change of filter.
            SavedFiltersControls changed(f.environment(), software(), loads.callback(), compact);
            changed.setFilter(filter);
            QCOMPARE(changed.saveAction()->isEnabled(), enabled);
        }
    }

    void theFirstEqualSavedFilterIsChosen_data() { bothLayouts(); }

    void theFirstEqualSavedFilterIsChosen()
    {
        QFETCH(bool, compact);
        ViewsFixture f;
        MovementFilter other = software();
        other.searchText = QStringLiteral("nájem");
        // Saved filters 2 and 3 both equal software(); the first stored one, "Software", must be
        // chosen.
        store(f, {saved(1, QStringLiteral("Nájem"), other), saved(2, QStringLiteral("Software")),
                  saved(3, QStringLiteral("Software znovu"))});
        Loads loads;
        SavedFiltersControls controls(f.environment(), software(), loads.callback(), compact);
        // In the full layout this reads the combo text, in the compact one the checked action's
        // text, and it is empty when no action is checked.
        const auto chosenTitle = [&] {
            if (!compact)
                return controls.picker()->currentText();
            for (QAction *action : controls.pickerActions())
                if (action->isChecked())
                    return action->text();
            return QString();
        };
        QCOMPARE(chosenTitle(), QStringLiteral("Software"));

        // A filter change keeps the controls themselves: an open picker stays open.
        const QPointer<QWidget> picker = compact ? static_cast<QWidget *>(controls.menuButton()) : controls.picker();
        MovementFilter later = software();
        // One second later makes the filter differ from every saved one, so the placeholder shows.
        later.through = later.through.addingSeconds(1);
        controls.setFilter(later);
        QCOMPARE(chosenTitle(), QStringLiteral("Uložené filtry"));
        controls.setFilter(other);
        QCOMPARE(chosenTitle(), QStringLiteral("Nájem"));
        controls.setFilter(software());
        QCOMPARE(chosenTitle(), QStringLiteral("Software"));
        QCOMPARE(compact ? static_cast<QWidget *>(controls.menuButton()) : controls.picker(), picker.data());
    }

    void choosingLoadsOnce_data() { bothLayouts(); }

    void choosingLoadsOnce()
    {
        QFETCH(bool, compact);
        ViewsFixture f;
        MovementFilter other = software();
        other.exactVS = QStringLiteral("2025031");
        store(f, {saved(1, QStringLiteral("Software")), saved(2, QStringLiteral("S VS"), other)});
        Loads loads;
        SavedFiltersControls controls(f.environment(), MovementFilter(march15()), loads.callback(), compact);
        if (compact) {
            // Entry 0 is the placeholder and loads nothing; entry 2 is the second stored filter,
            // whose conditions reach the callback exactly once.
            QCOMPARE(controls.pickerActions().size(), 3);
            controls.pickerActions().at(0)->trigger();
            QVERIFY(loads.filters.isEmpty());
            controls.pickerActions().at(2)->trigger();
        } else {
            // Emitting activated directly acts as a user's choice of that combo entry.
            controls.picker()->activated(0);
            QVERIFY(loads.filters.isEmpty());
            controls.picker()->activated(2);
        }
        QCOMPARE(loads.filters, QList<MovementFilter>{other});
        QApplication::processEvents();
        // Choosing a filter loads it but leaves the stored list unchanged.
        QCOMPARE(f.workspace().settings().filters.size(), 2);
    }

    void theCompactLayoutIsOneMenu()
    {
        ViewsFixture f;
        store(f, {saved(1, QStringLiteral("Software"))});
        Loads loads;
        SavedFiltersControls controls(f.environment(), software(), loads.callback(), true);
        QVERIFY(!controls.picker());
        QCOMPARE(controls.menuButton()->accessibleName(), QStringLiteral("Uložené filtry a správa"));
        QCOMPARE(controls.menuButton()->toolTip(), QStringLiteral("Použít, uložit nebo spravovat filtr"));
        QCOMPARE(controls.menuButton()->objectName(), QStringLiteral("saved-filter-actions"));
        // With one saved filter there are six actions: the placeholder and that filter as an
        // exclusive checkable pair, a separator, save, manage and the scope note.
        const QList<QAction *> actions = controls.menuButton()->menu()->actions();
        QCOMPARE(actions.size(), 6);
        QVERIFY(actions.at(0)->isCheckable() && actions.at(1)->isCheckable());
        QVERIFY(actions.at(0)->actionGroup() && actions.at(0)->actionGroup()->isExclusive());
        QVERIFY(actions.at(2)->isSeparator());
        QCOMPARE(actions.at(3)->text(), QStringLiteral("Uložit aktuální filtr…"));
        QCOMPARE(actions.at(4)->text(), QStringLiteral("Spravovat filtry…"));
        QVERIFY(actions.at(4)->isEnabled());
        QCOMPARE(actions.at(5)->text(), SavedFiltersControls::scopeNote);

        // Switching to the full layout creates the picker, enabled because a filter is stored.
        controls.setCompact(false);
        QVERIFY(controls.picker());
        QVERIFY(controls.picker()->isEnabled());
    }

    void savingStartsFromTheFilterInForce()
    {
        ViewsFixture f;
        MovementFilter filter = software();
        filter.exactVS = QStringLiteral("77");
        filter.transactionIDs = QSet<QString>{QStringLiteral("1001"), QStringLiteral("1002")};
        Loads loads;
        QWidget window;
        auto *controls = new SavedFiltersControls(f.environment(), filter, loads.callback(), false, &window);
        window.show();
        // A message left by an earlier failure goes when a save starts.
        QVERIFY(!f.workspace().deleteFilter(id(1), f.second));
        QVERIFY(f.workspace().errorMessage());
        controls->saveAction()->trigger();
        QVERIFY(!f.workspace().errorMessage());
        SavedFilterEditor *editor = controls->editor();
        QVERIFY(editor);
        // A new editor gets a fresh non-null id, an empty name and the filter in force, including
        // its VS and transaction ids.
        QVERIFY(!editor->item().id.isNull());
        QVERIFY(editor->item().name.isEmpty());
        QCOMPARE(editor->item().filter, filter);
        // Escape closes the editor without storing anything, and the controls then report no
        // editor.
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(!controls->editor());
        QVERIFY(f.workspace().settings().filters.isEmpty());

        controls->saveAction()->trigger();
        controls->editor()->nameField()->setText(QStringLiteral("Vybrané platby"));
        controls->editor()->save();
        QApplication::processEvents();
        QVERIFY(!controls->editor());
        QCOMPARE(f.workspace().settings().filters.size(), 1);
        QCOMPARE(f.workspace().settings().filters.first().filter, filter);
        // After saving, the picker selects the new filter because it equals the filter in force.
        QCOMPARE(controls->picker()->currentText(), QStringLiteral("Vybrané platby"));
    }

    // --- editor ---

    void failuresKeepTheSheetWithTheirSentence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filterCase"); // 0 plain, 1 unstorable conditions
        QTest::addColumn<QString>("issue");
        const QString name = sentence(WorkspaceSettingsError::Kind::invalidName);
        // The limit is 60 characters, so 61 is refused, as is a control character. Names differing
        // only in case, diacritics or repeated spaces count as duplicates, and an empty
        // transaction-id set cannot be stored.
        QTest::newRow("empty") << QString() << 0 << name;
        QTest::newRow("61 characters") << QString(61, QLatin1Char('a')) << 0 << name;
        QTest::newRow("a control character") << QStringLiteral("Nájem\u0007") << 0 << name;
        QTest::newRow("other case") << QStringLiteral("SOFTWARE") << 0
                                    << sentence(WorkspaceSettingsError::Kind::duplicate);
        QTest::newRow("diacritics and spaces") << QStringLiteral("Nájem  a   služby") << 0
                                               << sentence(WorkspaceSettingsError::Kind::duplicate);
        QTest::newRow("unstorable conditions") << QStringLiteral("Nic") << 1
                                               << sentence(WorkspaceSettingsError::Kind::invalidFilter);
    }

    void failuresKeepTheSheetWithTheirSentence()
    {
        QFETCH(QString, name);
        QFETCH(int, filterCase);
        QFETCH(QString, issue);
        ViewsFixture f;
        store(f, {saved(1, QStringLiteral("Software")), saved(2, QStringLiteral("Najem a sluzby"))});
        MovementFilter filter = software();
        // An empty set of transaction ids is what makes the conditions unstorable here.
        if (filterCase == 1)
            filter.transactionIDs = QSet<QString>();
        auto *editor = openEditor(f, saved(9, QString(), filter));
        editor->nameField()->setText(name);
        editor->save();
        // A failure keeps the sheet open with its sentence and the typed name, and leaves the
        // stored filters as they were.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->issue(), std::optional(issue));
        QVERIFY(editor->issueLabel()->isVisibleTo(editor));
        QCOMPARE(editor->issueLabel()->text(), issue);
        QCOMPARE(editor->nameField()->text(), name);
        QCOMPARE(storedNames(f), (QStringList{QStringLiteral("Software"), QStringLiteral("Najem a sluzby")}));
        editor->close();
    }

    void namesAreStoredTrimmedUpToSixtyCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spaces and line breaks") << QStringLiteral(" \n Software za říjen \n") << QStringLiteral("Software za říjen");
        QTest::newRow("60 characters") << QString(60, QChar(u'ž')) << QString(60, QChar(u'ž'));
    }

    void namesAreStoredTrimmedUpToSixtyCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ViewsFixture f;
        store(f, {saved(1, QStringLiteral("Software"))});
        // On success the editor closes and deletes itself, which the QPointer shows by becoming
        // null.
        auto *editor = openEditor(f, saved(9, QString()));
        QPointer<SavedFilterEditor> alive(editor);
        editor->nameField()->setText(typed);
        editor->save();
        QApplication::processEvents();
        QVERIFY(!alive);
        QCOMPARE(storedNames(f), (QStringList{QStringLiteral("Software"), stored}));
        // The new filter is appended after the existing ones and keeps the id the editor was
        // opened with.
        QCOMPARE(f.workspace().settings().filters.last().id, id(9));
    }

    void renamingKeepsIdPlaceAndConditions()
    {
        ViewsFixture f;
        MovementFilter other = software();
        other.currency = QStringLiteral("EUR");
        store(f, {saved(1, QStringLiteral("Software")), saved(2, QStringLiteral("Eura"), other),
                  saved(3, QStringLiteral("Konec"))});
        // The editor opens on the stored item at index 1, so the rename must keep its id, position
        // and conditions.
        auto *editor = openEditor(f, f.workspace().settings().filters.at(1));
        // Changing only the case of the filter's own name does not count as a duplicate.
        editor->nameField()->setText(QStringLiteral("EURA"));
        editor->save();
        QApplication::processEvents();
        const auto filters = f.workspace().settings().filters;
        QCOMPARE(filters.size(), 3);
        QCOMPARE(filters.at(1).id, id(2));
        QCOMPARE(filters.at(1).name, QStringLiteral("EURA"));
        QCOMPARE(filters.at(1).filter, other);
    }

    void theHundredAndFirstFilterIsRefused()
    {
        ViewsFixture f;
        // Filling the list to 100 makes the 101st save fail with the unavailable sentence.
        for (int n = 1; n <= 100; ++n)
            store(f, {saved(n, QStringLiteral("Filtr %1").arg(n))});
        auto *editor = openEditor(f, saved(101, QString()));
        editor->nameField()->setText(QStringLiteral("Navíc"));
        editor->save();
        QCOMPARE(editor->issue(), std::optional(sentence(WorkspaceSettingsError::Kind::unavailable)));
        QCOMPARE(f.workspace().settings().filters.size(), 100);
        editor->close();
    }

    void returnSavesOnlyWhileEnabledAndEscapeCloses()
    {
        ViewsFixture f;
        // Under f.second the save button is disabled and Return neither saves nor sets an issue.
        auto *other = new SavedFilterEditor(f.environment(), saved(9, QStringLiteral("Jiný")), f.second);
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        QVERIFY(!other->saveButton()->isEnabled());
        QTest::keyClick(other, Qt::Key_Return);
        QVERIFY(other->isVisible());
        QVERIFY(!other->issue());
        // Saving anyway is refused with the settings sentence.
        other->save();
        QCOMPARE(other->issue(), std::optional(sentence(WorkspaceSettingsError::Kind::unavailable)));
        QPointer<SavedFilterEditor> otherAlive(other);
        QTest::keyClick(other, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(!otherAlive);
        QVERIFY(f.workspace().settings().filters.isEmpty());

        // Under f.first the button is enabled and Return saves and closes the editor.
        auto *editor = openEditor(f, saved(9, QStringLiteral("Software")));
        QPointer<SavedFilterEditor> alive(editor);
        QVERIFY(editor->saveButton()->isEnabled());
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(!alive);
        QCOMPARE(storedNames(f), QStringList{QStringLiteral("Software")});
    }

    // --- manager ---

    void theManagerListsTheFilters()
    {
        ViewsFixture f;
        const QString longName = QStringLiteral("Software a služby pro rodinu i firmu za celé první čtvrtletí");
        store(f, {saved(1, QStringLiteral("Software")), saved(2, longName)});
        SavedFiltersManager manager(f.environment(), f.first);
        manager.show();
        // The list's height is kept between 200 and 350, with one rename and one delete button per
        // row, each naming the full filter.
        QCOMPARE(manager.list()->minimumHeight(), 200);
        QCOMPARE(manager.list()->maximumHeight(), 350);
        QVERIFY(manager.list()->isEnabled());
        const auto renames = manager.rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-rename"));
        QCOMPARE(renames.size(), 2);
        QCOMPARE(renames.at(1)->accessibleName(), QStringLiteral("Přejmenovat filtr ") + longName);
        const auto deletes = manager.rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-delete"));
        QCOMPARE(deletes.at(0)->accessibleName(), QStringLiteral("Smazat filtr Software"));
        QVERIFY(manager.findChild<WorkspaceNotice *>()->isHidden());

        // A failed change shows its sentence under the list.
        QVERIFY(!f.workspace().deleteFilter(id(1), f.second));
        auto *notice = manager.findChild<WorkspaceNotice *>();
        QVERIFY(notice->isVisibleTo(&manager));
        QCOMPARE(notice->line()->text(), sentence(WorkspaceSettingsError::Kind::unavailable));
    }

    void deletingRemovesExactlyTheDialogsFilter()
    {
        ViewsFixture f;
        store(f, {saved(1, QStringLiteral("Software")), saved(2, QStringLiteral("Software 2")),
                  saved(3, QStringLiteral("Software 3"))});
        SavedFiltersManager manager(f.environment(), f.first);
        manager.show();
        // The buttons are looked up again on every call because the rows change after each
        // deletion.
        auto deleteButton = [&](int row) {
            return manager.rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-delete")).at(row);
        };
        deleteButton(1)->click();
        QVERIFY(manager.deleteConfirmation());
        QCOMPARE(manager.deleteConfirmation()->text(), QStringLiteral("Smazat uložený filtr?"));
        QCOMPARE(manager.deleteConfirmation()->informativeText(), QStringLiteral("Uložené pohyby zůstanou zachované."));
        // Cancelling closes the confirmation and keeps all three filters.
        confirmationButton(manager.deleteConfirmation(), QStringLiteral("saved-filter-delete-cancel"))->click();
        QApplication::processEvents();
        QVERIFY(!manager.deleting());
        QCOMPARE(f.workspace().settings().filters.size(), 3);

        deleteButton(1)->click();
        confirmationButton(manager.deleteConfirmation(), QStringLiteral("saved-filter-delete-confirm"))->click();
        QApplication::processEvents();
        // Confirming on row 1 removes only "Software 2"; the manager stays open even after the
        // list is empty, and Escape closes it.
        QCOMPARE(storedNames(f), (QStringList{QStringLiteral("Software"), QStringLiteral("Software 3")}));
        QVERIFY(manager.isVisible());

        deleteButton(0)->click();
        confirmationButton(manager.deleteConfirmation(), QStringLiteral("saved-filter-delete-confirm"))->click();
        QApplication::processEvents();
        deleteButton(0)->click();
        confirmationButton(manager.deleteConfirmation(), QStringLiteral("saved-filter-delete-confirm"))->click();
        QApplication::processEvents();
        QVERIFY(f.workspace().settings().filters.isEmpty());
        QVERIFY(manager.rows()->findChildren<VessaButton *>().isEmpty());
        QVERIFY(manager.isVisible());
        QTest::keyClick(&manager, Qt::Key_Escape);
        QVERIFY(!manager.isVisible());
    }

    void renamingFromTheManagerUpdatesTheList()
    {
        ViewsFixture f;
        store(f, {saved(1, QStringLiteral("Software")), saved(2, QStringLiteral("Nájem"))});
        SavedFiltersManager manager(f.environment(), f.first);
        manager.show();
        manager.rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-rename")).at(0)->click();
        SavedFilterEditor *editor = manager.editor();
        QVERIFY(editor);
        // The rename editor opens on the stored item itself, and saving refreshes the row's
        // accessible name.
        QCOMPARE(editor->item(), f.workspace().settings().filters.at(0));
        editor->nameField()->setText(QStringLiteral("Programy"));
        editor->save();
        QApplication::processEvents();
        QVERIFY(!manager.editor());
        QVERIFY(manager.isVisible());
        QCOMPARE(storedNames(f), (QStringList{QStringLiteral("Programy"), QStringLiteral("Nájem")}));
        QCOMPARE(manager.rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-rename")).at(0)->accessibleName(),
                 QStringLiteral("Přejmenovat filtr Programy"));
    }

    void theManagerIsDisabledWhileUnavailable()
    {
        // Without an account and with no account passed, the manager's list is disabled.
        ViewsFixture f(false);
        SavedFiltersManager manager(f.environment(), std::nullopt);
        QVERIFY(!manager.list()->isEnabled());
    }

    void anAccountSwitchClosesEverySheetUnsaved_data()
    {
        // Which sheet is open when the account changes.
        QTest::addColumn<int>("open"); // 0 editor, 1 manager, 2 manager's editor, 3 manager's confirmation
        QTest::newRow("editor") << 0;
        QTest::newRow("manager") << 1;
        QTest::newRow("manager's editor") << 2;
        QTest::newRow("delete confirmation") << 3;
    }

    void anAccountSwitchClosesEverySheetUnsaved()
    {
        QFETCH(int, open);
        ViewsFixture f;
        store(f, {saved(1, QStringLiteral("Software"))});
        const auto before = f.workspace().settings().filters;
        Loads loads;
        QWidget window;
        auto *controls = new SavedFiltersControls(f.environment(), software(), loads.callback(), false, &window);
        window.show();
        // QPointer is used because closing a sheet may delete it; the checks accept either a
        // deleted sheet or a hidden one.
        QPointer<QDialog> sheet;
        QPointer<QDialog> inner;
        if (open == 0) {
            controls->saveAction()->trigger();
            controls->editor()->nameField()->setText(QStringLiteral("Nový"));
            sheet = controls->editor();
        } else {
            controls->manageAction()->trigger();
            sheet = controls->manager();
            auto *manager = controls->manager();
            if (open == 2) {
                manager->rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-rename")).at(0)->click();
                manager->editor()->nameField()->setText(QStringLiteral("Jinak"));
                inner = manager->editor();
            } else if (open == 3) {
                manager->rows()->findChildren<VessaButton *>(QStringLiteral("saved-filter-delete")).at(0)->click();
                inner = manager->deleteConfirmation();
            }
        }
        QApplication::processEvents();
        QVERIFY(sheet && sheet->isVisible());
        // Selecting the other account must close every open sheet, including nested ones, without
        // saving.
        f.select(f.second);
        QApplication::processEvents();
        QVERIFY(!sheet || !sheet->isVisible());
        QVERIFY(!inner || !inner->isVisible());
        // Back on the first account, the stored filters equal the list taken before any sheet was
        // opened.
        f.select(f.first);
        QCOMPARE(f.workspace().settings().filters, before);
    }

    void screenshots()
    {
        ViewsFixture f;
        MovementFilter other = software();
        other.searchText = QStringLiteral("nájem");
        store(f, {saved(1, QStringLiteral("Software za říjen")), saved(2, QStringLiteral("Nájem a energie"), other),
                  saved(3, QStringLiteral("Předplatná streamovacích služeb a aplikací pro celou rodinu"))});
        // For each look this captures the controls in both layouts at 320 px, the manager showing
        // a failure notice, and the editor with a duplicate-name issue.
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            Loads loads;
            for (const bool compact : {false, true}) {
                QWidget window;
                test::fillBackground(&window, VessaTheme::background());
                auto *layout = new QHBoxLayout(&window);
                layout->setContentsMargins(16, 16, 16, 16);
                layout->addWidget(new SavedFiltersControls(f.environment(), software(), loads.callback(), compact));
                layout->addStretch(1);
                window.show();
                fitToWidth(&window, 320);
                test::saveScreenshot(&window, QStringLiteral("saved-filter-controls-%1-%2")
                                                  .arg(compact ? QStringLiteral("compact") : QStringLiteral("full"),
                                                       look.name));
            }
            SavedFiltersManager manager(f.environment(), f.first);
            manager.show();
            // The failing delete puts the unavailable notice into the manager before its
            // screenshot.
            QVERIFY(!f.workspace().deleteFilter(id(1), f.second));
            QApplication::processEvents();
            test::saveScreenshot(&manager, QStringLiteral("saved-filters-manager-") + look.name);
            // The message is cleared so it does not reach the editor or the next look.
            f.workspace().clearMessage();

            // "software ZA říjen" differs from a stored name only in case, so save() shows the
            // duplicate issue.
            SavedFilterEditor editor(f.environment(), saved(9, QStringLiteral("software ZA říjen")), f.first);
            editor.show();
            editor.save();
            QApplication::processEvents();
            test::saveScreenshot(&editor, QStringLiteral("saved-filter-editor-") + look.name);
        }
        // The default look is restored for the tests that follow.
        f.setLook({});
    }
};

QTEST_MAIN(SavedFilterViewsTest)
#include "tst_saved_filter_views.moc"
