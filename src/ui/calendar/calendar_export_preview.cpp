/*
 * Builds the sheet that shows one reminder before it goes into the calendar: a heading with an
 * optional merchant icon, the title, the date, the origin, the detail, an alarm picker, the scope
 * and store texts, a result line and the remove, .ics, close and primary buttons. The constructor
 * lays everything out once and connects the export service's busy, message, failed and exports
 * signals, and the text-size signal, to refresh(). refresh() rebuilds every changing part from the
 * service's current state. The alarm choice is read back from the settings store on each use
 * through chosenAlarm(), so the note, the export and the .ics file all use the stored value.
 * event() rechecks the alarm note against the clock whenever the sheet paints.
 */
#include "ui/calendar/calendar_export_preview.h"

#include "core/calendar/calendar_export_payload.h"
#include "core/calendar/calendar_export_service.h"
#include "core/calendar/calendar_preview_texts.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"
#include "platform/calendar/calendar_ics.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/confirmation.h"
#include "ui/kit/export_file_writer.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Point sizes for the sheet's text roles: the header, the reminder's title, the body texts and the
// small notes.
constexpr qreal previewHeaderSize = 26;
constexpr qreal previewTitleSize = 16;
constexpr qreal previewBodySize = 14;
constexpr qreal previewSmallSize = 12;

} // namespace

