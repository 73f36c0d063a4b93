/*
 * Qt Test cases for the plan-and-actual reconciliation section, driven through one shared fixture
 * whose bank, clock and workspace state carry over from one test slot to the next. QtTest runs the
 * slots in declaration order. The `ready` flag makes `init` reset the fixture only after
 * `withoutAccount` has created the account, so that slot must stay first. Most tests save plans
 * with `f.save`, build a section for a month with `f.section`, and link payments with `f.link`.
 * They then read rows, per-currency totals blocks and the match review back through the section's
 * accessors. Worker-driven tests hold the thread pool with `PoolHold` so they can see the loading
 * state before the figures arrive.
 */
#include "core/kit/prague_day_tick.h"
#include "core/reports/monthly_report.h"
#include "foundation/money_format.h"
#include "platform/memory_settings_store.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "support/worker_hold.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/forecast/expense_forecast_screen.h"
#include "ui/forecast/expense_match_review.h"
#include "ui/kit/screen_frame.h"

#include "reconciliation_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>

using namespace zorvik;

namespace {

// Collects the text of every descendant label that is not hidden, in `findChildren` order, so list
// comparisons depend on the order the block creates its labels. `isHidden` rather than `isVisible`
// is used so labels still count in a section that has never been shown; only labels explicitly
// hidden are dropped.
QStringList labelTexts(QWidget *widget)
{
    QStringList texts;
    for (QLabel *label : widget->findChildren<QLabel *>())
        if (!label->isHidden())
            texts.append(label->text());
    return texts;
}

// Builds the expected per-currency count sentence. For example, `countSentence(0, 2)` yields the
// sentence with 0 confirmed out of 2 terms, as expected for the CZK block with two unlinked plans.
QString countSentence(int confirmed, int count)
{
    return QStringLiteral("Potvrzeno %1 z %2 termínů. Návrhy nejsou započítané jako zaplacené.")
        .arg(confirmed)
        .arg(count);
}

} // namespace

// The plan-and-actual section over the fake bank's year on the manual clock: what it shows
// for a month, how the rows follow new links, and how the review is opened.
class ReconciliationSectionTest : public QObject {
    Q_OBJECT

    test::ReconciliationFixture f;
    // Backing store for the shared text and privacy preferences, attached in `initTestCase`; as a
    // member it outlives every slot that reads those preferences.
    MemorySettingsStore designStore;
    // Stays false until `withoutAccount` has run `f.setUp`, so the first slot sees the fixture
    // with no account and `init` does not reset it first.
    bool ready = false;

    // Builds a whole forecast screen on the fixture's environment in actual mode, with the screen
    // model synchronous and a size large enough for rows to lay out. The section inside may still
    // compute on a worker, as `theFirstFiguresComeFromAWorker` checks. The caller owns the screen.
    std::unique_ptr<ExpenseForecastScreen> actualScreen()
    {
        auto screen = std::make_unique<ExpenseForecastScreen>(f.app->environment());
        screen->model()->setSynchronous(true);
        screen->model()->setMode(ExpenseForecastScreenModel::Mode::actual);
        screen->resize(1100, 900);
        return screen;
    }

    // Saves `count` plans for the paid payment's date, named with a zero-padded three-digit index,
    // so i = 7 gives "Plán 007". It returns an empty list as soon as one save fails, which is why
    // callers check `isEmpty`; a count of zero also returns empty and would fail those checks.
    QList<RecurringExpense> savedPlans(int count, const Decimal &amount)
    {
        QList<RecurringExpense> plans;
        for (int i = 0; i < count; ++i) {
            plans.append(f.planFor(f.paid, QStringLiteral("Plán %1").arg(i, 3, 10, QChar(u'0')), amount));
            if (!f.save(plans.last()))
                return {};
        }
        return plans;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        test::resetLook();
    }

    // Gives every slot after the first a freshly reset fixture, so plans and links saved by one
    // test do not leak into the next.
    void init()
    {
        if (ready)
            QVERIFY(f.reset());
    }

