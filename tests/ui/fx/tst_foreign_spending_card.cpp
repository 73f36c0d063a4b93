/*
 * Drives the foreign-currency spending card against a fake bank inside a test application
 * container. Most slots build a Fixture, add an account, run its sync to the end, build the card,
 * and then check its labels, tables and the movement requests its buttons leave with the
 * navigation. Fixture::card() puts the derived figures into synchronous mode before refresh(), so
 * figures() and the widgets can be read straight after construction. Later changes, such as a
 * transfer exclusion or subscription decisions, go through the sync service, and each test waits
 * for its subscription-value computation to finish before reading again. cleanup() resets the look
 * after every slot.
 */
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/reports/foreign_spending_card_view.h"
#include "core/transfers/transfer_exclusions.h"
#include "support/app/test_app_container.h"
#include "support/prague_times.h"
#include "support/run_sync.h"
#include "support/task_driver.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "foundation/money_format.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/fx/currencies_screen.h"
#include "ui/fx/foreign_currency_spending_card.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace zorvik;

namespace {

using Card = ForeignCurrencySpendingCard;

// The foreign movements of the fake bank in June 2026 up to the 14th (the container's day).
const QStringList juneEUR{"Booking.com", "Notion Labs", "Wiener Linien", "Hofer Wien", "Café Central", "Ryanair"};

// Wraps one TestAppContainer. The constructor tells the fake bank whether to produce foreign
// payments; the default is true, and no slot here passes false.
struct Fixture {
    explicit Fixture(bool foreign = true) { app.bank.setForeignPayments(foreign); }

    bool addAccountAndSync(const QString &token = TestAppContainer::tokenA,
                           std::optional<HistoryImportPeriod> period = std::nullopt)
    {
        // The && short-circuits: when adding the account fails, the sync never runs and the helper
        // returns false. A null period leaves the import length to runSyncToEnd.
        return app.services().accounts()->add(QStringLiteral("Firma"), token)
               && runSyncToEnd(*app.services().sync(), app.clock, period);
    }
    // Starts a CNB rate refresh for the clock's current moment and drives that task to completion
    // on the container clock. The helper returns whatever finishTask reports.
    bool fetchTicket() { return finishTask(app.services().cnbRates()->refresh({app.clock.now()}, true), app.clock); }

    // A card that makes its figures at once, as the plain functions do.
    std::unique_ptr<Card> card(std::optional<ViewEnvironment> environment = std::nullopt)
    {
        // Without an argument the container's own environment is used. A caller can pass an
        // altered copy instead, as the slot that clears the account registry does.
        auto made = std::make_unique<Card>(environment.value_or(app.environment()));
        // Synchronous mode makes refresh() compute the figures at once, so the caller needs no
        // QTRY wait before reading figures() or the tables.
        made->derivedFigures().setMode(DerivedValue<Card::Figures>::Mode::synchronous);
        made->refresh();
        return made;
    }

    // Reads the navigation's pending movement request. It stays empty until a button that opens
    // movements is clicked; each later click replaces it.
    std::optional<MovementRequest> opened() const { return app.navigation.pendingMovementRequest(); }

    // Owns the fake bank, clock, services and navigation that every helper above reaches through.
    TestAppContainer app;
};

QTableView *totals(const Card &card)
{
    return card.totalsTable();
}

// Scans column 0 of the totals model for the currency code and returns -1 when it is absent.
// selectRow passes that -1 on, and the April step relies on it selecting nothing.
int rowOf(const Card &card, const QString &currency)
{
    const QAbstractItemModel *model = totals(card)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == currency)
            return row;
    }
    return -1;
}

void selectRow(Card &card, const QString &currency)
{
    totals(card)->selectRow(rowOf(card, currency));
}

// Collects the ids of one currency's movements into a set, so a comparison with a request's
// transactionIDs ignores order; duplicate ids collapse into one entry.
QSet<QString> idsOf(const QList<VurTransaction> &movements, const QString &currency)
{
    QSet<QString> ids;
    for (const VurTransaction &t : movements) {
        if (t.currency == currency)
            ids.insert(t.id);
    }
    return ids;
}

