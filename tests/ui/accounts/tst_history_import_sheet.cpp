/*
 * Qt Test cases for the history import sheet (HistoryImportView) and the HistoryImportButton that
 * opens it. Each case builds its own TestAppContainer and drives the sheet through its
 * object-named parts, found with part() and labelText(). The assertions compare the sheet against
 * that container's clock, settings, bank stub and sync service. Time moves only through tick(), or
 * through clock.setNow() followed by VessaTimeline::tickAll(), so countdowns and day ranges are
 * checked at exact instants. init and cleanup both call resetLook so that a look changed by one
 * case does not carry into the next.
 */
#include "core/accounts/sync_status_text.h"
#include "core/shell/dashboard_navigation.h"
#include "support/app/broken_stores.h"
#include "support/settle.h"
#include "support/ui/sync_widgets.h"
#include "ui/accounts/history_import_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

// Builds the text expected on one end of the sheet's range with the same
// HistoryImportPeriods::range and SyncDateTexts::dayText calls, taken at the container clock's
// current instant; start selects the range's first day, false its last.
QString rangeText(const TestAppContainer &app, HistoryImportPeriod period, bool start)
{
    const VurDateRange range = HistoryImportPeriods::range(period, app.clock.now());
    return SyncDateTexts::dayText(start ? range.start() : range.end());
}

} // namespace

class HistoryImportSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetLook(); }
    void cleanup() { resetLook(); }

    // The button owns at most one sheet: it is window-modal, parented to the button's window and
    // exactly sheetWidth wide.
    void buttonOpensOneWindowModalSheet()
    {
        TestAppContainer app;
        QWidget window;
        auto *button = new HistoryImportButton(app.environment(), &window);
        window.show();
        QCOMPARE(button->text(), QStringLiteral("Načíst starší historii…"));
        QCOMPARE(button->objectName(), QStringLiteral("history-import-open"));
        QVERIFY(!button->isShowingImport());

        button->click();
        HistoryImportView *sheet = button->sheet();
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(sheet->parentWidget(), &window);
        QCOMPARE(sheet->width(), HistoryImportView::sheetWidth);
        // A second click while the sheet is open must reuse it, which the findChildren count of 1
        // proves.
        button->click();
        QCOMPARE(window.findChildren<HistoryImportView *>().size(), 1);

        // QTRY_VERIFY is needed because Escape closes the sheet through the event loop, so
        // isShowingImport turns false only after events are processed.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!button->isShowingImport());
    }

    // "Zavřít" opens the button row at the sheet's leading edge, the start button ends it
    // at the trailing one, the free width between them.
    void closeLeadsTheButtonRowAndStartEndsIt()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        HistoryImportView sheet(app.environment());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QWidget *close = part(&sheet, "history-import-close");
        QWidget *start = part(&sheet, "history-import-start");
        // Both rectangles are mapped into the sheet's own coordinates so they can be measured
        // against SheetFrame::margin from its edges; QRect::right() is the last pixel column,
        // hence the -1 on the trailing side.
        const QRect closed(close->mapTo(&sheet, QPoint(0, 0)), close->size());
        const QRect started(start->mapTo(&sheet, QPoint(0, 0)), start->size());
        QCOMPARE(closed.left(), SheetFrame::margin);
        QCOMPARE(started.right(), sheet.width() - SheetFrame::margin - 1);
        QVERIFY(closed.right() < started.left());
        QCOMPARE(closed.center().y(), started.center().y());
    }

    void periodChoiceIsStoredAndDrawsItsRange()
    {
        TestAppContainer app;
        // Five months is stored, which matches none of the 3, 6 and 12 segments, so no segment is
        // checked and the chosen period reads as three months.
        QVERIFY(app.settings.setNumber(HistoryImportPeriods::storedMonthsKey, 5));
        HistoryImportView sheet(app.environment());
        sheet.show();
        for (const char *segment : {"history-import-period-3", "history-import-period-6", "history-import-period-12"})
            QVERIFY(!part<QAbstractButton>(&sheet, segment)->isChecked());
        QCOMPARE(sheet.chosenPeriod(), HistoryImportPeriod::threeMonths);
        QCOMPARE(labelText(&sheet, "history-import-from"), rangeText(app, HistoryImportPeriod::threeMonths, true));
        QCOMPARE(labelText(&sheet, "history-import-to"), rangeText(app, HistoryImportPeriod::threeMonths, false));

        // The click writes 12 back under the same settings key and redraws the "from" label for
        // twelve months.
        part<QAbstractButton>(&sheet, "history-import-period-12")->click();
        QCOMPARE(app.settings.number(HistoryImportPeriods::storedMonthsKey).value, 12.0);
        QCOMPARE(labelText(&sheet, "history-import-from"), rangeText(app, HistoryImportPeriod::twelveMonths, true));

        // Left open past midnight: the next draw shows the new day's range.
        const QString before = labelText(&sheet, "history-import-to");
        // Advancing a full 24 × 3600 seconds moves the range's end to another day whatever the
        // time of day was, so the label must change.
        tick(app, &sheet, 24 * 3600);
        QVERIFY(labelText(&sheet, "history-import-to") != before);
        QCOMPARE(labelText(&sheet, "history-import-to"), rangeText(app, HistoryImportPeriod::twelveMonths, false));
    }

    void importRunsFinishesAndCountsDown()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        VurSyncService *sync = app.services().sync();
        QVERIFY(app.settings.setNumber(HistoryImportPeriods::storedMonthsKey, 6));
        HistoryImportView sheet(app.environment());
        sheet.show();
        auto *start = part<QAbstractButton>(&sheet, "history-import-start");
        QCOMPARE(start->text(), QStringLiteral("Načíst historii"));
        QVERIFY(start->isEnabled());
        QVERIFY(part(&sheet, "history-import-form")->isEnabled());
        QVERIFY(part(&sheet, "history-import-progress")->isHidden());
        QVERIFY(part(&sheet, "history-import-token-hint")->isHidden());
        QVERIFY(part(&sheet, "history-import-result")->isHidden());
        QVERIFY(part(&sheet, "history-import-error")->isHidden());

        // The start click begins a run that the service flags as a history import; the form locks
        // and the progress row shows the import wording until the run ends.
        start->click();
        QVERIFY(sync->isSyncRunning());
        QVERIFY(sync->importingHistory());
        QVERIFY(!part(&sheet, "history-import-form")->isEnabled());
        QVERIFY(part(&sheet, "history-import-progress")->isVisible());
        QCOMPARE(labelText(&sheet, "history-import-progress-text"), QStringLiteral("Načítám starší historii…"));
        QVERIFY(!start->isEnabled());

        // After the run, the result label mirrors the service's notice, and the stored-history
        // line is the service's own description, wrapped the same way the label wraps it.
        QVERIFY(waitForRunEnd(app));
        QVERIFY(sync->historyImportNotice());
        QVERIFY(part(&sheet, "history-import-result")->isVisible());
        QCOMPARE(labelText(&sheet, "history-import-result"), *sync->historyImportNotice());
        QCOMPARE(labelText(&sheet, "history-import-stored"),
                 vessaWrappedText(SyncStatusPresentation::historyDescription(sync->historyCoverage(), sync->transactions())));
        QVERIFY(part(&sheet, "history-import-progress")->isHidden());

        // Worked countdown: 29.2 s remain and the button shows 30 s, so the value is rounded up.
        // After 29 one-second ticks, 0.2 s remain and the button shows 1 s. The final 0.2 s
        // reaches nextRequestAt, which restores the idle text and enables the button.
        app.clock.setNow(sync->nextRequestAt()->addingSeconds(-29.2));
        VessaTimeline::tickAll(&sheet);
        QCOMPARE(start->text(), QStringLiteral("Načíst za 30 s"));
        QVERIFY(!start->isEnabled());
        for (int second = 0; second < 29; ++second)
            tick(app, &sheet);
        QCOMPARE(start->text(), QStringLiteral("Načíst za 1 s"));
        tick(app, &sheet, 0.2);
        QCOMPARE(start->text(), QStringLiteral("Načíst historii"));
        QVERIFY(start->isEnabled());

        // A failure clears the old notice; only the warning remains.
        app.bank.answerStatus(401);
        // The 5 s tick comes before the click; the 401 answer then makes the run end as Failed.
        tick(app, &sheet, 5);
        start->click();
        QVERIFY(waitForRunEnd(app));
        // The error label carries the failed state's message, painted in the theme's warning
        // colour.
        QCOMPARE(sync->state().kind(), VurSyncState::Kind::Failed);
        QVERIFY(part(&sheet, "history-import-result")->isHidden());
        QVERIFY(part(&sheet, "history-import-error")->isVisible());
        QCOMPARE(labelText(&sheet, "history-import-error"), sync->state().message());
        QCOMPARE(part(&sheet, "history-import-error")->palette().color(QPalette::WindowText), VessaTheme::warning());
    }

    void anOrdinarySyncShowsInTheProgressAndClosingKeepsTheImport()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        VurSyncService *sync = app.services().sync();
        // A 5000 ms bank delay keeps the ordinary sync in flight, so the sheet's progress row
        // reports it with the ordinary sync wording, not the import wording.
        app.bank.setDelayMs(5000);
        auto *sheet = new HistoryImportView(app.environment());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        auto run = launchTask(sync->startSync());
        QCOMPARE(labelText(sheet, "history-import-progress-text"), QStringLiteral("Synchronizuji…"));

        // The sheet's cancel stops a sync the sheet did not start, returns the service to idle and
        // leaves the progress, result and error rows all hidden.
        part<QAbstractButton>(sheet, "history-import-cancel")->click();
        QVERIFY(!sync->isSyncRunning());
        QCOMPARE(sync->state(), VurSyncState::idle());
        QVERIFY(part(sheet, "history-import-progress")->isHidden());
        QVERIFY(part(sheet, "history-import-result")->isHidden());
        QVERIFY(part(sheet, "history-import-error")->isHidden());

        // The cancelled request ends from the loop, before the user's next click.
        settleLoopAndWorkers();
        // The 60 s tick moves the clock on before the start click, which must be accepted and
        // begin an import.
        tick(app, sheet, 60);
        part<QAbstractButton>(sheet, "history-import-start")->click();
        QVERIFY(sync->importingHistory());
        // The QPointer turns null once WA_DeleteOnClose deletes the sheet; closing the sheet does
        // not stop the import, so the case cancels it itself at the end.
        const QPointer<HistoryImportView> open(sheet);
        part<QAbstractButton>(sheet, "history-import-close")->click();
        QTRY_VERIFY(!open);
        QVERIFY(sync->isSyncRunning());
        sync->cancelSync();
    }

    void withoutTokenTheSheetLeadsToTheSettings()
    {
        TestAppContainer app;
        auto *sheet = new HistoryImportView(app.environment());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        QVERIFY(part(sheet, "history-import-token-hint")->isVisible());
        QVERIFY(!part(sheet, "history-import-start")->isEnabled());

        const QPointer<HistoryImportView> open(sheet);
        bool closedFirst = false;
        // The lambda records, at the moment navigation changes, whether the sheet is already
        // hidden or deleted; it proves that the sheet closes before the selection switches to
        // Settings.
        connect(&app.navigation, &DashboardNavigation::selectionChanged, this,
                [&] { closedFirst = !open || !open->isVisible(); });
        part<QAbstractButton>(sheet, "history-import-settings")->click();
        QVERIFY(closedFirst);
        QCOMPARE(app.navigation.selection(), std::optional(DashboardSection::Settings));
        QCOMPARE(app.navigation.pendingSettingsPane(), std::optional(SettingsPane::Accounts));
        QTRY_VERIFY(!open);
    }

    void withoutAStoreNothingCanStart()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        // The app is stopped, its history store broken and the app restarted, which leaves a saved
        // token but no usable local store.
        app.stop();
        apptest::forgetLegacyOwner(app);
        apptest::breakHistoryStore(app);
        VurSyncService *sync = app.start().sync();
        QVERIFY(sync->hasToken());
        QVERIFY(!sync->localStoreAvailable());

        HistoryImportView sheet(app.environment());
        sheet.show();
        // Even 60 s later the start button keeps its idle text but stays disabled; the token hint
        // stays hidden because a token exists, and the error label gives the store-open sentence.
        tick(app, &sheet, 60);
        QVERIFY(part(&sheet, "history-import-token-hint")->isHidden());
        QCOMPARE(part<QAbstractButton>(&sheet, "history-import-start")->text(), QStringLiteral("Načíst historii"));
        QVERIFY(!part(&sheet, "history-import-start")->isEnabled());
        QCOMPARE(labelText(&sheet, "history-import-error"), VurSyncService::storeOpenSentence);
    }

    void privateSheetIsMaskedAndCanBeClosed_data()
    {
        // One row closes the masked sheet with the privacy cover's close button, the other with
        // Escape.
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("its close button") << false;
        QTest::newRow("Escape") << true;
    }
    void privateSheetIsMaskedAndCanBeClosed()
    {
        QFETCH(bool, byEscape);
        TestAppContainer app;
        PrivacyPreferences::shared().setEnabled(true);
        auto *sheet = new HistoryImportView(app.environment());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        auto *cover = sheet->findChild<VessaSensitive *>();
        QVERIFY(cover->isMasking());
        QVERIFY(cover->canDismiss());
        const QPointer<HistoryImportView> open(sheet);
        if (byEscape) {
            // Escape reaches the sheet only once its window is active; the key goes to the focused
            // child when there is one, otherwise to the sheet.
            sheet->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(sheet));
            QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet, Qt::Key_Escape);
        } else {
            cover->closeButton()->click();
        }
        QTRY_VERIFY(!open);
    }

    void screenshots()
    {
        TestAppContainer app;
        QVERIFY(addAccount(app));
        VurSyncService *sync = app.services().sync();
        QVERIFY(app.settings.setNumber(HistoryImportPeriods::storedMonthsKey, 12));
        // A completed twelve-month sync, run on the container clock with a 3600 budget, gives more
        // than 100 transactions, so the finished screenshot shows a filled sheet.
        QVERIFY(finishTask(sync->startSync(HistoryImportPeriod::twelveMonths), app.clock, 3600));
        QVERIFY(sync->transactions().size() > 100);
        app.bank.setDelayMs(5000);
        inEveryLook([&](const QString &look) {
            HistoryImportView sheet(app.environment());
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            test::saveScreenshot(&sheet, QStringLiteral("history-import-finished-") + look);
            // The 60 s tick comes before the next run is launched; the 5000 ms bank delay set
            // earlier keeps that run in flight for the running screenshot.
            tick(app, &sheet, 60);
            auto run = launchTask(sync->startSync(HistoryImportPeriod::twelveMonths));
            QVERIFY(sync->isSyncRunning());
            // Pending events are processed so that the sheet repaints its running state before the
            // capture; cancelSync ends the run before the next look builds a new sheet.
            QApplication::processEvents();
            test::saveScreenshot(&sheet, QStringLiteral("history-import-running-") + look);
            sync->cancelSync();
        });
    }
};

// QTEST_MAIN supplies main(), and the .moc include is required because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(HistoryImportSheetTest)
#include "tst_history_import_sheet.moc"