    // Runs before any account exists.
    void withoutAccount()
    {
        // No account exists yet, so the section shows only the no-account label and no cards or
        // rows.
        auto section = f.section(f.app->clock.now());
        QVERIFY(section->noAccountLabel());
        QCOMPARE(section->noAccountLabel()->text(), QStringLiteral("Vyber účet pro porovnání výdajů."));
        QVERIFY(!section->emptyCard() && !section->totalsCard());
        QVERIFY(section->rows().isEmpty());
        QCOMPARE(section->coverageLabel()->text(), section->model()->coverageText());
        // The picker starts on the current month, newest first.
        QCOMPARE(section->monthPicker()->currentIndex(), 0);
        QCOMPARE(section->monthPicker()->currentText(),
                 ExpenseReconciliationSectionModel::monthLabel(ReserveMonth(f.app->clock.now())));
        // Creating the account here, after the checks, makes this slot the one that also prepares
        // the fixture for all later slots.
        QVERIFY(f.setUp());
        ready = true;
        // The same section object drops its no-account label once the account exists, without
        // being rebuilt.
        QVERIFY(!section->noAccountLabel());
    }

    void anEmptyMonth()
    {
        auto section = f.section(f.app->clock.now());
        QVERIFY(section->emptyCard());
        QCOMPARE(*section->emptyCard()->title(), QStringLiteral("Žádný plánovaný termín v tomto měsíci"));
        QVERIFY(!section->totalsCard() && !section->noAccountLabel());
        QVERIFY(section->manageButton()->isEnabled());
    }

    // The two CZK plans (10 and 5) and the one EUR plan (12) must land in separate blocks. CZK
    // plans 15 with 0 of 2 terms confirmed, and EUR plans 12 with 0 of 1 confirmed.
    void oneBlockPerCurrency()
    {
        QVERIFY(f.save(f.planFor(f.paid, QStringLiteral("Cloud"), Decimal::fromInt(10))));
        RecurringExpense euro = f.planFor(f.paid, QStringLiteral("Doména"), Decimal::fromInt(12));
        euro.currency = QStringLiteral("EUR");
        QVERIFY(f.save(euro));
        RecurringExpense second = f.planFor(f.paid, QStringLiteral("Internet"), Decimal::fromInt(5));
        QVERIFY(f.save(second));
        auto section = f.section(f.paid.date);
        QVERIFY(section->totalsCard());
        QCOMPARE(*section->totalsCard()->title(),
                 QStringLiteral("Plán a skutečnost · ") + ExpenseReconciliationSectionModel::monthLabel(ReserveMonth(f.paid.date)));
        QWidget *czk = section->totalsCard()->findChild<QWidget *>(QStringLiteral("reconciliation-total-CZK"));
        QWidget *eur = section->totalsCard()->findChild<QWidget *>(QStringLiteral("reconciliation-total-EUR"));
        QVERIFY(czk && eur);
        QStringList blocks;
        for (QWidget *block : section->totalsCard()->findChildren<QWidget *>(
                 QRegularExpression(QStringLiteral("^reconciliation-total-"))))
            blocks.append(block->objectName());
        QCOMPARE(blocks, (QStringList{QStringLiteral("reconciliation-total-CZK"),
                                      QStringLiteral("reconciliation-total-EUR")}));
        // Never added across currencies.
        QCOMPARE(labelTexts(czk), (QStringList{QStringLiteral("CZK"), QStringLiteral("Plánováno"),
                                               formatMoney(Decimal::fromInt(15), QStringLiteral("CZK")),
                                               QStringLiteral("Potvrzené platby"),
                                               formatMoney(Decimal(), QStringLiteral("CZK")), countSentence(0, 2)}));
        QCOMPARE(labelTexts(eur), (QStringList{QStringLiteral("EUR"), QStringLiteral("Plánováno"),
                                               formatMoney(Decimal::fromInt(12), QStringLiteral("EUR")),
                                               QStringLiteral("Potvrzené platby"),
                                               formatMoney(Decimal(), QStringLiteral("EUR")), countSentence(0, 1)}));
    }

    // `difference` is paid minus planned. With +20 the plan is set 20 below the payment, for
    // example 100 paid against 80 planned, and the row must show +20.
    void aDifferentAmount_data()
    {
        QTest::addColumn<int>("difference");
        QTest::newRow("paid more than planned") << 20;
        QTest::newRow("paid less than planned") << -20;
    }

