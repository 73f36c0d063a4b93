/*
 * Qt Test cases for the sync widgets: the SyncControl button, the SyncStatusBanner, the
 * SyncStatusDetails status line with its popover, the SyncToolbarGroup and VessaSyncEmptyState.
 * Each case builds a TestAppContainer and steers it through its token, bank stub and clock, and
 * through tick(), which drives the widgets' timelines. The assertions then read back text, enabled
 * state, tooltips, icons, colours and geometry. Popover contents are located by object name, so
 * those names are part of what is tested. init and cleanup reset the look, because some cases
 * change the shared text size or privacy preferences.
 */
#include "core/accounts/sync_status_text.h"
#include "core/shell/dashboard_navigation.h"
#include "support/ui/sync_widgets.h"
#include "ui/accounts/history_import_button.h"
#include "ui/accounts/sync_control.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/sync_status_details.h"
#include "ui/accounts/sync_toolbar_group.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

QLabel *popoverLabel(SyncStatusDetails &details, const char *identifier)
{
    // findChild searches all of the popover's descendants and returns null when no label has that
    // name.
    return details.popover()->findChild<QLabel *>(QLatin1String(identifier));
}

} // namespace

class SyncControlsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetLook(); }
    void cleanup() { resetLook(); }

    void controlCountsDownToTheNextAllowedRequest()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        QVERIFY(app.runSync());
        VurSyncService *sync = app.services().sync();
        QVERIFY(sync->nextRequestAt());
        // Worked countdown: the clock sits 5.3 s before the next allowed request, and the control
        // shows 6 s, so the value is rounded up. Four one-second ticks leave 1.3 s, shown as 2 s.
        // A final 1.3 s tick reaches the limit, which restores the idle text and enables the
        // control.
        app.clock.setNow(sync->nextRequestAt()->addingSeconds(-5.3));

        SyncControl control(app.environment());
        auto *timeline = control.findChild<VessaTimeline *>();
        // The control's timeline starts only when the control is shown, so a hidden control does
        // not keep ticking.
        QVERIFY(!timeline->isRunning());
        control.show();
        QVERIFY(timeline->isRunning());
        QCOMPARE(control.text(), QStringLiteral("Zkus za 6 s"));
        QVERIFY(!control.isEnabled());
        QCOMPARE(control.objectName(), QStringLiteral("vur-sync"));
        QCOMPARE(control.toolTip(), QStringLiteral("Načti pohyby a zůstatek z Vur"));

        for (int second = 0; second < 4; ++second)
            tick(app, &control);
        QCOMPARE(control.text(), QStringLiteral("Zkus za 2 s"));
        tick(app, &control, 1.3);
        QCOMPARE(control.text(), QStringLiteral("Synchronizovat"));
        QVERIFY(control.isEnabled());
    }

    void controlWithoutTokenStaysDisabledAndSaysWhy()
    {
        TestAppContainer app;
        SyncControl control(app.environment());
        control.show();
        QCOMPARE(control.text(), QStringLiteral("Synchronizovat"));
        QVERIFY(!control.isEnabled());
        QCOMPARE(control.toolTip(), QStringLiteral("Nejprve si ulož token v Nastavení"));

        // The token arrives while the control is shown.
        QVERIFY(addAccount(app));
        QVERIFY(control.isEnabled());
        QCOMPARE(control.toolTip(), QStringLiteral("Načti pohyby a zůstatek z Vur"));
    }

    void bannerStartsAndCancelsARun()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        VurSyncService *sync = app.services().sync();
        // A 5000 ms bank delay keeps the run in flight long enough to check the busy state: the
        // busy text, a disabled control, a visible cancel button and the Busy icon.
        app.bank.setDelayMs(5000);
        SyncStatusBanner banner(app.environment(), false);
        banner.show();
        QVERIFY(banner.cancelButton()->isHidden());

        banner.control()->click();
        QVERIFY(sync->isSyncRunning());
        QCOMPARE(banner.control()->text(), QStringLiteral("Načítám…"));
        QVERIFY(!banner.control()->isEnabled());
        QVERIFY(banner.cancelButton()->isVisible());
        QCOMPARE(banner.cancelButton()->accessibleName(), QStringLiteral("Zrušit synchronizaci"));
        QCOMPARE(banner.cancelButton()->toolTip(), QStringLiteral("Zrušit probíhající synchronizaci"));
        QCOMPARE(banner.details()->compactLabel(), QStringLiteral("Synchronizuji…"));
        QCOMPARE(banner.details()->statusIcon(), SyncStatusLineTexts::Icon::Busy);

        // Cancelling returns the service to idle, hides the cancel button and shows the Clock
        // icon; only after a 60 s tick does the control read as ready and become enabled again.
        banner.cancelButton()->click();
        QCOMPARE(sync->state(), VurSyncState::idle());
        QVERIFY(!sync->isSyncRunning());
        QVERIFY(banner.cancelButton()->isHidden());
        QCOMPARE(banner.details()->statusIcon(), SyncStatusLineTexts::Icon::Clock);
        tick(app, &banner, 60);
        QCOMPARE(banner.control()->text(), QStringLiteral("Synchronizovat"));
        QVERIFY(banner.control()->isEnabled());
    }

    void bannerGivesWayToTheWindowToolbar_data()
    {
        QTest::addColumn<bool>("usesGlobalSync");
        QTest::addColumn<bool>("isCompact");
        QTest::addColumn<int>("sidePadding");
        // The side padding is 12 for the banner's own row and 0 for the compact row; -1 marks the
        // case inside the main window, where the banner builds nothing.
        QTest::newRow("own row") << false << false << 12;
        QTest::newRow("compact row") << false << true << 0;
        QTest::newRow("inside the main window") << true << false << -1;
    }
    void bannerGivesWayToTheWindowToolbar()
    {
        QFETCH(bool, usesGlobalSync);
        QFETCH(bool, isCompact);
        QFETCH(int, sidePadding);
        TestAppContainer app;
        QWidget screen;
        auto *column = new QVBoxLayout(&screen);
        auto *banner = new SyncStatusBanner(app.environment().withUsesGlobalSync(usesGlobalSync), isCompact);
        column->addWidget(banner);
        screen.show();
        // When global sync is used, the banner stays hidden, has no details and has no child
        // widgets at all, because the window toolbar shows these controls instead.
        if (sidePadding < 0) {
            QVERIFY(!banner->isVisible());
            QVERIFY(!banner->details());
            QVERIFY(banner->findChildren<QWidget *>().isEmpty());
            return;
        }
        QVERIFY(banner->isVisible());
        const QMargins margins = banner->layout()->contentsMargins();
        // Both visible variants share 8 px vertical margins and 12 px spacing and differ only in
        // side padding.
        QCOMPARE(margins, QMargins(sidePadding, 8, sidePadding, 8));
        QCOMPARE(banner->layout()->spacing(), 12);
    }

    void statusLineWithoutTokenLeadsToTheSettings()
    {
        TestAppContainer app;
        SyncStatusDetails details(app.environment(), true);
        details.show();
        const QString label = QStringLiteral("Přidej si token v Nastavení");
        // With no token, the same sentence serves as the compact label, leads the tooltip and ends
        // the accessible name; the line must also stay within maximumLineWidth.
        QCOMPARE(details.compactLabel(), label);
        QCOMPARE(details.toolTip(), label + QStringLiteral(". Zobraz podrobnosti synchronizace a původ dat."));
        QCOMPARE(details.accessibleName(), QStringLiteral("Podrobnosti synchronizace: ") + label);
        QCOMPARE(details.objectName(), QStringLiteral("sync-info"));
        QVERIFY(details.width() <= SyncStatusDetails::maximumLineWidth);
        QVERIFY(!details.isShowingInfo());

        details.click();
        QVERIFY(details.isShowingInfo());
        VessaPopover *popover = details.popover();
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->surfaceRect().width(), SyncStatusDetails::popoverWidth);
        QCOMPARE(popoverLabel(details, "sync-status-message")->text(),
                 QStringLiteral("Pro skutečná data si v Nastavení ulož token s právem Sledování účtu. Nový token "
                                "funguje přibližně za 5 minut."));
        QVERIFY(popoverLabel(details, "sync-last-success")->isHidden());
        QCOMPARE(popoverLabel(details, "sync-history-description")->text(),
                 QStringLiteral("Zatím nemáš uložené pohyby."));
        // Offline, but nothing stored yet: no word about stored data.
        QVERIFY(popoverLabel(details, "sync-offline-note")->isHidden());
        QVERIFY(popover->findChild<QWidget *>(QStringLiteral("history-import-open"))->isHidden());
        auto *setToken = popover->findChild<QAbstractButton *>(QStringLiteral("sync-set-token"));
        QVERIFY(setToken->isVisible());

        // The set-token button navigates to the Accounts pane of Settings but leaves the popover
        // open; a second click on the line closes it, and QTRY_VERIFY waits for the close.
        setToken->click();
        QCOMPARE(app.navigation.selection(), std::optional(DashboardSection::Settings));
        QCOMPARE(app.navigation.pendingSettingsPane(), std::optional(SettingsPane::Accounts));
        QVERIFY(details.isShowingInfo());

        details.click();
        QTRY_VERIFY(!details.isShowingInfo());
    }

    void statusLineAfterASyncAndItsPopover()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        QVERIFY(app.runSync());
        VurSyncService *sync = app.services().sync();
        SyncStatusDetails details(app.environment(), true);
        details.show();
        // After a successful sync, the compact label uses the compact date form, while the popover
        // uses the full local date and time, wrapped as the label wraps it.
        QCOMPARE(details.compactLabel(),
                 QStringLiteral("Aktualizováno · ") + SyncDateTexts::compactDateTime(*sync->lastSuccess()));
        QCOMPARE(details.statusColor(), VessaTheme::Token::SecondaryText);
        QCOMPARE(details.statusIcon(), SyncStatusLineTexts::Icon::Info);

        details.click();
        QCOMPARE(popoverLabel(details, "sync-last-success")->text(),
                 vessaWrappedText(QStringLiteral("Poslední úspěšné načtení: ") +
                                  SyncDateTexts::localDateTime(*sync->lastSuccess()) + QLatin1Char('.')));
        QVERIFY(popoverLabel(details, "sync-history-description")->text().startsWith(QStringLiteral("Načtené období: ")));
        // With history stored, the import entry is offered and the set-token button is hidden.
        QVERIFY(details.popover()->findChild<QWidget *>(QStringLiteral("history-import-open"))->isVisible());
        QVERIFY(details.popover()->findChild<QWidget *>(QStringLiteral("sync-set-token"))->isHidden());
        QVERIFY(popoverLabel(details, "sync-data-origin")->text().contains(QStringLiteral("na tvém počítači")));
    }

    // A day number stays on the line of its month at every width the popover's texts wrap to.
    void popoverDatesKeepTheDayWithItsMonth()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        QVERIFY(app.runSync());
        SyncStatusDetails details(app.environment(), true);
        details.show();
        details.click();
        QLabel *history = popoverLabel(details, "sync-history-description");
        QVERIFY(history->wordWrap());
        const QString text = history->text();
        // The text must contain at least one date written as a digit, a period, a regular or
        // non-breaking space and a lowercase letter, so that the wrapping check below has
        // something to test.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(R"(\d\.[ \x{00A0}]\p{Ll})"))), qPrintable(text));
        // endsWithDay matches a wrapped line that ends in a one- or two-digit number followed by a
        // period, that is, a day cut off from its month.
        static const QRegularExpression endsWithDay(QStringLiteral(R"((^|\s)\d{1,2}\.$)"));
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WordWrap);
        // The text is laid out with the label's font and word wrapping at every width from 40 px
        // to popoverWidth in 4 px steps, and each line is trimmed. Word wrapping does not break at
        // a non-breaking space, so only that separator can hold the day and month together at
        // every width.
        for (int width = 40; width <= SyncStatusDetails::popoverWidth; width += 4) {
            QTextLayout layout(text, history->font());
            layout.setTextOption(wrapping);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
                QVERIFY2(!shown.contains(endsWithDay), qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(shown)));
            }
            layout.endLayout();
        }
    }

    void importSheetFromThePopoverOutlivesIt()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        QWidget window;
        auto *details = new SyncStatusDetails(app.environment(), true, &window);
        window.show();
        details->click();
        const QPointer<VessaPopover> popover = details->popover();
        // Opening the import sheet closes the popover, and the QPointer turns null once the
        // popover is gone. The sheet is parented to the window, not to the popover, so it stays
        // visible after the popover goes.
        popover->findChild<QAbstractButton *>(QStringLiteral("history-import-open"))->click();
        QTRY_VERIFY(!popover);
        auto *sheet = window.findChild<HistoryImportView *>();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->parentWidget(), &window);
    }

    void throttleWarnsUntilTheStateChanges()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        app.bank.answerThrottled(QByteArray("4"));
        QVERIFY(app.runSync());
        VurSyncService *sync = app.services().sync();
        QCOMPARE(sync->state().kind(), VurSyncState::Kind::Throttled);
        // The throttled state's date is when the wait ends; with the clock 3.4 s before it, the
        // line shows 4 s and is painted with the warning colour.
        app.clock.setNow(sync->state().date().addingSeconds(-3.4));

        SyncStatusDetails details(app.environment(), true);
        details.show();
        QCOMPARE(details.compactLabel(), QStringLiteral("Čekám na další dotaz · 4 s"));
        QCOMPARE(details.statusColor(), VessaTheme::Token::Warning);

        // Once the wait is over, the line changes to the ready-for-first-load text but keeps the
        // warning colour.
        tick(app, &details, 3.4);
        QCOMPARE(details.compactLabel(), QStringLiteral("Připraveno k prvnímu načtení"));
        QCOMPARE(details.statusColor(), VessaTheme::Token::Warning);
    }

    void statusLineAtTheLargestTextSizeShowsTheIconOnly()
    {
        TestAppContainer app;
        SyncStatusDetails details(app.environment(), true);
        details.show();
        const int standardWidth = details.sizeHint().width();
        QVERIFY(details.showsLabel());
        // At the largest text size the label is dropped and the line becomes narrower, while its
        // text stays available in the tooltip and the accessible name.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        QVERIFY(!details.showsLabel());
        QVERIFY(details.sizeHint().width() < standardWidth);
        QVERIFY(details.toolTip().startsWith(QStringLiteral("Přidej si token v Nastavení")));
        QVERIFY(details.accessibleName().endsWith(QStringLiteral("Přidej si token v Nastavení")));

        // A line built with false shows no label even after the size returns to Standard.
        SyncStatusDetails iconOnly(app.environment(), false);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        QVERIFY(!iconOnly.showsLabel());
    }

    // While privacy is on, the popover's cover masks the status message and, unlike the import
    // sheet's cover, cannot be dismissed.
    void popoverIsMaskedWithoutDismissWhilePrivate()
    {
        TestAppContainer app;
        PrivacyPreferences::shared().setEnabled(true);
        SyncStatusDetails details(app.environment(), true);
        details.show();
        details.click();
        auto *cover = details.popover()->findChild<VessaSensitive *>();
        QVERIFY(cover);
        QVERIFY(cover->isMasking());
        QVERIFY(!cover->canDismiss());
        QVERIFY(!popoverLabel(details, "sync-status-message")->isVisible());
    }

    void toolbarGroupHoldsTheWindowsControlsInOrder()
    {
        TestAppContainer app;
        SyncToolbarGroup group(app.environment());
        group.show();
        QCOMPARE(group.quickActionsButton()->objectName(), QStringLiteral("quick-actions-open"));
        QCOMPARE(group.quickActionsButton()->toolTip(), QStringLiteral("Rychlé akce · Ctrl+K"));
        QVERIFY(group.quickActionsButton()->text().isEmpty());
        QVERIFY(group.privacyToggle()->text().isEmpty());
        // The controls are checked in left-to-right order by geometry, each ending before the next
        // begins; the first two are icon-only, with empty text.
        const QList<QWidget *> order = {group.quickActionsButton(), group.privacyToggle(), group.details(),
                                        group.control()};
        for (int i = 1; i < order.size(); ++i)
            QVERIFY(order[i - 1]->geometry().right() < order[i]->geometry().left());
        QVERIFY(group.cancelButton()->isHidden());

        // The quick-actions button opens quick actions through navigation, and the privacy toggle
        // switches the shared privacy preference on.
        group.quickActionsButton()->click();
        QVERIFY(app.navigation.showingQuickActions());
        group.privacyToggle()->click();
        QVERIFY(PrivacyPreferences::shared().isEnabled());
    }

    void syncEmptyStateFollowsTheToken()
    {
        TestAppContainer app;
        // One empty state is built for use inside the window (usesGlobalSync true) and one
        // standalone. Both are created and owned by the test's scoped pointers.
        const auto build = [&app](bool usesGlobalSync) {
            return new VessaSyncEmptyState(app.environment().withUsesGlobalSync(usesGlobalSync),
                                           QStringLiteral("creditcard"), QStringLiteral("Po synchronizaci tu uvidíš pohyby."),
                                           QStringLiteral("Zatím žádné pohyby"), 200);
        };
        QScopedPointer<VessaSyncEmptyState> inWindow(build(true));
        QScopedPointer<VessaSyncEmptyState> alone(build(false));
        for (VessaSyncEmptyState *state : {inWindow.data(), alone.data()}) {
            auto *setToken = state->findChild<QAbstractButton *>(QStringLiteral("sync-empty-set-token"));
            QVERIFY(setToken);
            QCOMPARE(setToken->text(), QStringLiteral("Nastavit token"));
        }

        // A screen with unsaved edits is asked first.
        int guarded = 0;
        // The guard counts its calls and does nothing else, so the set-token click is routed
        // through it exactly once and the selection stays on Overview.
        app.navigation.installTransitionGuard(QUuid::createUuid(), [&guarded](DashboardNavigation::Action) {
            ++guarded;
        });
        alone->findChild<QAbstractButton *>(QStringLiteral("sync-empty-set-token"))->click();
        QCOMPARE(guarded, 1);
        QCOMPARE(app.navigation.selection(), std::optional(DashboardSection::Overview));

        // With a token saved, both states drop the set-token button; the in-window state has no
        // actions row, while the standalone state gains its own SyncControl and the symbol turns
        // Steel.
        QVERIFY(addAccount(app));
        QVERIFY(!inWindow->findChild<QAbstractButton *>(QStringLiteral("sync-empty-set-token")));
        QVERIFY(!inWindow->emptyState()->actionsRow());
        QVERIFY(!alone->findChild<QAbstractButton *>(QStringLiteral("sync-empty-set-token")));
        QVERIFY(alone->findChild<SyncControl *>(QStringLiteral("vur-sync")));
        QCOMPARE(alone->emptyState()->symbolView()->color(), VessaTheme::Token::Steel);
    }

    void screenshots()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        VurSyncService *sync = app.services().sync();
        // A completed twelve-month sync, run on the container clock with a 3600 budget, gives more
        // than 100 transactions, so the controls and popover are captured with real history.
        QVERIFY(finishTask(sync->startSync(HistoryImportPeriod::twelveMonths), app.clock, 3600));
        QVERIFY(sync->transactions().size() > 100);
        inEveryLook([&](const QString &look) {
            QWidget window;
            test::fillBackground(&window, VessaTheme::background());
            window.resize(760, 260);
            auto *column = new QVBoxLayout(&window);
            column->addWidget(new SyncToolbarGroup(app.environment()));
            column->addWidget(new SyncStatusBanner(app.environment(), false));
            // The banner is built with false and the empty state without global sync, so their own
            // rows appear in the capture next to the toolbar group.
            column->addWidget(new VessaSyncEmptyState(app.environment(), QStringLiteral("creditcard"),
                                                      QStringLiteral("Po synchronizaci tu uvidíš pohyby."),
                                                      QStringLiteral("Zatím žádné pohyby"), 160));
            column->addStretch(1);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            test::saveScreenshot(&window, QStringLiteral("sync-controls-") + look);
            auto *details = window.findChild<SyncStatusDetails *>();
            details->click();
            // Pending events are processed so that the opened popover is painted before its
            // capture; it is closed before the window is destroyed at the end of the lambda.
            QApplication::processEvents();
            test::saveScreenshot(details->popover(), QStringLiteral("sync-popover-") + look);
            details->popover()->close();
        });
    }
};

// QTEST_MAIN supplies main(), and the .moc include is required because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(SyncControlsTest)
#include "tst_sync_controls.moc"
