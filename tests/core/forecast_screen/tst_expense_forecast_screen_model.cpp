/*
 * Tests ExpenseForecastScreenModel against a TestAppContainer whose two fake-bank accounts are
 * added and synced once in initTestCase. Before each test, init selects account A, clears pending
 * navigation requests, turns privacy off and deletes every stored expense, so tests share the
 * container but not their expenses. makeModel wires a model to the container's sync, workspace,
 * accounts, navigation and clock plus a callback reading the privacy flag, makes it synchronous
 * and refreshes it once. Tests then drive navigation, workspace saves, account selection and the
 * clock, and read back the model's editor, delete prompt, mode and forecast.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/forecast_screen/expense_forecast_screen_model.h"
#include "core/forecast_screen/recurring_expense_form.h"
#include "core/kit/prague_day_tick.h"
#include "core/workspace/account_workspace.h"
#include "support/app/test_app_container.h"

#include <QTest>
#include <memory>

using namespace zorvik;

namespace {

using Mode = ExpenseForecastScreenModel::Mode;

// Whether a new-expense request names the active account A or the other account B.
enum class Request { own, other };

} // namespace

Q_DECLARE_METATYPE(Request)

// The forecast screen's state over two fake-bank accounts and a real navigation and
// workspace: new-expense requests, the include switch, deleting and the forecast's inputs.
class ExpenseForecastScreenModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    // Captured right after each add because the account just added becomes active; A is added
    // last, so it is active once setup ends.
    QUuid accountA;
    QUuid accountB;
    // Read by the model's privacy callback on every call, so a row can change it after the model
    // is built.
    bool privacy = false;

    AccountWorkspace *workspace() { return app->services().workspace(); }

    // Passing withAccounts false gives the model a null accounts source, which the "no active
    // account" deleting row relies on.
    std::unique_ptr<ExpenseForecastScreenModel> makeModel(bool withAccounts = true)
    {
        VurAppServices &services = app->services();
        ExpenseForecastScreenModel::Sources sources{services.sync(),  services.workspace(),
                                                    withAccounts ? services.accounts() : nullptr,
                                                    &app->navigation, &app->clock, [this] { return privacy; }};
        auto model = std::make_unique<ExpenseForecastScreenModel>(sources);
        model->setSynchronous(true);
        model->refresh();
        return model;
    }

    // Saves under account A a weekly expense first due now, so a 30-day window holds at least four
    // occurrences and 90 days at least twelve.
    RecurringExpense storedExpense(const QString &title, bool enabled = true)
    {
        RecurringExpense expense;
        expense.id = QUuid::createUuid();
        expense.title = title;
        expense.amount = Decimal::fromInt(14200);
        expense.currency = QStringLiteral("CZK");
        expense.frequency = ExpenseFrequency::weekly;
        expense.firstDue = app->clock.now();
        expense.isEnabled = enabled;
        // qFatal is used because QVERIFY cannot return from a value-returning helper.
        if (!workspace()->saveExpense(expense, accountA))
            qFatal("the workspace refused an expense");
        return expense;
    }

    std::optional<RecurringExpense> stored(const QUuid &id)
    {
        for (const RecurringExpense &expense : workspace()->settings().recurring) {
            if (expense.id == id)
                return expense;
        }
        return std::nullopt;
    }

    int occurrencesOf(const ExpenseForecastScreenModel &model, const QUuid &id)
    {
        // Occurrences of a manual expense are recognised by the prefix "manual:" and the
        // upper-case, braceless UUID, the same id form the record tests validate.
        const QString prefix = QStringLiteral("manual:") + id.toString(QUuid::WithoutBraces).toUpper();
        return int(std::count_if(model.forecast().occurrences.begin(), model.forecast().occurrences.end(),
                                 [&](const ExpenseForecast::Occurrence &o) { return o.id.startsWith(prefix); }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        app = std::make_unique<TestAppContainer>();
        VurAccountsModel *accounts = app->services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        accountB = accounts->registry()->active()->id;
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        accountA = accounts->registry()->active()->id;
        QVERIFY(app->runSync());
    }

    void init()
    {
        privacy = false;
        // Tests such as editorClosesWhenAnotherAccountBecomesActive leave account B active, so A
        // is selected again before the next test.
        if (app->services().accounts()->registry()->active()->id != accountA)
            QVERIFY(app->services().accounts()->select(accountA));
        app->navigation.clearTransientRequests();
        const QList<RecurringExpense> old = workspace()->settings().recurring;
        for (const RecurringExpense &expense : old)
            QVERIFY(workspace()->deleteExpense(expense.id, accountA));
    }

    // Rows: a request for the active account opens a new editor and switches to forecast mode, one
    // for another account is dropped and leaves actual mode, privacy switches the mode but opens
    // nothing, and an open editor is replaced by the new one.
    void requests_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<bool>("privacyOn");
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<Mode>("mode");
        QTest::newRow("own account") << Request::own << false << false << true << Mode::forecast;
        QTest::newRow("another account is dropped") << Request::other << false << false << false << Mode::actual;
        QTest::newRow("privacy opens nothing") << Request::own << true << false << false << Mode::forecast;
        QTest::newRow("editor open gets the new one") << Request::own << false << true << true << Mode::forecast;
    }

    void requests()
    {
        QFETCH(Request, request);
        QFETCH(bool, privacyOn);
        QFETCH(bool, editorOpen);
        QFETCH(bool, opens);
        QFETCH(Mode, mode);
        auto model = makeModel();
        model->screenShown();
        model->setMode(Mode::actual);
        const RecurringExpense rent = storedExpense(QStringLiteral("Nájem byt"));
        if (editorOpen)
            model->editExpense(rent);
        privacy = privacyOn;
        // Saving under B while A is active is refused and sets an error message; an editor that
        // opens must clear it.
        workspace()->saveExpense(rent, accountB); // leaves a message to clear
        QVERIFY(workspace()->errorMessage());

        app->navigation.showNewExpense(request == Request::own ? accountA : accountB);

        // The pending request is consumed in every row, including those where nothing opens.
        QVERIFY(!app->navigation.pendingExpenseAccountID());
        QCOMPARE(model->mode(), mode);
        if (!opens) {
            QCOMPARE(model->editor().has_value(), editorOpen);
            return;
        }
        QVERIFY(!workspace()->errorMessage());
        // A new editor holds a fresh id, amount 1000, the synced account's currency, monthly
        // frequency, first due now, enabled and an empty title.
        RecurringExpense expected;
        expected.id = model->editor()->id;
        expected.amount = Decimal::fromInt(1000);
        expected.currency = app->services().sync()->account()->currency;
        expected.frequency = ExpenseFrequency::monthly;
        expected.firstDue = app->clock.now();
        expected.isEnabled = true;
        QCOMPARE(*model->editor(), expected);
        QVERIFY(expected.id != rent.id && !expected.id.isNull());
        QCOMPARE(model->editorScope(), std::optional(accountA));
    }

    // A request made before the model exists is taken at the first screenShown and only once.
    void requestPendingAtFirstShowIsTakenOnce()
    {
        app->navigation.showNewExpense(accountA);
        auto model = makeModel();
        QVERIFY(!model->editor());
        model->screenShown();
        QVERIFY(model->editor());
        model->closeEditor();
        // A second show is no new request.
        model->screenShown();
        QVERIFY(!model->editor());
    }

    void editorClosesWhenAnotherAccountBecomesActive()
    {
        auto model = makeModel();
        model->openNewExpense();
        QVERIFY(model->editor());
        QVERIFY(app->services().accounts()->select(accountB));
        QVERIFY(!model->editor());
    }

    // A switch scoped to another account or to no account is refused and leaves the stored flag as
    // it was.
    void refusedSwitchKeepsTheStoredValue()
    {
        auto model = makeModel();
        const RecurringExpense rent = storedExpense(QStringLiteral("Nájem byt"));
        QVERIFY(occurrencesOf(*model, rent.id) > 0);

        QVERIFY(!model->setIncluded(rent, false, accountB));
        QCOMPARE(stored(rent.id)->isEnabled, true);
        QVERIFY(workspace()->errorMessage());
        QVERIFY(!model->setIncluded(rent, false, std::nullopt));
        QCOMPARE(stored(rent.id)->isEnabled, true);

        QVERIFY(model->setIncluded(rent, false, accountA));
        const RecurringExpense off = *stored(rent.id);
        QCOMPARE(off.isEnabled, false);
        // Only the switch changed; the list keeps it, the outlook drops it.
        QCOMPARE(workspace()->settings().recurring.size(), 1);
        // Disabling keeps the expense in settings but removes all its occurrences from the
        // forecast.
        QCOMPARE(occurrencesOf(*model, rent.id), 0);
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("confirmed") << true << true << true;
        QTest::newRow("cancelled") << true << false << false;
        QTest::newRow("no active account") << false << true << false;
    }

    // In every row the prompt clears; only a confirmed delete with an accounts source removes the
    // expense.
    void deleting()
    {
        QFETCH(bool, withAccount);
        QFETCH(bool, confirmed);
        QFETCH(bool, deleted);
        auto model = makeModel(withAccount);
        const RecurringExpense rent = storedExpense(QStringLiteral("Nájem byt"));
        model->askToDelete(rent);
        QCOMPARE(model->deleting(), std::optional(rent));
        if (confirmed)
            model->confirmDelete();
        else
            model->cancelDelete();
        QVERIFY(!model->deleting());
        QCOMPARE(!stored(rent.id), deleted);
    }

    // The model's forecast must always equal ExpenseForecast::make over the same subscriptions,
    // stored expenses, day count and clock.
    void forecastFollowsItsInputs()
    {
        auto model = makeModel();
        const auto expected = [&] {
            return ExpenseForecast::make(app->services().sync()->subscriptionEntries(),
                                         workspace()->settings().recurring, model->days(), app->clock.now());
        };
        QCOMPARE(model->forecast(), expected());
        const RecurringExpense rent = storedExpense(QStringLiteral("Nájem byt"));
        QCOMPARE(model->forecast(), expected());
        QVERIFY(occurrencesOf(*model, rent.id) >= 4);

        const Instant end30 = model->forecast().interval.end;
        model->setDays(90);
        QCOMPARE(model->forecast(), expected());
        // Going from 30 to 90 days moves the end by 60 Prague days while the start stays put.
        QCOMPARE(model->forecast().interval.end, PragueCalendar::addingDays(end30, 60));
        QVERIFY(occurrencesOf(*model, rent.id) >= 12);

        // Past Prague midnight the window moves with no other change.
        const Instant start = model->forecast().interval.start;
        // One minute past the next Prague midnight; check() on the day tick is what makes the
        // model notice the new day.
        app->clock.setNow(PragueCalendar::addingDays(start, 1).addingSeconds(60));
        model->dayTick()->check();
        QCOMPARE(model->forecast().interval.start, PragueCalendar::addingDays(start, 1));
        QCOMPARE(model->forecast(), expected());
    }

    // With a scheduler set, a workspace change only asks for one refresh and the forecast stays as
    // it was until refresh runs.
    void hiddenScreenDefersTheForecast()
    {
        auto model = makeModel();
        int asked = 0;
        model->setRefreshScheduler([&asked] { ++asked; });
        const ExpenseForecast before = model->forecast();
        storedExpense(QStringLiteral("Nájem byt"));
        QCOMPARE(asked, 1);
        QCOMPARE(model->forecast(), before);
        model->refresh();
        QVERIFY(model->forecast() != before);
    }

    void formShowsAmountsWithAComma_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << "1000" << "1000";
        QTest::newRow("half") << "12.5" << "12,5";
        QTest::newRow("cents") << "0.01" << "0,01";
    }

    void formShowsAmountsWithAComma()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(RecurringExpenseForm::amountText(*Decimal::parse(amount)), text);
    }

    // A form scoped to account B refuses to save while A is active, records an issue, stores
    // nothing and keeps the typed title; once scoped to A it saves with the title trimmed.
    void formRefusesAnotherAccount()
    {
        RecurringExpense expense;
        expense.id = QUuid::createUuid();
        expense.title = QStringLiteral("  Pojištění  ");
        expense.amount = Decimal::fromInt(500);
        expense.currency = QStringLiteral("CZK");
        expense.firstDue = app->clock.now();
        RecurringExpenseForm form(expense, accountB);
        QVERIFY(!form.save(*workspace(), accountA));
        QVERIFY(form.issue);
        QVERIFY(workspace()->settings().recurring.isEmpty());
        // Stopped before trimming: the fields stay as typed.
        QCOMPARE(form.expense.title, expense.title);
        form.scope = accountA;
        QVERIFY(form.save(*workspace(), accountA));
        QCOMPARE(stored(expense.id)->title, QStringLiteral("Pojištění"));
    }
};

QTEST_MAIN(ExpenseForecastScreenModelTest)
#include "tst_expense_forecast_screen_model.moc"
