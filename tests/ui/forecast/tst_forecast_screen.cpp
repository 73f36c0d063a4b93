/*
 * Drives ExpenseForecastScreen and RecurringExpenseEditor over one TestAppContainer. The account,
 * the synced year of movements and the stored plans build up from slot to slot, so slot order
 * matters. withoutAccount must run before account, and slots such as switchTurnsAPlanOff rely on
 * the five plans stored by earlier slots. screen builds a synchronous screen, so its forecast is
 * ready when it returns. Plans are written either one at a time through the workspace (setPlans)
 * or in one settings write followed by re-activation (storePlans). Editor tests type into fields
 * key by key and read the results back from the workspace settings.
 */
#include "app/screen_factory.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/forecast_screen/forecast_texts.h"
#include "core/kit/prague_day_tick.h"
#include "core/reports/monthly_report.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/workspace_settings_store.h"
#include "foundation/money_format.h"
#include "foundation/workspace_settings_error.h"
#include "platform/memory_settings_store.h"
#include "support/run_sync.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "support/ui/sync_widgets.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/forecast/expense_forecast_screen.h"
#include "ui/forecast/recurring_expense_editor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>

using namespace zorvik;
using synctest::part;

namespace {

// These are the sentences the editor's issue label shows: invalidExpense's message for refused
// input, and invalid's message when the list is full.
const QString invalidSentence = WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidExpense).message();
const QString unavailableSentence = WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalid).message();

// findChildren searches recursively by object name. The names come back in findChildren order,
// which is creation order for the rows tested here.
QStringList rowNames(QWidget *card, const QString &name)
{
    QStringList names;
    for (QWidget *row : card->findChildren<QWidget *>(name))
        names.append(row->accessibleName());
    return names;
}

// Types like a keyboard, letters with diacritics included, so the field sees user edits.
void screenType(QWidget *field, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Counts the widgets put into one parent: each body the screen builds is one.
class ChildCounter : public QObject {
public:
    // Counting starts only when the filter is installed, so children that already exist are not
    // counted.
    explicit ChildCounter(QObject *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ChildAdded also arrives for non-widget children such as layouts, and those are left out.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++count;
        // Returning false lets every event continue to the watched object.
        return false;
    }
};

} // namespace

// The expense forecast screen and its editor over a year of the fake bank's movements, on
// the container's manual clock.
class ForecastScreenTest : public QObject {
    Q_OBJECT

    TestAppContainer app;
    MemorySettingsStore designStore;

    // active() is dereferenced without a check, so this is valid only once the account slot has
    // added an account.
    QUuid activeID() { return app.services().accounts()->registry()->active()->id; }
    AccountWorkspace *workspace() { return app.services().workspace(); }
    VurSyncService *sync() { return app.services().sync(); }

    std::unique_ptr<ExpenseForecastScreen> screen()
    {
        auto made = std::make_unique<ExpenseForecastScreen>(app.environment());
        // Synchronous mode makes the forecast available before screen() returns.
        made->model()->setSynchronous(true);
        // A fixed size gives every test and screenshot the same layout.
        made->resize(1100, 900);
        return made;
    }

    RecurringExpense plan(const QString &title, const char *amount, ExpenseFrequency frequency,
                          const QString &currency = QStringLiteral("CZK"), int daysAgo = 10)
    {
        // The amount literal must parse, because the result is dereferenced. The first due date is
        // daysAgo days before the clock's now and keeps its time of day. For example, the
        // quarterly insurance plan starts 40 days back.
        return {QUuid::createUuid(), title, *Decimal::parse(QString::fromLatin1(amount)), currency, frequency,
                PragueCalendar::addingDays(app.clock.now(), -daysAgo), true};
    }

    void setPlans(const QList<RecurringExpense> &plans)
    {
        // The old list is copied first because each delete changes the workspace's list.
        const QList<RecurringExpense> old = workspace()->settings().recurring;
        for (const RecurringExpense &expense : old)
            QVERIFY(workspace()->deleteExpense(expense.id, activeID()));
        for (const RecurringExpense &expense : plans)
            QVERIFY(workspace()->saveExpense(expense, activeID()));
    }

