/*
 * Tests the payment link review sheet and the saved links sheet against the reconciliation
 * fixture's synced fake bank. initTestCase builds the shared scene once. init resets account A and
 * stores a fresh monthly plan that matches the latest payment. cleanup stops any faked sync, turns
 * privacy off and deletes the dialogs left on the host. review opens ExpenseMatchReview on that
 * plan's occurrence, with or without a preselected payment, and matches opens the saved links
 * list; both sheets are parented to a shown host widget. storeThreeLinks writes three links
 * through the workspace for the tests of the links sheet.
 */
#include "core/movements/counterparty_identity.h"
#include "core/notes/movement_notes_model.h"
#include "platform/memory_settings_store.h"
#include "support/ui/looks.h"
#include "support/vur_sync_service_tester.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/forecast/expense_match_review.h"
#include "ui/forecast/expense_matches_sheet.h"

#include "reconciliation_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>

using namespace zorvik;

namespace {

// Each row keeps its payment id under Qt::UserRole, so the ids come back in list order.
QStringList listedIDs(const QListWidget *list)
{
    QStringList ids;
    for (int row = 0; row < list->count(); ++row)
        ids.append(list->item(row)->data(Qt::UserRole).toString());
    return ids;
}

// Types like a keyboard, letters with diacritics included.
void type(QWidget *field, const QString &text)
{
    // Each character is sent as its own key click, with Qt::Key_unknown and the character as the
    // event text. A line edit inserts the event text, so letters that no key code names still
    // arrive as user input.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Gives the accessible names of the sheet's rows in display order; the tests compare them with
// plan titles.
QStringList rowTitles(const ExpenseMatchesSheet &sheet)
{
    QStringList titles;
    for (QWidget *row : sheet.rows())
        titles.append(row->accessibleName());
    return titles;
}

} // namespace

// The payment link review and the saved links sheet over the fake bank: what they list,
// what hides or refuses, and what they store or remove.
class ExpenseMatchSheetsTest : public QObject {
    Q_OBJECT

    test::ReconciliationFixture f;
    // The text and privacy preference singletons both write to this in-memory store for the whole
    // run.
    MemorySettingsStore designStore;
    // Both sheets are parented to this shown window, and cleanup deletes its direct QDialog
    // children, so no sheet outlives its test.
    QWidget host;
    // init rewrites this plan before each test, and review always opens on its occurrence in the
    // paid payment's month.
    RecurringExpense plan;

    // A throwaway section for the payment's month supplies the occurrence. itemOf's result is
    // dereferenced without a check, so the expense must have an occurrence in that month. The
    // occurrence is returned by value, so it outlives the section.
    ExpenseForecast::Occurrence occurrenceOf(const RecurringExpense &expense, const VurTransaction &payment)
    {
        auto section = f.section(payment.date);
        return test::ReconciliationFixture::itemOf(*section, expense.title)->occurrence;
    }

    QPointer<ExpenseMatchReview> review(const std::optional<QString> &selected)
    {
        // With nullopt the sheet opens with no payment chosen; with a payment id it opens with
        // that payment selected.
        auto *sheet = new ExpenseMatchReview(f.app->environment(), occurrenceOf(plan, f.paid), f.accountA, selected,
                                             &host);
        // open() shows the dialog window-modal and returns at once, so the test can drive the
        // sheet while it is showing.
        sheet->open();
        // The QPointer becomes null if the sheet is deleted, and the tests check for that after a
        // confirm.
        return sheet;
    }

    QPointer<ExpenseMatchesSheet> matches()
    {
        auto *sheet = new ExpenseMatchesSheet(f.app->environment(), &host);
        sheet->open();
        return sheet;
    }

