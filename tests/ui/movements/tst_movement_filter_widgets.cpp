/*
 * Drives the movement list widgets directly with a MovementFilterBinding or plain values, checking
 * what each shows and what it writes back. initTestCase adds one account to a TestAppContainer and
 * syncs it to the end once, so the batch-panel tests can pick real movements from the shared sync
 * service. init resets text size and privacy before each test, and cleanup closes popups. Filters
 * start from fixedFilter so no result depends on the clock.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_batch.h"
#include "core/movements/movement_filter_binding.h"
#include "core/movements/movement_filter_options.h"
#include "foundation/money_format.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"
#include "movement_listing.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/task_driver.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/design/workspace_search_target.h"
#include "ui/movements/movement_filter_controls.h"
#include "ui/movements/movement_filter_tokens.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/movements/movement_results_footer.h"
#include "ui/movements/movement_search_bar.h"
#include "ui/movements/movement_selection_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// Lists a combo box's item texts in order, so a whole menu can be compared at once.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// Every filter test starts from a filter built on a fixed day start, so defaults never depend on
// the current time.
MovementFilter fixedFilter()
{
    return MovementFilter(*PragueCalendar::dayStart(2025, 3, 20));
}

// A movement with the given id, amount and currency on one fixed day, with other fields left at
// their defaults; the parse result is dereferenced, so amount must parse.
VurTransaction movement(const QString &id, const char *amount, const char *currency = "CZK")
{
    VurTransaction m;
    m.id = id;
    m.amount = *Decimal::parse(QString::fromLatin1(amount));
    m.currency = QString::fromLatin1(currency);
    m.date = *PragueCalendar::dayStart(2025, 3, 10);
    return m;
}

// Fields are currency, income and expenses in that order; the fourth is a zero Decimal.
MovementResultsSummary summary(const char *currency, const char *income, const char *expenses)
{
    return {QString::fromLatin1(currency), *Decimal::parse(QString::fromLatin1(income)),
            *Decimal::parse(QString::fromLatin1(expenses)), Decimal()};
}

void closePopups()
{
    // Closing one popup can leave another active, so the loop repeats until none remains.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // Lets the closes and any deferred deletions finish before the next test starts.
    QCoreApplication::processEvents();
}

} // namespace

// The search bar, the filter form, the chips, the selection bar, the batch panel and the
// results footer, each bound to the values a screen would hand in.
class MovementFilterWidgetsTest : public QObject {
    Q_OBJECT

    TestAppContainer app;
    MemorySettingsStore designStore;

    QList<CategoryValue> categories()
    {
        // Two expense categories; the second is flagged archived, so the pickers list it as "Nájem
        // (archiv)".
        return {CategoryValue{QStringLiteral("food"), QStringLiteral("Jídlo"), CategoryKind::expense, false, 0},
                CategoryValue{QStringLiteral("rent"), QStringLiteral("Nájem"), CategoryKind::expense, true, 1}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        // Adding an account and syncing to completion gives the shared service real movements; the
        // batch tests below need at least four, taking two payments and an income or the first
        // three.
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*app.services().sync(), app.clock));
        QVERIFY(app.services().sync()->transactions().size() >= 4);
    }

    void init()
    {
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
    }

    void cleanup() { closePopups(); }

    // ---- search bar

    void searchFieldWritesLiveAndFollowsTheFilter()
    {
        MovementFilterBinding filter(fixedFilter());
        MovementSearchBar bar(&filter, {});
        QSignalSpy changes(&filter, &MovementFilterBinding::filterChanged);
        QTest::keyClicks(bar.searchField()->field(), QStringLiteral("ab"));
        QCOMPARE(filter.filter().searchText, QStringLiteral("ab"));
        // Each typed character is written to the binding at once, so two keys give two
        // filterChanged signals.
        QCOMPARE(changes.size(), 2);
        filter.edit([](MovementFilter &f) { f.searchText = QStringLiteral("jiné"); });
        // Edits made through the binding flow back into the field.
        QCOMPARE(bar.searchField()->text(), QStringLiteral("jiné"));
        QCOMPARE(bar.searchField()->field()->accessibleName(), QStringLiteral("Hledat pohyby"));
        QVERIFY(bar.searchField()->field()->toolTip().endsWith(QStringLiteral("Hledat · Ctrl+F")));
    }

    void searchCommandFocusesTheFieldAgain()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        MovementFilterBinding filter(fixedFilter());
        auto *bar = new MovementSearchBar(&filter, {}, &window);
        auto *table = new QTableWidget(3, 3, &window);
        layout->addWidget(bar);
        layout->addWidget(table);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Two rounds check that the request works again after focus has moved away, not only the
        // first time.
        for (int round = 0; round < 2; ++round) {
            table->setFocus();
            QTRY_VERIFY(table->hasFocus());
            // The target is looked up from the top window rather than from the bar itself.
            QVERIFY(WorkspaceSearchTarget::of(&window)->requestFocus());
            QTRY_VERIFY(bar->searchField()->field()->hasFocus());
        }
    }

    void filtersButtonFollowsTheEffectiveFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("usesDates");
        QTest::addColumn<bool>("active");

        QTest::newRow("default") << QString() << false << false;
        // Whitespace alone counts as no search, so the button stays plain.
        QTest::newRow("blank search") << QStringLiteral("  \n") << false << false;
        QTest::newRow("search") << QStringLiteral("x") << false << true;
        QTest::newRow("dates") << QString() << true << true;
    }

    void filtersButtonFollowsTheEffectiveFilter()
    {
        QFETCH(QString, search);
        QFETCH(bool, usesDates);
        QFETCH(bool, active);
        MovementFilterBinding filter(fixedFilter());
        MovementSearchBar bar(&filter, {});
        MovementFilter effective = fixedFilter();
        effective.searchText = search;
        effective.usesDates = usesDates;
        // The button follows the filter handed in here, not the binding's own filter, which stays
        // at the fixed default.
        bar.setEffectiveFilter(effective);
        QCOMPARE(bar.filtersButton()->text(), active ? QStringLiteral("Filtry · aktivní") : QStringLiteral("Filtry"));
        QCOMPARE(bar.filtersOutlined(), active);
        QCOMPARE(bar.filtersButton()->objectName(), QStringLiteral("movement-filters-open"));
    }

    void barTakesTwoRowsOnlyWhenNarrow()
    {
        MovementFilterBinding filter(fixedFilter());
        MovementSearchBar bar(&filter, {});
        auto *slotControls = new QLabel(QStringLiteral("uložené"));
        bar.setSavedFiltersControls(slotControls);
        bar.resize(900, bar.heightForWidth(900));
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QVERIFY(bar.arrangement()->isOneRow());
        // The saved-filter place comes first among the actions.
        QVERIFY(bar.savedFiltersSlot()->geometry().right() < bar.filtersButton()->geometry().left());
        QVERIFY(bar.searchField()->width() >= 220);

        // actions is the natural width of the button row. The search minimum of 220 plus the 12
        // spacing plus actions is the narrowest width that fits one row, so one pixel less forces
        // two rows.
        const int actions = bar.filtersButton()->parentWidget()->sizeHint().width();
        bar.resize(220 + 12 + actions - 1, 200);
        QTRY_VERIFY(!bar.arrangement()->isOneRow());
        const QWidget *actionsRow = bar.filtersButton()->parentWidget();
        // In two rows the button row starts at the left edge, below the search field.
        QCOMPARE(actionsRow->x(), 0);
        QVERIFY(actionsRow->y() > 0);

        // The larger text size raises the search field's minimum to 275, which moves the one-row
        // threshold up by the same 55 pixels.
        VessaTextPreferences::shared().setSize(VessaTextSize::Larger);
        QCOMPARE(bar.searchField()->minimumWidth(), 275);
        QVERIFY(!bar.arrangement()->fitsInOneRow(275 + 12 + actions - 1));
    }

    void popoverReadsTheFilterAfreshAndStartsCollapsed()
    {
        MovementFilterBinding filter(fixedFilter());
        MovementSearchBar bar(&filter, {});
        bar.setCategories(categories());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.filtersButton()->click();
        MovementFiltersPopover *popover = bar.filtersPopover();
        QVERIFY(popover);
        QCOMPARE(popover->scrollArea()->size(), QSize(620, 560));
        MovementFilterControls *controls = popover->controls();
        QVERIFY(!controls->datesAndAmounts()->isVisibleTo(controls));
        controls->datesAndAmountsToggle()->click();
        QVERIFY(controls->datesAndAmounts()->isVisibleTo(controls));
        // Index 2 follows the two fixed entries, all and uncategorised, so it is the first
        // category, food; activated is emitted by hand because setCurrentIndex alone does not emit
        // it.
        controls->categoryPicker()->setCurrentIndex(2);
        Q_EMIT controls->categoryPicker()->activated(2);
        QCOMPARE(filter.filter().category, MovementFilter::Category::selected(QStringLiteral("food")));
        popover->close();
        QCoreApplication::processEvents();
        // Closing the popover drops it, so the bar no longer returns it and the next click builds
        // a fresh one.
        QVERIFY(!bar.filtersPopover());

        // The binding changes while the popover is closed; the new popover must read both the new
        // direction and the earlier category, and start collapsed again.
        filter.edit([](MovementFilter &f) { f.direction = MovementFilter::Direction::income; });
        bar.filtersButton()->click();
        controls = bar.filtersPopover()->controls();
        QCOMPARE(controls->directionPicker()->currentText(), QStringLiteral("Příjmy"));
        QCOMPARE(controls->categoryPicker()->currentText(), QStringLiteral("Jídlo"));
        QVERIFY(!controls->datesAndAmounts()->isVisibleTo(controls));
    }

    // ---- filter form

    void unknownCategoryShowsItsOptionAndWarning()
    {
        MovementFilter start = fixedFilter();
        start.category = MovementFilter::Category::selected(QStringLiteral("gone"));
        MovementFilterBinding filter(start);
        MovementFilterControls controls(&filter, categories(), {}, {});
        // An id not among the categories adds an "unavailable" entry after the two fixed ones; the
        // archived category stays listed with a suffix.
        QCOMPARE(items(controls.categoryPicker()), (QStringList{"Všechny kategorie", "Nezařazeno", "Nedostupná kategorie",
                                                               "Jídlo", "Nájem (archiv)"}));
        QCOMPARE(controls.categoryPicker()->currentText(), QStringLiteral("Nedostupná kategorie"));
        QVERIFY(controls.categoryWarning()->isVisibleTo(&controls));
        QCOMPARE(controls.categoryWarning()->text(), MovementFilterOptions::unavailableCategoryWarning);
        // Choosing all drops the unavailable entry, leaving four items, and hides the warning.
        Q_EMIT controls.categoryPicker()->activated(0);
        QCOMPARE(filter.filter().category, MovementFilter::Category::all());
        QVERIFY(!controls.categoryWarning()->isVisibleTo(&controls));
        QCOMPARE(controls.categoryPicker()->count(), 4);
    }

    void currencyPickerOffersTheFiltersOwnCode()
    {
        MovementFilter start = fixedFilter();
        start.currency = QStringLiteral("CHF");
        MovementFilterBinding filter(start);
        MovementFilterControls controls(&filter, {}, {QStringLiteral("USD"), QStringLiteral("EUR")}, {});
        // The filter's own CHF joins the offered USD and EUR, sorted after the "all" entry.
        QCOMPARE(items(controls.currencyPicker()), (QStringList{"Všechny měny", "CHF", "EUR", "USD"}));
        QCOMPARE(controls.currencyPicker()->currentText(), QStringLiteral("CHF"));
        // Index 3 is USD in the sorted list; once the filter no longer uses CHF, that extra entry
        // goes away.
        Q_EMIT controls.currencyPicker()->activated(3);
        QCOMPARE(filter.filter().currency, std::optional<QString>(QStringLiteral("USD")));
        QCOMPARE(items(controls.currencyPicker()), (QStringList{"Všechny měny", "EUR", "USD"}));
    }

    void missingDocumentExpensesButton()
    {
        MovementFilter start = fixedFilter();
        start.direction = MovementFilter::Direction::income;
        start.documents = MovementFilter::Documents::attached;
        MovementFilterBinding filter(start);
        MovementFilterControls controls(&filter, {}, {}, {});
        // The shortcut sets direction and documents together, overriding the income and attached
        // values already set.
        controls.missingDocumentsButton()->click();
        QCOMPARE(filter.filter().direction, MovementFilter::Direction::expense);
        QCOMPARE(filter.filter().documents, MovementFilter::Documents::missing);
        QCOMPARE(controls.documentPicker()->currentText(), QStringLiteral("Bez dokladu"));
        QCOMPARE(controls.directionPicker()->currentText(), QStringLiteral("Výdaje"));
    }

    void datesKeepTheirInstants()
    {
        MovementFilter start = fixedFilter();
        start.usesDates = true;
        // An instant at 13:00:07.5 after the day start; editing the date must keep this time of
        // day.
        start.from = PragueCalendar::dayStart(2025, 3, 2)->addingSeconds(13 * 3600 + 7.5);
        MovementFilterBinding filter(start);
        MovementFilterControls controls(&filter, {}, {}, {});
        controls.datesAndAmountsToggle()->click();
        QVERIFY(controls.datePickers()->isVisibleTo(&controls));
        QCOMPARE(controls.fromPicker()->date(), QDate(2025, 3, 2));
        // Changing only the date moves the instant by whole days and keeps the time of day.
        controls.fromPicker()->setDate(QDate(2025, 2, 1));
        QCOMPARE(filter.filter().from, PragueCalendar::dayStart(2025, 2, 1)->addingSeconds(13 * 3600 + 7.5));
        controls.fromPicker()->setDate(QDate(2025, 3, 2));
        // Setting the first date back gives a filter equal to the start in every field.
        QCOMPARE(filter.filter(), start);

        // Turning dates off keeps the stored instant, so turning them on again shows the same
        // date.
        controls.usesDatesSwitch()->click();
        QVERIFY(!filter.filter().usesDates);
        QVERIFY(!controls.datePickers()->isVisibleTo(&controls));
        QCOMPARE(filter.filter().from, start.from);
        controls.usesDatesSwitch()->click();
        QVERIFY(controls.datePickers()->isVisibleTo(&controls));
        QCOMPARE(controls.fromPicker()->date(), QDate(2025, 3, 2));
    }

    void validationLineStaysWithTheGroupCollapsed()
    {
        MovementFilterBinding filter(fixedFilter());
        MovementFilterControls controls(&filter, {}, {}, {});
        QVERIFY(!controls.validationLabel()->isVisibleTo(&controls));
        controls.datesAndAmountsToggle()->click();
        // Typed text is written verbatim even when it does not parse as an amount.
        QTest::keyClicks(controls.minimumField(), QStringLiteral("abc"));
        QCOMPARE(filter.filter().minimumAmount, QStringLiteral("abc"));
        // Collapsing the group hides the amount field while the validation line stays visible, so
        // an invalid entry is still reported.
        controls.datesAndAmountsToggle()->click();
        QVERIFY(!controls.minimumField()->isVisibleTo(&controls));
        QVERIFY(controls.validationLabel()->isVisibleTo(&controls));
        QCOMPARE(controls.validationLabel()->objectName(), QStringLiteral("movement-filter-error"));
        // The label shows the filter's own validationMessage, which is set for the unparsable
        // "abc".
        QCOMPARE(controls.validationLabel()->text(), *filter.filter().validationMessage());
        // An amount with a space as thousands separator and a decimal comma is accepted, so the
        // message disappears and the field shows the new text.
        filter.edit([](MovementFilter &f) { f.minimumAmount = QStringLiteral("1 200,50"); });
        QVERIFY(!controls.validationLabel()->isVisibleTo(&controls));
        QCOMPARE(controls.minimumField()->text(), QStringLiteral("1 200,50"));
    }

    void resetOnlyWhileActive()
    {
        MovementFilterBinding filter(fixedFilter());
        int resets = 0;
        // The reset callback belongs to the caller; the controls only invoke it, here counting
        // calls and restoring the fixed filter.
        MovementFilterControls controls(&filter, {}, {}, [&] {
            ++resets;
            filter.setFilter(fixedFilter());
        });
        QVERIFY(!controls.resetButton()->isVisibleTo(&controls));
        // A whitespace-only search leaves the filter inactive, yet a blank maximum amount makes it
        // active, as the next step shows.
        filter.edit([](MovementFilter &f) { f.searchText = QStringLiteral("   "); });
        QVERIFY(!controls.resetButton()->isVisibleTo(&controls));
        filter.edit([](MovementFilter &f) { f.maximumAmount = QStringLiteral(" "); });
        QVERIFY(controls.resetButton()->isVisibleTo(&controls));
        controls.resetButton()->click();
        QCOMPARE(resets, 1);
        // After the callback restores the default filter, the button hides again.
        QVERIFY(!controls.resetButton()->isVisibleTo(&controls));
    }

    // ---- chips

    void chipsTakeNoRoomWhenEmptyAndReportTheirKind()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *tokens = new MovementFilterTokens(&window);
        layout->addWidget(tokens);
        layout->addWidget(new QTableWidget(&window), 1);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With no tokens the chip area is hidden, so it takes no height from the table below.
        QVERIFY(!tokens->isVisible());

        MovementFilter filter = fixedFilter();
        filter.direction = MovementFilter::Direction::transfers;
        filter.minimumAmount = QStringLiteral("100");
        filter.currency = QStringLiteral("EUR");
        filter.documents = MovementFilter::Documents::missing;
        // Four filters are set (direction, minimum amount, currency and documents), giving four
        // chips.
        tokens->setTokens(MovementFilterToken::make(filter, {}));
        QTRY_VERIFY(tokens->isVisible());
        MovementFilterChip *chip = tokens->chip(MovementFilterToken::Kind::direction);
        QVERIFY(chip);
        QCOMPARE(chip->objectName(), QStringLiteral("movement-token-direction"));
        QCOMPARE(chip->accessibleName(), QStringLiteral("Odebrat filtr: Převody"));
        QCOMPARE(chip->toolTip(), chip->accessibleName());
        QSignalSpy removed(tokens, &MovementFilterTokens::remove);
        // A click only reports the kind through remove; the filter itself is not changed here.
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().value<MovementFilterToken::Kind>(), MovementFilterToken::Kind::direction);

        // 600 wide: three columns of 196 with gaps of 6, the fourth chip on a second row.
        QTRY_COMPARE(chip->width(), (tokens->width() - 12) / 3);
        MovementFilterChip *fourth = tokens->chip(MovementFilterToken::Kind::documents);
        // The fourth chip wraps to the first column of the second row, one chip height plus the 6
        // gap down.
        QCOMPARE(fourth->x(), tokens->chip(MovementFilterToken::Kind::direction)->x());
        QCOMPARE(fourth->y(), chip->height() + 6);
        QCOMPARE(tokens->height(), 2 * chip->height() + 6);

        tokens->setTokens({});
        QTRY_VERIFY(!tokens->isVisible());
    }

    void aChipThatRemovesItsFilterOutlivesItsClick()
    {
        MovementFilterTokens tokens;
        MovementFilter filter = fixedFilter();
        filter.currency = QStringLiteral("EUR");
        filter.direction = MovementFilter::Direction::transfers;
        tokens.setTokens(MovementFilterToken::make(filter, {}));
        tokens.show();
        QPointer<MovementFilterChip> chip = tokens.chip(MovementFilterToken::Kind::direction);
        QVERIFY(chip);
        // As the screen does: the filter goes at once, and the chips with it; the clicked
        // chip must still be there when its click handler has replaced them.
        bool handled = false;
        bool aliveAfterReplacing = false;
        // The handler runs inside the chip's own click, so replacing the tokens here would delete
        // the chip under its own click unless deletion is deferred.
        connect(&tokens, &MovementFilterTokens::remove, &tokens, [&](MovementFilterToken::Kind) {
            MovementFilter rest = filter;
            rest.direction = MovementFilter::Direction::all;
            tokens.setTokens(MovementFilterToken::make(rest, {}));
            handled = true;
            aliveAfterReplacing = !chip.isNull();
        });

        // mouseClick returns after the handler has replaced the chips; the old chip's deletion is
        // deferred, so it still exists inside the handler.
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(handled);
        QVERIFY(aliveAfterReplacing);
        // The click may already have run the deferred deletion.
        QVERIFY(!chip || !chip->isVisible());
        QVERIFY(!tokens.chip(MovementFilterToken::Kind::direction));
        QVERIFY(tokens.chip(MovementFilterToken::Kind::currency));
        // Delivering DeferredDelete runs the pending deletion, after which the QPointer turns
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!chip);
    }

    void chipsColumnsStayWithinTheirBounds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column");

        // Widths 120 and 340 give one column: 120 as it is, and 340 capped at 260. 346 fits two
        // columns of 170 with a 6 gap (170 + 6 + 170). 1200 fits six columns of 195 with five gaps
        // (6 × 195 + 5 × 6).
        QTest::newRow("narrower than one column") << 120 << 120;
        QTest::newRow("one column capped") << 340 << 260;
        QTest::newRow("two at their minimum") << 346 << 170;
        QTest::newRow("six") << 1200 << 195;
    }

    void chipsColumnsStayWithinTheirBounds()
    {
        QFETCH(int, width);
        QFETCH(int, column);
        MovementFilterTokens tokens;
        MovementFilter filter = fixedFilter();
        filter.currency = QStringLiteral("EUR");
        tokens.setTokens(MovementFilterToken::make(filter, {}));
        tokens.resize(width, 40);
        tokens.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tokens));
        QTRY_COMPARE(tokens.chip(MovementFilterToken::Kind::currency)->width(), column);
    }

    // ---- selection bar and batch panel

    void selectionBarCountsShownSelectedAndTotalsPerCurrency()
    {
        MovementSelectionBar bar;
        const QList<VurTransaction> rows{movement("a", "-100"), movement("b", "250.5", "EUR"), movement("c", "100")};
        MovementBrowser browser;
        movementtest::listAsGiven(browser, rows);
        // "hidden" is not among the rows, so the count is 3; CZK -100 and 100 sum to zero and EUR
        // stands alone, giving two totals with CZK first.
        bar.setRows(browser.transactions(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("hidden")});
        QCOMPARE(bar.countLabel()->text(), QStringLiteral("Vybráno: 3"));
        QCOMPARE(bar.totalLabels().size(), 2);
        QCOMPARE(bar.totalLabels()[0]->text(), formatMoney(Decimal(), QStringLiteral("CZK")));
        QCOMPARE(bar.totalLabels()[1]->text(), formatMoney(*Decimal::parse(u"250.5"), QStringLiteral("EUR")));
        QCOMPARE(bar.totalLabels()[1]->accessibleName(),
                 QStringLiteral("Součet výběru v EUR: ") + bar.totalLabels()[1]->text());
        QCOMPARE(bar.batchButton()->objectName(), QStringLiteral("movement-selection-batch"));
        QSignalSpy batch(&bar, &MovementSelectionBar::batch);
        bar.batchButton()->click();
        QCOMPARE(batch.size(), 1);

        // Privacy mode hides the count and disables or hides the batch button; turning it off
        // shows the count again.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(!bar.batchButton()->isEnabled() || !bar.batchButton()->isVisibleTo(&bar));
        QVERIFY(!bar.countLabel()->isVisibleTo(&bar));
        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(bar.countLabel()->isVisibleTo(&bar));
    }

    void batchChoicesFollowTheSelection()
    {
        VurSyncService *sync = app.services().sync();
        const QList<VurTransaction> all = sync->transactions();
        QList<VurTransaction> outgoing;
        std::optional<VurTransaction> incoming;
        // Takes the first two negative movements and the first positive one from the synced data;
        // zero amounts are skipped.
        for (const VurTransaction &m : all) {
            if (m.amount.isNegative() && outgoing.size() < 2)
                outgoing.append(m);
            if (!m.amount.isNegative() && !m.amount.isZero() && !incoming)
                incoming = m;
        }
        QVERIFY(outgoing.size() == 2 && incoming);
        QList<VurTransaction> rows = outgoing;
        rows.append(*incoming);
        MovementBrowser browser;
        movementtest::listAsGiven(browser, rows);
        MovementBatchControls panel(sync);
        panel.setRows(browser.transactions());
        QCOMPARE(panel.selectShownButton()->text(), QStringLiteral("Vybrat zobrazené (3)"));
        panel.setSelection({outgoing[0].id, outgoing[1].id});
        QCOMPARE(panel.countLabel()->text(), QStringLiteral("Vybráno: 2"));
        const QList<CategoryValue> offered = panel.choices();
        QVERIFY(!offered.isEmpty());
        // With only payments selected, every offered choice is an active expense category.
        for (const CategoryValue &c : offered)
            QVERIFY(c.kind == CategoryKind::expense && !c.isArchived);
        // The picker has one extra leading entry for uncategorised, so index 2 is offered[1].
        QCOMPARE(panel.targetPicker()->count(), offered.size() + 1);
        QCOMPARE(panel.targetPicker()->itemText(0), QStringLiteral("Nezařazeno"));
        panel.targetPicker()->setCurrentIndex(2);
        Q_EMIT panel.targetPicker()->activated(2);
        QCOMPARE(panel.target(), std::optional<QString>(offered[1].id));

        // A row rebuild with the same choices keeps the target.
        panel.setRows(browser.transactions());
        QCOMPARE(panel.target(), std::optional<QString>(offered[1].id));
        QCOMPARE(panel.targetPicker()->currentIndex(), 2);

        QSignalSpy selection(&panel, &MovementBatchControls::selectionChanged);
        // Selecting all three shown rows mixes payments with an income, leaving only the
        // uncategorised entry and clearing the target.
        panel.selectShownButton()->click();
        QCOMPARE(selection.size(), 1);
        QCOMPARE(panel.selection().size(), 3);
        QCOMPARE(panel.targetPicker()->count(), 1);
        QCOMPARE(panel.target(), std::nullopt);

        panel.clearButton()->click();
        QVERIFY(panel.selection().isEmpty());
        QVERIFY(!panel.clearButton()->isEnabled());
        QVERIFY(!panel.previewButton()->isEnabled());
        // With no rows the select-shown button reads zero and is disabled.
        panel.setRows({});
        QCOMPARE(panel.selectShownButton()->text(), QStringLiteral("Vybrat zobrazené (0)"));
        QVERIFY(!panel.selectShownButton()->isEnabled());
    }

    void previewFollowsTheSyncAndKeepsThePanelOnFailure()
    {
        VurSyncService *sync = app.services().sync();
        const QList<VurTransaction> rows = sync->transactions().mid(0, 3);
        MovementBrowser browser;
        movementtest::listAsGiven(browser, rows);
        MovementBatchControls panel(sync);
        panel.setRows(browser.transactions());
        // One id matches no shown movement; preview is still enabled with it in the selection.
        panel.setSelection({rows[0].id, QStringLiteral("not-a-movement")});
        QVERIFY(panel.previewButton()->isEnabled());

        app.clock.advance(3600); // past the bank's pause after the first sync
        app.bank.setDelayMs(5000);
        // The 5000 ms bank delay keeps the sync running for the checks; while it runs preview is
        // disabled, and cancelling ends it and enables preview again.
        auto run = launchTask(sync->startSync());
        QVERIFY(sync->isSyncRunning());
        QVERIFY(!panel.previewButton()->isEnabled());
        sync->cancelSync();
        QVERIFY(!sync->isSyncRunning());
        QVERIFY(panel.previewButton()->isEnabled());
        app.bank.setDelayMs(0);

        QList<CategoryBatch> previews;
        connect(&panel, &MovementBatchControls::preview, this, [&](const CategoryBatch &b) { previews.append(b); });
        const auto before = panel.selection();
        // With the unknown id the preview fails: nothing is emitted, the service records a
        // category error, and the selection is kept for another try.
        panel.previewButton()->click();
        QCOMPARE(previews.size(), 0);
        QVERIFY(sync->categoryError());
        QCOMPARE(panel.selection(), before);

        panel.setSelection({rows[0].id});
        // With only a real id the preview emits one batch with one selected movement and one
        // change.
        panel.previewButton()->click();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews.first().selectedCount, 1);
        QCOMPARE(previews.first().changes.size(), 1);
    }

    // ---- footer and card

    void footerTexts_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<MovementResultsSummary>>("totals");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("expenses");
        QTest::addColumn<int>("height");

        // The expenses label shows only with exactly one currency. Heights grow by 124 per
        // currency from 100 for none (100, 224, 348), and four currencies stop at 420 instead of
        // 472.
        QTest::newRow("empty") << 0 << QList<MovementResultsSummary>() << QStringLiteral("Pohybů: 3") << false << 100;
        QTest::newRow("one currency") << 1 << QList{summary("CZK", "10", "20")}
                                      << QStringLiteral("Pohybů: 3 · vybráno 1") << true << 224;
        QTest::newRow("two") << 0 << QList{summary("CZK", "10", "20"), summary("EUR", "1", "0")}
                             << QStringLiteral("Pohybů: 3") << false << 348;
        QTest::newRow("four") << 2
                              << QList{summary("CHF", "1", "0"), summary("CZK", "10", "20"), summary("EUR", "1", "0"),
                                       summary("USD", "1", "0")}
                              << QStringLiteral("Pohybů: 3 · vybráno 2") << false << 420;
    }

    void footerTexts()
    {
        QFETCH(int, selected);
        QFETCH(QList<MovementResultsSummary>, totals);
        QFETCH(QString, count);
        QFETCH(bool, expenses);
        QFETCH(int, height);
        MovementResultsFooter footer;
        footer.resize(900, 80);
        // The last argument false means totals of whole movements, without the category note; see
        // categoryNoteSwitchesWithTheExplanation.
        footer.setResults(3, selected, totals, false);
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        QCOMPARE(footer.countLabel()->text(), count);
        QCOMPARE(footer.expensesLabel()->isVisibleTo(&footer), expenses);
        if (expenses)
            QCOMPARE(footer.expensesLabel()->text(),
                     QStringLiteral("Výdaje ") + formatMoney(totals.first().expenses, totals.first().currency));
        footer.summaryButton()->click();
        QVERIFY(footer.summaryPopover());
        QCOMPARE(footer.summaryScroll()->size(), QSize(600, height));
        QCOMPARE(footer.summaryCard()->title(), std::optional<QString>(QStringLiteral("Výsledky: 3")));
        // One divider between each pair of currencies, and none for zero or one.
        QCOMPARE(footer.summaryCard()->dividerCount(), std::max<int>(int(totals.size()) - 1, 0));
        // An open popover follows the result.
        footer.setResults(5, 0, {}, false);
        // With no totals the scroll returns to the empty height of 100.
        QCOMPARE(footer.summaryScroll()->height(), 100);
        QCOMPARE(footer.summaryCard()->title(), std::optional<QString>(QStringLiteral("Výsledky: 5")));
    }

    void differenceColours()
    {
        MovementResultsCard card;
        // CZK income 0.1 minus expenses 0.3 gives -0.2, shown in the expense colour; EUR 5 minus 5
        // is zero and uses blue. Of the four labels per currency, index 0 is income and index 2
        // the difference.
        card.setResults(2, {summary("CZK", "0.1", "0.3"), summary("EUR", "5", "5")}, std::nullopt, {});
        const QList<QLabel *> czk = card.values(QStringLiteral("CZK"));
        const QList<QLabel *> eur = card.values(QStringLiteral("EUR"));
        QCOMPARE(czk.size(), 4);
        QCOMPARE(czk[2]->text(), formatMoney(*Decimal::parse(u"-0.2"), QStringLiteral("CZK")));
        QCOMPARE(czk[2]->palette().color(QPalette::WindowText), VessaTheme::expense());
        QCOMPARE(eur[2]->palette().color(QPalette::WindowText), VessaTheme::blue());
        QCOMPARE(czk[0]->palette().color(QPalette::WindowText), VessaTheme::income());
        QCOMPARE(card.dividerCount(), 1);
        QCOMPARE(card.objectName(), QStringLiteral("movement-results-summary"));
    }

    void categoryNoteSwitchesWithTheExplanation()
    {
        MovementResultsFooter footer;
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        // The last argument true switches to sums of split parts within a category, showing the
        // note and the category explanation.
        footer.setResults(1, 0, {summary("CZK", "1", "1")}, true);
        QVERIFY(footer.noteLabel()->isVisible());
        footer.summaryButton()->click();
        QCOMPARE(footer.summaryCard()->explanationLabel()->text(),
                 QStringLiteral("Součty částí ve vybrané kategorii. Každá měna zvlášť. Celé bankovní částky najdeš v "
                                "tabulce."));
        // Turning it off while the popover is open updates the same card's explanation and hides
        // the note.
        footer.setResults(1, 0, {summary("CZK", "1", "1")}, false);
        QVERIFY(!footer.noteLabel()->isVisible());
        QCOMPARE(footer.summaryCard()->explanationLabel()->text(),
                 QStringLiteral("Součty z výsledků hledání a filtrů. Každá měna zvlášť."));
        // Closing the popover removes it, so summaryPopover() is null once events have run.
        footer.summaryPopover()->close();
        QCoreApplication::processEvents();
        QVERIFY(!footer.summaryPopover());
    }

    void privacyMasksOnlyTheExpenses()
    {
        MovementResultsFooter footer;
        footer.setResults(4, 0, {summary("CZK", "1", "1")}, false);
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        // Privacy hides only the expenses amount; the count and the summary button stay usable.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(!footer.expensesLabel()->isVisible());
        QVERIFY(footer.countLabel()->isVisible());
        QVERIFY(footer.summaryButton()->isEnabled());
        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(footer.expensesLabel()->isVisible());
    }
};

QTEST_MAIN(MovementFilterWidgetsTest)
#include "tst_movement_filter_widgets.moc"