    void aDifferentAmount()
    {
        QFETCH(int, difference);
        // The plan is built from the payment's magnitude, so the sign of the stored payment amount
        // does not affect the planned figure.
        const Decimal paid = f.paid.amount.abs();
        QVERIFY(f.save(f.planFor(f.paid, QStringLiteral("Nákup"), paid - Decimal::fromInt(difference))));
        auto section = f.section(f.paid.date);
        // The item is looked up again after linking because the one fetched before the link still
        // carries its unlinked status.
        QVERIFY(f.link(f.itemOf(*section, QStringLiteral("Nákup"))->occurrence, f.paid));
        const auto item = f.itemOf(*section, QStringLiteral("Nákup"));
        QCOMPARE(item->status, ExpenseReconciliation::Status::differentAmount);
        ExpenseReconciliationRow *row = section->row(item->occurrence.id);
        QVERIFY(row);
        QVERIFY(!row->differenceLabel()->isHidden());
        QCOMPARE(row->differenceLabel()->text(), QStringLiteral("Rozdíl proti plánu: ")
                                                      + formatMoney(Decimal::fromInt(difference), QStringLiteral("CZK")));
        QCOMPARE(row->findChild<VessaStatusBadge *>()->accessibleName(), QStringLiteral("Jiná částka"));
        QVERIFY(!row->paymentButton()->isHidden());
        QVERIFY(row->suggestionButtons().isEmpty());
        QCOMPARE(row->mainButton()->text(), QStringLiteral("Upravit propojení…"));
        // What was really paid counts as confirmed.
        QWidget *czk = section->totalsCard()->findChild<QWidget *>(QStringLiteral("reconciliation-total-CZK"));
        // The confirmed total is the payment's full amount, not the plan's, and the one term
        // counts as confirmed.
        QVERIFY(labelTexts(czk).contains(formatMoney(paid, QStringLiteral("CZK"))));
        QVERIFY(labelTexts(czk).contains(countSentence(1, 1)));
    }

    // A link made while the amounts matched turns stale once the plan's amount changes by 1. The
    // row must be updated in place, and the stale term stops counting toward confirmed money.
    void aStaleLinkCountsInTheTermsOnly()
    {
        const Decimal paid = f.paid.amount.abs();
        RecurringExpense plan = f.planFor(f.paid, QStringLiteral("Nákup"), paid);
        QVERIFY(f.save(plan));
        auto section = f.section(f.paid.date);
        QVERIFY(f.link(f.itemOf(*section, QStringLiteral("Nákup"))->occurrence, f.paid));
        const QString id = f.itemOf(*section, QStringLiteral("Nákup"))->occurrence.id;
        ExpenseReconciliationRow *row = section->row(id);
        QCOMPARE(row->item().status, ExpenseReconciliation::Status::matched);
        QVERIFY(row->differenceLabel()->isHidden());

        // Moving the plan 1 above the payment is what makes the existing link stale on the next
        // save.
        plan.amount = paid + Decimal::fromInt(1);
        QVERIFY(f.save(plan));
        const auto item = f.itemOf(*section, QStringLiteral("Nákup"));
        QCOMPARE(item->status, ExpenseReconciliation::Status::stale);
        // Comparing pointers proves the row widget was reused rather than rebuilt after the plan
        // changed.
        QCOMPARE(section->row(id), row);
        QVERIFY(labelTexts(row).contains(ExpenseReconciliationSectionModel::staleWarning));
        QVERIFY(row->suggestionButtons().isEmpty());
        QCOMPARE(row->mainButton()->text(), QStringLiteral("Upravit propojení…"));
        QWidget *czk = section->totalsCard()->findChild<QWidget *>(QStringLiteral("reconciliation-total-CZK"));
        QVERIFY(labelTexts(czk).contains(countSentence(0, 1)));
        QVERIFY(labelTexts(czk).contains(formatMoney(Decimal(), QStringLiteral("CZK"))));
    }