    // Two links of the same title on different days, and one more.
    void storeThreeLinks()
    {
        const RecurringExpense late = f.planFor(f.paid, QStringLiteral("Nájem byt"), f.paid.amount.abs());
        RecurringExpense early = f.planFor(f.earlier, QStringLiteral("Nájem byt"), f.earlier.amount.abs());
        early.frequency = ExpenseFrequency::yearly;
        const RecurringExpense insurance =
            f.planFor(f.paid, QStringLiteral("Pojištění domácnosti"), Decimal::fromInt(1));
        QVERIFY(f.save(late) && f.save(early) && f.save(insurance));
        // The section starts in the paid month. Switching to the earlier month and appending its
        // items makes both rent days findable in one list.
        auto section = f.section(f.paid.date);
        QList<ExpenseReconciliation::Item> items = section->model()->figures().items;
        section->model()->setMonth(ReserveMonth(f.earlier.date));
        items += section->model()->figures().items;
        QStringList linked;
        for (const ExpenseReconciliation::Item &item : items) {
            const QString id = item.occurrence.id;
            // When both payments fall in the same month, that month's items appear twice, and this
            // check links each occurrence only once.
            if (linked.contains(id))
                continue;
            const Instant day = item.occurrence.date;
            const bool rent = item.occurrence.title == late.title;
            // Rent occurrences are told apart only by their day: the one on paid's day is linked
            // to paid, the one on earlier's day to earlier, and any other rent occurrence in the
            // two months is skipped.
            const bool isLate = rent && day == PragueCalendar::startOfDay(f.paid.date);
            const bool isEarly = rent && day == PragueCalendar::startOfDay(f.earlier.date);
            const bool isInsurance =
                item.occurrence.title == insurance.title && day == PragueCalendar::startOfDay(f.paid.date);
            if (isLate)
                QVERIFY(f.link(item.occurrence, f.paid));
            else if (isEarly)
                QVERIFY(f.link(item.occurrence, f.earlier));
            else if (isInsurance)
                QVERIFY(f.link(item.occurrence, thirdPayment()));
            else
                continue;
            linked.append(id);
        }
        // Exactly three links means each target occurrence was found and linked exactly once.
        QCOMPARE(f.workspace()->settings().expenseMatches.size(), 3);
    }

    // An outgoing crown payment near the latest one that is neither of the fixture's two.
    VurTransaction thirdPayment() const
    {
        // Days are compared as whole Prague days, in either direction. A payment seven days before
        // paid's day counts, and one eight days before does not. Unlike the fixture, this search
        // does not require a counterpart, and it returns the first match in transactions() order.
        const Instant day = PragueCalendar::startOfDay(f.paid.date);
        for (const VurTransaction &t : f.sync()->transactions())
            if (t.amount.isNegative() && t.currency == QStringLiteral("CZK") && t.id != f.paid.id
                && t.id != f.earlier.id && t.date <= f.app->clock.now()
                && std::abs(PragueCalendar::daysBetween(day, PragueCalendar::startOfDay(t.date))) <= 7)
                return t;
        // An empty transaction comes back when no other payment lies within a week.
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        test::resetLook();
        // setUp runs only once, so every test shares the synced accounts, and only plans and links
        // are reset between tests.
        QVERIFY(f.setUp());
        // The host is shown so that sheets parented to it can become visible, which several tests
        // assert.
        host.resize(1000, 800);
        host.show();
    }

    void init()
    {
        QVERIFY(f.reset());
        // Named after the counterpart, as a user would.
        plan = f.planFor(f.paid, QStringLiteral("Nákup"), f.paid.amount.abs());
        // The plan is saved before each test so that occurrenceOf finds its occurrence when review
        // opens.
        QVERIFY(f.save(plan));
    }

    void cleanup()
    {
        // A faked running sync left on would keep confirm disabled in the next test.
        VurSyncServiceTester::setSyncRunning(*f.sync(), false);
        PrivacyPreferences::shared().setEnabled(false);
        for (QDialog *dialog : host.findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
            delete dialog;
    }

    void theSelectionHiddenBySearchAndRestored()
    {
        // Searching can hide the selected row while the model keeps selectedID. Clearing the
        // search then brings back the selection, the preview and the confirm button.
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        QListWidget *list = sheet->candidateList();
        QVERIFY(listedIDs(list).contains(f.paid.id));
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), f.paid.id);
        QVERIFY(!sheet->preview()->isHidden());
        // Each line from previewTexts must appear in order in the preview. The last line is the
        // amount-agreement sentence because init set the plan's amount to the payment's absolute
        // amount.
        const QStringList lines = ExpenseMatchReview::previewTexts(f.paid, sheet->model()->occurrence());
        for (int index = 0; index < lines.size(); ++index)
            QCOMPARE(sheet->previewLine(index)->text(), lines.at(index));
        QCOMPARE(lines.last(), QStringLiteral("Částka odpovídá plánu."));
        QVERIFY(sheet->confirm()->isEnabled());
        QVERIFY(sheet->emptyLabel()->isHidden());