// The export service must be set in the environment: its backend kind picks the store sentence
// here, and refresh() reads it without a check. m_note starts empty and refresh() fills it;
// m_icsError carries its fixed failure text but stays hidden until a save fails.
CalendarExportPreview::CalendarExportPreview(const ViewEnvironment &environment, const CalendarReminder &reminder,
                                             QWidget *parent)
    : SheetFrame(QString(), parent)
    , m_environment(environment)
    , m_reminder(reminder)
    , m_alarm(new QComboBox)
    , m_note(vessaLabel(QString(), previewSmallSize, VessaTheme::Token::SecondaryText))
    , m_result(new VessaSymbolLabel(QString(), QString(), VessaTheme::Token::Income, QFont::Normal))
    , m_icsError(vessaLabel(icsFailed, previewSmallSize, VessaTheme::Token::Warning))
    , m_store(vessaLabel(CalendarPreviewTexts::storeSentence(environment.calendarExport->backendKind()), previewSmallSize,
                         VessaTheme::Token::Muted))
    , m_progress(new QWidget)
    , m_remove(new VessaButton(removeTitle))
    , m_ics(new VessaButton(icsTitle))
    , m_close(new VessaButton(QStringLiteral("Zavřít")))
    , m_primary(new VessaPrimaryButton(addTitle))
{
    vessaSetIdentifier(this, QStringLiteral("calendar-export-preview"));
    // The sheet heads itself; the window still names what it is for.
    setWindowTitle(header);
    // Wider text wraps inside the same width.
    scrollArea()->setFixedWidth(sheetWidth);
    QVBoxLayout *column = this->column();

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    QLabel *heading = vessaLabel(header, previewHeaderSize, VessaTheme::Token::Text, QFont::Bold);
    heading->setWordWrap(false);
    headerRow->addWidget(heading, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    // The merchant icon is added only when the reminder has a merchant; without one the stretch
    // leaves the heading alone on the row.
    if (reminder.merchant)
        headerRow->addWidget(new MerchantIcon(*reminder.merchant, 32), 0, Qt::AlignVCenter);
    column->addLayout(headerRow);

    // When an export title is set, it is shown instead of the in-app title, because it is the name
    // the calendar event will get.
    QLabel *title = vessaLabel(reminder.exportTitle.value_or(reminder.title), previewTitleSize, VessaTheme::Token::Text,
                               QFont::DemiBold);
    vessaSetIdentifier(title, QStringLiteral("calendar-preview-title"), title->text());
    column->addWidget(title);
    // Comparing the optional merchant with Generic is true only when a merchant is present and
    // equals Generic, so an empty merchant never shows the hint.
    if (reminder.exportTitle && reminder.merchant == MerchantBrand::Generic) {
        QLabel *hint = vessaLabel(genericHint, previewSmallSize, VessaTheme::Token::Muted);
        vessaSetIdentifier(hint, QStringLiteral("calendar-preview-hint"), hint->text());
        column->addWidget(hint);
    }
    // The long date form is followed by a fixed suffix for a whole-day event.
    auto *date = new VessaSymbolLabel(ReminderDates::text(reminder.date, QStringLiteral("d. MMMM yyyy"))
                                          + QStringLiteral(" · celý den"),
                                      QStringLiteral("calendar"), VessaTheme::Token::Steel, QFont::Normal);
    vessaSetIdentifier(date, QStringLiteral("calendar-preview-date"), date->text());
    column->addWidget(date);
    QLabel *origin =
        vessaLabel(calendarReminderOriginText(reminder.origin), previewSmallSize, VessaTheme::Token::Warning, QFont::DemiBold);
    vessaSetIdentifier(origin, QStringLiteral("calendar-preview-origin"), origin->text());
    column->addWidget(origin);
    column->addWidget(vessaLabel(reminder.detail, previewBodySize, VessaTheme::Token::Muted));

    auto *alarmRow = new QHBoxLayout;
    alarmRow->setContentsMargins(0, 0, 0, 0);
    auto *alarmTitle = new VessaLabel(QStringLiteral("Upozornit"));
    // The buddy link lets the label's mnemonic and assistive tools lead to the combo box.
    alarmTitle->setBuddy(m_alarm);
    alarmRow->addWidget(alarmTitle);
    // Each item keeps the option's raw value as its data, and that is the value findData matches
    // and the settings store receives.
    for (CalendarAlarmOption option : allCalendarAlarmOptions())
        m_alarm->addItem(calendarAlarmOptionLabel(option), calendarAlarmOptionRawValue(option));
    vessaSetIdentifier(m_alarm, QStringLiteral("calendar-alarm"), QStringLiteral("Upozornit"));
    // findData returns -1 when no item holds the stored raw value, and the combo box then has no
    // current item.
    m_alarm->setCurrentIndex(m_alarm->findData(calendarAlarmOptionRawValue(chosenAlarm())));
    // Only a pick by the user is stored; an unknown stored value stays until then.
    connect(m_alarm, &QComboBox::activated, this, [this](int index) {
        // Without a settings store the pick is not kept, and chosenAlarm() goes on returning None;
        // the result of setText is ignored.
        if (m_environment.settings)
            (void)m_environment.settings->setText(CalendarPreviewTexts::settingsKey,
                                                  m_alarm->itemData(index).toString());
        // refresh() recomputes the note from the value just stored.
        refresh();
    });
    alarmRow->addWidget(m_alarm);
    alarmRow->addStretch(1);
    column->addLayout(alarmRow);
    vessaSetIdentifier(m_note, QStringLiteral("calendar-alarm-note"));
    column->addWidget(m_note);

    column->addWidget(new VessaDivider);
    column->addWidget(vessaLabel(scopeText, previewBodySize, VessaTheme::Token::Text));
    vessaSetIdentifier(m_store, QStringLiteral("calendar-preview-store"), m_store->text());
    column->addWidget(m_store);
    // The binding keeps the result line at the body size whenever the text-size preference
    // changes.
    VessaTextPreferences::bindFont(m_result->label(), previewBodySize);
    vessaSetIdentifier(m_result, QStringLiteral("calendar-export-result"));
    column->addWidget(m_result);
    // Only the callback of saveIcs() shows this label, and only when the file was not written.
    m_icsError->hide();
    column->addWidget(m_icsError);


    // The buttons keep the regular size at every text size.
    m_remove->setRole(VessaButtonRole::Destructive);
    m_remove->setSymbol(QStringLiteral("trash"));
    vessaSetIdentifier(m_remove, QStringLiteral("calendar-remove"), removeTitle);
    vessaSetIdentifier(m_ics, QStringLiteral("calendar-save-ics"), icsTitle);
    vessaSetIdentifier(m_close, QStringLiteral("calendar-preview-close"), m_close->text());
    m_primary->setSymbol(QStringLiteral("calendar.badge.plus"));
    vessaSetIdentifier(m_primary, QStringLiteral("calendar-export"));
    // The secondary actions get their own row so the sheet keeps its width.
    auto *secondary = new QHBoxLayout;
    secondary->setContentsMargins(0, 0, 0, 0);
    secondary->addWidget(m_remove);
    secondary->addWidget(m_ics);
    secondary->addStretch(1);
    column->addLayout(secondary);
    // The progress line is an activity indicator and the busy text; refresh() shows it only while
    // the service is busy.
    auto *progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(new VessaActivityIndicator(previewSmallSize));
    progressRow->addWidget(new VessaLabel(busyText), 1);
    vessaSetIdentifier(m_progress, QStringLiteral("calendar-export-progress"), busyText);
    column->addWidget(m_progress);
    // Close and primary go into the sheet's own button area; remove and .ics stay in the row
    // above.
    setButtons(m_close, m_primary);
    connect(m_remove, &QAbstractButton::clicked, this, &CalendarExportPreview::askToRemove);
    connect(m_ics, &QAbstractButton::clicked, this, &CalendarExportPreview::saveIcs);
    connect(m_primary, &QAbstractButton::clicked, this, &CalendarExportPreview::startExport);

    coverWhenPrivate(environment.privacy);

    CalendarExportService *exports = environment.calendarExport;
    // All four service signals lead to the same full refresh, because any of them can change the
    // busy state, the result line or whether the reminder counts as exported.
    for (auto signal : {&CalendarExportService::isBusyChanged, &CalendarExportService::messageChanged,
                        &CalendarExportService::failedChanged, &CalendarExportService::exportsChanged})
        connect(exports, signal, this, &CalendarExportPreview::refresh);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &CalendarExportPreview::refresh);
    // Runs once so the first paint already matches the service's current state.
    refresh();
}