    // The review can be opened three ways: by the main button with nothing chosen, by a suggestion
    // button with that payment preselected, and by the main button after linking with the linked
    // payment preselected.
    void threeWaysIntoTheReview()
    {
        // Named after the payment's counterpart, so the payment is suggested.
        QVERIFY(f.save(f.planFor(f.paid, f.paid.title(), f.paid.amount.abs())));
        auto section = f.section(f.paid.date);
        const QString id = f.itemOf(*section, f.paid.title())->occurrence.id;
        ExpenseReconciliationRow *row = section->row(id);
        QCOMPARE(row->mainButton()->text(), QStringLiteral("Vybrat platbu…"));
        QVERIFY(row->paymentButton()->isHidden());

        row->mainButton()->click();
        QVERIFY(section->review());
        QCOMPARE(section->review()->model()->selectedID(), std::nullopt);
        QCOMPARE(section->review()->model()->occurrence().id, id);
        // The first request's id is kept to prove that opening the review again issues a new
        // request instead of reusing it.
        const QUuid first = section->model()->request()->id;
        section->review()->reject();
        // Rejecting the review must clear the pending request before the next way in is tried.
        QVERIFY(!section->model()->request());

        QVERIFY(!row->suggestionButtons().isEmpty());
        VessaButton *suggestion = row->suggestionButtons().first();
        QVERIFY(suggestion->isEnabled());
        const QString suggested = row->item().suggestions.first().id;
        suggestion->click();
        QCOMPARE(section->review()->model()->selectedID(), std::optional(suggested));
        QVERIFY(section->model()->request()->id != first);
        section->review()->reject();

        // Once linked, the row drops its suggestions and the main button's review starts on the
        // linked payment.
        QVERIFY(f.link(row->item().occurrence, f.paid));
        QCOMPARE(section->row(id), row);
        QVERIFY(row->suggestionButtons().isEmpty());
        row->mainButton()->click();
        QCOMPARE(section->review()->model()->selectedID(), std::optional(f.paid.id));
        section->review()->reject();
    }

    // Main and manage buttons depend on a readable workspace. Suggestion buttons are expected to
    // stay enabled even then.
    void mainButtonsNeedTheWorkspace()
    {
        QVERIFY(f.save(f.planFor(f.paid, QStringLiteral("Nákup"), f.paid.amount.abs())));
        auto section = f.section(f.paid.date);
        ExpenseReconciliationRow *row = section->rows().first();
        QVERIFY(row->mainButton()->isEnabled());
        // An account whose settings cannot be read.
        f.workspace()->activate(std::nullopt);
        QVERIFY(!f.workspace()->isAvailable());
        QVERIFY(!section->manageButton()->isEnabled());
        if (!section->rows().isEmpty()) {
            QVERIFY(!section->rows().first()->mainButton()->isEnabled());
            for (VessaButton *button : section->rows().first()->suggestionButtons())
                QVERIFY(button->isEnabled());
        }
        f.workspace()->activate(f.accountA);
        QVERIFY(section->manageButton()->isEnabled());
    }

    // The index of the whole history is made on the worker also for the first look: the
    // section shows its loading state meanwhile, then the figures made at once.
    void theFirstFiguresComeFromAWorker()
    {
        // Three plans on the paid date give the worker a non-empty month to compute.
        QVERIFY(!savedPlans(3, f.paid.amount.abs()).isEmpty());
        std::unique_ptr<ExpenseForecastScreen> screen;
        ExpenseReconciliationSection *section = nullptr;
        {
            // While `hold` is alive the worker cannot finish, so the section is observed in its
            // loading state with no cards or rows; leaving the block releases it.
            PoolHold hold;
            screen = actualScreen();
            section = screen->section();
            QVERIFY(section);
            QVERIFY(section->model()->isLoading());
            QVERIFY(section->loadingState()->isVisibleTo(section));
            QVERIFY(!section->emptyCard() && !section->totalsCard() && section->rows().isEmpty());
        }
        QTRY_VERIFY(!section->model()->isComputing());
        QVERIFY(!section->loadingState()->isVisibleTo(section));
        // A reference section built directly by the fixture for the same month gives the figures
        // the worker result must equal.
        const auto reference = f.section(section->model()->month().start());
        QCOMPARE(section->model()->figures().items, reference->model()->figures().items);
        QCOMPARE(section->model()->figures().totals, reference->model()->figures().totals);
        QCOMPARE(section->emptyCard() != nullptr, reference->emptyCard() != nullptr);
        QCOMPARE(section->totalsCard() != nullptr, reference->totalsCard() != nullptr);
    }

