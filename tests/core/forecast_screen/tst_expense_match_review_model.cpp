/*
 * Exercises ExpenseMatchReviewModel, the review that links one planned occurrence to a bank
 * payment, against the test container's fake bank with two accounts. initTestCase syncs once and
 * keeps the latest past outgoing crown payment that has a counterpart. init makes account A
 * active, clears every stored link and saves a monthly plan for exactly that payment's amount and
 * day. occurrence() rebuilds that plan's occurrence, and open() builds a review over it for
 * account A, so each test starts from one plan, one matching payment and no links. Tests then
 * change the search, an alias, the plan, the active account or the stored links, and read back
 * candidates, selection, notice and confirmation.
 */
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_account.h"
#include "core/forecast/expense_reconciliation.h"
#include "core/forecast/expense_reconciliation_index.h"
#include "core/forecast/recurring_expense.h"
#include "core/forecast_screen/expense_match_review_model.h"
#include "core/movements/counterparty_identity.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "foundation/json/record_json.h"
#include "support/app/test_app_container.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace zorvik;

// The payment link review over the test container's fake bank: which payments it offers,
// what hides the selection, when it refuses to confirm, and the confirmation itself.
class ExpenseMatchReviewModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    // Account A is where plans and links are saved and is the active account each test runs with.
    QUuid accountA;
    // Account B is only selected to check that switching away closes the review and blocks
    // confirming.
    QUuid accountB;
    // Rebuilt by init with a fixed id, so occurrence() yields the same occurrence id in every
    // test.
    RecurringExpense plan;
    // Set once by initTestCase and read by every test; an empty id means no payment was found yet.
    VurTransaction paid;

    AccountWorkspace *workspace() { return app->services().workspace(); }
    VurAccountsModel *accounts() { return app->services().accounts(); }

    ExpenseForecast::Occurrence occurrence() const
    {
        // The occurrence is due at the start of the payment's Prague day, the same instant the
        // plan starts on in init.
        const Instant day = PragueCalendar::startOfDay(paid.date);
        // The id joins the source prefix, the plan's id text and the day key with '|';
        // anAdoptedLinkIsConfirmedInItsPlace relies on the text after the last '|' being the day.
        return {QStringLiteral("manual:") + recordjson::uuidText(plan.id) + u'|' + PragueCalendar::dayKey(day),
                plan.title, plan.amount, plan.currency, day, ExpenseForecast::Occurrence::Source::manual};
    }

    std::unique_ptr<ExpenseMatchReviewModel> open(const std::optional<QString> &selected = std::nullopt)
    {
        VurAppServices &services = app->services();
        // The empty last source means no shared index from an opener, unlike
        // theOpenersIndexIsTakenWhenItFits; selected is the payment id preselected as the review
        // opens.
        return std::make_unique<ExpenseMatchReviewModel>(
            ExpenseMatchReviewModel::Sources{services.sync(), services.workspace(), services.accounts(), &app->clock, {}},
            occurrence(), accountA, selected);
    }

