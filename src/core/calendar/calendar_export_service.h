#pragma once

#include "core/calendar/calendar_alarm_option.h"
#include "core/calendar/calendar_reminder.h"
#include "platform/calendar/calendar_event_backend.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <exception>
#include <optional>

namespace zorvik {

class SettingsStore;

// Adds a reminder to the application's own calendar, updates it there or removes it,
// and remembers which event belongs to which reminder. Every outcome becomes one Czech
// sentence in `message`; nothing is thrown to the caller. Main thread only.
class CalendarExportService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(std::optional<QString> message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(bool suggestionsEnabled READ suggestionsEnabled WRITE setSuggestionsEnabled NOTIFY
                   suggestionsEnabledChanged)

public:
    static inline const QString identifiersKey = QStringLiteral("zorvik.calendar.exportIdentifiers");
    static inline const QString suggestionsKey = QStringLiteral("zorvik.calendar.suggestExports");

    static inline const QString addedMessage = QStringLiteral("Událost máš v kalendáři Zorvik.");
    static inline const QString updatedMessage = QStringLiteral("Událost v kalendáři Zorvik je aktualizovaná.");
    static inline const QString removedMessage =
        QStringLiteral("Událost už v kalendáři Zorvik není. Připomínka v aplikaci zůstává.");

    // Reads the suggestion switch and the map of exported events once. Both must outlive
    // the service.
    CalendarExportService(CalendarEventBackend &backend, SettingsStore &defaults, QObject *parent = nullptr);

    bool isBusy() const { return m_busy; }
    const std::optional<QString> &message() const { return m_message; }
    bool failed() const { return m_failed; }
    bool suggestionsEnabled() const { return m_suggestionsEnabled; }
    // Stored on every assignment, an equal value too; a refused write is not reported.
    void setSuggestionsEnabled(bool enabled);

    // Where exported events go, for the texts that tell the user.
    CalendarBackendKind backendKind() const { return m_backend.kind(); }
    QString calendarFilePath() const { return m_backend.filePath(); }

    // Adds the reminder's event or updates it. Returns at once while another export
    // waits for access.
    QCoro::Task<> exportReminder(CalendarReminder reminder, CalendarAlarmOption alarm);
    // Removes the reminder's event. The desktop's store grants access only once connected,
    // so without a decision yet this connects first (busy meanwhile).
    QCoro::Task<> remove(CalendarReminder reminder);
    // Only the map is consulted: an event deleted in the calendar still counts.
    bool wasExported(const CalendarReminder &reminder) const;
    void clearMessage();

    // The sentence of a failure; errors of the calendar store get the general one.
    static QString sentence(const std::exception_ptr &error);

Q_SIGNALS:
    void isBusyChanged();
    void messageChanged();
    void failedChanged();
    void suggestionsEnabledChanged();
    // The map of exported events changed, so wasExported() may answer differently.
    void exportsChanged();

private:
    // Steps after access was granted; true when a new event was added. Throws.
    bool saveEvent(const CalendarExportPayload &payload);
    void removeEvent(const CalendarReminder &reminder);
    std::optional<CalendarExportRecord> ownedEvent(const CalendarExportPayload &payload, const QString &calendarID);
    void setEntry(const QString &key, const std::optional<QString> &identifier);
    void writeMap();
    void succeed(const QString &message);
    void report(const std::exception_ptr &error);
    void setBusy(bool busy);
    void setMessage(const std::optional<QString> &message);
    void setFailed(bool failed);

    CalendarEventBackend &m_backend;
    SettingsStore &m_defaults;
    bool m_busy = false;
    std::optional<QString> m_message;
    bool m_failed = false;
    bool m_suggestionsEnabled = false;
    QHash<QString, QString> m_identifiers;
};

} // namespace zorvik
