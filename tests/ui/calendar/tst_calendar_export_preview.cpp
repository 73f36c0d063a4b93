// Runs in a time zone far from Prague: alarms ring at 09:00 Prague time.
#include "core/calendar/calendar_export_service.h"
#include "core/calendar/calendar_preview_texts.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/prague_times.h"
#include "support/scripted_calendar_backend.h"
#include "support/task_driver.h"
#include "support/temp_folder.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/calendar/calendar_export_preview.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/kit/export_file_writer.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <libical/ical.h>
#include <memory>

using namespace zorvik;

namespace {

const Instant opened = pragueAt("2026-06-14 10:00");

// Builds the flat-tax reminder used by most tests, with 20 June 2026 as the default date. It is a
// template with no merchant and no separate event title, so the sheet shows "Paušální daň" as its
// title. A freshly built copy is what `wasExported` is checked against.
CalendarReminder taxReminder(Instant date = pragueDay("2026-06-20"))
{
    return CalendarReminder{QStringLiteral("template-flat-tax-advance-2026-6"), QStringLiteral("Paušální daň"),
                            date,
                            CalendarReminder::Kind::Tax,
                            CalendarReminder::Origin::Template,
                            std::nullopt,
                            QStringLiteral("Záloha paušální daně za měsíc."),
                            std::nullopt};
}

// Builds an estimated subscription. Its last field, "Ověř obnovu předplatného", is the title the
// sheet shows instead of the raw merchant text. In the data rows only `MerchantBrand::Generic`
// also brings up the hint label.
CalendarReminder estimate(MerchantBrand brand)
{
    return CalendarReminder{QStringLiteral("estimate-x-2026-6"), QStringLiteral("ACME*SHOP 1234"),
                            pragueDay("2026-06-20"),  CalendarReminder::Kind::Subscription,
                            CalendarReminder::Origin::Estimate, brand,
                            QStringLiteral("Odhad z plateb."), QStringLiteral("Ověř obnovu předplatného")};
}

// Asks whether the widget would be visible if its window were shown. This lets checks ignore
// whether the sheet itself is on screen and catch only widgets hidden inside it.
bool shown(QWidget *widget)
{
    return widget->isVisibleTo(widget->window());
}

// Attaches the shared design preferences to a memory store, so no test touches real settings. The
// look is reset on entry and exit so that one test's look cannot leak into the next. Design
// preferences live in `store`, while the alarm choice and export records live in the separate
// `settings`.
struct Fixture {
    Fixture()
    {
        VessaTextPreferences::shared().attachStore(&store);
        PrivacyPreferences::shared().attachStore(&store);
        VessaAppearancePreferences::shared().attachStore(&store);
        test::resetLook();
    }
    ~Fixture() { test::resetLook(); }

    // The environment holds raw pointers to fixture members, so the returned sheet must not
    // outlive the fixture. Delete-on-close is turned off because the sheet is owned by the
    // `unique_ptr`. An Escape or `close()` must only hide it, and later checks still read it.
    std::unique_ptr<CalendarExportPreview> open(const CalendarReminder &reminder = taxReminder())
    {
        ViewEnvironment environment;
        environment.calendarExport = &service;
        environment.settings = &settings;
        environment.clock = &clock;
        auto sheet = std::make_unique<CalendarExportPreview>(environment, reminder);
        sheet->setAttribute(Qt::WA_DeleteOnClose, false);
        sheet->show();
        // Lets the shown sheet lay out so that visibility checks see its settled state.
        QApplication::processEvents();
        return sheet;
    }

    // The primary button pressed while the access question stays open.
    std::unique_ptr<CalendarExportPreview> exportingWhileAsked()
    {
        // With authorization not yet determined and requests held, the access question stays
        // pending until the test calls `backend.answer`. This keeps the sheet busy.
        backend.status = CalendarAuthorization::NotDetermined;
        backend.holdRequests = true;
        auto sheet = open();
        sheet->primaryButton()->click();
        return sheet;
    }

    MemorySettingsStore store;
    FixedDesktopAppearance desktop;
    VessaAppearanceRoot root{&desktop};
    MemorySettingsStore settings;
    // The clock stands at `opened` until a test moves it; alarm notes are compared against it.
    ManualClock clock{opened};
    ScriptedCalendarBackend backend;
    // Takes `backend` and `settings` by reference, so it is declared after both and is built after
    // them.
    CalendarExportService service{backend, settings};
};

// Returns `nullptr` when no button has exactly this text, or when the matching one is not a
// `QPushButton`.
QPushButton *questionButton(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

} // namespace

class CalendarExportPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheReminderAsTheEventWillCarryIt_data()
    {
        QTest::addColumn<CalendarReminder>("reminder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("origin");
        // The hint column is true only for the generic merchant; a known brand and a template show
        // no hint.
        QTest::newRow("template") << taxReminder() << "Paušální daň" << false << "šablona · ověř si termín";
        QTest::newRow("generic merchant") << estimate(MerchantBrand::Generic) << "Ověř obnovu předplatného" << true
                                          << "odhad";
        QTest::newRow("known merchant") << estimate(MerchantBrand::ChatGPT) << "Ověř obnovu předplatného" << false
                                        << "odhad";
    }