    // The screen is destroyed inside the hold while its computation is still pending. Letting the
    // workers finish and processing events afterwards delivers the late result to a gone section;
    // the test passes if nothing crashes.
    void aSectionClosedBeforeItsFiguresLand()
    {
        {
            PoolHold hold;
            auto screen = actualScreen();
            QVERIFY(screen->section() && screen->section()->model()->isLoading());
        }
        waitForWorkers();
        QCoreApplication::processEvents();
    }

    void aNewLinkUpdatesItsRowInPlace()
    {
        // Eight plans make the content tall enough to scroll.
        QVERIFY(!savedPlans(8, f.paid.amount.abs()).isEmpty());
        auto screen = actualScreen();
        screen->show();
        ExpenseReconciliationSection *section = screen->section();
        QVERIFY(section);
        section->model()->setMonth(ReserveMonth(f.paid.date));
        QTRY_VERIFY(!section->model()->isComputing());
        QCoreApplication::processEvents();
        // Rows are built lazily, so they are built explicitly before measuring the scroll range.
        section->buildVisibleRows();
        QScrollArea *scroll = screen->findChild<ScreenFrame *>()->scrollArea();
        // The built rows take their room once their layouts have run.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 50);
        // Scrolling to 50 lets the end of the test check that confirming a link does not move the
        // view.
        scroll->verticalScrollBar()->setValue(50);
        ExpenseReconciliationRow *row = section->rows().first();
        const QString id = row->item().occurrence.id;
        row->mainButton()->click();
        ExpenseMatchReview *review = section->review();
        QVERIFY(review);
        // With nothing selected yet, confirm starts disabled.
        QVERIFY(!review->confirm()->isEnabled());
        QListWidget *list = review->candidateList();
        // Selects the candidate whose user-role data is the paid payment's id; the review model
        // must follow the list's current row.
        for (int index = 0; index < list->count(); ++index)
            if (list->item(index)->data(Qt::UserRole).toString() == f.paid.id)
                list->setCurrentRow(index);
        const QString chosen = f.paid.id;
        QCOMPARE(review->model()->selectedID(), std::optional(chosen));
        QVERIFY(!review->preview()->isHidden());
        QVERIFY(review->confirm()->isEnabled());
        review->confirm()->click();
        // Confirming closes the review and writes the link into the workspace settings under the
        // occurrence id.
        QVERIFY(!section->review());
        QVERIFY(f.workspace()->settings().expenseMatches.contains(id));
        QTRY_VERIFY(!section->model()->isComputing());
        // After the recompute the same row widget shows the confirmed payment, the scroll position
        // stays at 50 and the screen still holds the same section.
        QCOMPARE(section->row(id), row);
        QVERIFY(row->item().confirmed);
        QCOMPARE(row->item().payment->id, chosen);
        QCOMPARE(row->mainButton()->text(), QStringLiteral("Upravit propojení…"));
        QCOMPARE(scroll->verticalScrollBar()->value(), 50);
        QCOMPARE(screen->section(), section);
    }

    // A month after the current one has no history to cover, so its coverage collapses to an empty
    // interval starting and ending at the month's start.
    void aFutureMonthIsNotCovered()
    {
        auto section = f.section(f.app->clock.now());
        const ReserveMonth next = ReserveMonth(f.app->clock.now()).shifted(1);
        const int index = section->monthPicker()->findText(ExpenseReconciliationSectionModel::monthLabel(next));
        // If the picker has no entry for next month, `setMonth` alone is expected to bring the
        // picker to it.
        if (index >= 0)
            section->monthPicker()->setCurrentIndex(index);
        section->model()->setMonth(next);
        const DateInterval interval = section->model()->coverage();
        QCOMPARE(interval.start, next.start());
        QCOMPARE(interval.end, next.start());
        QCOMPARE(section->coverageLabel()->text(),
                 MonthlyReport::coverageText(interval, f.sync()->historyCoverage(), f.sync()->lastSuccess()));
        QCOMPARE(section->monthPicker()->currentText(), ExpenseReconciliationSectionModel::monthLabel(next));
    }

