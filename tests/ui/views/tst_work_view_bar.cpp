/*
 * Tests the movement work-view bar and its editor sheet against a real account workspace from
 * ViewsFixture. Each bar gets its host callbacks from a Host, which only records what it was asked
 * to do, so each test can compare those records with what the workspace holds afterwards. Bar
 * tests cover which picker items and menu entries appear, how choices reach the host, how the
 * layout changes with width and text size, error and privacy states, and the screenshots. Editor
 * tests open a sheet with workViewBarOpenEditor and check how it saves, renames, refuses, deletes
 * and closes.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>

#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/views/movement_view_bar.h"
#include "ui/views/movement_view_editor.h"
#include "views_fixture.h"

using namespace zorvik;
using namespace zorvik::viewstest;

namespace {

using Choice = MovementViewProfile::Choice;
using Builtin = MovementViewProfile::Builtin;

// Expected error text, shown both after a save for an account that is not the active one and in
// the screenshots.
const QString accountChanged =
    QStringLiteral("Aktivní účet se změnil nebo místní nastavení není dostupné. Nic jsme nepřepsali.");
// One message covers both a duplicate name and the twelve-view limit; aDuplicateNameKeepsTheSheet
// and aThirteenthViewIsRefused both expect it.
const QString uniqueName = QStringLiteral("Použij jedinečný název. V jednom účtu můžeš mít nejvýše 12 vlastních pohledů.");
// The picker's first four items in this order; index 0 is the manual choice, which the host
// receives as nullopt, and index 2 is Builtin::accounting.
const QStringList builtinTitles{QStringLiteral("Ruční nastavení"), QStringLiteral("Běžný přehled"),
                                QStringLiteral("Účetní kontrola"), QStringLiteral("Předplatná")};

// Builds a custom view whose id depends only on n, so a test can rebuild profile(n, {}, …) later
// just to get the id of a stored view.
MovementViewProfile profile(int n, const QString &name, bool pinned)
{
    MovementViewProfile p;
    // n is padded to twelve decimal digits, so n = 3 gives 00000000-0000-4000-8000-000000000003.
    p.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    p.name = name;
    p.isPinned = pinned;
    // Every profile gets the same everyday snapshot, fixed to March 15, which lets
    // aNewViewIsStoredTrimmedAtTheEnd compare stored and fresh snapshots.
    p.snapshot = MovementViewConfiguration::builtin(Builtin::everyday, march15());
    return p;
}

// What the host was asked to do.
struct Host {
    // One entry per choice; nullopt means the manual choice was picked.
    QList<std::optional<Choice>> choices;
    int saveNew = 0;
    int update = 0;
    // Profiles handed to the edit callback, from the edit entry or from the manage submenu.
    QList<MovementViewProfile> edits;
    int reset = 0;

    // The lambdas must follow the field order of MovementViewBar::Actions: choice, save new,
    // update, edit, reset. They capture this, so the Host must outlive the bar; each test declares
    // it first.
    MovementViewBar::Actions actions()
    {
        return {[this](const std::optional<Choice> &c) { choices.append(c); }, [this] { ++saveNew; },
                [this] { ++update; }, [this](const MovementViewProfile &p) { edits.append(p); }, [this] { ++reset; }};
    }
};

// Three custom views, the first two pinned.
void storeThree(ViewsFixture &f)
{
    // Saved in this order for the first account, which gives ids 1–3 and sets the order of the
    // picker and of the manage submenu.
    for (const auto &p : {profile(1, QStringLiteral("Měsíční kontrola"), true),
                          profile(2, QStringLiteral("Předplatná 2025"), true),
                          profile(3, QStringLiteral("Archiv"), false)})
        QVERIFY(f.workspace().saveMovementView(p, f.first));
}

// Visible, non-separator titles of the bar's options menu, in menu order.
QStringList barActions(const MovementViewBar &bar) { return menuTitles(bar.actionsButton()->menu()); }

// Both output lists may be null; the callbacks then drop what they receive.
MovementViewEditor *workViewBarOpenEditor(ViewsFixture &f, const MovementViewProfile &p, bool isNew,
                               QList<MovementViewProfile> *saved = nullptr, QList<QUuid> *deleted = nullptr)
{
    auto *editor = new MovementViewEditor(
        f.environment(), p, f.first, isNew,
        [saved](const MovementViewProfile &v) {
            if (saved)
                saved->append(v);
        },
        [deleted](const QUuid &id) {
            if (deleted)
                deleted->append(id);
        });
    // The sheet frees itself when it closes, so later tests watch it through a QPointer rather
    // than using the raw pointer after a close.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    // Lets showing and layout finish before the caller inspects the sheet.
    QApplication::processEvents();
    return editor;
}

} // namespace

class WorkViewBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no custom views stored, the bar shows no pinned strip, pinned menu, badge or error, and
    // its menu has only the enabled save-as-new entry.
    void withoutCustomViewsOffersBuiltinsAndSavingOnly()
    {
        ViewsFixture f;
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        fitToWidth(&bar, 800);
        QCOMPARE(comboTitles(bar.picker()), builtinTitles);
        // Index 0 is the manual choice, which the bar starts on.
        QCOMPARE(bar.picker()->currentIndex(), 0);
        QCOMPARE(barActions(bar), QStringList{QStringLiteral("Uložit jako nový pohled…")});
        QVERIFY(menuAction(bar.actionsButton(), QStringLiteral("Uložit jako nový pohled…"))->isEnabled());
        QVERIFY(bar.pinnedStrip()->isHidden());
        QVERIFY(bar.pinnedMenuButton()->isHidden());
        QVERIFY(bar.unsavedBadge()->isHidden());
        QVERIFY(bar.errorLabel()->isHidden());
        QCOMPARE(bar.objectName(), QStringLiteral("movement-work-views"));
        QCOMPARE(bar.actionsButton()->accessibleName(), QStringLiteral("Možnosti pohledu"));
        QCOMPARE(bar.actionsButton()->toolTip(), QStringLiteral("Uložit nebo upravit pracovní pohled"));
    }

    void actionsFollowTheChoice_data()
    {
        QTest::addColumn<int>("choice"); // -1 manual, 0 built-in, 1 stored custom, 2 deleted custom
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("updateEnabled");
        const QString saveNew = QStringLiteral("Uložit jako nový pohled…");
        const QString update = QStringLiteral("Uložit změny pohledu");
        const QString edit = QStringLiteral("Upravit název a připnutí…");
        const QString manage = QStringLiteral("Spravovat uložené pohledy");
        // Only a stored custom choice gains update and edit entries; update is enabled only when
        // the view is also modified.
        QTest::newRow("manual") << -1 << false << QStringList{saveNew, manage} << false;
        QTest::newRow("built-in, modified") << 0 << true << QStringList{saveNew, manage} << false;
        QTest::newRow("custom, unchanged") << 1 << false << QStringList{saveNew, update, edit, manage} << false;
        QTest::newRow("custom, modified") << 1 << true << QStringList{saveNew, update, edit, manage} << true;
        QTest::newRow("custom deleted elsewhere") << 2 << true << QStringList{saveNew, manage} << false;
    }

    // Choice -1 leaves the bar on its starting manual choice.
    void actionsFollowTheChoice()
    {
        QFETCH(int, choice);
        QFETCH(bool, modified);
        QFETCH(QStringList, entries);
        QFETCH(bool, updateEnabled);
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        if (choice == 0)
            bar.setChoice(Choice::builtin(Builtin::accounting));
        else if (choice > 0)
            bar.setChoice(Choice::custom(profile(2, {}, true).id));
        // The view is deleted after it was chosen, so the bar must notice the removal and drop its
        // update and edit entries.
        if (choice == 2)
            QVERIFY(f.workspace().deleteMovementView(profile(2, {}, true).id, f.first));
        bar.setModified(modified);
        QCOMPARE(barActions(bar), entries);
        QCOMPARE(bar.unsavedBadge()->isVisibleTo(&bar), modified);
        // Rows without an update entry skip this check.
        if (QAction *update = menuAction(bar.actionsButton(), QStringLiteral("Uložit změny pohledu")))
            QCOMPARE(update->isEnabled(), updateEnabled);
    }

    // Every menu entry only calls the host; none of them changes the choice, so host.choices stays
    // empty.
    void entriesCallTheHost()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        bar.setChoice(Choice::custom(profile(1, {}, true).id));
        bar.setModified(true);
        QCOMPARE(bar.picker()->currentText(), QStringLiteral("Měsíční kontrola"));

        menuAction(bar.actionsButton(), QStringLiteral("Uložit jako nový pohled…"))->trigger();
        menuAction(bar.actionsButton(), QStringLiteral("Uložit změny pohledu"))->trigger();
        // The edit entry passes the chosen view, id 1, and the manage submenu passes the view it
        // names, id 3 for Archiv.
        menuAction(bar.actionsButton(), QStringLiteral("Upravit název a připnutí…"))->trigger();
        QMenu *manage = menuAction(bar.actionsButton(), QStringLiteral("Spravovat uložené pohledy"))->menu();
        QCOMPARE(menuTitles(manage), (QStringList{QStringLiteral("Měsíční kontrola"), QStringLiteral("Předplatná 2025"),
                                                  QStringLiteral("Archiv")}));
        menuAction(manage, QStringLiteral("Archiv"))->trigger();
        QCOMPARE(host.saveNew, 1);
        QCOMPARE(host.update, 1);
        QCOMPARE(host.edits.size(), 2);
        QCOMPARE(host.edits.at(0).id, profile(1, {}, true).id);
        QCOMPARE(host.edits.at(1).id, profile(3, {}, false).id);
        QVERIFY(host.choices.isEmpty());
    }

    // Each way of choosing reports to the host, and the workspace still holds exactly the three
    // views.
    void choosingWritesOnlyTheChoice()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        fitToWidth(&bar, 800);
        QCOMPARE(comboTitles(bar.picker()), (builtinTitles + QStringList{QStringLiteral("Měsíční kontrola"),
                                                                         QStringLiteral("Předplatná 2025"),
                                                                         QStringLiteral("Archiv")}));
        // Emitting activated directly sends the picker's index as if a user picked it; index 2 is
        // the second built-in, accounting.
        bar.picker()->activated(2);
        QCOMPARE(host.choices.last(), std::optional(Choice::builtin(Builtin::accounting)));
        // Index 6 is the third custom view: four built-ins take 0–3, so the custom views sit at 4,
        // 5 and 6.
        bar.picker()->activated(6);
        QCOMPARE(host.choices.last(), std::optional(Choice::custom(profile(3, {}, false).id)));
        QCOMPARE(bar.choice(), host.choices.last());
        // Only views 1 and 2 are pinned, so button 1 is view 2.
        bar.pinnedButtons().at(1)->click();
        QCOMPARE(host.choices.last(), std::optional(Choice::custom(profile(2, {}, true).id)));
        // Index 0 reports nullopt rather than a built-in.
        bar.picker()->activated(0);
        QCOMPARE(host.choices.last(), std::nullopt);
        QCOMPARE(host.choices.size(), 4);
        QCOMPARE(f.workspace().movementViews().size(), 3);
    }

    // With standard text at 800 px the two pinned views get their own buttons. With larger text
    // the arrangement stays wide but they move into a menu, and the narrow arrangement shows
    // neither.
    void pinnedViewsFollowTheTextSize()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        bar.show();
        fitToWidth(&bar, 800);
        QVERIFY(bar.pinnedStrip()->isVisibleTo(&bar));
        QCOMPARE(bar.pinnedButtons().size(), 2);
        QCOMPARE(bar.pinnedButtons().at(0)->text(), QStringLiteral("Měsíční kontrola"));
        QCOMPARE(bar.pinnedButtons().at(0)->accessibleName(), QStringLiteral("Použít připnutý pohled Měsíční kontrola"));
        QCOMPARE(bar.pinnedButtons().at(1)->toolTip(), QStringLiteral("Předplatná 2025"));
        // Archiv is not pinned, so it has no button.
        QVERIFY(bar.pinnedMenuButton()->isHidden());

        // The last field stays false here; privacyMasksTheWholeBar sets it to true.
        f.setLook({QStringLiteral("larger"), VessaAppearance::Light, VessaTextSize::Larger, false});
        QApplication::processEvents();
        fitToWidth(&bar, 800);
        QCOMPARE(bar.arrangement(), MovementViewBar::Arrangement::wide);
        QVERIFY(bar.pinnedStrip()->isHidden());
        QVERIFY(bar.pinnedMenuButton()->isVisibleTo(&bar));
        QCOMPARE(menuTitles(bar.pinnedMenuButton()->menu()),
                 (QStringList{QStringLiteral("Měsíční kontrola"), QStringLiteral("Předplatná 2025")}));
        QCOMPARE(bar.pinnedMenuButton()->accessibleName(), QStringLiteral("Připnuté pohledy"));
        menuAction(bar.pinnedMenuButton(), QStringLiteral("Předplatná 2025"))->trigger();
        QCOMPARE(host.choices.last(), std::optional(Choice::custom(profile(2, {}, true).id)));

        fitToWidth(&bar, 180);
        QCOMPARE(bar.arrangement(), MovementViewBar::Arrangement::narrow);
        QVERIFY(bar.pinnedMenuButton()->isHidden());
        QVERIFY(bar.pinnedStrip()->isHidden());
    }

    // At 900 px the bar is wide and the badge is centred on the picker. With picker y 0, height 32
    // and badge height 20, the badge's y is (32 − 20) / 2 = 6.
    void theFirstArrangementThatFitsIsUsed()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        bar.setModified(true);
        bar.show();
        fitToWidth(&bar, 900);
        QCOMPARE(bar.arrangement(), MovementViewBar::Arrangement::wide);
        QCOMPARE(bar.unsavedBadge()->y(), bar.picker()->y() + (bar.picker()->height() - bar.unsavedBadge()->height()) / 2);
        fitToWidth(&bar, 200);
        QCOMPARE(bar.arrangement(), MovementViewBar::Arrangement::narrow);
        // In the narrow arrangement the badge moves below the picker's top.
        QVERIFY(bar.unsavedBadge()->y() > bar.picker()->y());
        // Widening again returns to wide, so the arrangement is chosen again on each resize.
        fitToWidth(&bar, 900);
        QCOMPARE(bar.arrangement(), MovementViewBar::Arrangement::wide);
    }

    void withoutAnAccountSavingIsDisabled()
    {
        // No accounts are added, so the workspace is unavailable.
        ViewsFixture f(false);
        QVERIFY(!f.workspace().isAvailable());
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        QAction *saveNew = menuAction(bar.actionsButton(), QStringLiteral("Uložit jako nový pohled…"));
        QVERIFY(!saveNew->isEnabled());
        QCOMPARE(comboTitles(bar.picker()), builtinTitles);
    }

    void aFailureShowsTheErrorLineAndTheReset()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        // The reset entry appears only after a workspace failure.
        QVERIFY(!menuAction(bar.actionsButton(), QStringLiteral("Obnovit vlastní pohledy…")));
        // Another account's scope is refused and leaves its sentence.
        QVERIFY(!f.workspace().saveMovementView(profile(4, QStringLiteral("Cizí"), false), f.second));
        QVERIFY(bar.errorLabel()->isVisibleTo(&bar));
        QCOMPARE(bar.errorLabel()->text(), accountChanged);
        menuAction(bar.actionsButton(), QStringLiteral("Obnovit vlastní pohledy…"))->trigger();
        QCOMPARE(host.reset, 1);
        // Triggering reset only told the host; the test resets the workspace itself, and that
        // clears the error and removes the custom views.
        QVERIFY(f.workspace().resetMovementViews(f.first));
        QVERIFY(bar.errorLabel()->isHidden());
        QCOMPARE(comboTitles(bar.picker()), builtinTitles);
    }

    void privacyMasksTheWholeBar()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        // The bar sits in a window so its visibility can be checked against a shown parent.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new MovementViewBar(f.environment(), host.actions());
        layout->addWidget(bar);
        window.show();
        f.setLook({QStringLiteral("private"), VessaAppearance::Light, VessaTextSize::Standard, true});
        // With privacy on, a VessaSensitive cover inside the bar masks it and cannot be dismissed;
        // restoring the default look unmasks it.
        auto *cover = bar->findChild<VessaSensitive *>();
        QVERIFY(cover && cover->isMasking());
        QVERIFY(!cover->canDismiss());
        QVERIFY(!bar->picker()->isVisibleTo(&window));
        f.setLook({});
        QVERIFY(bar->picker()->isVisibleTo(&window));
    }

    // --- the editor ---

    void aNewViewStartsBlankAndPinned()
    {
        ViewsFixture f;
        // A new sheet starts with an empty name, pinning on, no delete button and save disabled.
        auto *editor = workViewBarOpenEditor(f, profile(9, QString(), true), true);
        QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Uložit pracovní pohled"));
        QVERIFY(editor->nameField()->text().isEmpty());
        QVERIFY(editor->pinToggle()->isChecked());
        QVERIFY(!editor->deleteButton());
        QVERIFY(!editor->saveButton()->isEnabled());
        // A name made only of whitespace keeps save disabled, and Return neither saves nor closes.
        QTest::keyClicks(editor->nameField(), QStringLiteral("  \t"));
        QVERIFY(!editor->saveButton()->isEnabled());
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(editor->isVisible());
        QVERIFY(f.workspace().movementViews().isEmpty());
        QTest::keyClicks(editor->nameField(), QStringLiteral("Kontrola"));
        QVERIFY(editor->saveButton()->isEnabled());
        // Escape closes the sheet without storing anything.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QVERIFY(f.workspace().movementViews().isEmpty());
    }

    // The sheet itself is 560 × 420, so "Uložit pohled" sits at its foot without scrolling;
    // larger text makes it wider and, when the column needs it, taller.
    void theEditorOpensAtItsSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("standard") << int(VessaTextSize::Standard);
        QTest::newRow("largest") << int(VessaTextSize::Largest);
    }
    void theEditorOpensAtItsSize()
    {
        QFETCH(int, size);
        ViewsFixture f;
        f.setLook({QStringLiteral("size"), VessaAppearance::Light, VessaTextSize(size), false});
        // Restores the default look however the test exits, so later tests do not inherit the text
        // size.
        auto cleanup = qScopeGuard([&f] { f.setLook({}); });
        storeThree(f);
        auto *editor = workViewBarOpenEditor(f, f.workspace().movementViews().at(0), false);
        QApplication::processEvents();
        // The exact sheet size holds only for standard text; other sizes may only be larger.
        if (VessaTextSize(size) == VessaTextSize::Standard)
            QCOMPARE(editor->size(), QSize(MovementViewEditor::sheetWidth, MovementViewEditor::sheetHeight));
        QVERIFY(editor->height() >= MovementViewEditor::sheetHeight);
        // The bottom edge of the save button, mapped into sheet coordinates, must lie inside the
        // sheet, and a scroll maximum of 0 shows nothing has to scroll.
        const QPoint save = editor->saveButton()->mapTo(editor, QPoint(0, editor->saveButton()->height()));
        QVERIFY2(save.y() <= editor->height(), qPrintable(QString::number(save.y())));
        QScrollBar *scroll = editor->scrollArea()->verticalScrollBar();
        QCOMPARE(scroll->maximum(), 0);
        test::saveScreenshot(editor, QStringLiteral("work-view-editor-size-") + QTest::currentDataTag());
        editor->close();
    }

    void savingIsRefusedOutsideItsScope_data()
    {
        QTest::addColumn<int>("change"); // 0 other scope, 1 no account
        QTest::newRow("another account") << 0;
        QTest::newRow("no account") << 1;
    }

    void savingIsRefusedOutsideItsScope()
    {
        QFETCH(int, change);
        ViewsFixture f;
        MovementViewProfile p = profile(9, QStringLiteral("Kontrola"), true);
        // The scope is the inactive second account or a null id. The sheet refuses to save even
        // with a name, and calling save() directly stores nothing either.
        MovementViewEditor editor(f.environment(), p, change == 0 ? f.second : QUuid(), true, {}, {});
        QVERIFY(!editor.canSave());
        QVERIFY(!editor.saveButton()->isEnabled());
        editor.save();
        QVERIFY(f.workspace().movementViews().isEmpty());
    }

    void aNewViewIsStoredTrimmedAtTheEnd()
    {
        ViewsFixture f;
        storeThree(f);
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        QList<MovementViewProfile> saved;
        auto *editor = workViewBarOpenEditor(f, profile(9, QString(), true), true, &saved);
        // insert puts the padded text in the field in one step.
        editor->nameField()->insert(QStringLiteral("  Čtvrtletí  "));
        editor->pinToggle()->setChecked(false);
        QPointer<MovementViewEditor> alive(editor);
        // Return saves. The sheet closes and may already be deleted, hence the QPointer check.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(!alive || !alive->isVisible());
        QCOMPARE(saved.size(), 1);
        // The callback gets the name as typed, while the workspace stores it trimmed and adds it
        // after the existing three.
        QCOMPARE(saved.first().name, QStringLiteral("  Čtvrtletí  "));
        const auto views = f.workspace().movementViews();
        QCOMPARE(views.size(), 4);
        QCOMPARE(views.last().id, profile(9, {}, true).id);
        QCOMPARE(views.last().name, QStringLiteral("Čtvrtletí"));
        QVERIFY(!views.last().isPinned);
        QCOMPARE(views.last().snapshot, profile(9, {}, true).snapshot);
        // The bar's picker picks up the new view without being rebuilt.
        QCOMPARE(comboTitles(bar.picker()).last(), QStringLiteral("Čtvrtletí"));
    }

    // Renaming the second view keeps its id and its index 1.
    void renamingKeepsThePlace()
    {
        ViewsFixture f;
        storeThree(f);
        auto *editor = workViewBarOpenEditor(f, f.workspace().movementViews().at(1), false);
        QCOMPARE(editor->titleLabel()->text(), QStringLiteral("Upravit pracovní pohled"));
        QVERIFY(editor->pinToggle()->isChecked());
        editor->nameField()->setText(QStringLiteral("Služby"));
        editor->save();
        const auto views = f.workspace().movementViews();
        QCOMPARE(views.size(), 3);
        QCOMPARE(views.at(1).id, profile(2, {}, true).id);
        QCOMPARE(views.at(1).name, QStringLiteral("Služby"));
    }

    void aDuplicateNameKeepsTheSheet()
    {
        ViewsFixture f;
        storeThree(f);
        const auto before = f.workspace().movementViews();
        auto *editor = workViewBarOpenEditor(f, before.at(2), false);
        // Refused as a duplicate of Měsíční kontrola although case and accents differ, so the
        // sheet stays open, keeps the typed text and leaves the views as they were.
        editor->nameField()->setText(QStringLiteral("mesicni KONTROLA"));
        editor->save();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->nameField()->text(), QStringLiteral("mesicni KONTROLA"));
        QVERIFY(editor->errorLabel()->isVisibleTo(editor));
        QCOMPARE(editor->errorLabel()->text(), uniqueName);
        QCOMPARE(f.workspace().movementViews(), before);
        editor->close();
    }

    // Twelve views are stored for the first account.
    void aThirteenthViewIsRefused()
    {
        ViewsFixture f;
        for (int n = 1; n <= 12; ++n)
            QVERIFY(f.workspace().saveMovementView(profile(n, QStringLiteral("Pohled %1").arg(n), false), f.first));
        Host host;
        MovementViewBar bar(f.environment(), host.actions());
        // Save-as-new stays enabled at the limit; the refusal comes only when saving.
        QVERIFY(menuAction(bar.actionsButton(), QStringLiteral("Uložit jako nový pohled…"))->isEnabled());
        auto *editor = workViewBarOpenEditor(f, profile(13, QString(), true), true);
        editor->nameField()->setText(QStringLiteral("Třináctý"));
        editor->save();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->errorLabel()->text(), uniqueName);
        // The same error reaches the bar as well as the sheet.
        QCOMPARE(bar.errorLabel()->text(), uniqueName);
        QCOMPARE(f.workspace().movementViews().size(), 12);
        editor->close();
    }

    // Deleting needs confirmation. Cancelling keeps all three views and calls nothing, while
    // confirming reports id 1, removes it and closes the sheet.
    void deletingAsksFirst()
    {
        ViewsFixture f;
        storeThree(f);
        QList<QUuid> deleted;
        auto *editor = workViewBarOpenEditor(f, f.workspace().movementViews().at(0), false, nullptr, &deleted);
        QPointer<MovementViewEditor> alive(editor);
        editor->deleteButton()->click();
        QVERIFY(editor->deleteConfirmation());
        QCOMPARE(editor->deleteConfirmation()->text(), QStringLiteral("Odstranit tento uložený pohled?"));
        editor->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("movement-view-delete-cancel"))->click();
        QApplication::processEvents();
        QCOMPARE(f.workspace().movementViews().size(), 3);
        QVERIFY(deleted.isEmpty());

        editor->deleteButton()->click();
        editor->deleteConfirmation()->findChild<QPushButton *>(QStringLiteral("movement-view-delete-confirm"))->click();
        QApplication::processEvents();
        QCOMPARE(deleted, QList<QUuid>{profile(1, {}, true).id});
        const auto views = f.workspace().movementViews();
        QCOMPARE(views.size(), 2);
        // The remaining views move up, so view 2 becomes the first.
        QCOMPARE(views.at(0).id, profile(2, {}, true).id);
        QVERIFY(!alive || !alive->isVisible());
    }

    // A pending rename and an open delete confirmation are both dropped when the active account
    // changes. The sheet closes, and switching back shows the original name and all three views.
    void anAccountSwitchClosesTheEditorUnsaved()
    {
        ViewsFixture f;
        storeThree(f);
        auto *editor = workViewBarOpenEditor(f, f.workspace().movementViews().at(0), false);
        QPointer<MovementViewEditor> alive(editor);
        QVERIFY(editor->isVisible());
        editor->nameField()->setText(QStringLiteral("Jinak"));
        editor->deleteButton()->click();
        f.select(f.second);
        QApplication::processEvents();
        QVERIFY(!alive || !alive->isVisible());
        f.select(f.first);
        QCOMPARE(f.workspace().movementViews().at(0).name, QStringLiteral("Měsíční kontrola"));
        QCOMPARE(f.workspace().movementViews().size(), 3);
    }

    void screenshots()
    {
        ViewsFixture f;
        storeThree(f);
        // A refused save for the inactive account puts the error line into every screenshot.
        QVERIFY(!f.workspace().saveMovementView(profile(4, QStringLiteral("Cizí"), false), f.second));
        // A fresh window, Host and bar for each look, so every set of screenshots starts from the
        // same state.
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            Host host;
            QWidget window;
            test::fillBackground(&window, VessaTheme::background());
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(16, 16, 16, 16);
            auto *bar = new MovementViewBar(f.environment(), host.actions());
            bar->setChoice(Choice::custom(profile(1, {}, true).id));
            bar->setModified(true);
            layout->addWidget(bar);
            layout->addStretch(1);
            window.show();
            fitToWidth(&window, 760);
            test::saveScreenshot(&window, QStringLiteral("work-view-bar-") + look.name);
            // 340 px gives the narrow screenshot of the same bar.
            fitToWidth(&window, 340);
            test::saveScreenshot(&window, QStringLiteral("work-view-bar-narrow-") + look.name);

            // A stack sheet without delete-on-close, freed at the end of each pass.
            MovementViewEditor editor(f.environment(), f.workspace().movementViews().at(0), f.first, false, {}, {});
            editor.show();
            QApplication::processEvents();
            test::saveScreenshot(&editor, QStringLiteral("work-view-editor-") + look.name);
        }
        // Restores the default look after the last screenshot.
        f.setLook({});
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(WorkViewBarTest)
#include "tst_work_view_bar.moc"