    // The whole list in one write, as a long-used account would have stored it.
    void storePlans(const QList<RecurringExpense> &plans)
    {
        WorkspaceSettings settings = workspace()->settings();
        settings.recurring = plans;
        // All plans go into the settings store in one write under the account's key, without a
        // saveExpense call per plan.
        QVERIFY(app.settings.setValue(WorkspaceSettingsStore::key(activeID()),
                                      SettingsValue{WorkspaceSettingsStore::prepare(settings)}));
        // activate makes the workspace read the written value back, and the count check confirms
        // the whole list was loaded.
        workspace()->activate(activeID());
        QCOMPARE(workspace()->settings().recurring.size(), plans.size());
    }

    QList<RecurringExpense> fivePlans()
    {
        // Four plans are in CZK and one in EUR, so the totals come in two currencies. The order
        // matters: later slots use index 0, the rent, and index 1, the weekly lunches.
        return {plan(QStringLiteral("Nájem byt"), "14200", ExpenseFrequency::monthly),
                plan(QStringLiteral("Obědy"), "450", ExpenseFrequency::weekly),
                plan(QStringLiteral("Pojištění auta"), "3600", ExpenseFrequency::quarterly, QStringLiteral("CZK"), 40),
                plan(QStringLiteral("Doména"), "390", ExpenseFrequency::yearly, QStringLiteral("CZK"), 300),
                plan(QStringLiteral("Cloudové úložiště"), "9.99", ExpenseFrequency::monthly, QStringLiteral("EUR"))};
    }

    RecurringExpenseEditor *openNewEditor(ExpenseForecastScreen &view)
    {
        // The editor exists as soon as the click returns.
        view.addButton()->click();
        return view.editor();
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        test::resetLook();
    }

    // Runs before the account exists.
    void withoutAccount()
    {
        auto view = screen();
        // With no account, the screen shows the sync empty state and no cards, but the days picker
        // stays visible.
        QVERIFY(view->findChild<VessaSyncEmptyState *>());
        QVERIFY(!view->totalsCard() && !view->datesCard() && !view->recurringCard());
        QVERIFY(!view->daysPicker()->isHidden());
        ScreenFactory factory;
        // The factory must build this screen for the Forecast section.
        std::unique_ptr<QWidget> made(factory.create(DashboardSection::Forecast, app.environment(), nullptr));
        QVERIFY(qobject_cast<ExpenseForecastScreen *>(made.get()));
    }

    void account()
    {
        QVERIFY(synctest::addAccount(app));
        // A twelve-month history import runs to the end on the manual clock.
        QVERIFY(runSyncToEnd(*sync(), app.clock, HistoryImportPeriod::twelveMonths));
        // QTRY_VERIFY keeps processing events until the flag clears or QTest's timeout runs out.
        QTRY_VERIFY(!sync()->isComputingSubscriptionValues());
    }

    void emptyOutlook()
    {
        auto view = screen();
        // With no plans yet, the totals card shows only the no-totals text and there is no dates
        // card.
        QVERIFY(!view->findChild<VessaSyncEmptyState *>());
        QVERIFY(view->totalsCard());
        QCOMPARE(*view->totalsCard()->title(),
                 ForecastTexts::totalsTitle + MonthlyReport::rangeTitle(view->model()->forecast().interval));
        QVERIFY(view->totalsCard()->findChild<QLabel *>() != nullptr);
        QCOMPARE(view->totalsCard()->findChildren<QLabel *>().last()->text(), ForecastTexts::noTotals);
        QVERIFY(!view->datesCard());
        QVERIFY(view->recurringCard());
        QVERIFY(view->addButton()->isEnabled());
    }

    void confirmVodafone()
    {
        const QList<SubscriptionEntry> entries = sync()->subscriptionEntries();
        // The subscription is found by part of its title and must exist in the synced data.
        const auto vodafone = std::find_if(entries.begin(), entries.end(), [](const SubscriptionEntry &e) {
            return e.title.contains(QStringLiteral("Vodafone"));
        });
        QVERIFY(vodafone != entries.end());
        sync()->decideSubscription(*vodafone, SubscriptionDecision::Confirmed);
        // After a decision, and again after the cadence change, the service computes values, so
        // each step waits for that work to finish.
        QTRY_VERIFY(!sync()->isComputingSubscriptionValues());
        const QList<SubscriptionEntry> decided = sync()->subscriptionEntries();
        // The entry is fetched again after the decision and found by id, so the cadence is set on
        // its decided form.
        const auto confirmed = std::find_if(decided.begin(), decided.end(),
                                            [&](const SubscriptionEntry &e) { return e.id == vodafone->id; });
        sync()->setSubscriptionCadence(SubscriptionCadence::Monthly, *confirmed);
        QTRY_VERIFY(!sync()->isComputingSubscriptionValues());
    }