private Q_SLOTS:
    void initTestCase()
    {
        app = std::make_unique<TestAppContainer>();
        // Adding an account makes it the active one, so reading active() right after each add
        // gives its id; A is added last and stays active for the sync.
        QVERIFY(accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        accountB = accounts()->registry()->active()->id;
        QVERIFY(accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        accountA = accounts()->registry()->active()->id;
        QVERIFY(app->runSync());
        // The latest outgoing payment in crowns with a counterpart is the plan's payment.
        for (const VurTransaction &t : app->services().sync()->transactions())
            if (t.amount.isNegative() && t.currency == QStringLiteral("CZK") && t.counterpart
                && t.date <= app->clock.now() && (paid.id.isEmpty() || paid.date < t.date))
                paid = t;
        // Every test needs this payment, so a fake bank without one fails the whole run here.
        QVERIFY(!paid.id.isEmpty());
    }

    void init()
    {
        // Another test may have left account B active; plans and links here are saved for A.
        if (accounts()->registry()->active()->id != accountA)
            QVERIFY(accounts()->select(accountA));
        // keys() returns a copy, so links can be removed while looping over it.
        for (const QString &id : workspace()->settings().expenseMatches.keys())
            QVERIFY(workspace()->removeExpenseMatch(id, accountA));
        // The amount is the payment's absolute value, since outgoing amounts are negative, and the
        // start is the payment's day, so the plan's occurrence falls on that day for exactly that
        // sum.
        plan = RecurringExpense{QUuid(QStringLiteral("11111111-2222-3333-4444-555555555555")),
                                QStringLiteral("Nákup"),
                                paid.amount.abs(),
                                QStringLiteral("CZK"),
                                ExpenseFrequency::monthly,
                                PragueCalendar::startOfDay(paid.date),
                                true};
        QVERIFY(workspace()->saveExpense(plan, accountA));
    }

    void theSelectionHiddenBySearchAndRestored()
    {
        auto review = open(paid.id);
        QVERIFY(review->currentOccurrence());
        QVERIFY(!review->candidates().isEmpty());
        // The preselected id resolves to the full payment because that payment is among the
        // candidates.
        QCOMPARE(review->selectedPayment(), std::optional(paid));
        QVERIFY(review->confirmEnabled());
        // Latest first.
        for (qsizetype i = 1; i < review->candidates().size(); ++i)
            QVERIFY(!(review->candidates()[i - 1].date < review->candidates()[i].date));

        // A search that matches nothing empties the candidates, so the selected payment is not
        // shown and confirming is off, while the selected id itself is kept.
        review->setSearch(QStringLiteral("nic takového"));
        QVERIFY(review->candidates().isEmpty());
        QCOMPARE(review->selectedPayment(), std::nullopt);
        QVERIFY(!review->confirmEnabled());
        QCOMPARE(review->selectedID(), std::optional(paid.id));
        // Clearing the search brings the same payment back as the selection without selecting it
        // again.
        review->setSearch(QString());
        QCOMPARE(review->selectedPayment(), std::optional(paid));
        QVERIFY(review->confirmEnabled());
    }

    void anAliasFindsItsPayments()
    {
        // The alias is stored for the payment's counterparty, so a search can find payments by a
        // name that is not in the payment itself.
        QVERIFY(workspace()->saveAlias(QStringLiteral("Můj oblíbený obchod"), CounterpartyIdentity(paid), accountA));
        auto review = open();
        review->setSearch(QStringLiteral("oblíbený"));
        QVERIFY(!review->candidates().isEmpty());
        // Every candidate the alias finds belongs to the same counterparty as paid.
        for (const VurTransaction &t : review->candidates())
            QCOMPARE(CounterpartyIdentity(t).id, CounterpartyIdentity(paid).id);
        // An empty alias for the same counterparty: the open review's candidates follow the change
        // at once with the search still set, and later tests start without the alias.
        QVERIFY(workspace()->saveAlias(QString(), CounterpartyIdentity(paid), accountA));
        QVERIFY(review->candidates().isEmpty());
    }

    void aPlanEditedWhileOpenRefusesAndComesBack()
    {
        auto review = open(paid.id);
        RecurringExpense edited = plan;
        edited.title = QStringLiteral("Jiný nákup");
        // Only the title changes, yet the open review loses its occurrence: the saved plan no
        // longer produces the occurrence the review was opened for.
        QVERIFY(workspace()->saveExpense(edited, accountA));
        QCOMPARE(review->currentOccurrence(), std::nullopt);
        QVERIFY(!review->confirmEnabled());
        // Confirming without a current occurrence fails, sets the changed notice and stores no
        // link.
        QVERIFY(!review->confirm());
        QCOMPARE(review->notice(), std::optional(ExpenseMatchReviewModel::changedNotice));
        QVERIFY(workspace()->settings().expenseMatches.isEmpty());

        // Saving the original plan back restores the occurrence and the ability to confirm.
        QVERIFY(workspace()->saveExpense(plan, accountA));
        QVERIFY(review->currentOccurrence());
        QVERIFY(review->confirmEnabled());
        // The notice stays while the review is open.
        QCOMPARE(review->notice(), std::optional(ExpenseMatchReviewModel::changedNotice));
    }

    void confirmStoresTheLink()
    {
        auto review = open(paid.id);
        QVERIFY(review->confirm());
        // The link is stored under the occurrence's id and holds the payment's id.
        const auto stored = workspace()->settings().expenseMatches.value(occurrence().id);
        QCOMPARE(stored.transactionID, paid.id);
        // Its own link keeps the payment offered.
        auto again = open(paid.id);
        QCOMPARE(again->selectedPayment(), std::optional(paid));
    }

    void anotherAccountClosesAndRefuses()
    {
        auto review = open(paid.id);
        // Counts closeRequested emissions from here on.
        QSignalSpy close(review.get(), &ExpenseMatchReviewModel::closeRequested);
        // Switching to B asks the review to close once; it then refuses to confirm and shows the
        // changed notice.
        QVERIFY(accounts()->select(accountB));
        QCOMPARE(close.size(), 1);
        QVERIFY(!review->confirmEnabled());
        QVERIFY(!review->confirm());
        QCOMPARE(review->notice(), std::optional(ExpenseMatchReviewModel::changedNotice));
        // Switching back to A emits no second close, and nothing was stored.
        QVERIFY(accounts()->select(accountA));
        QCOMPARE(close.size(), 1);
        QVERIFY(workspace()->settings().expenseMatches.isEmpty());
    }

    void theOpenersIndexIsTakenWhenItFits_data()
    {
        // Each row builds a shared index whose scope is either the history's own subscription
        // scope or some other text.
        QTest::addColumn<bool>("fits");
        QTest::newRow("the section's index of this history") << true;
        QTest::newRow("an index of another scope") << false;
    }

    void theOpenersIndexIsTakenWhenItFits()
    {
        QFETCH(bool, fits);
        VurSyncService *sync = app->services().sync();
        // The index is built from the synced transactions, a scope, this account's transfer
        // exclusions, the workspace's aliases and the subscription service ids found in the
        // transactions.
        std::shared_ptr<const ExpenseReconciliationIndex> shared = std::make_shared<const ExpenseReconciliationIndex>(
            sync->transactions(), fits ? sync->subscriptionScope() : QStringLiteral("jiný"),
            TransferExclusionSet(sync->transferAccounts(), sync->account()), workspace()->settings().counterpartyAliases,
            sync->subscriptionServiceIDs().of(sync->transactions()));
        // Counts calls of the opener's provider, which hands back the same shared index each time.
        int asked = 0;
        VurAppServices &services = app->services();
        ExpenseMatchReviewModel review(
            ExpenseMatchReviewModel::Sources{services.sync(), services.workspace(), services.accounts(), &app->clock,
                                             [&] {
                                                 ++asked;
                                                 return shared;
                                             }},
            occurrence(), accountA, paid.id);
        // The review asks the provider at least once while it is being built, in both rows.
        QVERIFY(asked > 0);
        // An index that does not fit is never used for the plan: the review makes its own.
        QVERIFY(!review.isWaitingForHistory());
        QVERIFY(review.currentOccurrence());
        QVERIFY(review.confirmEnabled());
        // Telling the review that the shared history changed leaves it able to confirm.
        review.sharedHistoryChanged();
        QVERIFY(review.confirmEnabled());
        QVERIFY(review.confirm());
        // init cleared all links, so exactly one is stored after the confirmation.
        QCOMPARE(workspace()->settings().expenseMatches.size(), 1);
    }

    // A service link stored under a day its service no longer has is adopted by the
    // occurrence of the same month: the review offers the link's payment as its own and
    // confirms it in the occurrence's place.
    void anAdoptedLinkIsConfirmedInItsPlace()
    {
        // Every service found confirmed as monthly, so the months list their days.
        VurSyncService *sync = app->services().sync();
        // Waits for the sync service to finish computing subscription values before the entries
        // are read.
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        // A snapshot; each decision below may recompute the list, so every call takes the entry
        // with that id from the current list instead.
        const QList<SubscriptionEntry> found = sync->subscriptionEntries();
        QVERIFY(!found.isEmpty());
        for (const SubscriptionEntry &entry : found) {
            for (const SubscriptionEntry &e : sync->subscriptionEntries())
                if (e.id == entry.id)
                    sync->decideSubscription(e, SubscriptionDecision::Confirmed);
            // Each change is awaited before the next, so the following lookup sees its result.
            QTRY_VERIFY(!sync->isComputingSubscriptionValues());
            for (const SubscriptionEntry &e : sync->subscriptionEntries())
                if (e.id == entry.id)
                    sync->setSubscriptionCadence(SubscriptionCadence::Monthly, e);
            QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        }

        // A service's occurrence of this or last month and the payment it suggests.
        const TransferExclusionSet exclusions(sync->transferAccounts(), sync->account());
        // The first service occurrence of this month, or else of last month, that has a suggested
        // payment.
        std::optional<ExpenseReconciliation::Item> item;
        // back 0 is this month and back 1 the month before; the loop ends as soon as an item is
        // found.
        for (int back = 0; back < 2 && !item; ++back) {
            const ReserveMonth month(PragueCalendar::addingMonths(app->clock.now(), -back));
            // Builds the month's occurrences from the subscription entries, then the
            // reconciliation items over the same transactions, scope and exclusions, with the
            // remaining arguments left empty.
            for (const ExpenseReconciliation::Item &i : ExpenseReconciliation::make(
                     ExpenseReconciliation::occurrences(month, sync->subscriptionEntries(), {}, sync->transactions(),
                                                        sync->subscriptionScope(), exclusions),
                     sync->transactions(), sync->subscriptionScope(), {}, {}, exclusions, app->clock.now()))
                if (!item && i.occurrence.id.startsWith(QStringLiteral("service:")) && !i.suggestions.isEmpty())
                    item = i;
        }
        QVERIFY(item);
        const ExpenseForecast::Occurrence current = item->occurrence;
        // The first suggestion is the payment the moved link is made with.
        const VurTransaction payment = item->suggestions.first();

        // The link of a day one off, in the same month.
        ExpenseForecast::Occurrence moved = current;
        // Moving back from day 1 would leave the month, so day 1 moves forward: due on the 1st
        // gives the 2nd, due on the 15th gives the 14th.
        const bool firstDay = PragueCalendar::fields(current.date).day == 1;
        moved.date = PragueCalendar::addingDays(PragueCalendar::startOfDay(current.date), firstDay ? 1 : -1);
        // Keeps the id up to and including the last '|' and appends the moved day's key, the same
        // form occurrence() builds.
        moved.id = current.id.left(current.id.lastIndexOf(u'|') + 1) + PragueCalendar::dayKey(moved.date);
        // The link is stored under the moved id, a day this month's service occurrence does not
        // have.
        QVERIFY(workspace()->confirmExpenseMatch(moved, payment, accountA, exclusions, app->clock.now()));

        auto review = std::make_unique<ExpenseMatchReviewModel>(
            ExpenseMatchReviewModel::Sources{sync, workspace(), accounts(), &app->clock, {}}, current, accountA,
            payment.id);
        // The review finds the link under the moved id and reports it as adopted for the current
        // occurrence.
        QCOMPARE(review->adoptedID(), std::optional(moved.id));
        QCOMPARE(review->selectedPayment(), std::optional(payment));
        QVERIFY(review->confirmEnabled());
        QVERIFY(review->confirm());
        // After confirming, only the current occurrence's key remains: the moved link is replaced,
        // not kept alongside.
        const QStringList stored = workspace()->settings().expenseMatches.keys();
        QCOMPARE(stored, QStringList{current.id});
        QCOMPARE(workspace()->settings().expenseMatches.value(current.id).transactionID, payment.id);
    }
};

QTEST_MAIN(ExpenseMatchReviewModelTest)
#include "tst_expense_match_review_model.moc"