    void showsTheReminderAsTheEventWillCarryIt()
    {
        QFETCH(CalendarReminder, reminder);
        QFETCH(QString, title);
        QFETCH(bool, hint);
        QFETCH(QString, origin);
        Fixture f;
        auto sheet = f.open(reminder);
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("calendar-preview-title"))->text(), title);
        // Checks only whether the hint label exists at all, not its text.
        QCOMPARE(bool(sheet->findChild<QLabel *>(QStringLiteral("calendar-preview-hint"))), hint);
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("calendar-preview-origin"))->text(), origin);
        // All-day event: the date label carries no time, only "celý den".
        QCOMPARE(sheet->findChild<VessaSymbolLabel *>(QStringLiteral("calendar-preview-date"))->text(),
                 QStringLiteral("20. června 2026 · celý den"));
        // With `backendKind` left unset, the sentence matches the one for the `File` backend.
        QCOMPARE(sheet->storeLabel()->text(), CalendarPreviewTexts::storeSentence(CalendarBackendKind::File));
    }

    void theStoreSentenceNamesTheDesktopCalendar()
    {
        Fixture f;
        f.backend.backendKind = CalendarBackendKind::DesktopCalendar;
        auto sheet = f.open();
        QVERIFY(sheet->storeLabel()->text().contains(QStringLiteral("mezi kalendáře tohoto počítače")));
    }

    void addingThenRemovingChangesTheButtons()
    {
        Fixture f;
        auto sheet = f.open();
        // A reminder that was never exported offers "add" with no remove button and no result
        // line, while the ICS button is already there.
        QCOMPARE(sheet->primaryButton()->text(), CalendarExportPreview::addTitle);
        QVERIFY(!shown(sheet->removeButton()));
        QVERIFY(shown(sheet->icsButton()));
        QVERIFY(!shown(sheet->resultLine()));

        sheet->primaryButton()->click();
        QApplication::processEvents();
        // A successful add keeps the sheet open and switches the primary action to "update".
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->primaryButton()->text(), CalendarExportPreview::updateTitle);
        QVERIFY(shown(sheet->removeButton()));
        QVERIFY(shown(sheet->resultLine()));
        QCOMPARE(sheet->resultLine()->text(), CalendarExportService::addedMessage);
        QCOMPARE(sheet->resultLine()->symbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(sheet->resultLine()->color(), VessaTheme::Token::Income);

        // "Zrušit" calls nothing.
        sheet->removeButton()->click();
        QMessageBox *question = sheet->removalQuestion();
        QVERIFY(question);
        QCOMPARE(question->text(), CalendarExportPreview::confirmTitle);
        // Cancel is the default button, so pressing Enter in the question does not remove
        // anything.
        QCOMPARE(question->defaultButton(), questionButton(question, CalendarExportPreview::confirmCancel));
        questionButton(question, CalendarExportPreview::confirmCancel)->click();
        QApplication::processEvents();
        QCOMPARE(f.backend.removals, 0);
        // After the cancel the reminder is still recorded as exported.
        QVERIFY(f.service.wasExported(taxReminder()));

        sheet->removeButton()->click();
        questionButton(sheet->removalQuestion(), CalendarExportPreview::confirmRemove)->click();
        QApplication::processEvents();
        QCOMPARE(f.backend.removals, 1);
        // Removal also keeps the sheet open and returns it to the "add" state with the removed
        // message.
        QVERIFY(sheet->isVisible());
        QCOMPARE(sheet->primaryButton()->text(), CalendarExportPreview::addTitle);
        QVERIFY(!shown(sheet->removeButton()));
        QCOMPARE(sheet->resultLine()->text(), CalendarExportService::removedMessage);
    }

    void whileBusyNothingCanBePressedOrClosed()
    {
        Fixture f;
        auto sheet = f.exportingWhileAsked();
        QVERIFY(f.backend.waiting());
        QApplication::processEvents();
        // While the access request is held, the progress line shows and every control below is
        // disabled.
        QVERIFY(shown(sheet->progressLine()));
        for (QWidget *control : {static_cast<QWidget *>(sheet->alarmMenu()), static_cast<QWidget *>(sheet->icsButton()),
                                 static_cast<QWidget *>(sheet->closeButton()),
                                 static_cast<QWidget *>(sheet->primaryButton())})
            QVERIFY(!control->isEnabled());
        // Escape and a direct `close()` are both refused while busy; `close()` returning false
        // proves the close was rejected rather than ignored.
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        QVERIFY(sheet->isVisible());
        QVERIFY(!sheet->close());
        QVERIFY(sheet->isVisible());

        // Refused: the failure look, and the controls come back.
        f.backend.answer(false);
        QApplication::processEvents();
        QVERIFY(!shown(sheet->progressLine()));
        QVERIFY(sheet->primaryButton()->isEnabled());
        QVERIFY(shown(sheet->resultLine()));
        QCOMPARE(sheet->resultLine()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(sheet->resultLine()->color(), VessaTheme::Token::Warning);
        // Once idle, Escape hides the sheet; because delete-on-close is off, the object is still
        // valid here.
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
    }

    void theExportGoesOnAfterTheSheetCloses()
    {
        Fixture f;
        auto sheet = f.exportingWhileAsked();
        QVERIFY(f.backend.waiting());
        // Destroys the sheet while the request is still pending. The answer that follows must
        // still complete the export, so the export task does not depend on the sheet being alive.
        sheet.reset();
        f.backend.answer(true);
        QApplication::processEvents();
        QVERIFY(f.service.wasExported(taxReminder()));
    }

    void theAlarmChoice_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("shownLabel");
        // A missing value and an unknown stored word both fall back to "Bez upozornění".
        QTest::newRow("absent") << std::optional<QString>() << "Bez upozornění";
        QTest::newRow("unknown") << std::optional<QString>(QStringLiteral("fortnight")) << "Bez upozornění";
        QTest::newRow("known") << std::optional<QString>(QStringLiteral("oneDayBefore")) << "1 den předem v 9:00";
    }

    void theAlarmChoice()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, shownLabel);
        Fixture f;
        if (stored)
            QVERIFY(f.settings.setText(CalendarPreviewTexts::settingsKey, *stored));
        auto sheet = f.open();
        QCOMPARE(sheet->alarmMenu()->currentText(), shownLabel);
        // The note appears only for the known option in these rows; with no alarm there is nothing
        // to announce.
        QCOMPARE(shown(sheet->alarmNote()), stored == QStringLiteral("oneDayBefore"));
        // Showing writes nothing; only a pick does.
        QCOMPARE(f.settings.text(CalendarPreviewTexts::settingsKey).value, stored.value_or(QString()));
        // `setCurrentIndex` alone does not emit `activated`, which only a user pick sends, so the
        // test emits it by hand. Index 4 is the seven-days option, as the next checks confirm.
        sheet->alarmMenu()->setCurrentIndex(4);
        Q_EMIT sheet->alarmMenu()->activated(4);
        QCOMPARE(f.settings.text(CalendarPreviewTexts::settingsKey).value, QStringLiteral("sevenDaysBefore"));
        QCOMPARE(sheet->chosenAlarm(), CalendarAlarmOption::SevenDaysBefore);
    }

    void theAlarmNoteComparesWithTheClock_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<Instant>("day");
        QTest::addColumn<QString>("note");
        // Suffix added when the alarm time is already behind the clock at 14 June 2026, 10:00
        // Prague.
        const QString past = QStringLiteral(" Tento čas už uplynul; upozornění se nemusí zobrazit.");
        // A reminder on 19 June with a seven-day alarm rings on 12 June at 9:00. That is before 14
        // June 10:00, so the note is marked as past.
        QTest::newRow("seven days before, five days ahead")
            << "sevenDaysBefore" << pragueDay("2026-06-19")
            << QStringLiteral("Upozornění: 12. června 2026 v 9:00 (Praha).") + past;
        // Same day: 14 June 9:00 is an hour before the clock's 10:00, so it is already past.
        QTest::newRow("same day after nine") << "sameDay" << pragueDay("2026-06-14")
                                             << QStringLiteral("Upozornění: 14. června 2026 v 9:00 (Praha).") + past;
        // One day before 20 June gives 19 June 9:00, which is still ahead, so there is no suffix.
        QTest::newRow("ahead") << "oneDayBefore" << pragueDay("2026-06-20")
                               << QStringLiteral("Upozornění: 19. června 2026 v 9:00 (Praha).");
    }

    void theAlarmNoteComparesWithTheClock()
    {
        QFETCH(QString, raw);
        QFETCH(Instant, day);
        QFETCH(QString, note);
        Fixture f;
        QVERIFY(f.settings.setText(CalendarPreviewTexts::settingsKey, raw));
        auto sheet = f.open(taxReminder(day));
        QCOMPARE(sheet->alarmNote()->text(), note);
    }

    void theNoteFollowsTheClockWhenRedrawn()
    {
        Fixture f;
        QVERIFY(f.settings.setText(CalendarPreviewTexts::settingsKey, QStringLiteral("oneDayBefore")));
        auto sheet = f.open(taxReminder(pragueDay("2026-06-20")));
        QVERIFY(!sheet->alarmNote()->text().contains(QStringLiteral("uplynul")));
        // 09:30 on 19 June is half an hour after the 09:00 alarm for the 20 June reminder. A
        // repaint alone must refresh the note to say the time has passed.
        f.clock.setNow(pragueAt("2026-06-19 09:30"));
        sheet->repaint();
        QVERIFY(sheet->alarmNote()->text().contains(QStringLiteral("uplynul")));
    }

    void theIcsFileIsWrittenWithTheChosenAlarm()
    {
        Fixture f;
        TempFolder folder;
        QVERIFY(f.settings.setText(CalendarPreviewTexts::settingsKey, QStringLiteral("oneDayBefore")));
        auto sheet = f.open();
        // The suggested file name comes from the reminder's date, 2026-06-20.
        QCOMPARE(sheet->icsFileName(), QStringLiteral("Zorvik-2026-06-20.ics"));
        const QString path = folder.at(QStringLiteral("out.ics"));
        QString offered;
        // Replaces the modal save dialog. It records the name the dialog offered, points it at the
        // temporary path and accepts it, so the click does not block.
        ExportFileWriter::setPresenter([&](QFileDialog *dialog) {
            offered = dialog->selectedFiles().value(0);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        sheet->icsButton()->click();
        // Clears the hook right after the click so later code gets the normal dialog again.
        ExportFileWriter::setPresenter({});
        QApplication::processEvents();
        QVERIFY(offered.endsWith(QStringLiteral("Zorvik-2026-06-20.ics")));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The written file is parsed with libical to check the event itself, not just that a file
        // exists.
        icalcomponent *calendar = icalparser_parse_string(file.readAll().constData());
        QVERIFY(calendar);
        icalcomponent *event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
        QVERIFY(event);
        QVERIFY(QString::fromUtf8(icalcomponent_get_summary(event)).contains(QStringLiteral("Paušální daň")));
        const icaltimetype start = icalcomponent_get_dtstart(event);
        // `is_date` means DTSTART is date-only, which matches the all-day event shown in the
        // sheet.
        QVERIFY(start.is_date);
        // Packs the date as a number: 2026*10000 + 6*100 + 20 = 20260620.
        QCOMPARE(start.year * 10000 + start.month * 100 + start.day, 20260620);
        // A VALARM exists because "oneDayBefore" was stored before the sheet opened.
        QVERIFY(icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT));
        icalcomponent_free(calendar);
        // Nothing went through the calendar store.
        QCOMPARE(f.backend.saves, 0);
    }

    void looks()
    {
        Fixture f;
        QVERIFY(f.settings.setText(CalendarPreviewTexts::settingsKey, QStringLiteral("sevenDaysBefore")));
        auto sheet = f.open(estimate(MerchantBrand::Generic));
        const QLabel *title = sheet->findChild<QLabel *>(QStringLiteral("calendar-preview-title"));
        test::inEveryLook([&](const QString &look) {
            // The text grows inside the same width.
            QCOMPARE(sheet->scrollArea()->width(), CalendarExportPreview::sheetWidth);
            // The title follows the chosen text size, scaled from a base of 16 px.
            QCOMPARE(VessaTextPreferences::pixelSize(title->font()), VessaTextPreferences::shared().scaled(16));
            test::saveScreenshot(sheet.get(), QStringLiteral("calendar-preview-new-") + look);
        });
        sheet->primaryButton()->click();
        QApplication::processEvents();
        test::inEveryLook(
            [&](const QString &look) { test::saveScreenshot(sheet.get(), QStringLiteral("calendar-preview-exported-") + look); });
        // The second click is an update that fails at the backend, so the last screenshots show
        // the failure state.
        f.backend.writesFail = true;
        sheet->primaryButton()->click();
        QApplication::processEvents();
        test::inEveryLook(
            [&](const QString &look) { test::saveScreenshot(sheet.get(), QStringLiteral("calendar-preview-failed-") + look); });
    }
};

QTEST_MAIN(CalendarExportPreviewTest)
#include "tst_calendar_export_preview.moc"