    void totalsPerCurrency()
    {
        setPlans(fivePlans());
        auto view = screen();
        // Two totals are expected, CZK and EUR. Each row's accessible name is built from the
        // currency, the formatted amount and the payment count, with CZK first.
        const QList<ExpenseForecast::Total> totals = view->model()->forecast().totals();
        QCOMPARE(totals.size(), 2);
        QStringList expected;
        for (const ExpenseForecast::Total &total : totals)
            expected.append(total.currency + QStringLiteral(", ") + formatMoney(total.amount, total.currency)
                            + QStringLiteral(", ") + ForecastTexts::paymentsPrefix + QString::number(total.count));
        QCOMPARE(expected.first().left(3), QStringLiteral("CZK"));
        QCOMPARE(rowNames(view->totalsCard(), QStringLiteral("forecast-total-CZK"))
                     + rowNames(view->totalsCard(), QStringLiteral("forecast-total-EUR")),
                 expected);
        // Vodafone is expected as a confirmed subscription.
        const QStringList occurrences = rowNames(view->datesCard(), QStringLiteral("forecast-occurrence"));
        QCOMPARE(occurrences.size(), view->model()->forecast().occurrences.size());
        QVERIFY(occurrences.join(u'\n').contains(ForecastTexts::fromSubscription));
        // There is one include switch per stored plan.
        QCOMPARE(view->includeSwitches().size(), 5);
    }

    void ninetyDaysLengthenTheWindow()
    {
        auto view = screen();
        // The screen opens on the first segment's window. Segment 1 selects 90 days, which changes
        // the title and adds occurrences.
        const QString title30 = *view->totalsCard()->title();
        const qsizetype count30 = view->model()->forecast().occurrences.size();
        view->daysPicker()->segment(1)->click();
        QCOMPARE(view->model()->days(), 90);
        const DateInterval window = view->model()->forecast().interval;
        QCOMPARE(*view->totalsCard()->title(), ForecastTexts::totalsTitle + MonthlyReport::rangeTitle(window));
        QVERIFY(*view->totalsCard()->title() != title30);
        // The window spans exactly 90 Prague days from start to end.
        QCOMPARE(PragueCalendar::daysBetween(window.start, window.end), 90);
        QVERIFY(view->model()->forecast().occurrences.size() > count30);
        // The first rows come with the card, the others in later turns, in their order.
        QVERIFY(view->model()->forecast().occurrences.size() > ExpenseForecastScreen::firstRows);
        QCOMPARE(rowNames(view->datesCard(), QStringLiteral("forecast-occurrence")).size(),
                 ExpenseForecastScreen::firstRows);
        // Rows are still pending right after the click, before the event loop has run.
        QVERIFY(view->hasPendingRows());
        QTRY_VERIFY(!view->hasPendingRows());
        const QStringList names = rowNames(view->datesCard(), QStringLiteral("forecast-occurrence"));
        const QList<ExpenseForecast::Occurrence> &occurrences = view->model()->forecast().occurrences;
        QCOMPARE(names.size(), occurrences.size());
        for (qsizetype i = 0; i < names.size(); ++i)
            QVERIFY2(names.at(i).startsWith(occurrences.at(i).title + QStringLiteral(", ")), qPrintable(names.at(i)));
    }