        // When no candidate matches, the list empties, the empty label appears, the preview hides
        // and confirm is disabled. The model still keeps the selected payment.
        type(sheet->searchField(), QStringLiteral("nic takového"));
        QCOMPARE(list->count(), 0);
        QVERIFY(!sheet->emptyLabel()->isHidden());
        QVERIFY(sheet->preview()->isHidden());
        QVERIFY(!sheet->confirm()->isEnabled());
        QCOMPARE(sheet->model()->selectedID(), std::optional(f.paid.id));

        sheet->searchField()->clear();
        QVERIFY(list->currentItem());
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), f.paid.id);
        QVERIFY(list->currentItem()->isSelected());
        QVERIFY(!sheet->preview()->isHidden());
        QVERIFY(sheet->confirm()->isEnabled());
    }

    // An alias saved for the paid payment's counterparty is searchable, while the note text and
    // tag saved for the same payment are not.
    void searchFindsAliasesButNotNotes()
    {
        QVERIFY(f.workspace()->saveAlias(QStringLiteral("Můj oblíbený obchod"), CounterpartyIdentity(f.paid),
                                         f.accountA));
        QVERIFY(f.app->services().notes()->save(QStringLiteral("poznámka jen tady"), {QStringLiteral("štítekjen")},
                                                f.paid.id, f.accountA));
        QPointer<ExpenseMatchReview> sheet = review(std::nullopt);
        type(sheet->searchField(), QStringLiteral("oblíbený"));
        const QStringList found = listedIDs(sheet->candidateList());
        QVERIFY(found.contains(f.paid.id));
        // Every candidate left after the alias search has paid's counterparty identity, so the
        // alias matched no other payee.
        for (const VurTransaction &t : sheet->model()->candidates())
            QCOMPARE(CounterpartyIdentity(t).id, CounterpartyIdentity(f.paid).id);

        // The field is cleared before each term because type only appends.
        for (const QString &term : {QStringLiteral("poznámka"), QStringLiteral("štítekjen")}) {
            sheet->searchField()->clear();
            type(sheet->searchField(), term);
            QCOMPARE(sheet->candidateList()->count(), 0);
        }
        // An empty alias is saved last so the later tests do not start with the alias set above.
        QVERIFY(f.workspace()->saveAlias(QString(), CounterpartyIdentity(f.paid), f.accountA));
    }

    void aPlanEditedWhileOpenAndBack()
    {
        // Saving a changed amount from outside, while the sheet is open, marks the plan as
        // changed: the label shows and confirm is disabled. Saving the original plan back clears
        // both.
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        QVERIFY(sheet->planChangedLabel()->isHidden());
        RecurringExpense edited = plan;
        edited.amount = plan.amount + Decimal::fromInt(1);
        QVERIFY(f.save(edited));
        QVERIFY(!sheet->planChangedLabel()->isHidden());
        QVERIFY(!sheet->confirm()->isEnabled());
        // The card keeps the plan as it was opened.
        QCOMPARE(*sheet->findChild<VessaCard *>(QStringLiteral("expense-match-plan"))->title(), plan.title);

        // The model's confirm is called directly, past the disabled button, to show that the model
        // itself refuses and reports changedNotice.
        sheet->model()->confirm();
        QCOMPARE(sheet->resultLabel()->text(), ExpenseMatchReviewModel::changedNotice);
        QVERIFY(!sheet->resultLabel()->isHidden());

        QVERIFY(f.save(plan));
        QVERIFY(sheet->planChangedLabel()->isHidden());
        QVERIFY(sheet->confirm()->isEnabled());
        // The notice stays while the review is open.
        QVERIFY(!sheet->resultLabel()->isHidden());
    }

    void aRunningSyncDisablesConfirm()
    {
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        QVERIFY(sheet->confirm()->isEnabled());
        // The tester flips the running flag without a real sync, and confirm follows the flag both
        // ways.
        VurSyncServiceTester::setSyncRunning(*f.sync(), true);
        QVERIFY(!sheet->confirm()->isEnabled());
        VurSyncServiceTester::setSyncRunning(*f.sync(), false);
        QVERIFY(sheet->confirm()->isEnabled());
    }

    void aRefusedWriteShowsTheSentenceAndStaysOpen()
    {
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        // With failWrites set, the settings store refuses the write, so the workspace reports
        // errorMessage and the sheet shows that same sentence.
        f.app->settings.failWrites = true;
        sheet->confirm()->click();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QVERIFY(f.workspace()->errorMessage());
        QCOMPARE(sheet->resultLabel()->text(), *f.workspace()->errorMessage());
        QVERIFY(!sheet->resultLabel()->isHidden());
        // The failed write stored no link, and the selection survives so the user can retry.
        QVERIFY(f.workspace()->settings().expenseMatches.isEmpty());
        QCOMPARE(sheet->model()->selectedID(), std::optional(f.paid.id));
        f.app->settings.failWrites = false;

        // With writes restored, the same click stores the link and closes the sheet. Either a
        // deleted sheet or a hidden one is accepted.
        sheet->confirm()->click();
        QVERIFY(!sheet || !sheet->isVisible());
        QCOMPARE(f.workspace()->settings().expenseMatches.size(), 1);
        QCOMPARE(f.workspace()->settings().expenseMatches.first().transactionID, f.paid.id);
    }

    void returnConfirmsNothingAndEscapeCancels()
    {
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        QVERIFY(sheet->confirm()->isEnabled());
        sheet->searchField()->setFocus();
        // Return in the search field and Enter on the sheet would press a QDialog's default
        // button; neither may confirm here.
        QTest::keyClick(sheet->searchField(), Qt::Key_Return);
        QTest::keyClick(sheet, Qt::Key_Enter);
        QVERIFY(sheet && sheet->isVisible());
        QVERIFY(f.workspace()->settings().expenseMatches.isEmpty());
        // The spy is made after the key presses, so it counts only the finish caused by Escape.
        QSignalSpy finished(sheet.data(), &QDialog::finished);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
        QVERIFY(f.workspace()->settings().expenseMatches.isEmpty());
    }

    void anAccountSwitchClosesBothSheets()
    {
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        QPointer<ExpenseMatchesSheet> links = matches();
        QSignalSpy reviewClosed(sheet.data(), &QDialog::finished);
        QSignalSpy linksClosed(links.data(), &QDialog::finished);
        // Switching the active account finishes each sheet exactly once. Switching back leaves A
        // active for the tests that follow.
        QVERIFY(f.accounts()->select(f.accountB));
        QCOMPARE(reviewClosed.count(), 1);
        QCOMPARE(linksClosed.count(), 1);
        QVERIFY(f.accounts()->select(f.accountA));
    }

    void privacyCoversBothSheets()
    {
        // Privacy is turned on before the sheets open, so each sheet is built with its cover
        // already showing.
        PrivacyPreferences::shared().setEnabled(true);
        QPointer<ExpenseMatchReview> sheet = review(f.paid.id);
        QPointer<ExpenseMatchesSheet> links = matches();
        QVERIFY(sheet->cover() && !sheet->cover()->isHidden());
        QVERIFY(links->cover() && !links->cover()->isHidden());
    }

    void savedLinksLatestFirst()
    {
        storeThreeLinks();
        QPointer<ExpenseMatchesSheet> sheet = matches();
        // The rows are listed in the model's order, newest due date first. The link for earlier,
        // the oldest day, comes last.
        const QList<ExpensePaymentMatch> links = sheet->model()->links();
        QCOMPARE(links.size(), 3);
        QStringList titles;
        for (const ExpensePaymentMatch &link : links)
            titles.append(link.title);
        QCOMPARE(rowTitles(*sheet), titles);
        // The check is written as not-less-than because the late rent and the insurance share
        // paid's day, so equal due dates must pass.
        QVERIFY(!(links.at(0).dueDate < links.at(1).dueDate));
        QVERIFY(!(links.at(1).dueDate < links.at(2).dueDate));
        QCOMPARE(links.last().transactionID, f.earlier.id);
        QVERIFY(sheet->errorLabel()->isHidden());
    }

    void savedLinksSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("titles");
        const QStringList insurance{QStringLiteral("Pojištění domácnosti")};
        // Together these rows show that the search ignores diacritics and case and matches inside
        // a word. A query with a doubled space still finds the title.
        QTest::newRow("without diacritics") << "pojisteni" << insurance;
        QTest::newRow("capitals") << "DOMÁCNOST" << insurance;
        QTest::newRow("inside a word") << "mácn" << insurance;
        QTest::newRow("two inner spaces") << "pojištění  domácnosti" << insurance;
        // A single space lists no rows, even though both titles contain a space.
        QTest::newRow("one space") << " " << QStringList();
        QTest::newRow("the amount is not searched") << "1,00" << QStringList();
    }

    void savedLinksSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, titles);
        storeThreeLinks();
        QPointer<ExpenseMatchesSheet> sheet = matches();
        // The search field starts empty in each new sheet, so only the row's text is searched.
        type(sheet->searchField(), search);
        QCOMPARE(rowTitles(*sheet), titles);
    }

    void cancelKeepsAndConfirmRemovesThatRow()
    {
        storeThreeLinks();
        QPointer<ExpenseMatchesSheet> sheet = matches();
        // Remove buttons are named after the payment id, so earlier's button is unique even though
        // its link shares a title with the late link.
        const QString removeID = QStringLiteral("expense-match-remove-") + f.earlier.id;
        sheet->findChild<QAbstractButton *>(removeID)->click();
        QMessageBox *dialog = sheet->removeDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), QStringLiteral("Zrušit toto propojení?"));
        QCOMPARE(dialog->informativeText(),
                 QStringLiteral("Pohyb se tím nesmaže. Propojení můžeš později potvrdit znovu."));
        // Cancelling clears the deleting state and keeps all three links.
        dialog->findChild<QAbstractButton *>(QStringLiteral("expense-match-remove-cancel"))->click();
        QVERIFY(!sheet->model()->deleting());
        QCOMPARE(f.workspace()->settings().expenseMatches.size(), 3);

        sheet->findChild<QAbstractButton *>(removeID)->click();
        sheet->removeDialog()->findChild<QAbstractButton *>(QStringLiteral("expense-match-remove-confirm"))->click();
        QVERIFY(!sheet->model()->deleting());
        QVERIFY(sheet->isVisible());
        // Exactly that link went, not the other one of the same title.
        QCOMPARE(f.workspace()->settings().expenseMatches.size(), 2);
        for (const ExpensePaymentMatch &link : f.workspace()->settings().expenseMatches)
            QVERIFY(link.transactionID != f.earlier.id);
        // Only the late rent row remains under that title, and the removed row's button is gone.
        QCOMPARE(rowTitles(*sheet).count(QStringLiteral("Nájem byt")), 1);
        QVERIFY(!sheet->findChild<QAbstractButton *>(removeID));
    }

    void aFailedRemovalShowsTheSentence()
    {
        storeThreeLinks();
        QPointer<ExpenseMatchesSheet> sheet = matches();
        // A refused removal keeps the sheet open and all three links, and shows the workspace's
        // error sentence in the sheet's label.
        f.app->settings.failWrites = true;
        sheet->findChild<QAbstractButton *>(QStringLiteral("expense-match-remove-") + f.paid.id)->click();
        sheet->removeDialog()->findChild<QAbstractButton *>(QStringLiteral("expense-match-remove-confirm"))->click();
        QVERIFY(sheet->isVisible());
        QCOMPARE(f.workspace()->settings().expenseMatches.size(), 3);
        QVERIFY(f.workspace()->errorMessage());
        QVERIFY(!sheet->errorLabel()->isHidden());
        QCOMPARE(sheet->errorLabel()->text(), *f.workspace()->errorMessage());
        // reset clears this flag too, so a failed check above cannot leave writes failing for the
        // next test.
        f.app->settings.failWrites = false;
    }

    void thePaymentIDIsCopied()
    {
        storeThreeLinks();
        QPointer<ExpenseMatchesSheet> sheet = matches();
        // The last row is earlier's link, because rows are ordered newest due date first.
        QLabel *id = sheet->rows().last()->findChild<QLabel *>(QStringLiteral("expense-match-payment-id"));
        QCOMPARE(id->text(), QStringLiteral("Vur ID: ") + f.earlier.id);
        QVERIFY(id->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        id->setFocus();
        // The label's text is keyboard-selectable, so selecting all of it and pressing Ctrl+C
        // copies the full "Vur ID" line.
        id->setSelection(0, int(id->text().size()));
        QTest::keyClick(id, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), id->text());
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in declaration order.
QTEST_MAIN(ExpenseMatchSheetsTest)
#include "tst_expense_match_sheets.moc"