    // Only a user's pick changes the month. A programmatic index change must neither move the
    // month nor emit `monthChanged`.
    void theMonthChangesOnlyWhenPicked()
    {
        auto section = f.section(f.app->clock.now());
        const ReserveMonth current(f.app->clock.now());
        QSignalSpy changed(section->model(), &ExpenseReconciliationSectionModel::monthChanged);
        // Refilling the picker, as a new history does, leaves the month alone.
        section->monthPicker()->setCurrentIndex(2);
        QCOMPARE(section->model()->month(), current);
        QCOMPARE(changed.count(), 0);
        // The picker lists months newest first, so Down from index 2 reaches index 3, which is
        // three months back: `current.shifted(-3)`.
        QTest::keyClick(section->monthPicker(), Qt::Key_Down);
        QCOMPARE(section->model()->month(), current.shifted(-3));
    }

    void thePragueMidnightTickMovesTheCoverage()
    {
        auto section = f.section(f.app->clock.now());
        const Instant before = f.app->clock.now();
        const ReserveMonth month(before);
        // Putting the clock 5 seconds past the month's end and forcing the day tick makes the
        // coverage span the whole month.
        f.app->clock.setNow(month.end().addingSeconds(5));
        section->model()->dayTick()->check();
        QCOMPARE(section->model()->coverage(), (DateInterval{month.start(), month.end()}));
        QCOMPARE(section->coverageLabel()->text(), section->model()->coverageText());
        // The clock is restored and the tick rerun, so later slots see the original date and a
        // matching label.
        f.app->clock.setNow(before);
        section->model()->dayTick()->check();
        QCOMPARE(section->coverageLabel()->text(), section->model()->coverageText());
    }

    // With 200 items only the rows in view are built at first (fewer than 50). Scrolling to the
    // bottom and rebuilding, at most 400 times, must end with all 200 rows built in the same order
    // as the model's items.
    void twoHundredItemsAreBuiltAsTheyComeIntoView()
    {
        QVERIFY(!savedPlans(200, Decimal::fromInt(10)).isEmpty());
        auto screen = actualScreen();
        screen->show();
        ExpenseReconciliationSection *section = screen->section();
        section->model()->setMonth(ReserveMonth(f.paid.date));
        QTRY_VERIFY(!section->model()->isComputing());
        QCOMPARE(section->itemCount(), 200);
        const qsizetype first = section->rows().size();
        QVERIFY(first > 0);
        QVERIFY(first < 50);
        QScrollBar *bar = screen->findChild<ScreenFrame *>()->scrollArea()->verticalScrollBar();
        for (int step = 0; step < 400 && section->rows().size() < 200; ++step) {
            QCoreApplication::processEvents();
            bar->setValue(bar->maximum());
            section->buildVisibleRows();
        }
        QCOMPARE(section->rows().size(), 200);
        QStringList built;
        for (ExpenseReconciliationRow *row : section->rows())
            built.append(row->item().occurrence.id);
        QStringList items;
        for (const auto &item : section->model()->figures().items)
            items.append(item.occurrence.id);
        QCOMPARE(built, items);
    }