    // A screen made before it is shown lays its body out once shown, at its own size, and
    // not before; a body made anew on a shown screen is laid out at once.
    void aBodyIsLaidOutWhenShown()
    {
        setPlans(fivePlans());
        auto view = screen();
        QWidget *body = view->recurringCard()->parentWidget();
        // Before the screen is shown, the body's layout has a null geometry, so nothing has been
        // laid out yet.
        QVERIFY(body->layout()->geometry().isNull());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTRY_VERIFY(!view->hasPendingRows());
        // Queued layout requests are flushed so the layout geometry is final before the
        // comparison.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(body->isVisible());
        QCOMPARE(body->layout()->geometry(), body->rect());
        // Toggling a switch builds a new body on the shown screen, and the new body is visible at
        // once. The second click turns the plan back on.
        view->includeSwitches().first()->click();
        QWidget *made = view->recurringCard()->parentWidget();
        QVERIFY(made != body);
        QVERIFY(made->isVisible());
        view->includeSwitches().first()->click();
    }

    // The body made again before its later rows came: none of them lands in the new one.
    void laterRowsOfAReplacedBodyAreDropped()
    {
        auto view = screen();
        // Choosing 90 days leaves rows pending, and switching straight back to the first segment
        // replaces the body before those rows arrive.
        view->daysPicker()->segment(1)->click();
        QVERIFY(view->hasPendingRows());
        view->daysPicker()->segment(0)->click();
        QTRY_VERIFY(!view->hasPendingRows());
        // Any queued row work runs here, so a stray row added to the new body would show in the
        // count.
        QCoreApplication::processEvents();
        QCOMPARE(rowNames(view->datesCard(), QStringLiteral("forecast-occurrence")).size(),
                 view->model()->forecast().occurrences.size());
    }

    void pragueMidnightMovesTheWindow()
    {
        auto view = screen();
        const Instant before = app.clock.now();
        const Instant start = view->model()->forecast().interval.start;
        // The clock moves to five seconds past the Prague midnight one day after the window's
        // start. check() then moves the start from day D to day D+1, and the title follows.
        app.clock.setNow(PragueCalendar::addingDays(start, 1).addingSeconds(5));
        view->model()->dayTick()->check();
        QCOMPARE(view->model()->forecast().interval.start, PragueCalendar::addingDays(start, 1));
        QCOMPARE(*view->totalsCard()->title(),
                 ForecastTexts::totalsTitle + MonthlyReport::rangeTitle(view->model()->forecast().interval));
        // The clock is restored so the later slots keep the same now.
        app.clock.setNow(before);
    }

    void switchTurnsAPlanOff()
    {
        auto view = screen();
        // The first plan is the rent left by the earlier slots. Turning it off only clears
        // isEnabled, and turning it back on gives a plan equal to the original.
        const RecurringExpense rent = workspace()->settings().recurring.first();
        const qsizetype before = view->model()->forecast().occurrences.size();
        view->includeSwitches().first()->click();
        QCOMPARE(workspace()->settings().recurring.first().isEnabled, false);
        QCOMPARE(workspace()->settings().recurring.size(), 5);
        QVERIFY(!view->includeSwitches().first()->isChecked());
        QVERIFY(view->model()->forecast().occurrences.size() < before);
        view->includeSwitches().first()->click();
        QCOMPARE(workspace()->settings().recurring.first(), rent);
    }

    // A switch turned from the keyboard: one new body for the change, and the focus on
    // the same switch in it, so the next Space turns it back.
    void switchKeepsTheFocus()
    {
        setPlans(fivePlans());
        auto view = screen();
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QCheckBox *lunches = view->includeSwitches().at(1);
        const QString name = lunches->accessibleName();
        lunches->setFocus(Qt::TabFocusReason);
        // The counter watches the body's parent, so each rebuilt body counts as one added child.
        ChildCounter bodies(view->recurringCard()->parentWidget()->parentWidget());

        QTest::keyClick(lunches, Qt::Key_Space);
        QApplication::processEvents();
        // One key press gives exactly one new body, and the focus lands on the rebuilt switch with
        // the same accessible name.
        QCOMPARE(bodies.count, 1);
        QVERIFY(!workspace()->settings().recurring.at(1).isEnabled);
        QCheckBox *rebuilt = view->includeSwitches().at(1);
        QCOMPARE(rebuilt->accessibleName(), name);
        QVERIFY(!rebuilt->isChecked());
        QCOMPARE(QApplication::focusWidget(), rebuilt);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QApplication::processEvents();
        QCOMPARE(bodies.count, 2);
        QVERIFY(workspace()->settings().recurring.at(1).isEnabled);
        QCOMPARE(QApplication::focusWidget(), view->includeSwitches().at(1));
        QVERIFY(view->includeSwitches().at(1)->isChecked());
    }

