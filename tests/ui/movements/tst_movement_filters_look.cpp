/*
 * Renders the movements screen's search bar, filter chips, selection bar with batch panel, and
 * results footer as screenshots, once per look through inEveryLook. initTestCase attaches an
 * in-memory settings store to the shared text and privacy preferences, adds an account, syncs
 * twelve months of history, and moves some of those movements into euros before they fill the
 * shared browser. Each test wraps its widget in the padded frame built by window, lets fitHeight
 * size the frame to its content, and saves it. Any popover it opens goes through shootPopover,
 * which saves it and closes it before the next step.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/movements/movement_browser.h"
#include "movement_listing.h"
#include "core/movements/movement_filter_binding.h"
#include "core/movements/movement_filter_token.h"
#include "core/notes/movement_note.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/screenshot.h"
#include "support/ui/sync_widgets.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/movements/movement_filter_controls.h"
#include "ui/movements/movement_filter_tokens.h"
#include "ui/movements/movement_results_footer.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_selection_bar.h"
#include "ui/movements/movement_table.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zorvik;
using zorvik::synctest::inEveryLook;

// The movements screen's strips around the table over a year of the fake bank's
// movements, some of them shown in euros, as screenshots in every look: the bar with its
// popover and an unreadable amount, chips of a filter with every criterion, a selection
// in two currencies with the batch panel, and the footer with its totals card.
class MovementFiltersLookTest : public QObject {
    Q_OBJECT

    TestAppContainer app;
    // Backs both shared preference singletons, which initTestCase attaches to it before any widget
    // reads text size or privacy.
    MemorySettingsStore designStore;
    // Filled once in initTestCase with the edited movements and a date sort; the selection test's
    // table and the footer's counts and totals read it.
    MovementBrowser browser;
    // The synced transactions after initTestCase has turned some of them into euros;
    // everyCriterion and the search bar test take their date and ids from here.
    QList<VurTransaction> movements;

    // Static, so its QVERIFY failures only return from this helper; the calling lambda carries on
    // to its next step.
    static void shootPopover(VessaPopover *popover, const QString &name)
    {
        QVERIFY(popover);
        QVERIFY(QTest::qWaitForWindowExposed(popover));
        test::saveScreenshot(popover, name);
        // Closing and then processing events lets the close finish before the caller reopens the
        // popover or builds the next look.
        popover->close();
        QApplication::processEvents();
    }

    // Returns a new, unparented frame that the caller must own; the layout reparents the content
    // into it, and the stretch keeps the content at the top.
    QWidget *window(QWidget *content)
    {
        auto *frame = new QWidget;
        test::fillBackground(frame, VessaTheme::background());
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->setSpacing(12);
        layout->addWidget(content);
        layout->addStretch(1);
        // The width scales with the text size, so a factor of 1.5 gives 1650. The height of 10 is
        // only a start, and fitHeight replaces it.
        frame->resize(qRound(1100 * VessaTextPreferences::shared().factor()), 10);
        return frame;
    }

    // The frame at its width, as high as its content needs there.
    static void fitHeight(QWidget *frame)
    {
        // Activating first makes the size hints reflect the widgets just added or resized.
        QLayout *layout = frame->layout();
        layout->activate();
        // Wrapping content such as the chips reports a height-for-width, which is measured at the
        // frame's current width; other layouts fall back to their size hint.
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(frame->width())
                                                       : layout->totalSizeHint().height();
        frame->resize(frame->width(), height);
        QApplication::processEvents();
    }

    // Sets a value on ten separate fields, and chipsOfEveryCriterion expects exactly ten chips
    // from it. It needs at least three movements and one category.
    MovementFilter everyCriterion()
    {
        MovementFilter filter(movements.first().date);
        // The search text keeps its leading spaces and the minimum uses a comma decimal, exactly
        // as a user might type them.
        filter.searchText = QStringLiteral("  nájem");
        filter.category = MovementFilter::Category::selected(app.services().sync()->categories().first().id);
        filter.direction = MovementFilter::Direction::expense;
        filter.currency = QStringLiteral("CZK");
        filter.usesDates = true;
        filter.minimumAmount = QStringLiteral("1 200,50");
        filter.maximumAmount = QStringLiteral("25000");
        filter.exactVS = QStringLiteral("20250117");
        filter.transactionIDs = QSet<QString>{movements[0].id, movements[1].id, movements[2].id};
        filter.documents = MovementFilter::Documents::missing;
        return filter;
    }

private Q_SLOTS:
    // The stores are attached first, so every preference read later in the test case goes to
    // designStore.
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // A failed sync aborts the whole test case, because every test depends on these movements.
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock, HistoryImportPeriod::twelveMonths));
        movements = app.services().sync()->transactions();
        // The message prints the actual count, which helps when the fake bank returns too few
        // movements.
        QVERIFY2(movements.size() >= 200, qPrintable(QString::number(movements.size())));
        // The fake bank speaks only crowns; a few card payments abroad make a second currency.
        for (qsizetype i = 3; i < movements.size(); i += 11) {
            movements[i].currency = QStringLiteral("EUR");
            movements[i].amount = *Decimal::parse(u"-42.90");
        }
        // The browser starts with an empty filter and a single date sort key; the other arguments
        // pass empty values.
        browser.update(movements, app.services().sync()->categories(),
                       TransferExclusionSet({}, app.services().sync()->account()), MovementFilter(),
                       {{MovementRowKey::date, true}}, {}, std::nullopt, {});
    }

    // The starting filter sets a search, a date range flag and a non-numeric minimum amount, so
    // the bar shows an amount it cannot read.
    void searchBarWithItsPopover()
    {
        inEveryLook([this](const QString &look) {
            MovementFilter start(movements.first().date);
            start.minimumAmount = QStringLiteral("tisíc");
            start.searchText = QStringLiteral("Albert");
            start.usesDates = true;
            MovementFilterBinding filter(start);
            // The reset callback captures the binding by reference. The frame is declared after
            // the binding, so the frame and its bar are destroyed first and the callback never
            // outlives the binding.
            auto *bar = new MovementSearchBar(&filter, [&filter] { filter.setFilter(MovementFilter()); });
            bar->setCategories(app.services().sync()->categories());
            bar->setCurrencies({QStringLiteral("CZK"), QStringLiteral("EUR")});
            // The bar is given the same filter that the binding starts from.
            bar->setEffectiveFilter(start);
            std::unique_ptr<QWidget> frame(window(bar));
            frame->show();
            QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
            fitHeight(frame.get());
            test::saveScreenshot(frame.get(), QStringLiteral("movement-search-bar-") + look);
            // A narrow width of 420 points, scaled by the text factor, shows how the bar behaves
            // when it has little room.
            frame->resize(qRound(420 * VessaTextPreferences::shared().factor()), 10);
            fitHeight(frame.get());
            test::saveScreenshot(frame.get(), QStringLiteral("movement-search-bar-narrow-") + look);
            // The first click opens the filters popover, and the toggle inside it expands the
            // dates and amounts section before the shot.
            bar->filtersButton()->click();
            bar->filtersPopover()->controls()->datesAndAmountsToggle()->click();
            shootPopover(bar->filtersPopover(), QStringLiteral("movement-filters-popover-") + look);
            // shootPopover closed the popover, so this click opens it again for the second shot.
            bar->filtersButton()->click();
            shootPopover(bar->filtersPopover(), QStringLiteral("movement-filters-popover-collapsed-") + look);
        });
    }

    void chipsOfEveryCriterion()
    {
        inEveryLook([this](const QString &look) {
            auto *tokens = new MovementFilterTokens;
            tokens->setTokens(MovementFilterToken::make(everyCriterion(), app.services().sync()->categories()));
            // One chip for each criterion that everyCriterion sets.
            QCOMPARE(tokens->tokens().size(), 10);
            std::unique_ptr<QWidget> frame(window(tokens));
            frame->show();
            QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
            fitHeight(frame.get());
            test::saveScreenshot(frame.get(), QStringLiteral("movement-filter-chips-") + look);
        });
    }

    void selectionInTwoCurrencies()
    {
        // The selection bar and the batch panel see only these first 40 rows, while the table
        // below them shows the whole shared browser.
        const QList<VurTransaction> rows = movements.mid(0, 40);
        MovementBrowser listing;
        movementtest::listAsGiven(listing, rows);
        QSet<QString> selected;
        // Only the expenses among the first 16 rows are selected.
        for (qsizetype i = 0; i < 16; ++i)
            if (rows[i].amount.isNegative())
                selected.insert(rows[i].id);
        inEveryLook([&](const QString &look) {
            auto *column = new QWidget;
            auto *layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *bar = new MovementSelectionBar;
            bar->setRows(listing.transactions(), selected);
            layout->addWidget(bar);
            // The table is built anew for each look, reads the shared browser, and marks the same
            // ids as selected.
            auto *table = new MovementTable(&browser, app.services().sync());
            table->setSelection(selected);
            table->setMinimumHeight(360);
            layout->addWidget(table);
            std::unique_ptr<QWidget> frame(window(column));
            frame->show();
            QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
            fitHeight(frame.get());
            test::saveScreenshot(frame.get(), QStringLiteral("movement-selection-bar-") + look);

            // The popover is parented to the batch button and deletes itself on close, so the
            // close in shootPopover also frees it.
            auto *popover = new VessaPopover(bar->batchButton());
            popover->setAttribute(Qt::WA_DeleteOnClose);
            auto *panel = new MovementBatchControls(app.services().sync());
            panel->setRows(listing.transactions());
            panel->setSelection(selected);
            popover->contentLayout()->addWidget(panel);
            // A fixed surface width of 560 lets the next line take the panel's height-for-width at
            // that width.
            popover->setSurfaceWidth(560);
            popover->showBelow(bar->batchButton());
            // A fixed-width popover is as high as its content needs at that width.
            popover->resize(popover->width(), popover->layout()->totalHeightForWidth(popover->width()));
            shootPopover(popover, QStringLiteral("movement-batch-panel-") + look);
        });
    }

    void footerWithItsTotals()
    {
        inEveryLook([this](const QString &look) {
            auto *footer = new MovementResultsFooter;
            // The first argument is the browser's row count and the third its per-currency totals.
            footer->setResults(int(browser.rows().size()), 14, browser.totals(), true);
            std::unique_ptr<QWidget> frame(window(footer));
            frame->show();
            QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
            fitHeight(frame.get());
            test::saveScreenshot(frame.get(), QStringLiteral("movement-results-footer-") + look);
            // Opens the totals card, which shootPopover then saves and closes.
            footer->summaryButton()->click();
            shootPopover(footer->summaryPopover(), QStringLiteral("movement-results-card-") + look);
            // Passing only the first total shows the footer with a single currency; it needs at
            // least one total, and it reuses the still-shown frame.
            footer->setResults(int(browser.rows().size()), 0, {browser.totals().first()}, false);
            test::saveScreenshot(frame.get(), QStringLiteral("movement-results-footer-one-currency-") + look);
        });
    }
};

// Provides main, creates the QApplication, and runs each private slot in turn.
QTEST_MAIN(MovementFiltersLookTest)
#include "tst_movement_filters_look.moc"