    // Builds one month with a suggested, a different-amount and a stale item, plus a large rent
    // plan. It then saves screenshots of the review, the section and the links sheet in every
    // look.
    void looks()
    {
        // Vodafone as a confirmed monthly subscription.
        const QList<SubscriptionEntry> entries = f.sync()->subscriptionEntries();
        const auto vodafone = std::find_if(entries.begin(), entries.end(), [](const SubscriptionEntry &e) {
            return e.title.contains(QStringLiteral("Vodafone"));
        });
        // The subscription is confirmed and set monthly only if the fake bank's data has it; each
        // change is awaited before the next.
        if (vodafone != entries.end()) {
            f.sync()->decideSubscription(*vodafone, SubscriptionDecision::Confirmed);
            QTRY_VERIFY(!f.sync()->isComputingSubscriptionValues());
            for (const SubscriptionEntry &entry : f.sync()->subscriptionEntries())
                if (entry.id == vodafone->id)
                    f.sync()->setSubscriptionCadence(SubscriptionCadence::Monthly, entry);
            QTRY_VERIFY(!f.sync()->isComputingSubscriptionValues());
        }
        const Decimal paid = f.paid.amount.abs();
        QVERIFY(f.save(f.planFor(f.paid, QStringLiteral("Nájem byt"), Decimal::fromInt(14200))));
        // Named after the counterpart: suggested until linked.
        QVERIFY(f.save(f.planFor(f.paid, f.paid.title(), paid)));
        RecurringExpense different = f.planFor(f.paid, QStringLiteral("Pojištění"), paid + Decimal::fromInt(20));
        // The stale case uses the earlier payment: it is linked in that payment's month, then the
        // plan's amount is raised by 1.
        RecurringExpense stale = f.planFor(f.earlier, QStringLiteral("Obchod"), f.earlier.amount.abs());
        QVERIFY(f.save(different) && f.save(stale));
        auto screen = actualScreen();
        screen->resize(1100, 1500);
        ExpenseReconciliationSection *section = screen->section();
        section->model()->setSynchronous(true);
        section->model()->refresh();
        section->model()->setMonth(ReserveMonth(f.earlier.date));
        QVERIFY(f.link(f.itemOf(*section, QStringLiteral("Obchod"))->occurrence, f.earlier));
        stale.amount = stale.amount + Decimal::fromInt(1);
        QVERIFY(f.save(stale));
        // The section moves back to the paid payment's month, where the remaining cases are shown.
        section->model()->setMonth(ReserveMonth(f.paid.date));
        const ExpenseForecast::Occurrence suggested = f.itemOf(*section, f.paid.title())->occurrence;
        // The review while the payment is still free, then the section with it linked.
        test::inEveryLook([&](const QString &look) {
            // Opening the review with the payment id preselects it, so the preview is visible in
            // the screenshot.
            section->model()->open(suggested, f.paid.id);
            QVERIFY(section->review());
            QVERIFY(!section->review()->preview()->isHidden());
            QApplication::processEvents();
            test::saveScreenshot(section->review(), QStringLiteral("reconciliation-review-") + look);
            section->review()->reject();
        });
        // Linking the plan set 20 above the payment gives the section screenshot a
        // different-amount row.
        QVERIFY(f.link(f.itemOf(*section, QStringLiteral("Pojištění"))->occurrence, f.paid));
        QCOMPARE(f.itemOf(*section, QStringLiteral("Pojištění"))->status, ExpenseReconciliation::Status::differentAmount);
        section->buildVisibleRows();
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            test::fillBackground(screen.get(), VessaTheme::background());
            test::saveScreenshot(screen.get(), QStringLiteral("reconciliation-section-") + look);
            // The screen's privacy cover keeps its buttons from the pointer.
            section->openMatches();
            QVERIFY(section->matchesSheet());
            QApplication::processEvents();
            test::saveScreenshot(section->matchesSheet(), QStringLiteral("reconciliation-links-") + look);
            section->matchesSheet()->reject();
            QApplication::processEvents();
        });
    }

    // Runs last: a new account without a statement yet.
    void demoBeforeTheFirstStatement()
    {
        // A separate fixture with a new account that has no statement yet, so the subscription
        // scope is the demo one.
        test::ReconciliationFixture fresh;
        QVERIFY(fresh.accounts()->add(QStringLiteral("Nový"), TestAppContainer::tokenC));
        const QUuid id = fresh.accounts()->registry()->active()->id;
        QCOMPARE(fresh.sync()->subscriptionScope(), QStringLiteral("demo"));
        // A monthly plan starting at the start of today, so the current month has exactly one
        // expected term.
        RecurringExpense plan{QUuid::createUuid(), QStringLiteral("Nájem byt"), Decimal::fromInt(14200),
                              QStringLiteral("CZK"), ExpenseFrequency::monthly,
                              PragueCalendar::startOfDay(fresh.app->clock.now()), true};
        QVERIFY(fresh.workspace()->saveExpense(plan, id));
        auto section = fresh.section(fresh.app->clock.now());
        QCOMPARE(section->itemCount(), 1);
        ExpenseReconciliationRow *row = section->rows().first();
        QCOMPARE(row->item().status, ExpenseReconciliation::Status::expected);
        QVERIFY(row->suggestionButtons().isEmpty());
        // The review still opens for the term but has no candidate payments, so its empty label is
        // shown.
        row->mainButton()->click();
        QVERIFY(section->review());
        QVERIFY(section->review()->model()->currentOccurrence());
        QVERIFY(section->review()->model()->candidates().isEmpty());
        QVERIFY(!section->review()->emptyLabel()->isHidden());
        section->review()->reject();
    }
};

// QtTest runs the private slots in declaration order, which the `ready` flag and the first and
// last slots rely on.
QTEST_MAIN(ReconciliationSectionTest)
#include "tst_reconciliation_section.moc"