    void deletingAsksFirst()
    {
        setPlans(fivePlans());
        auto view = screen();
        const RecurringExpense second = workspace()->settings().recurring.at(1);
        // Delete buttons appear in plan order, so index 1 deletes the second plan. Rejecting the
        // dialog clears deleting and keeps all five plans.
        view->recurringCard()->findChildren<QAbstractButton *>(QStringLiteral("expense-delete")).at(1)->click();
        QMessageBox *dialog = view->deleteDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), ForecastTexts::deleteQuestion);
        dialog->reject();
        QVERIFY(!view->model()->deleting());
        QCOMPARE(workspace()->settings().recurring.size(), 5);

        view->recurringCard()->findChildren<QAbstractButton *>(QStringLiteral("expense-delete")).at(1)->click();
        // Confirming removes only the second plan, checked by its id.
        part<QAbstractButton>(view->deleteDialog(), "expense-delete-confirm")->click();
        QVERIFY(!view->model()->deleting());
        QCOMPARE(workspace()->settings().recurring.size(), 4);
        QVERIFY(std::none_of(workspace()->settings().recurring.begin(), workspace()->settings().recurring.end(),
                             [&](const RecurringExpense &e) { return e.id == second.id; }));
    }

    void newExpenseOpensWithDefaults()
    {
        auto view = screen();
        RecurringExpenseEditor *editor = openNewEditor(*view);
        QVERIFY(editor);
        QCOMPARE(editor->titleField()->text(), QString());
        // A new plan starts with an empty title, an amount of 1000, the account's currency and a
        // monthly frequency.
        QCOMPARE(editor->amountField()->text(), QStringLiteral("1000"));
        QCOMPARE(editor->currencyField()->text(), sync()->account()->currency);
        QCOMPARE(editor->frequencyPicker()->currentText(), QStringLiteral("Měsíčně"));
        // The default due date is today's Prague date on the manual clock, not the machine's date.
        const PragueDateFields today = PragueCalendar::fields(app.clock.now());
        QCOMPARE(editor->firstDuePicker()->date(), QDate(today.year, today.month, today.day));
        QVERIFY(editor->firstDuePicker()->calendarPopup());
    }

    void newExpenseRequestOpensTheSheetWhenShown()
    {
        // The request is made before the screen exists. The screen opens the editor only when
        // shown, returns the mode picker to its first index and clears the pending request.
        app.navigation.showNewExpense(activeID());
        auto view = screen();
        // Setting the actual mode first shows that the request brings the picker back to index 0.
        view->model()->setMode(ExpenseForecastScreenModel::Mode::actual);
        QVERIFY(!view->editor());
        view->show();
        QVERIFY(view->editor());
        QVERIFY(view->editor()->isVisible());
        QCOMPARE(view->modePicker()->currentIndex(), 0);
        QVERIFY(!app.navigation.pendingExpenseAccountID());
        view->editor()->reject();
        QVERIFY(!view->model()->editor());
    }

    void storedExpenseShowsACommaAmount()
    {
        // The amount 12.5 is shown with a decimal comma. plan() keeps the clock's time of day, so
        // the untouched save must keep that time exactly.
        RecurringExpense cloud = plan(QStringLiteral("Cloud"), "12.5", ExpenseFrequency::quarterly,
                                      QStringLiteral("EUR"));
        setPlans({cloud});
        auto view = screen();
        view->recurringCard()->findChild<QAbstractButton *>(QStringLiteral("expense-edit"))->click();
        RecurringExpenseEditor *editor = view->editor();
        QVERIFY(editor);
        QCOMPARE(editor->amountField()->text(), QStringLiteral("12,5"));
        QCOMPARE(editor->currencyField()->text(), QStringLiteral("EUR"));
        QCOMPARE(editor->frequencyPicker()->currentText(), QStringLiteral("Čtvrtletně"));
        // Saved untouched, the instant stays as it was, time of day included.
        editor->saveButton()->click();
        QVERIFY(!view->editor());
        QCOMPARE(workspace()->settings().recurring, QList<RecurringExpense>{cloud});
    }

    void editorSaves_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("storedAmount");
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QString>("shownTitle");
        // Spaces group thousands and a comma marks decimals, so "1 234,50" is stored as 1234.5.
        QTest::newRow("grouped comma amount") << "Nájem" << "1 234,50" << "" << true << "1234.5" << "" << "Nájem";
        // More than two decimals is refused, and so are letters and zero.
        QTest::newRow("three decimals") << "Nájem" << "12,345" << "" << false << "" << invalidSentence << "Nájem";
        QTest::newRow("letters") << "Nájem" << "dvanáct" << "" << false << "" << invalidSentence << "Nájem";
        QTest::newRow("zero refused by the workspace")
            << "Nájem" << "0" << "" << false << "" << invalidSentence << "Nájem";
        // A lower-case currency is upper-cased while it is typed.
        QTest::newRow("lower-case currency") << "Cloud" << "9,99" << "eur" << true << "9.99" << "" << "Cloud";
        // A title of spaces only is refused, and the field then shows it trimmed to empty. A
        // padded title is saved trimmed.
        QTest::newRow("spaces only") << "   " << "100" << "" << false << "" << invalidSentence << "";
        QTest::newRow("trimmed title") << "  Pojištění " << "100" << "" << true << "100" << "" << "Pojištění";
    }

    void editorSaves()
    {
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(bool, saved);
        QFETCH(QString, storedAmount);
        QFETCH(QString, issue);
        QFETCH(QString, shownTitle);
        // Each data row starts with no plans, so the single stored plan is the one just saved.
        setPlans({});
        auto view = screen();
        RecurringExpenseEditor *editor = openNewEditor(*view);
        screenType(editor->titleField(), title);
        // The amount field holds the default 1000, so it is cleared before typing.
        editor->amountField()->clear();
        screenType(editor->amountField(), amount);
        if (!currency.isEmpty()) {
            editor->currencyField()->clear();
            screenType(editor->currencyField(), currency);
            QCOMPARE(editor->currencyField()->text(), currency.toUpper());
        }
        // The id is read from the form before saving, and the stored plan must keep it.
        const QUuid id = editor->form().expense.id;
        editor->saveButton()->click();
        if (saved) {
            QVERIFY(!view->editor());
            QCOMPARE(workspace()->settings().recurring.size(), 1);
            const RecurringExpense stored = workspace()->settings().recurring.first();
            QCOMPARE(stored.id, id);
            QCOMPARE(stored.title, shownTitle);
            QCOMPARE(stored.amount, *Decimal::parse(storedAmount));
            // An empty currency column means the account's default currency is expected.
            QCOMPARE(stored.currency, currency.isEmpty() ? sync()->account()->currency : currency.toUpper());
            QVERIFY(stored.isEnabled);
            return;
        }
        // A refused save keeps the same editor open with its issue label shown and the title field
        // as trimmed.
        QCOMPARE(view->editor(), editor);
        QVERIFY(workspace()->settings().recurring.isEmpty());
        QVERIFY(editor->issueLabel()->isVisibleTo(editor));
        QCOMPARE(editor->issueLabel()->text(), issue);
        QCOMPARE(editor->titleField()->text(), shownTitle);
        editor->reject();
    }

    void twoHundredAndFirstIsRefused()
    {
        QList<RecurringExpense> plans;
        for (int i = 0; i < 200; ++i)
            plans.append(plan(QStringLiteral("Plán %1").arg(i), "10", ExpenseFrequency::yearly));
        // Exactly 200 plans are stored in one write, and the editor must refuse a new plan with
        // the unavailable sentence.
        storePlans(plans);
        auto view = screen();
        RecurringExpenseEditor *editor = openNewEditor(*view);
        screenType(editor->titleField(), QStringLiteral("Navíc"));
        editor->saveButton()->click();
        QCOMPARE(view->editor(), editor);
        QCOMPARE(editor->issueLabel()->text(), unavailableSentence);
        QCOMPARE(workspace()->settings().recurring.size(), 200);
        editor->reject();
        // One of the 200 can still be edited.
        view->recurringCard()->findChildren<QAbstractButton *>(QStringLiteral("expense-edit")).at(7)->click();
        // setText clears the field without key events, and the new amount is then typed.
        view->editor()->amountField()->setText(QString());
        screenType(view->editor()->amountField(), QStringLiteral("11"));
        view->editor()->saveButton()->click();
        QVERIFY(!view->editor());
        QCOMPARE(workspace()->settings().recurring.at(7).amount, Decimal::fromInt(11));
        view.reset();
        // The account is left with no plans for the slots that follow.
        storePlans({});
    }

    void pickedDayIsAPragueMidnight()
    {
        auto view = screen();
        RecurringExpenseEditor *editor = openNewEditor(*view);
        screenType(editor->titleField(), QStringLiteral("Doména"));
        editor->firstDuePicker()->setDate(QDate(2026, 3, 29));
        editor->saveButton()->click();
        QVERIFY(!view->editor());
        // The picked calendar day is stored as that day's Prague midnight.
        QCOMPARE(workspace()->settings().recurring.first().firstDue, *PragueCalendar::dayStart(2026, 3, 29));
        setPlans({});
    }

    void escapeCancelsAndReturnSaves()
    {
        auto view = screen();
        RecurringExpenseEditor *editor = openNewEditor(*view);
        screenType(editor->titleField(), QStringLiteral("Internet"));
        // Escape discards the new plan without storing it, while Return saves it with the defaults
        // and the typed title.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!view->editor());
        QVERIFY(!view->model()->editor());
        QVERIFY(workspace()->settings().recurring.isEmpty());

        editor = openNewEditor(*view);
        screenType(editor->titleField(), QStringLiteral("Internet"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!view->editor());
        QCOMPARE(workspace()->settings().recurring.size(), 1);
        setPlans({});
    }

    void editorClosesOnAccountSwitch()
    {
        const QUuid first = activeID();
        // Adding an account makes it active, so the first account is selected again before the
        // screen is built.
        QVERIFY(app.services().accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QVERIFY(app.services().accounts()->select(first));
        auto view = screen();
        RecurringExpenseEditor *editor = openNewEditor(*view);
        screenType(editor->titleField(), QStringLiteral("Internet"));
        QPointer<RecurringExpenseEditor> watched = editor;
        const QList<LocalVurAccount> all = app.services().accounts()->registry()->accounts();
        const auto other = std::find_if(all.begin(), all.end(), [&](const LocalVurAccount &a) { return a.id != first; });
        // Switching to the other account closes the editor, and nothing typed is stored.
        QVERIFY(app.services().accounts()->select(other->id));
        QVERIFY(!view->editor());
        QVERIFY(!view->model()->editor());
        QVERIFY(app.services().accounts()->select(first));
        QVERIFY(workspace()->settings().recurring.isEmpty());
    }

    void privacyMasksTheScreen()
    {
        auto view = screen();
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(view->privacyCover()->isMasking());
        // The privacy cover masks the screen and cannot be dismissed, and the add button opens no
        // editor while it is on.
        QVERIFY(!view->privacyCover()->canDismiss());
        view->addButton()->click();
        QVERIFY(!view->editor());
        test::resetLook();
    }

    void looks()
    {
        setPlans(fivePlans());
        auto view = screen();
        // The 90-day window and the tall size put every row into the screenshot for each look.
        view->daysPicker()->segment(1)->click();
        view->resize(1100, 1400);
        test::inEveryLook([&](const QString &look) {
            test::fillBackground(view.get(), VessaTheme::background());
            test::saveScreenshot(view.get(), QStringLiteral("forecast-90-") + look);
        });
        test::inEveryLook([&](const QString &look) {
            // Opened in the look, as a user would open it; editing works in privacy mode too.
            view->model()->editExpense(workspace()->settings().recurring.first());
            RecurringExpenseEditor *editor = view->editor();
            QVERIFY(editor);
            QApplication::processEvents();
            test::saveScreenshot(editor, QStringLiteral("forecast-editor-") + look);
            editor->reject();
        });
    }
};

// QTEST_MAIN runs the slots in declaration order, and the shared account and plan state depends on
// that order.
QTEST_MAIN(ForecastScreenTest)
#include "tst_forecast_screen.moc"
