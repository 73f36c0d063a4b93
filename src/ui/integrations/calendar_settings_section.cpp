/*
 * Builds the calendar settings pane: a suggestions switch kept in step with the export service, a
 * status line and, only for a calendar kept in a file, a button that opens the folder holding that
 * file. refresh derives the status text and the button's visibility from the backend kind, the
 * file path and whether a regular file exists at that path. It runs once at construction, on the
 * service's busy, message and export signals (file backend only) and each time the pane is shown.
 * Without a service the switch is disabled and the status is worked out as for a file backend with
 * an empty path.
 */
#include "ui/integrations/calendar_settings_section.h"

#include "core/calendar/calendar_export_service.h"
#include "core/integrations/calendar_settings_status.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/integrations/settings_section_texts.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QUrl>

namespace zorvik {

CalendarSettingsSection::CalendarSettingsSection(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment)
{
    auto *body = settingsSectionBody();
    QLayout *rows = body->layout();
    m_switch = new QCheckBox(QStringLiteral("Navrhovat události pro Kalendář"), body);
    vessaSetIdentifier(m_switch, QStringLiteral("settings-calendar-suggestions"), m_switch->text());
    VessaTextPreferences::bindFont(m_switch, 14);
    rows->addWidget(m_switch);

    CalendarExportService *calendar = environment.calendarExport;
    m_status = new VessaStatusMessage(QString(), VessaStatusMessage::Kind::Information, body);
    vessaSetIdentifier(m_status, QStringLiteral("settings-calendar-status"));
    rows->addWidget(m_status);
    // Without a service the kind falls back to File, but the folder button also needs the service,
    // so it is created only when both hold; otherwise m_openFolder stays null, which refresh
    // checks.
    const auto kind = calendar ? calendar->backendKind() : CalendarBackendKind::File;
    if (calendar && kind == CalendarBackendKind::File) {
        m_openFolder = new VessaSecondaryButton(QStringLiteral("Otevřít složku"), body);
        vessaSetIdentifier(m_openFolder, QStringLiteral("settings-calendar-folder"), m_openFolder->text());
        rows->addWidget(m_openFolder);
        rows->setAlignment(m_openFolder, Qt::AlignLeft);
        // The lambda captures the service, not the path, so each click opens the directory of
        // whatever path the service reports at that moment; absolutePath drops the file name, e.g.
        // "cal/events.ics" under the working directory gives that directory plus "/cal".
        connect(m_openFolder, &QAbstractButton::clicked, this, [calendar] {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(calendar->calendarFilePath()).absolutePath()));
        });
        // The first export makes the file.
        for (auto signal : {&CalendarExportService::isBusyChanged, &CalendarExportService::messageChanged,
                            &CalendarExportService::exportsChanged})
            connect(calendar, signal, this, &CalendarSettingsSection::refresh);
    }
    rows->addWidget(settingsNote(QStringLiteral("Návrhy nic nevytvářejí automaticky. Do Kalendáře zapisujeme až po tvém "
                                                "tlačítku Přidat do Kalendáře. Token, číslo účtu ani zůstatek se do "
                                                "událostí nepřenášejí."),
                                 body));
    fillWithSettingsSection(this, QStringLiteral("Kalendář"), body);

    if (calendar) {
        // The update sets the box under a QSignalBlocker, so mirroring the service's value emits
        // no signals from the switch.
        vessaKeepInStep(m_switch, "_suggestions", calendar, &CalendarExportService::suggestionsEnabledChanged,
                        [this, calendar] {
                            const QSignalBlocker blocker(m_switch);
                            m_switch->setChecked(calendar->suggestionsEnabled());
                        });
        // clicked fires only on user interaction, never on setChecked, so the service is written
        // only when the user presses the switch, not when the lambda above mirrors its value.
        connect(m_switch, &QCheckBox::clicked, calendar, &CalendarExportService::setSuggestionsEnabled);
    } else {
        m_switch->setEnabled(false);
    }
    // First fill of the status and the button's visibility; later fills come from the signals and
    // showEvent.
    refresh();
}

void CalendarSettingsSection::refresh()
{
    CalendarExportService *calendar = m_environment.calendarExport;
    const auto kind = calendar ? calendar->backendKind() : CalendarBackendKind::File;
    const QString path = calendar ? calendar->calendarFilePath() : QString();
    // An empty path never counts as existing, and a directory at the path counts as missing, since
    // isFile needs a file.
    const bool fileExists = !path.isEmpty() && QFileInfo(path).isFile();
    m_status->setText(CalendarSettingsStatus::text(kind, path, fileExists));
    // Null unless the backend is a file and a service exists; CalendarSettingsStatus then decides
    // from the kind and the file's existence whether it shows.
    if (m_openFolder)
        m_openFolder->setVisible(CalendarSettingsStatus::offersFolder(kind, fileExists));
}

void CalendarSettingsSection::showEvent(QShowEvent *event)
{
    // Another program may have removed the file meanwhile.
    refresh();
    QWidget::showEvent(event);
}

} // namespace zorvik
