// Runs in a time zone far from Prague: the editor's days are Prague days.
#include "subscriptions_test_fixture.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/subscriptions/subscription_details_editor.h"
#include "ui/subscriptions/subscription_service_detail.h"
#include "ui/subscriptions/subscription_service_row.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::subscriptionstest;

namespace {

using Lifecycle = SubscriptionDetails::Lifecycle;

// A sheet deletes itself once closed; one still open goes with the test.
class Sheet {
public:
    // Holds the sheet through a QPointer, so once a closed sheet deletes itself the pointer reads
    // null and the destructor's delete does nothing; a sheet still open when the test ends is
    // deleted here.
    explicit Sheet(SubscriptionServiceDetail *sheet) : m_sheet(sheet) {}
    // With the move constructor declared, the copy constructor is implicitly deleted, so a Sheet
    // cannot be copied.
    Sheet(Sheet &&) = default;
    ~Sheet() { delete m_sheet; }
    SubscriptionServiceDetail *get() const { return m_sheet; }
    SubscriptionServiceDetail *operator->() const { return m_sheet; }
    SubscriptionServiceDetail &operator*() const { return *m_sheet; }
    // False once the sheet has deleted itself; tests wait on this with QTRY_VERIFY(!sheet) after
    // closing it.
    explicit operator bool() const { return bool(m_sheet); }

private:
    QPointer<SubscriptionServiceDetail> m_sheet;
};

// Adds opening of the detail sheet and its details editor to the shared fixture, so every test
// here gets one account with three months of history unless stated otherwise.
class DetailFixture : public SubscriptionsFixture {
public:
    // Builds a detail sheet for the service `id` and shows it; `focusesCadence` asks the sheet to
    // put focus on the cadence picker. An id with no entry still gives a sheet, which shows the
    // missing sentence instead of a row.
    Sheet detail(const QString &id, bool focusesCadence = false)
    {
        // No parent widget: the sheet is its own window, and only the returned Sheet deletes it if
        // it is still open.
        auto *sheet = new SubscriptionServiceDetail(app.environment(), SubscriptionDetailRequest{id, focusesCadence},
                                                    nullptr);
        sheet->show();
        return Sheet(sheet);
    }

    // Opens the editor the way a user does, by clicking the row's manage button, and returns the
    // editor the sheet then holds. The sheet must show a row with that button; an excluded
    // service's row has none.
    static SubscriptionDetailsEditor *openEditor(SubscriptionServiceDetail &sheet)
    {
        sheet.row()->manageButton()->click();
        return sheet.editor();
    }
};

} // namespace

class SubscriptionDetailTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheListedServiceOrTheSentence()
    {
        // Compares a known service's sheet with one opened for an id that matches no entry.
        DetailFixture f;
        const SubscriptionEntry entry = f.entry();
        auto sheet = f.detail(entry.id);
        QVERIFY(sheet->row());
        QCOMPARE(sheet->row()->entry(), entry);
        QVERIFY(sheet->card()->isVisible());
        QVERIFY(!sheet->missingLabel()->isVisible());
        // The sheet has a fixed size of 600 by 640 px, checked again after the text size changes.
        QCOMPARE(sheet->size(), QSize(600, 640));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Detail služby"));

        // No row is made for an unknown id; the card hides and only the sentence and the close
        // button remain.
        auto unknown = f.detail(QStringLiteral("no-such-service"));
        QVERIFY(!unknown->row());
        QVERIFY(!unknown->card()->isVisible());
        QCOMPARE(unknown->missingLabel()->text(), QStringLiteral("Služba už není v uložených pohybech tohoto účtu."));
        QVERIFY(unknown->missingLabel()->isVisible());
        QVERIFY(unknown->closeButton()->isVisible());

        // The largest text keeps the sheet's size.
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        // Lets the text size change reach the sheet before its size is compared.
        QApplication::processEvents();
        QCOMPARE(sheet->size(), QSize(600, 640));
    }

    // The service publishes the stored choice; the same sheet shows it in a new row, and
    // redrawing never stores a cadence of its own.
    void decisionsRedrawInPlace()
    {
        DetailFixture f;
        // Starting from Monthly lets the test check that cancelling and confirming again brings
        // back the stored cadence without writing a new one.
        const SubscriptionEntry entry = f.confirmed(SubscriptionCadence::Monthly);
        auto sheet = f.detail(entry.id);
        // rowChanged counts redraws of the sheet, subscriptionCadencesChanged must stay silent,
        // and subscriptionValuesChanged counts the service's publications.
        QSignalSpy rows(sheet.get(), &SubscriptionServiceDetail::rowChanged);
        QSignalSpy cadences(f.sync(), &VurSyncService::subscriptionCadencesChanged);
        QSignalSpy values(f.sync(), &VurSyncService::subscriptionValuesChanged);

        DetailFixture::button(sheet.get(), QStringLiteral("Zrušit potvrzení"))->click();
        QCOMPARE(f.entry().decision, SubscriptionDecision::Automatic);
        // An entry that is only proposed has no cadence picker in its row.
        QVERIFY(!sheet->row()->cadencePicker());
        QVERIFY(DetailFixture::button(sheet->row(), QStringLiteral("Potvrdit předplatné")));
        DetailFixture::button(sheet->row(), QStringLiteral("Potvrdit předplatné"))->click();
        QCOMPARE(f.entry().decision, SubscriptionDecision::Confirmed);
        QCOMPARE(sheet->row()->cadencePicker()->currentText(), QStringLiteral("Měsíčně"));
        QCOMPARE(f.entry().cadence, SubscriptionCadence::Monthly);
        // Zero: the Monthly shown after confirming again was kept in storage, not stored anew by
        // the redraw.
        QCOMPARE(cadences.count(), 0);
        QVERIFY(sheet->isVisible());
        // Two publications, the cancel and the confirm, each gave exactly one new row.
        QCOMPARE(rows.count(), values.count());
        QCOMPARE(rows.count(), 2);

        QComboBox *picker = sheet->row()->cadencePicker();
        QCOMPARE(picker->objectName(), QStringLiteral("subscription-cadence-") + merchantBrandRawValue(entry.brand));
        // setCurrentIndex alone does not emit activated in Qt, so the test emits it as a user
        // choice would; index 2 is Yearly, as the checks below show.
        picker->setCurrentIndex(2);
        Q_EMIT picker->activated(2);
        QCOMPARE(f.entry().cadence, SubscriptionCadence::Yearly);
        QCOMPARE(sheet->row()->cadencePicker()->currentText(), QStringLiteral("Ročně"));
        QCOMPARE(rows.count(), 3);

        // Excluding keeps the sheet open; the row then offers a way back to the proposals and has
        // no manage button.
        DetailFixture::button(sheet->row(), QStringLiteral("Není předplatné"))->click();
        QCOMPARE(f.entry().decision, SubscriptionDecision::Excluded);
        QVERIFY(DetailFixture::button(sheet->row(), QStringLiteral("Vrátit do návrhů")));
        QVERIFY(!sheet->row()->manageButton());
        QVERIFY(sheet->isVisible());
    }

    void focusFollowsTheRequest_data()
    {
        // The third row asks for cadence focus on an unconfirmed service, whose row has no picker,
        // so the request has nothing to land on.
        QTest::addColumn<bool>("focusesCadence");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("picker asked for") << true << true;
        QTest::newRow("not asked for") << false << true;
        QTest::newRow("asked for, no picker") << true << false;
    }

    void focusFollowsTheRequest()
    {
        QFETCH(bool, focusesCadence);
        QFETCH(bool, confirmed);
        DetailFixture f;
        // Confirmed with Unknown cadence, so the row has a picker with no value chosen.
        const SubscriptionEntry entry = confirmed ? f.confirmed(SubscriptionCadence::Unknown) : f.entry();
        auto sheet = f.detail(entry.id, focusesCadence);
        // Lets a queued focus request run before the focus is read.
        QApplication::processEvents();
        QWidget *focused = sheet->focusWidget();
        if (focusesCadence && confirmed) {
            QCOMPARE(focused, sheet->row()->cadencePicker());
        } else {
            // Without a request, or without a picker, focus is nowhere or on the sheet itself.
            QVERIFY(!focused || focused == sheet.get());
        }
        // A redraw after a choice does not pull the focus back.
        if (confirmed) {
            // Focus moves away first; the publication of a new cadence then redraws the row, and
            // the new picker must not take the focus back.
            sheet->closeButton()->setFocus();
            f.sync()->setSubscriptionCadence(SubscriptionCadence::Monthly, f.entry());
            QCOMPARE(sheet->row()->cadencePicker()->currentText(), QStringLiteral("Měsíčně"));
            QVERIFY(sheet->focusWidget() != sheet->row()->cadencePicker());
        }
    }

    // A choice made from the keyboard leaves the focus where it was: on the picker after
    // a cadence, in the row after a decision, so a following Space never closes the sheet.
    void focusStaysAfterAChoice()
    {
        DetailFixture f;
        const SubscriptionEntry entry = f.confirmed(SubscriptionCadence::Unknown);
        auto sheet = f.detail(entry.id, true);
        // Keys only reach a focused widget in an active window, so the test waits for activation.
        sheet->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(sheet.get()));
        QCOMPARE(QApplication::focusWidget(), sheet->row()->cadencePicker());

        // Down on the picker stores Monthly at once; focus is then compared with the picker the
        // row holds after its redraw.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.entry().cadence, SubscriptionCadence::Monthly);
        QCOMPARE(sheet->row()->cadencePicker()->currentText(), QStringLiteral("Měsíčně"));
        QCOMPARE(QApplication::focusWidget(), sheet->row()->cadencePicker());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(f.entry().cadence, SubscriptionCadence::Yearly);
        QCOMPARE(QApplication::focusWidget(), sheet->row()->cadencePicker());

        VessaButton *cancel = DetailFixture::button(sheet->row(), QStringLiteral("Zrušit potvrzení"));
        QVERIFY(cancel);
        // TabFocusReason gives focus as keyboard navigation would.
        cancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cancel, Qt::Key_Space);
        QCOMPARE(f.entry().decision, SubscriptionDecision::Automatic);
        QWidget *focused = QApplication::focusWidget();
        // After cancelling, focus stays inside the row rather than falling to a control that would
        // close the sheet.
        QVERIFY(focused && sheet->row()->isAncestorOf(focused));
        // A second Space on whatever now has focus must leave the sheet open; `sheet &&` first
        // checks it was not deleted.
        QTest::keyClick(focused, Qt::Key_Space);
        QApplication::processEvents();
        QVERIFY(sheet && sheet->isVisible());
    }

    void editorCancelledAndSaved()
    {
        DetailFixture f;
        const SubscriptionEntry entry = f.confirmed(SubscriptionCadence::Monthly);
        auto sheet = f.detail(entry.id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), entry.title);
        // Index 0 is the lifecycle of a service with no stored details; 1 is Paused and 2 Ended,
        // as the later tests show.
        QCOMPARE(editor->lifecyclePicker()->currentIndex(), 0);
        QVERIFY(!editor->endDatePicker()->isVisible());
        QVERIFY(editor->noteField()->toPlainText().isEmpty());
        editor->noteField()->setPlainText(QStringLiteral("Zahodit"));
        // Cancel throws the typed note away: nothing is stored and the sheet no longer holds an
        // editor.
        DetailFixture::button(editor, QStringLiteral("Zrušit"))->click();
        // The editor is deleted only after the event loop turns, so the check waits.
        QTRY_VERIFY(!editor);
        QVERIFY(!sheet->editor());
        QCOMPARE(f.entry().details, SubscriptionDetails());

        // A newly opened editor starts from the stored details, which are still empty.
        editor = DetailFixture::openEditor(*sheet);
        QVERIFY(editor->noteField()->toPlainText().isEmpty());
        editor->noteField()->setPlainText(QStringLiteral("Rodinný tarif\ndo konce roku"));
        editor->saveButton()->click();
        QTRY_VERIFY(!editor);
        QCOMPARE(f.entry().details.note, QStringLiteral("Rodinný tarif\ndo konce roku"));
        // The saved note keeps its line break both in the store and in the row's note label.
        QCOMPARE(sheet->row()->noteLabel()->text(), QStringLiteral("Rodinný tarif\ndo konce roku"));
        QVERIFY(sheet->isVisible());
    }

    void escapeClosesTheTopSheetFirst()
    {
        DetailFixture f;
        auto sheet = f.detail(f.entry().id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        // Escape on the editor closes only the editor; the sheet under it stays visible.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor);
        QVERIFY(sheet->isVisible());
        // The second Escape rejects the sheet exactly once, and the sheet then deletes itself.
        QSignalSpy rejected(sheet.get(), &QDialog::rejected);
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QTRY_VERIFY(!sheet);
    }

    void anotherAccountClosesBoth()
    {
        DetailFixture f;
        auto sheet = f.detail(f.entry().id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        // The note is typed but never saved before the account changes.
        editor->noteField()->setPlainText(QStringLiteral("Neuloženo"));
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Druhý"), TestAppContainer::tokenB));
        QTRY_VERIFY(!editor);
        QTRY_VERIFY(!sheet);
        // The unsaved note never reaches the store: the details map equals an empty one.
        QCOMPARE(f.sync()->subscriptionDetails(), SubscriptionDetailsMap());
    }

    // The line stays until the sheet closes, and nothing is stored meanwhile.
    void refusedSaveKeepsItsLine()
    {
        DetailFixture f;
        auto sheet = f.detail(f.entry().id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        QVERIFY(!editor->failureLabel()->isVisible());
        editor->noteField()->setPlainText(QStringLiteral("Poznámka"));
        // Makes settings writes fail, so the save is refused.
        f.app.settings.failWrites = true;
        editor->saveButton()->click();
        // A refused save keeps the editor open, shows the failure line and stores nothing.
        QVERIFY(editor);
        QVERIFY(editor->failureLabel()->isVisible());
        QCOMPARE(editor->failureLabel()->text(),
                 QStringLiteral("Změnu se nepodařilo uložit. Zkontroluj aktivní účet a zkus to znovu."));
        QCOMPARE(f.entry().details, SubscriptionDetails());
        // Editing again does not hide the failure line; it stays until the editor closes.
        editor->noteField()->setPlainText(QStringLiteral("Poznámka 2"));
        QVERIFY(editor->failureLabel()->isVisible());

        // With writes allowed again, saving stores the latest text and closes the editor.
        f.app.settings.failWrites = false;
        editor->saveButton()->click();
        QTRY_VERIFY(!editor);
        QCOMPARE(f.entry().details.note, QStringLiteral("Poznámka 2"));
    }

    void endDateFollowsTheLifecycle()
    {
        DetailFixture f;
        auto sheet = f.detail(f.entry().id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        VessaSegmentedControl *lifecycle = editor->lifecyclePicker();
        QCOMPARE(lifecycle->objectName(), QStringLiteral("subscription-lifecycle"));

        // Choosing Ended sets the end date to the start of today in Prague and shows the date
        // picker; saving stays enabled.
        lifecycle->segment(2)->click();
        QCOMPARE(editor->details().lifecycle, Lifecycle::Ended);
        QCOMPARE(editor->details().endedAt, f.todayStart());
        QVERIFY(editor->endDatePicker()->isVisible());
        QVERIFY(editor->saveButton()->isEnabled());

        // A future day cannot be picked; an earlier one becomes its Prague day start.
        const QDate today = editor->endDatePicker()->maximumDate();
        const PragueDateFields fields = PragueCalendar::fields(f.app.clock.now());
        QCOMPARE(today, QDate(fields.year, fields.month, fields.day));
        // A date after the maximum does not move the end date, which stays at today's start.
        editor->endDatePicker()->setDate(today.addDays(1));
        QCOMPARE(editor->details().endedAt, f.todayStart());
        editor->endDatePicker()->setDate(today.addDays(-3));
        const Instant picked = *PragueCalendar::dayStart(fields.year, fields.month, fields.day - 3);
        QCOMPARE(editor->details().endedAt, picked);

        // Going back to active hides the picker; choosing Ended again restores the date picked
        // three days back, not today.
        lifecycle->segment(0)->click();
        QVERIFY(!editor->endDatePicker()->isVisible());
        lifecycle->segment(2)->click();
        QCOMPARE(editor->details().endedAt, picked);
        QCOMPARE(editor->endDatePicker()->date(), today.addDays(-3));

        // Saved while active, the abandoned date is not stored.
        lifecycle->segment(1)->click();
        lifecycle->segment(0)->click();
        editor->saveButton()->click();
        QTRY_VERIFY(!editor);
        QCOMPARE(f.entry().details, SubscriptionDetails());

        // Ended chosen without touching the picker saves today's Prague day start as the end.
        editor = DetailFixture::openEditor(*sheet);
        editor->lifecyclePicker()->segment(2)->click();
        editor->saveButton()->click();
        QTRY_VERIFY(!editor);
        QCOMPARE(f.entry().details.lifecycle, Lifecycle::Ended);
        QCOMPARE(f.entry().details.endedAt, f.todayStart());
    }

    // Opening shows the stored details and changes nothing, not even an undated end.
    void openingTakesTheStoredDetails()
    {
        DetailFixture f;
        SubscriptionDetails paused;
        paused.lifecycle = Lifecycle::Paused;
        paused.note = QStringLiteral("Na léto");
        // Details are stored before the editor opens, so opening can be compared with them.
        QVERIFY(f.sync()->saveSubscriptionDetails(paused, f.entry()));
        auto sheet = f.detail(f.entry().id);
        auto *editor = DetailFixture::openEditor(*sheet);
        // The editor takes over the stored details unchanged; a paused service shows no end date
        // picker.
        QCOMPARE(editor->details(), paused);
        QCOMPARE(editor->lifecyclePicker()->currentIndex(), 1);
        QCOMPARE(editor->noteField()->toPlainText(), QStringLiteral("Na léto"));
        QVERIFY(!editor->endDatePicker()->isVisible());
    }

    void validationFollowsEveryEdit()
    {
        DetailFixture f;
        auto sheet = f.detail(f.entry().id);
        auto *editor = DetailFixture::openEditor(*sheet);
        QVERIFY(!editor->validationLabel()->isVisible());
        // A tab in the note fails validation: the message shows and saving is disabled.
        editor->noteField()->setPlainText(QStringLiteral("heslo\tx"));
        QCOMPARE(editor->validationLabel()->text(), SubscriptionDetails::noteMessage);
        QVERIFY(editor->validationLabel()->isVisible());
        QVERIFY(!editor->saveButton()->isEnabled());
        // Removing the tab clears the message and enables saving at once, without another action.
        editor->noteField()->setPlainText(QStringLiteral("heslo"));
        QVERIFY(!editor->validationLabel()->isVisible());
        QVERIFY(editor->saveButton()->isEnabled());
    }

    void noKeySaves_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    void noKeySaves()
    {
        QFETCH(int, key);
        DetailFixture f;
        auto sheet = f.detail(f.entry().id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        editor->noteField()->setPlainText(QStringLiteral("Řádek"));
        editor->noteField()->moveCursor(QTextCursor::End);
        // Return or Enter inside the note inserts a line break instead of saving.
        QTest::keyClick(editor->noteField(), Qt::Key(key));
        QCOMPARE(editor->noteField()->toPlainText(), QStringLiteral("Řádek\n"));
        // The same key on the editor, its save button and its date picker neither saves nor closes
        // the editor.
        QTest::keyClick(editor, Qt::Key(key));
        QTest::keyClick(editor->saveButton(), Qt::Key(key));
        QTest::keyClick(editor->endDatePicker(), Qt::Key(key));
        QApplication::processEvents();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(f.entry().details, SubscriptionDetails());
    }

    // Masked content without a way out of its own; the sheet's cover closes that sheet only.
    void privacyMasksAndStillCloses()
    {
        DetailFixture f;
        auto sheet = f.detail(f.confirmed(SubscriptionCadence::Monthly, QStringLiteral("Tajné")).id);
        QPointer<SubscriptionDetailsEditor> editor = DetailFixture::openEditor(*sheet);
        // Turning privacy on masks both open sheets: the sheet's row and the editor's note field
        // are hidden.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(sheet->cover()->isMasking());
        QVERIFY(!sheet->row()->isVisible());
        QVERIFY(editor->cover()->isMasking());
        QVERIFY(!editor->noteField()->isVisible());
        // Every other sensitive widget inside the sheet offers no dismissal; only the two covers
        // can close their sheet.
        for (VessaSensitive *inner : sheet->findChildren<VessaSensitive *>())
            if (inner != sheet->cover() && inner != editor->cover())
                QVERIFY(!inner->canDismiss());
        QCOMPARE(editor->cover()->closeButton()->text(), QStringLiteral("Zavřít"));
        // The editor's cover closes the editor only; the sheet under it stays until its own cover
        // is used.
        editor->cover()->closeButton()->click();
        QTRY_VERIFY(!editor);
        QVERIFY(sheet->isVisible());
        sheet->cover()->closeButton()->click();
        QTRY_VERIFY(!sheet);
    }

    void looks()
    {
        DetailFixture f;
        auto sheet = f.detail(f.confirmed(SubscriptionCadence::Monthly, QStringLiteral("Rodinný tarif, platí Jana"))
                                  .id);
        // Captures the sheet in every look, after events let the look apply.
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            test::saveScreenshot(sheet.get(), QStringLiteral("subscription-detail-") + look);
        });
        SubscriptionDetails ended;
        ended.lifecycle = Lifecycle::Ended;
        // Ended 20 Prague days ago, with a note, so the editor opens with its end date picker
        // shown.
        ended.endedAt = PragueCalendar::addingDays(f.todayStart(), -20);
        ended.note = QStringLiteral("Zrušeno po zdražení");
        QVERIFY(f.sync()->saveSubscriptionDetails(ended, f.entry()));
        auto *editor = DetailFixture::openEditor(*sheet);
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            test::saveScreenshot(editor, QStringLiteral("subscription-details-editor-") + look);
        });
        QVERIFY(editor->endDatePicker()->isVisible());
    }
};

// QTEST_MAIN makes the application object and runs every private slot as a test.
QTEST_MAIN(SubscriptionDetailTest)
#include "tst_subscription_detail.moc"
