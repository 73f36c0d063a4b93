/*
 * Declares the reminder export sheet: its fixed texts as class constants, accessors that hand out
 * its child widgets, and the private handlers that the constructor connects to the buttons and the
 * export service.
 */
#pragma once

#include "core/calendar/calendar_alarm_option.h"
#include "core/calendar/calendar_reminder.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>

// Forward declarations are enough because the sheet holds only pointers to these widgets.
class QComboBox;
class QLabel;

namespace zorvik {

class VessaButton;
class VessaSymbolLabel;

// The sheet in which one reminder is looked at before it goes into the calendar: the
// alarm is chosen here, and the event is added, updated or removed through the export
// service, whose busy flag and message the sheet mirrors. It stores only the alarm choice.
class CalendarExportPreview final : public SheetFrame {
    Q_OBJECT

public:
    // The fixed width of the sheet's scroll area, in pixels.
    static constexpr int sheetWidth = 550;

    // Static inline members give each text one definition that code outside the sheet can read
    // through the class.
    static inline const QString header = QStringLiteral("Do Kalendáře");
    static inline const QString genericHint = QStringLiteral(
        "Neznámý název z bankovní zprávy zůstane jen ve Zorvik; do Kalendáře přidáš obecnou připomínku.");
    static inline const QString scopeText = QStringLiteral(
        "Přidáš jen tuhle připomínku do samostatného kalendáře Zorvik. Opakované přidání ji aktualizuje. Nepřenáší "
        "se token, účet, zůstatek ani částka platby.");
    static inline const QString addTitle = QStringLiteral("Přidat do Kalendáře");
    static inline const QString updateTitle = QStringLiteral("Aktualizovat v Kalendáři");
    static inline const QString removeTitle = QStringLiteral("Odstranit z Kalendáře");
    static inline const QString icsTitle = QStringLiteral("Uložit jako .ics…");
    static inline const QString busyText = QStringLiteral("Ukládám připomínku…");
    static inline const QString confirmTitle = QStringLiteral("Odstranit tuhle událost Zorvik z Kalendáře?");
    static inline const QString confirmMessage =
        QStringLiteral("Připomínka v aplikaci zůstane. Ostatní události se nemění.");
    static inline const QString confirmRemove = QStringLiteral("Odstranit událost");
    static inline const QString confirmCancel = QStringLiteral("Zrušit");
    static inline const QString icsFailed = QStringLiteral("Soubor .ics se nepodařilo uložit.");

    CalendarExportPreview(const ViewEnvironment &environment, const CalendarReminder &reminder,
                          QWidget *parent = nullptr);

    const CalendarReminder &reminder() const { return m_reminder; }
    CalendarAlarmOption chosenAlarm() const;
    // The file name the .ics is offered under.
    QString icsFileName() const;

    // The returned widgets are children of the sheet, so the pointers stay valid only as long as
    // the sheet does.
    QComboBox *alarmMenu() const { return m_alarm; }
    QLabel *alarmNote() const { return m_note; }
    VessaSymbolLabel *resultLine() const { return m_result; }
    VessaButton *primaryButton() const { return m_primary; }
    VessaButton *removeButton() const { return m_remove; }
    VessaButton *icsButton() const { return m_ics; }
    VessaButton *closeButton() const { return m_close; }
    QWidget *progressLine() const { return m_progress; }
    QLabel *storeLabel() const { return m_store; }
    // The removal question while it is shown.
    QMessageBox *removalQuestion() const { return m_question; }

protected:
    // Overridden so that each paint can recheck the alarm note against the clock.
    bool event(QEvent *event) override;

private:
    void refresh();
    void startExport();
    void askToRemove();
    void saveIcs();

    // The environment is held by value; its service, settings, clock and privacy pointers are used
    // throughout the sheet's life.
    ViewEnvironment m_environment;
    // The sheet keeps its own copy of the reminder, so later changes to the caller's reminder do
    // not reach it.
    CalendarReminder m_reminder;
    QComboBox *m_alarm;
    QLabel *m_note;
    VessaSymbolLabel *m_result;
    QLabel *m_icsError;
    QLabel *m_store;
    QWidget *m_progress;
    VessaButton *m_remove;
    VessaButton *m_ics;
    VessaButton *m_close;
    VessaButton *m_primary;
    // A guarded pointer that becomes null when the message box is deleted; askToRemove() relies on
    // that to show only one question.
    QPointer<QMessageBox> m_question;
};

} // namespace zorvik