// Returns the accessible names of all button children of the payments list, in findChildren order.
// The largest-payments test reads this list by position.
QStringList paymentRowNames(const Card &card)
{
    QStringList names;
    for (QAbstractButton *row : card.paymentsList()->findChildren<QAbstractButton *>())
        names.append(row->accessibleName());
    return names;
}

} // namespace

class ForeignSpendingCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every slot so a look changed by a screenshot loop does not carry into the next
    // test.
    void cleanup() { test::resetLook(); }

    void beforeTheFirstSynchronisation()
    {
        // No account is added: only the no-account hint shows and the spending part and rate label
        // stay hidden. The estimate card still shows its empty-estimates label, and the picker
        // starts at the container's current month.
        Fixture f;
        auto card = f.card();
        QVERIFY(!card->noAccountLabel()->isHidden());
        QCOMPARE(card->noAccountLabel()->text(), QStringLiteral("Načti účet a jeho historii pro přehled skutečných výdajů."));
        QVERIFY(card->spendingCard()->isHidden());
        QVERIFY(!card->estimateCard()->isHidden());
        QVERIFY(!card->noEstimatesLabel()->isHidden());
        QVERIFY(card->estimatesTable()->isHidden());
        QVERIFY(card->rateLabel()->isHidden());
        QCOMPARE(card->monthPicker()->currentText(), QStringLiteral("červen 2026"));
    }

    void aMonthWithoutForeignPayments()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        auto card = f.card();
        // Moves to a month before the loaded history, which has no foreign payments. The totals,
        // the movements button and the largest-payments heading stay hidden, and only the empty
        // label shows.
        card->setMonth(ReserveMonth(pragueDay("2026-05-01")));
        QVERIFY(card->noAccountLabel()->isHidden());
        QVERIFY(!card->spendingCard()->isHidden());
        QVERIFY(!card->emptyLabel()->isHidden());
        QVERIFY(totals(*card)->isHidden());
        QVERIFY(card->movementsButton()->isHidden());
        QVERIFY(card->largestHeading()->isHidden());
        // May lies before the loaded history: the warning sentence with the last download.
        QVERIFY(card->coverageLabel()->text().startsWith(QStringLiteral("Neúplná nebo nedoložená historie")));
        QVERIFY(card->coverageLabel()->text().endsWith(QStringLiteral(" Poslední načtení: 14. 6. 2026 10:00.")));
        // The warning colour is read from the label palette's WindowText role, not from a style
        // sheet.
        QCOMPARE(card->coverageLabel()->palette().color(QPalette::WindowText), VessaTheme::warning());
    }

    // Totals per currency; the selected one opens exactly its counted payments of the month.
    void totalsOpenTheirOwnPayments()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        auto card = f.card();
        const ForeignCurrencySpending &spending = card->figures().spending;
        // Exactly two totals, EUR in row 0 and USD in row 1, so the test checks the model's order
        // as well as its contents.
        QCOMPARE(spending.totals.size(), 2);
        QCOMPARE(totals(*card)->model()->index(0, 0).data().toString(), QStringLiteral("EUR"));
        QCOMPARE(totals(*card)->model()->index(1, 0).data().toString(), QStringLiteral("USD"));
        // The test pins the totals table height at 120 for these two rows.
        QCOMPARE(totals(*card)->height(), 120);
        QVERIFY(card->coverageLabel()->text().startsWith(QStringLiteral("Načtený rozsah zahrnuje vybrané dny.")));
        // With no row selected the movements button stays disabled; selecting USD below enables
        // it.
        QVERIFY(!card->movementsButton()->isEnabled());

        selectRow(*card, QStringLiteral("USD"));
        QCOMPARE(card->selectedCurrency(), std::optional<QString>(QStringLiteral("USD")));
        QVERIFY(card->movementsButton()->isEnabled());
        card->movementsButton()->click();
        // The click leaves a MovementRequest that carries the USD currency filter and the expense
        // direction. It also carries exactly the ids of the USD payments in spending.payments
        // (three here) and the active account's id.
        const auto request = f.opened();
        QVERIFY(request);
        QCOMPARE(request->filter.currency, std::optional<QString>(QStringLiteral("USD")));
        QCOMPARE(request->filter.direction, MovementFilter::Direction::expense);
        const QSet<QString> usd = idsOf(spending.payments, QStringLiteral("USD"));
        QCOMPARE(usd.size(), 3);
        QCOMPARE(*request->filter.transactionIDs, usd);
        QCOMPARE(request->accountID, f.app.environment().accountRegistry()->active()->id);

        // The row's own button opens its currency too.
        auto *eur = card->findChild<VessaButton *>(QStringLiteral("currency-spending-EUR"));
        QVERIFY(eur);
        QCOMPARE(eur->accessibleName(), QStringLiteral("Zobrazit výdaje v EUR"));
        eur->click();
        QCOMPARE(*f.opened()->filter.transactionIDs, idsOf(spending.payments, QStringLiteral("EUR")));
    }

    // The transfer to a listed own account leaves the totals as soon as the account is listed.
    void ownAccountsStayOut()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        auto card = f.card();
        // Before the exclusion, the first counted payment is the transfer whose counterpart is the
        // savings account.
        QCOMPARE(card->figures().spending.payments.first().counterpart, std::optional<QString>("Spořicí účet"));
        // Adding the own IBAN as a transfer exclusion makes the sync service recompute. The test
        // waits for that, then calls refresh() so the card recomputes its figures from the new
        // state.
        QVERIFY(f.app.services().transferExclusions()->add(FakeVurBank::ownAccountIBAN, QStringLiteral("Spořicí")));
        QTRY_VERIFY(!f.app.services().sync()->isComputingSubscriptionValues());
        card->refresh();
        for (const VurTransaction &payment : card->figures().spending.payments)
            QVERIFY(payment.counterpart != std::optional<QString>("Spořicí účet"));
        // With the transfer gone, no payment has that counterpart, and the first total counts as
        // many payments as juneEUR lists names.
        QCOMPARE(card->figures().spending.totals.first().count, qint64(juneEUR.size()));
    }

    void monthChangeAndAccountSwitchClearTheSelection()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        auto card = f.card();
        selectRow(*card, QStringLiteral("EUR"));
        QVERIFY(card->selectedCurrency());
        // findText must return more than 0, so the earlier month sits below the current month,
        // which is at index 0.
        const int may = card->monthPicker()->findText(QStringLiteral("květen 2026"));
        QVERIFY(may > 0);
        card->monthPicker()->setCurrentIndex(may);
        // setCurrentIndex alone does not emit activated(), which Qt raises only for a user's
        // choice. The test emits it as a user pick would, and the selection must then clear.
        Q_EMIT card->monthPicker()->activated(may);
        QCOMPARE(card->month(), ReserveMonth(pragueDay("2026-05-01")));
        QVERIFY(!card->selectedCurrency());

        // setMonth clears a selection just as the picker path does: USD is selected in one month
        // and gone after moving to another.
        card->setMonth(ReserveMonth(pragueDay("2026-06-01")));
        selectRow(*card, QStringLiteral("USD"));
        card->setMonth(ReserveMonth(pragueDay("2026-04-01")));
        QVERIFY(!card->selectedCurrency());
        selectRow(*card, QStringLiteral("USD")); // no such row in April: nothing selected
        QVERIFY(!card->movementsButton()->isEnabled());

        // Another account: the current month again, nothing selected.
        QVERIFY(f.addAccountAndSync(TestAppContainer::tokenB));
        QCOMPARE(card->month(), ReserveMonth(pragueDay("2026-06-01")));
        QVERIFY(!card->selectedCurrency());
        QVERIFY(!card->movementsButton()->isEnabled());
    }

    // Each currency shows its three largest payments; one of them opens just itself.
    void threeLargestPaymentsPerCurrency()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        // The exclusion goes in before the card is built, so the transfer never enters the EUR
        // payments and the EUR ids match juneEUR's count.
        QVERIFY(f.app.services().transferExclusions()->add(FakeVurBank::ownAccountIBAN, QStringLiteral("Spořicí")));
        QTRY_VERIFY(!f.app.services().sync()->isComputingSubscriptionValues());
        auto card = f.card();
        const ForeignCurrencySpending &spending = card->figures().spending;
        QCOMPARE(idsOf(spending.payments, QStringLiteral("EUR")).size(), juneEUR.size());
        const QStringList rows = paymentRowNames(*card);
        // Six rows, three per currency for the two currencies. The first three are EUR in
        // descending amount, 184,50 then 89,99 then 42,60, and row 3 starts the other currency.
        QCOMPARE(rows.size(), 6);
        QVERIFY(rows.at(0).startsWith(QStringLiteral("Zobrazit platbu Booking.com, 184,50")));
        QVERIFY(rows.at(1).startsWith(QStringLiteral("Zobrazit platbu Ryanair, 89,99")));
        QVERIFY(rows.at(2).startsWith(QStringLiteral("Zobrazit platbu Hofer Wien, 42,60")));
        QVERIFY(rows.at(3).startsWith(QStringLiteral("Zobrazit platbu Amazon Web Services, 31,17")));

        const VurTransaction &ryanair = spending.payments.at(1);
        // Each payment row's button is named currency-spending-payment- followed by the payment
        // id. Clicking it opens a request for that single id with the EUR currency filter.
        auto *row = card->findChild<QAbstractButton *>(QStringLiteral("currency-spending-payment-") + ryanair.id);
        QVERIFY(row);
        row->click();
        QCOMPARE(*f.opened()->filter.transactionIDs, QSet<QString>{ryanair.id});
        QCOMPARE(f.opened()->filter.currency, std::optional<QString>(QStringLiteral("EUR")));
    }

    // Movements the bank dates after today never bring a future month into the picker.
    void noFutureMonthOnOffer()
    {
        Fixture f;
        // The bank's today lies after the container clock, so the bank hands over movements dated
        // later than now.
        f.app.bank.setToday(QDate(2026, 7, 20));
        QVERIFY(f.addAccountAndSync());
        auto card = f.card();
        QComboBox *picker = card->monthPicker();
        // The picker still starts at the clock's month and offers no later one, with 24 months in
        // all.
        QCOMPARE(picker->itemText(0), QStringLiteral("červen 2026"));
        QCOMPARE(picker->findText(QStringLiteral("červenec 2026")), -1);
        QCOMPARE(picker->count(), 24);
        // Nothing dated after now is counted either.
        for (const VurTransaction &payment : card->figures().spending.payments)
            QVERIFY(payment.date <= f.app.clock.now());
    }

    // One converted service and one without a cadence.
    void estimatesWithAndWithoutCadence()
    {
        Fixture f;
        // Imports three months of history, then fetches a rate ticket so conversions have a rate.
        QVERIFY(f.addAccountAndSync(TestAppContainer::tokenA, HistoryImportPeriod::threeMonths));
        QVERIFY(f.fetchTicket());
        VurSyncService *sync = f.app.services().sync();
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        // Looks up an entry by title anew on each call and returns a copy. Later calls therefore
        // see decisions and cadences that the sync service applied in the meantime.
        const auto find = [sync](const QString &title) {
            for (const SubscriptionEntry &e : sync->subscriptionEntries()) {
                if (e.title == title)
                    return std::optional(e);
            }
            return std::optional<SubscriptionEntry>();
        };
        QVERIFY(find("GitHub / Copilot"));
        QVERIFY(find("Notion"));
        // Both services are confirmed, but only one gets a monthly cadence. Each change is awaited
        // with QTRY_VERIFY before anything that depends on it, so the other stays without a
        // cadence.
        sync->decideSubscription(*find("GitHub / Copilot"), SubscriptionDecision::Confirmed);
        sync->decideSubscription(*find("Notion"), SubscriptionDecision::Confirmed);
        QTRY_VERIFY(find("GitHub / Copilot")->decision == SubscriptionDecision::Confirmed);
        sync->setSubscriptionCadence(SubscriptionCadence::Monthly, *find("GitHub / Copilot"));
        QTRY_VERIFY(find("GitHub / Copilot")->cadence == SubscriptionCadence::Monthly);
        QTRY_VERIFY(find("Notion")->decision == SubscriptionDecision::Confirmed);

        auto card = f.card();
        // The rate label shows the ticket's date and is visible once a ticket exists.
        QCOMPARE(card->rateLabel()->text(), QStringLiteral("Kurz z 12.06.2026"));
        QVERIFY(!card->rateLabel()->isHidden());
        const QAbstractItemModel *estimates = card->estimatesTable()->model();
        QCOMPARE(estimates->rowCount(), 2);
        const ForeignCurrencySpending &spending = card->figures().spending;
        // The estimates order is not fixed. The test picks the converted row and the row without a
        // cadence by checking which title comes first.
        const auto &converted = spending.estimates.at(spending.estimates.first().title == "GitHub / Copilot" ? 0 : 1);
        const int unknownRow = spending.estimates.first().title == "GitHub / Copilot" ? 1 : 0;
        // The row lacking a cadence shows the missing-interval text in both the interval column
        // and the CZK column.
        QCOMPARE(estimates->index(unknownRow, 1).data().toString(), QStringLiteral("Chybí interval"));
        QCOMPARE(estimates->index(unknownRow, 2).data().toString(), QStringLiteral("Chybí interval"));
        // The total covers only the known part, equal to the single converted amount formatted in
        // CZK.
        QCOMPARE(card->totalLabel()->text(),
                 QStringLiteral("Známá část měsíčního odhadu: ") + formatMoney(*converted.amountCZK, "CZK"));
        // The missing label counts the one service left without a conversion.
        QCOMPARE(card->missingLabel()->text(),
                 QStringLiteral("Bez přepočtu: 1 služeb. Doplň interval v Předplatném nebo načti chybějící kurz."));
        QCOMPARE(card->estimatesTable()->height(), 120);
    }

    void estimateWithoutATicket()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync(TestAppContainer::tokenA, HistoryImportPeriod::threeMonths));
        VurSyncService *sync = f.app.services().sync();
        // No rate ticket is fetched in this slot. Every step is awaited, and the entries are
        // re-read by title, so the cadence is set on the entry as it stands after confirmation.
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        for (const SubscriptionEntry &e : sync->subscriptionEntries()) {
            if (e.title == QStringLiteral("GitHub / Copilot"))
                sync->decideSubscription(e, SubscriptionDecision::Confirmed);
        }
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        for (const SubscriptionEntry &e : sync->subscriptionEntries()) {
            if (e.title == QStringLiteral("GitHub / Copilot"))
                sync->setSubscriptionCadence(SubscriptionCadence::Monthly, e);
        }
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        auto card = f.card();
        // Without a ticket the rate label and the total are hidden. The estimate's CZK column
        // reports the missing rate, and the missing label counts that service.
        QVERIFY(card->rateLabel()->isHidden());
        QCOMPARE(card->estimatesTable()->model()->index(0, 2).data().toString(), QStringLiteral("Chybí kurz"));
        QVERIFY(card->totalLabel()->isHidden());
        QVERIFY(!card->missingLabel()->isHidden());
        QVERIFY(card->missingLabel()->text().startsWith(QStringLiteral("Bez přepočtu: 1 služeb.")));
    }

    // Privacy hides the whole panel, picker included, without a way to lift the mask.
    void privacyMasksTheWholeCard()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        CurrenciesScreen screen(f.app.environment());
        screen.setPanel(CurrenciesScreen::Panel::spending);
        Card *card = screen.spendingCard();
        QVERIFY(card);
        VessaSensitive *mask = nullptr;
        // The mask is the VessaSensitive whose content() is the card itself, found among the
        // screen's children.
        for (VessaSensitive *cover : screen.findChildren<VessaSensitive *>()) {
            if (cover->content() == card)
                mask = cover;
        }
        QVERIFY(mask);
        // The mask cannot be dismissed. While the shared privacy preference is on it masks the
        // card and disables the month picker, and it lifts when privacy is turned off. Turning
        // privacy off also restores the shared preference for later slots.
        QVERIFY(!mask->canDismiss());
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(mask->isMasking());
        QVERIFY(!card->monthPicker()->isEnabled());
        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(!mask->isMasking());
    }

    void openingWithoutAnActiveAccountCarriesNoId()
    {
        Fixture f;
        QVERIFY(f.addAccountAndSync());
        ViewEnvironment environment = f.app.environment();
        environment.accounts = nullptr; // no registry at hand
        // The card is built from a copy of the environment whose account registry is null.
        auto card = f.card(environment);
        auto *eur = card->findChild<VessaButton *>(QStringLiteral("currency-spending-EUR"));
        QVERIFY(eur);
        eur->click();
        QVERIFY(f.opened());
        // The EUR button still leaves a request, but its accountID is empty because no registry
        // gives an active account.
        QVERIFY(!f.opened()->accountID);
    }

    // The spending panel is part of the currencies screen, and works only while on view.
    // A year of history with two confirmed foreign services, in every look.
    void theScreenShowsThePanel()
    {
        Fixture f;
        // Imports twelve months of history and fetches a ticket, so every confirmed monthly
        // service can be converted.
        QVERIFY(f.addAccountAndSync(TestAppContainer::tokenA, HistoryImportPeriod::twelveMonths));
        QVERIFY(f.fetchTicket());
        VurSyncService *sync = f.app.services().sync();
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        // For each title in turn: confirm, wait, set a monthly cadence, wait. Entries are re-read
        // for each step, so each change acts on the current entry.
        for (const QString &title : {QStringLiteral("GitHub / Copilot"), QStringLiteral("Notion")}) {
            for (const SubscriptionEntry &e : sync->subscriptionEntries()) {
                if (e.title == title)
                    sync->decideSubscription(e, SubscriptionDecision::Confirmed);
            }
            QTRY_VERIFY(!sync->isComputingSubscriptionValues());
            for (const SubscriptionEntry &e : sync->subscriptionEntries()) {
                if (e.title == title)
                    sync->setSubscriptionCadence(SubscriptionCadence::Monthly, e);
            }
            QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        }
        // More than 300 transactions show that the year of history actually loaded.
        QVERIFY(sync->transactions().size() > 300);

        CurrenciesScreen screen(f.app.environment());
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The hidden panel has no card yet, so nothing is computed for it.
        QVERIFY(!screen.spendingCard());
        // Switching to the spending panel creates the card. The card keeps its default derivation
        // mode here, so the test waits with QTRY_VERIFY until totals appear.
        screen.setPanel(CurrenciesScreen::Panel::spending);
        Card *card = screen.spendingCard();
        QVERIFY(card && card->isVisible());
        QTRY_VERIFY(!card->figures().spending.totals.isEmpty());
        QCOMPARE(card->figures().spending.estimates.size(), 2);
        // With a ticket and both services monthly, both estimates convert: the total reads as a
        // full monthly estimate and the missing label is hidden.
        QVERIFY(card->totalLabel()->text().startsWith(QStringLiteral("Měsíční odhad: ")));
        QVERIFY(card->missingLabel()->isHidden());
        // inEveryLook runs the lambda once per look. The look's name suffixes the screenshots of
        // the whole screen and of the card alone.
        test::inEveryLook([&](const QString &look) {
            test::saveScreenshot(&screen, "foreign-spending-screen-" + look);
            test::saveScreenshot(card, "foreign-spending-card-" + look);
        });
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT test class is
// defined in this .cpp file.
QTEST_MAIN(ForeignSpendingCardTest)
#include "tst_foreign_spending_card.moc"
