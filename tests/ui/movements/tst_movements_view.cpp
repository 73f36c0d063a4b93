/*
 * Widget tests for the movements screen, all run against one shared TestAppContainer, so data
 * synced in the first test stays in place for every later one. Each test builds a fresh
 * MovementsView through makeView and drives it through its model. The tests check the width at
 * which the layout switches, keyboard handling, popovers, alerts and saved views. The shoot helper
 * saves each state in both the light and the dark appearance. Text size and privacy settings live
 * in an in-memory store, and tests that change them set them back before they finish.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/notes/movement_notes_model.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/task_driver.h"
#include "support/ui/screenshot.h"
#include "ui/categories/category_undo_controls.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/movements/movement_results_footer.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_table.h"
#include "ui/movements/movements_view.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/movement_document_workspace.h"
#include "ui/views/movement_view_bar.h"
#include "ui/views/movement_view_editor.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/views/saved_filters_controls.h"
#include "ui/views/saved_filters_manager.h"
#include "core/workspace/account_workspace.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zorvik;

// Registers VessaTextSize with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before they can carry it as a data column.
Q_DECLARE_METATYPE(zorvik::VessaTextSize)

// The movements screen over a year of the fake bank's movements: the layout decision,
// the keys, the alert and the sheet, and screenshots of its states.
class MovementsViewTest : public QObject {
    Q_OBJECT

    TestAppContainer app;
    // In-memory store that initTestCase attaches to both the text-size and the privacy
    // preferences, so the values tests set are held in memory for this run.
    MemorySettingsStore designStore;

    // Returns nullptr when the window never becomes exposed, which is why every caller wraps the
    // result in QVERIFY; the height defaults to 820.
    std::unique_ptr<MovementsView> makeView(int width, int height = 820)
    {
        auto view = std::make_unique<MovementsView>(app.environment());
        view->resize(width, height);
        view->show();
        // Geometry, visibility and childAt checks only mean something once the window is actually
        // mapped, so the test waits for exposure first.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    // Captures the widget once per appearance, naming each file movements-<name>-<appearance>,
    // then switches back to Light so later tests and shots start from the same theme.
    void shoot(QWidget *view, const QString &name)
    {
        for (auto appearance : {VessaResolvedAppearance::Light, VessaResolvedAppearance::Dark}) {
            VessaTheme::setCurrent(appearance);
            view->setPalette(VessaTheme::palette(appearance));
            test::fillBackground(view, VessaTheme::background());
            // Lets the new palette and background repaint before the capture.
            QApplication::processEvents();
            test::saveScreenshot(view, QStringLiteral("movements-%1-%2").arg(name, vessaResolvedAppearanceName(appearance)));
        }
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
    }

private Q_SLOTS:
    // Attaches the preference stores before any view is built, so every view reads sizes and
    // privacy from the in-memory store.
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        app.services();
    }

    // Runs first, because QtTest runs private slots in declaration order. It is the only test that
    // adds an account and syncs, so the rows().at(n) lookups in later tests rely on the data
    // loaded here.
    void emptyStateWithoutAccount()
    {
        auto view = makeView(1300, 600);
        QVERIFY(view);
        QVERIFY(!view->table()->isVisible());
        QVERIFY(!view->footer()->isVisible());
        shoot(view.get(), QStringLiteral("no-account"));
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // Drives the sync to completion on the test clock, importing twelve months of history.
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::twelveMonths));
        QVERIFY(app.services().sync()->transactions().size() >= 200);
        // Polls until the view reacts to the newly synced data and shows the table.
        QTRY_VERIFY(view->table()->isVisible());
    }

    // Checks the layout boundary: 1150 px wide is wide and shows the 430 px inspector, while 1149
    // px is narrow and removes the inspector altogether, leaving only the table.
    void breakpointSwitchesTheInspector()
    {
        auto view = makeView(1150);
        QVERIFY(view);
        const QString id = view->model()->browser().rows().at(1).id();
        view->model()->requestSelection({id});
        QVERIFY(view->isWide());
        QTRY_VERIFY(view->inspectorPane() && view->inspectorPane()->isVisible());
        QTRY_COMPARE(view->inspectorPane()->width(), 430);
        view->resize(1149, 820);
        QVERIFY(!view->isWide());
        // In the narrow layout inspectorPane() returns null rather than a hidden pane.
        QTRY_VERIFY(!view->inspectorPane());
        QVERIFY(view->table()->isVisible());
    }

    // Checks that an inspector that is already open switches sections both when asked from outside
    // through the model and when the pane's own section control is used.
    void theOpenInspectorFollowsTheChosenSection()
    {
        auto view = makeView(1300);
        QVERIFY(view);
        const QString id = view->model()->browser().rows().at(1).id();
        view->model()->requestSelection({id});
        QTRY_VERIFY(view->inspectorPane() && view->inspectorPane()->isVisible());
        // Looks the pane up afresh on every call instead of caching it, so each check sees
        // whatever pane the workspace currently holds; it yields nullptr when the inspector is not
        // a MovementDocumentWorkspace.
        auto pane = [&] {
            auto *workspace = qobject_cast<MovementDocumentWorkspace *>(view->inspectorPane());
            return workspace ? workspace->editor()->findChild<MovementDetailPane *>() : nullptr;
        };
        QVERIFY(pane());
        // A newly opened inspector starts on the data section.
        QCOMPARE(pane()->section(), MovementDetailSection::data);

        // "Doklady…" from the row menu while the panel is open.
        view->model()->showDetail(id, MovementDetailSection::documents, true);
        QTRY_COMPARE(pane()->section(), MovementDetailSection::documents);
        // The panel's own section buttons.
        pane()->requestSection(MovementDetailSection::counterparty);
        QTRY_COMPARE(pane()->section(), MovementDetailSection::counterparty);
        // The picker index must equal the enum value, so the picker's order has to follow
        // MovementDetailSection's order.
        QCOMPARE(pane()->sectionPicker()->currentIndex(), int(MovementDetailSection::counterparty));
    }

    // The view picker and the "⋯" menu stay whole and clickable in the bar at common
    // window widths and every text size.
    void workViewBarControlsLieInsideTheBar_data()
    {
        // Six rows in all: three text sizes at each of two widths.
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<int>("width");
        for (const int width : {1024, 1440}) {
            QTest::addRow("standard, %d px", width) << VessaTextSize::Standard << width;
            QTest::addRow("larger, %d px", width) << VessaTextSize::Larger << width;
            QTest::addRow("largest, %d px", width) << VessaTextSize::Largest << width;
        }
    }
    void workViewBarControlsLieInsideTheBar()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(int, width);
        VessaTextPreferences::shared().setSize(size);
        // The guard restores Standard size even when a failed QVERIFY returns early, so later
        // tests do not inherit a larger text size.
        const auto restore = qScopeGuard([] { VessaTextPreferences::shared().setSize(VessaTextSize::Standard); });
        auto view = makeView(width);
        QVERIFY(view);
        QApplication::processEvents();
        MovementViewBar *bar = view->viewBar();
        QVERIFY(bar->isVisible());
        for (QWidget *control : QList<QWidget *>{bar->picker(), bar->actionsButton()}) {
            QVERIFY(control->isVisible());
            // The control's rectangle expressed in the bar's coordinates; it must lie wholly
            // inside bar->rect().
            const QRect inBar(control->mapTo(bar, QPoint(0, 0)), control->size());
            QVERIFY2(bar->rect().contains(inBar),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in a bar of %6x%7")
                                    .arg(control->objectName())
                                    .arg(inBar.x()).arg(inBar.y()).arg(inBar.width()).arg(inBar.height())
                                    .arg(bar->width()).arg(bar->height())));
            // Also guards against the layout squeezing the control below the height it asks for.
            QVERIFY(control->height() >= control->minimumSizeHint().height());
            // Hit-testing the centre proves no sibling covers the control: the hit must be the
            // control itself or one of its children.
            QWidget *hit = bar->childAt(inBar.center());
            QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(control->objectName()));
        }
    }

    // At 1000 px the view is narrow, so Return opens the detail sheet instead of the inspector.
    // Closing the sheet clears the selected movement, and Escape then clears the whole selection.
    void keysOnTheTable()
    {
        auto view = makeView(1000);
        QVERIFY(view);
        QTableView *table = view->table()->view();
        table->setFocus();
        const QString id = view->model()->browser().rows().at(2).id();
        view->model()->requestSelection({id});
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_VERIFY(view->detailSheet());
        QCOMPARE(view->detailSheet()->navigation().selectedID, id);
        shoot(view->detailSheet(), QStringLiteral("narrow-sheet"));
        view->detailSheet()->reject();
        QTRY_VERIFY(!view->model()->selectedMovement());
        // Focus goes back to the table because the sheet took it while open.
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(view->model()->selectedIDs().isEmpty());
    }

    void footerUndoPopoverHoldsTheCategoryUndoControls()
    {
        auto view = makeView(1300);
        QVERIFY(view);
        view->footer()->undoButton()->click();
        // Searches every visible top-level window, so the controls are found wherever the popover
        // places them. The explicit cast gives both returns the same type, since a bare nullptr
        // would deduce std::nullptr_t and fail to compile.
        const auto findControls = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    if (auto *controls = top->findChild<CategoryUndoControls *>())
                        return controls;
            return static_cast<CategoryUndoControls *>(nullptr);
        };
        QTRY_VERIFY(findControls());

        // Its buttons keep 16 points inside the rounded surface on every side.
        VessaPopover *popover = view->footer()->undoPopover();
        QVERIFY(popover);
        // Shrinks the surface by 16 on every side; a 300×200 surface at (0,0) leaves the 268×168
        // rectangle starting at (16,16), and every button must fit inside it.
        const QRect inner = popover->surfaceRect().marginsRemoved(QMargins(16, 16, 16, 16));
        for (QAbstractButton *button : findControls()->findChildren<QAbstractButton *>()) {
            const QRect at(button->mapTo(popover, QPoint(0, 0)), button->size());
            QVERIFY2(inner.contains(at), qPrintable(QStringLiteral("%1 outside the margin").arg(button->text())));
        }
        shoot(popover, QStringLiteral("undo-popover"));
    }

    // Selecting row 0, marking the inspector dirty and then asking for row 3 holds the change
    // behind an alert; choosing discard must apply the held selection and clear the dirty flag.
    void discardAlertRunsTheHeldChange()
    {
        auto view = makeView(1300);
        QVERIFY(view);
        const auto rows = view->model()->browser().rows();
        view->model()->requestSelection({rows[0].id()});
        view->model()->setInspectorDirty(true);
        view->model()->requestSelection({rows[3].id()});
        QTRY_VERIFY(view->discardAlert());
        QCOMPARE(view->discardAlert()->text(),
                 QStringLiteral("Vlastní název, poznámka nebo rozdělení vybrané platby ještě nejsou uložené."));
        QAbstractButton *discard = nullptr;
        for (QAbstractButton *button : view->discardAlert()->buttons())
            if (button->text() == QStringLiteral("Zahodit změny"))
                discard = button;
        QVERIFY(discard);
        discard->click();
        // The selection must be exactly row 3, with row 0 no longer in it.
        QCOMPARE(view->model()->selectedIDs(), QSet<QString>{rows[3].id()});
        QVERIFY(!view->model()->inspectorDirty());
    }

    void workViewsOnTheScreen()
    {
        auto view = makeView(1440);
        QVERIFY(view);
        MovementsScreenModel *model = view->model();
        MovementViewBar *bar = view->viewBar();
        QVERIFY(bar->isVisible());
        // The bar's bottom edge must not be lower than the table's top edge, so the bar sits above
        // the table.
        QVERIFY(bar->mapTo(view.get(), QPoint(0, bar->height())).y() <= view->table()->mapTo(view.get(), QPoint()).y());
        QVERIFY(view->searchBar()->savedFiltersSlot()->isAncestorOf(view->savedFilters()));
        QVERIFY(!view->savedFilters()->isCompact());
        // Saved filters collapse into compact form at Larger text and expand again back at
        // Standard.
        VessaTextPreferences::shared().setSize(VessaTextSize::Larger);
        QVERIFY(view->savedFilters()->isCompact());
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        QVERIFY(!view->savedFilters()->isCompact());

        const auto accounting = MovementViewProfile::Choice::builtin(MovementViewProfile::Builtin::accounting);
        model->applyView(accounting);
        QCOMPARE(bar->choice(), std::optional(accounting));
        QVERIFY(!bar->isModified());
        // Flips the density whatever it currently is, so the profile always differs from the
        // built-in accounting view and the bar must report it as modified.
        model->tablePreferences().setDensity(model->tablePreferences().density() == MovementTableDensity::compact
                                                 ? MovementTableDensity::comfortable
                                                 : MovementTableDensity::compact);
        QVERIFY(bar->isModified());

        // Cancelling a new view must leave the previously applied accounting choice in place.
        model->newView();
        QTRY_VERIFY(view->viewEditor());
        QCOMPARE(view->viewEditor()->windowModality(), Qt::WindowModal);
        view->viewEditor()->reject();
        QTRY_VERIFY(!model->editingView());
        QCOMPARE(model->viewChoice(), std::optional(accounting));

        // The destructive action is found by role rather than position, and the check that the
        // default button has different text keeps Enter from removing views. Confirming clears the
        // reset request and both the model's and the bar's choice.
        model->setResetsViews(true);
        QTRY_VERIFY(view->resetConfirmation());
        QMessageBox *confirmation = view->resetConfirmation();
        QCOMPARE(confirmation->windowTitle(), QStringLiteral("Obnovit vlastní pohledy tohoto účtu?"));
        QAbstractButton *remove = nullptr;
        for (QAbstractButton *button : confirmation->buttons())
            if (confirmation->buttonRole(button) == QMessageBox::DestructiveRole)
                remove = button;
        QVERIFY(remove);
        QCOMPARE(remove->text(), QStringLiteral("Odstranit vlastní pohledy"));
        QVERIFY(confirmation->defaultButton());
        QCOMPARE(confirmation->defaultButton()->text(), QStringLiteral("Zrušit"));
        remove->click();
        QTRY_VERIFY(!model->resetsViews());
        QVERIFY(!model->viewChoice());
        QVERIFY(!bar->choice());
    }

    // One long scenario where each shot builds on the state left by the step before it, so
    // reordering the steps changes what later shots show.
    void screenshots()
    {
        auto view = makeView(1440);
        QVERIFY(view);
        view->model()->requestSelection({view->model()->browser().rows().at(1).id()});
        shoot(view.get(), QStringLiteral("wide-inspector"));

        // A receipt beside the payment.
        const QString id = view->model()->browser().rows().at(1).id();
        // Draws a 600×800 white receipt image and saves it as a PNG in the app's data folder so it
        // can be attached to row 1.
        QImage receipt(600, 800, QImage::Format_RGB32);
        receipt.fill(Qt::white);
        QPainter painter(&receipt);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
        painter.drawText(QRect(40, 40, 520, 200), QStringLiteral("Účtenka\nLidl Česká republika\n1 650,00 Kč"));
        painter.end();
        const QString path = app.dataPath(QStringLiteral("uctenka.png"));
        QVERIFY(receipt.save(path, "PNG"));
        // finishTask drives the attach task to completion on the test clock; the notes store must
        // then hold exactly one document for that movement.
        QVERIFY(finishTask(view->model()->attach(id, {QUrl::fromLocalFile(path)}), app.clock));
        const auto documents = app.services().notes()->records().value(id).documents;
        QCOMPARE(documents.size(), 1);
        view->model()->previewDocument(documents.first().id);
        QTRY_VERIFY(view->inspectorPane() && view->inspectorPane()->isVisible());
        // At 1440 px, previewing a document fills the inspector and hides the table.
        QVERIFY(!view->table()->isVisible());
        shoot(view.get(), QStringLiteral("wide-document"));
        // Turns document preview off before selecting two rows, so the narrow multi-selection shot
        // is not showing the document.
        view->model()->setShowsDocument(false);
        view->model()->requestSelection(
            {view->model()->browser().rows().at(1).id(), view->model()->browser().rows().at(4).id()});
        view->resize(1000, 820);
        shoot(view.get(), QStringLiteral("narrow-selection"));
        // A search text matching no movement produces the empty-result state; loadFilter with the
        // default filter then restores the full list.
        MovementFilter nothing = view->model()->filter();
        nothing.searchText = QStringLiteral("tohle nikde není");
        view->model()->setFilter(nothing);
        shoot(view.get(), QStringLiteral("no-match"));
        view->model()->loadFilter(view->model()->defaultFilter());
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        view->resize(1800, 900);
        view->model()->requestSelection({view->model()->browser().rows().at(0).id()});
        shoot(view.get(), QStringLiteral("largest"));
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        // Privacy is switched off again right after its shot, so the view shots that follow show
        // normal values.
        PrivacyPreferences::shared().setEnabled(true);
        view->resize(1440, 820);
        shoot(view.get(), QStringLiteral("privacy"));
        PrivacyPreferences::shared().setEnabled(false);

        view->model()->applyView(MovementViewProfile::Choice::builtin(MovementViewProfile::Builtin::accounting));
        shoot(view.get(), QStringLiteral("view-accounting"));
        view->model()->newView();
        QTRY_VERIFY(view->viewEditor());
        view->viewEditor()->nameField()->setText(QStringLiteral("Moje kontrola"));
        // Saving a named view closes the editor and makes a custom view the current choice, which
        // is why customID() is expected to be set.
        view->viewEditor()->save();
        QTRY_VERIFY(!view->viewEditor());
        QVERIFY(view->model()->viewChoice()->customID());
        // Changing the sort order after saving must mark the bar as modified.
        view->model()->setSortOrder(MovementSortOrder({MovementSortKey{MovementRowKey::amount, true}}));
        QVERIFY(view->viewBar()->isModified());
        shoot(view.get(), QStringLiteral("view-modified"));
    }
};

// QTEST_MAIN supplies main() and the application object; the .moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(MovementsViewTest)
#include "tst_movements_view.moc"