// Rereads the stored text on every call; without a settings store the answer is None.
CalendarAlarmOption CalendarExportPreview::chosenAlarm() const
{
    if (!m_environment.settings)
        return CalendarAlarmOption::None;
    return CalendarPreviewTexts::chosenAlarm(m_environment.settings->text(CalendarPreviewTexts::settingsKey).value);
}

// The name follows the pattern "Zorvik-" + date as yyyy-MM-dd + ".ics", so reminders on different
// days get different names.
QString CalendarExportPreview::icsFileName() const
{
    return QStringLiteral("Zorvik-") + ReminderDates::text(m_reminder.date, QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".ics");
}

bool CalendarExportPreview::event(QEvent *event)
{
    // The note compares with the clock whenever the sheet is drawn.
    if (event->type() == QEvent::Paint && m_environment.clock) {
        const std::optional<QString> note =
            CalendarPreviewTexts::alarmNote(chosenAlarm(), m_reminder.date, m_environment.clock->now());
        // Only a note that differs is written, because setting a label's text on each paint would
        // start another layout and repaint. A note that has disappeared is hidden by refresh(),
        // not here.
        if (note && m_note->text() != *note)
            m_note->setText(*note);
    }
    return SheetFrame::event(event);
}

void CalendarExportPreview::refresh()
{
    CalendarExportService *exports = m_environment.calendarExport;
    const bool busy = exports->isBusy();
    // The exported state decides two things below: whether remove shows and whether the primary
    // button says add or update.
    const bool exported = exports->wasExported(m_reminder);
    setBusy(busy);

    // Without a clock there is no note, and the label is hidden.
    const std::optional<QString> note = m_environment.clock ? CalendarPreviewTexts::alarmNote(
                                                                  chosenAlarm(), m_reminder.date,
                                                                  m_environment.clock->now())
                                                            : std::nullopt;
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());

    // While the service holds a message, the result line shows it with a warning symbol and colour
    // if the run failed, or a check symbol and the income colour otherwise. Without a message the
    // line is hidden.
    if (const std::optional<QString> &message = exports->message()) {
        m_result->setText(*message);
        m_result->setSymbol(exports->failed() ? QStringLiteral("exclamationmark.triangle.fill")
                                              : QStringLiteral("checkmark.circle.fill"));
        m_result->setColor(exports->failed() ? VessaTheme::Token::Warning : VessaTheme::Token::Income);
        m_result->setAccessibleName(*message);
        m_result->show();
    } else {
        m_result->hide();
    }

    m_remove->setVisible(exported);
    m_primary->setText(exported ? updateTitle : addTitle);
    m_primary->setAccessibleName(m_primary->text());
    // While busy, every control is disabled, close included, so nothing can be picked or started
    // again until the run ends.
    for (QWidget *control : {static_cast<QWidget *>(m_alarm), static_cast<QWidget *>(m_remove),
                             static_cast<QWidget *>(m_ics), static_cast<QWidget *>(m_close),
                             static_cast<QWidget *>(m_primary)})
        control->setEnabled(!busy);
    m_progress->setVisible(busy);
}

// The result is ignored; the outcome reaches the sheet through the service's signals and
// refresh().
void CalendarExportPreview::startExport()
{
    // The service owns the run: it finishes even when the sheet is closed meanwhile.
    (void)m_environment.calendarExport->exportReminder(m_reminder, chosenAlarm());
}

void CalendarExportPreview::askToRemove()
{
    // m_question is a QPointer and becomes null once the box is gone, so a second click while the
    // question is open does nothing.
    if (m_question)
        return;
    Confirmation confirmation;
    confirmation.title = confirmTitle;
    confirmation.message = confirmMessage;
    confirmation.action = confirmRemove;
    confirmation.cancel = confirmCancel;
    // The service removes the event only after the user confirms. Any change then comes back
    // through the service's signals.
    m_question = confirmDestructive(this, confirmation, [this](bool confirmed) {
        if (confirmed)
            (void)m_environment.calendarExport->remove(m_reminder);
    });
}

void CalendarExportPreview::saveIcs()
{
    // An earlier failure is hidden before the new attempt.
    m_icsError->hide();
    // The payload uses the same reminder and stored alarm as an export, so the file matches what
    // the calendar would get.
    const QByteArray data = CalendarIcs::singleEvent(calendarExportPayload(m_reminder, chosenAlarm()));
    // The writer may call back after the sheet is gone; the QPointer then becomes null and the
    // callback touches nothing.
    QPointer<CalendarExportPreview> self(this);
    ExportFileWriter::save(data, icsFileName(), QStringLiteral("text/calendar"), [self](bool written) {
        if (self)
            self->m_icsError->setVisible(!written);
    });
}

} // namespace zorvik
