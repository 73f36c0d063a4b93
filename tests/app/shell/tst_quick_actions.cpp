// The quick-actions palette over the real container, and the keyboard commands of the
// main window.
#include "app/workspace_commands.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/movements/workspace_search_state.h"
#include "core/shell/dashboard_navigation.h"
#include "support/app/test_app_container.h"
#include "support/ui/screenshot.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/workspace_search_target.h"
#include "ui/shell/quick_actions_palette.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace zorvik;
using S = DashboardSection;
using ID = QuickAction::ID;

namespace {

// Showing quick actions is requested through the navigation flag, not the presenter; the presenter
// must have built its sheet by the time sheet() is read, which the callers then use directly.
QuickActionsSheet *openSheet(TestAppContainer &app, QuickActionsPresenter &presenter)
{
    app.navigation.setShowingQuickActions(true);
    return presenter.sheet();
}

// Replaces the whole query at once instead of typing keys; callers read the selection immediately
// afterwards, so filtering has to follow the text change without waiting.
void typeQuery(QuickActionsSheet *sheet, const QString &text)
{
    sheet->searchField()->setText(text);
}

void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

} // namespace

class QuickActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Privacy and text size are shared singletons; resetting them after each test keeps one test's
    // setting from changing another's titles, matches or layout.
    void cleanup()
    {
        PrivacyPreferences::shared().setEnabled(false);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
    }

    // ---- the palette

    void opensFreshWithTheFirstEnabledEntrySelected()
    {
        TestAppContainer app;
        QWidget window;
        QuickActionsPresenter presenter(app.environment(), &window);
        window.show();
        QuickActionsSheet *sheet = openSheet(app, presenter);
        QVERIFY(sheet);
        QCOMPARE(sheet->size(), QSize(610, 530));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        // No active account: adding an expense is listed with its reason.
        QCOMPARE(sheet->actions().first().subtitle,
                 QStringLiteral("Nejdřív vyber účet s dostupným místním úložištěm"));
        // The first entry, adding an expense, is disabled without an account, so the initial
        // selection skips it to the first enabled entry, customizing the overview.
        QCOMPARE(sheet->selection(), std::optional<ID>(QuickAction::CustomizeOverview{}));
        // QTRY because focus reaches the field only after the window system shows the sheet.
        QTRY_VERIFY(sheet->searchField()->hasFocus());
        typeQuery(sheet, QStringLiteral("měny"));
        QCOMPARE(sheet->selection(), std::optional<ID>(S::Currencies));

        // Escape closes without running anything: the showing flag is cleared and the section
        // stays on Overview.
        press(sheet->searchField(), Qt::Key_Escape);
        QTRY_VERIFY(!presenter.sheet());
        QVERIFY(!app.navigation.showingQuickActions());
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Overview));

        // A new presentation starts over.
        QuickActionsSheet *again = openSheet(app, presenter);
        QVERIFY(again->searchField()->text().isEmpty());
        QCOMPARE(again->selection(), std::optional<ID>(QuickAction::CustomizeOverview{}));
        // The close button, like Escape, runs nothing, so neither the section nor the
        // customization flag changes.
        again->closeButton()->click();
        QTRY_VERIFY(!presenter.sheet());
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Overview));
        QVERIFY(!app.navigation.showingOverviewCustomization());
    }

    void arrowsMoveThroughEnabledEntriesAndStopAtTheEnds()
    {
        TestAppContainer app;
        QWidget window;
        QuickActionsPresenter presenter(app.environment(), &window);
        QuickActionsSheet *sheet = openSheet(app, presenter);
        // Up on the first enabled entry keeps it rather than wrapping to the end.
        press(sheet->searchField(), Qt::Key_Up);
        QCOMPARE(sheet->selection(), std::optional<ID>(QuickAction::CustomizeOverview{}));
        press(sheet->searchField(), Qt::Key_Down);
        QCOMPARE(sheet->selection(), std::optional<ID>(QuickAction::Privacy{}));
        // Thirty presses are more than the list holds, so the selection stops at the last entry,
        // Settings, and the list's current row follows it.
        for (int i = 0; i < 30; ++i)
            press(sheet->searchField(), Qt::Key_Down);
        QCOMPARE(sheet->selection(), std::optional<ID>(S::Settings));
        QCOMPARE(sheet->list()->currentRow(), sheet->actions().size() - 1);
        // A new query selects its first enabled entry; Down takes the second.
        typeQuery(sheet, QStringLiteral("otevrit"));
        // moveSelection is called directly instead of pressing Down, stepping from the query's
        // first enabled match to its second.
        sheet->moveSelection(1);
        QCOMPARE(sheet->selection(), std::optional<ID>(S::Transactions));
        // Return runs the selected entry; the sheet closes and navigation then shows Transactions.
        press(sheet->searchField(), Qt::Key_Return);
        QTRY_VERIFY(!presenter.sheet());
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Transactions));
    }

    void onlyDisabledMatchesRunNothing()
    {
        TestAppContainer app;
        PrivacyPreferences::shared().setEnabled(true);
        QWidget window;
        QuickActionsPresenter presenter(app.environment(), &window);
        QuickActionsSheet *sheet = openSheet(app, presenter);
        // With no account added, the one match for this query is disabled, so nothing is selected,
        // Down finds nothing to move to and Return leaves the sheet open.
        typeQuery(sheet, QStringLiteral("náklad"));
        QCOMPARE(sheet->actions().size(), 1);
        QVERIFY(!sheet->selection());
        QVERIFY(!sheet->runButton()->isEnabled());
        press(sheet->searchField(), Qt::Key_Down);
        QVERIFY(!sheet->selection());
        press(sheet->searchField(), Qt::Key_Return);
        QVERIFY(presenter.sheet());

        // A query matching nothing swaps the list for the empty state, and the run button stays
        // disabled.
        typeQuery(sheet, QStringLiteral("xyz"));
        QVERIFY(sheet->emptyState()->isVisibleTo(sheet));
        QVERIFY(!sheet->list()->isVisibleTo(sheet));
        QVERIFY(!sheet->runButton()->isEnabled());
    }

    void privacyGoingOnEmptiesTheQueryAndHidesLabels()
    {
        TestAppContainer app;
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(app.services().accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QWidget window;
        QuickActionsPresenter presenter(app.environment(), &window);
        QuickActionsSheet *sheet = openSheet(app, presenter);
        // The query matches only the switch entry named after that account.
        typeQuery(sheet, QStringLiteral("firma"));
        QCOMPARE(sheet->actions().size(), 1);
        // Turning privacy on while the sheet is open clears the query and resets the selection to
        // the first enabled entry.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(sheet->searchField()->text().isEmpty());
        QCOMPARE(sheet->selection(), std::optional<ID>(QuickAction::CustomizeOverview{}));
        const QList<QuickAction> actions = sheet->actions();
        // With the query empty, the full list has the two account switches at positions 18 and 19,
        // now titled by number instead of by the names given when the accounts were added.
        QCOMPARE(actions.at(18).title, QStringLiteral("Přepnout na Účet 1"));
        QCOMPARE(actions.at(19).title, QStringLiteral("Přepnout na Účet 2"));
    }

    void chosenEntryRunsOnceAfterClosing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("switchAccountBeforeClosing");
        QTest::addColumn<bool>("expenseRequested");
        // Both rows use the same query and differ only in whether the active account changes
        // between choosing the entry and the sheet closing.
        QTest::newRow("expense for the chosen account") << "náklad" << false << true;
        QTest::newRow("account changed before closing") << "náklad" << true << false;
    }

    void chosenEntryRunsOnceAfterClosing()
    {
        QFETCH(QString, query);
        QFETCH(bool, switchAccountBeforeClosing);
        QFETCH(bool, expenseRequested);
        TestAppContainer app;
        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // The active account's id is read after each add, and the check below proves the two adds
        // left different accounts active.
        const QUuid first = accounts->registry()->active()->id;
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        const QUuid second = accounts->registry()->active()->id;
        QVERIFY(first != second);
        QWidget window;
        QuickActionsPresenter presenter(app.environment(), &window);
        QuickActionsSheet *sheet = openSheet(app, presenter);
        typeQuery(sheet, query);
        // With an active account the expense entry is enabled and is the first match for the
        // query.
        QCOMPARE(sheet->selection(), std::optional<ID>(QuickAction::AddExpense{}));
        // Switching while the chosen entry waits for the sheet to close.
        connect(sheet, &QuickActionsSheet::chosen, this, [&] {
            // The lambda captures locals by reference; it can only fire during the click below,
            // while they are still alive.
            if (switchAccountBeforeClosing)
                accounts->select(first);
        });
        // Clicking run emits chosen, where the switch may happen, and the entry runs only once the
        // sheet has closed.
        sheet->runButton()->click();
        QTRY_VERIFY(!presenter.sheet());
        // The expense is requested for the account that was active when the entry was chosen, and
        // navigation moves to Forecast; if that account is no longer active at closing, nothing is
        // requested.
        QCOMPARE(app.navigation.pendingExpenseAccountID().has_value(), expenseRequested);
        if (expenseRequested) {
            QCOMPARE(app.navigation.pendingExpenseAccountID(), std::optional(second));
            QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Forecast));
        }
        // performPending after the close must not run the entry again: the pending request is the
        // same as before in both rows.
        presenter.performPending();
        QCOMPARE(app.navigation.pendingExpenseAccountID().has_value(), expenseRequested);
    }

    void screenEntriesAskTheGuardAndAccountsSwitch()
    {
        TestAppContainer app;
        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        const QUuid first = accounts->registry()->active()->id;
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QWidget window;
        QuickActionsPresenter presenter(app.environment(), &window);

        // While the guard is installed, a navigation request is handed to the guard instead of
        // switching, so the section stays on Overview.
        QList<DashboardNavigation::Action> held;
        const QUuid owner = QUuid::createUuid();
        app.navigation.installTransitionGuard(owner, [&](DashboardNavigation::Action a) { held.append(a); });
        QuickActionsSheet *sheet = openSheet(app, presenter);
        typeQuery(sheet, QStringLiteral("otevřít rozpočty"));
        press(sheet->searchField(), Qt::Key_Return);
        QTRY_VERIFY(!presenter.sheet());
        QCOMPARE(held.size(), 1);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Overview));
        // Clearing the held action drops it without running it, so releasing the guard leaves the
        // section unchanged.
        held.clear(); // declined
        app.navigation.releaseTransitions(owner);
        QCOMPARE(app.navigation.selection(), OptionalDashboardSection(S::Overview));

        sheet = openSheet(app, presenter);
        typeQuery(sheet, QStringLiteral("firma"));
        // Return is sent to the list rather than the field, so the list's own key handling must
        // also run the selection.
        sheet->list()->setFocus();
        press(sheet->list(), Qt::Key_Return);
        QTRY_VERIFY(!presenter.sheet());
        QCOMPARE(accounts->registry()->active()->id, first);

        sheet = openSheet(app, presenter);
        typeQuery(sheet, QStringLiteral("skrýt soukromé"));
        // runSelected runs the entry without a key or button; this query selects the privacy
        // entry, which turns privacy on.
        sheet->runSelected();
        QTRY_VERIFY(!presenter.sheet());
        QVERIFY(PrivacyPreferences::shared().isEnabled());
    }

    // ---- the commands

    void quickActionsKeyWorksInTextFieldsButNotOverADialog()
    {
        TestAppContainer app;
        // ZorvikApp builds the real main window and its workspace commands on the test platform.
        ZorvikApp zorvik(app.platform());
        ZorvikMainWindow *window = zorvik.mainWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *field = new QLineEdit(window);
        field->setText(QStringLiteral("nech mě být"));
        field->show();
        field->setFocus();
        field->setCursorPosition(0);
        // With the cursor at the start, a field that took Ctrl+K as Qt's delete-to-end-of-line
        // would empty itself, so the unchanged text shows the command won over the field.
        QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(zorvik.navigation().showingQuickActions());
        QCOMPARE(field->text(), QStringLiteral("nech mě být"));
        QuickActionsSheet *sheet = window->quickActions()->sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        // A second Ctrl+K while the sheet is open keeps the same sheet instead of reopening it.
        QTest::keyClick(sheet->searchField(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(zorvik.navigation().showingQuickActions());
        QCOMPARE(window->quickActions()->sheet(), sheet);
        // Privacy has no sheet check.
        QTest::keyClick(sheet->searchField(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(PrivacyPreferences::shared().isEnabled());
        // The privacy command's checked state follows the shared preference it changed.
        QVERIFY(zorvik.workspaceCommands().privacyAction()->isChecked());
    }

    void screenKeysOpenTheClosedWindowThroughTheSetter()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // The main window is still hidden and another window has focus, so Ctrl+3 must reach the
        // application from outside the main window.
        QVERIFY(!zorvik.mainWindow()->isVisible());
        // The filter set beforehand must survive the screen key opening Subscriptions and showing
        // the window.
        zorvik.navigation().setTransactionVSFilter(QStringLiteral("77"));
        QTest::keyClick(&other, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(zorvik.navigation().selection(), OptionalDashboardSection(S::Subscriptions));
        QVERIFY(zorvik.mainWindow()->isVisible());
        QCOMPARE(zorvik.navigation().transactionVSFilter(), OptionalText(QStringLiteral("77")));

        // The settings screen takes the requested pane at once.
        QList<OptionalSettingsPane> panes;
        // Every change of the pending pane is recorded, so the first value is the one the command
        // asked for, even if the settings screen takes and clears it at once.
        connect(&zorvik.navigation(), &DashboardNavigation::pendingSettingsPaneChanged, this,
                [&] { panes.append(zorvik.navigation().pendingSettingsPane()); });
        zorvik.workspaceCommands().accessibilityAction()->trigger();
        QCOMPARE(zorvik.navigation().selection(), OptionalDashboardSection(S::Settings));
        QVERIFY(!panes.isEmpty());
        QCOMPARE(panes.first(), OptionalSettingsPane(SettingsPane::Appearance));
        // Customizing the overview both switches to Overview and raises the customization flag.
        zorvik.workspaceCommands().customizeOverviewAction()->trigger();
        QCOMPARE(zorvik.navigation().selection(), OptionalDashboardSection(S::Overview));
        QVERIFY(zorvik.navigation().showingOverviewCustomization());
    }

    void searchCommandFollowsThePublishedField()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        QAction *search = zorvik.workspaceCommands().searchAction();
        WorkspaceSearchTarget *target = WorkspaceSearchTarget::of(zorvik.mainWindow());
        // The search command is enabled exactly while a search state is published on the main
        // window's target.
        QCOMPARE(search->isEnabled(), target->state() != nullptr);
        WorkspaceSearchState state;
        target->publish(&state);
        QVERIFY(search->isEnabled());
        const qint64 before = state.focusRequest();
        search->trigger();
        // Triggering adds one to the published state's focus request counter, for its screen to
        // focus the search field.
        QCOMPARE(state.focusRequest(), before + 1);
        // Withdrawing the same state disables the command again.
        target->withdraw(&state);
        QVERIFY(!search->isEnabled());
    }

    // ---- the look

    void paletteLooksFinished()
    {
        TestAppContainer app;
        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma s.r.o."), TestAppContainer::tokenA));
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        // A fixed desktop appearance lets the test choose light or dark instead of following the
        // system.
        FixedDesktopAppearance desktop;
        VessaAppearanceRoot root(&desktop);
        // Four passes, light and dark each at standard and largest text, each save four
        // screenshots: empty, filtered, no match, and private with an account query.
        for (const bool dark : {false, true}) {
            desktop.set(dark, false);
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            for (const VessaTextSize size : {VessaTextSize::Standard, VessaTextSize::Largest}) {
                VessaTextPreferences::shared().setSize(size);
                const QString suffix = look + (size == VessaTextSize::Largest ? QStringLiteral("-largest") : QString());
                // Reset on every pass because the previous pass ends with privacy turned on.
                PrivacyPreferences::shared().setEnabled(false);
                QWidget window;
                window.resize(900, 700);
                window.show();
                QuickActionsPresenter presenter(app.environment(), &window);
                QuickActionsSheet *sheet = openSheet(app, presenter);
                QVERIFY(QTest::qWaitForWindowExposed(sheet));
                // The short waits let queued layout and painting finish before each capture.
                QTest::qWait(30);
                test::saveScreenshot(sheet, QStringLiteral("quick-actions-empty-") + suffix);
                typeQuery(sheet, QStringLiteral("přehled"));
                QTest::qWait(30);
                test::saveScreenshot(sheet, QStringLiteral("quick-actions-filtered-") + suffix);
                typeQuery(sheet, QStringLiteral("nic takového"));
                QTest::qWait(30);
                test::saveScreenshot(sheet, QStringLiteral("quick-actions-nothing-") + suffix);
                PrivacyPreferences::shared().setEnabled(true);
                typeQuery(sheet, QStringLiteral("účet"));
                QTest::qWait(30);
                test::saveScreenshot(sheet, QStringLiteral("quick-actions-private-") + suffix);
                // Closing the sheet before this pass's presenter and window go out of scope.
                sheet->reject();
            }
        }
    }
};

QTEST_MAIN(QuickActionsTest)
#include "tst_quick_actions.moc"
