#pragma once

#include "foundation/instant.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace zorvik {

// Everything an exported all-day event holds; the core builds it from a reminder.
struct CalendarExportPayload {
    QString key; // fingerprint of the reminder id: 64 lower-case hex digits
    QString title;
    Instant date; // Prague midnight of the reminder's day
    Instant endDate; // Prague midnight of the next day
    QString notes;
    QUrl url; // "zorvik://calendar/v1/" + key: the only mark of the reminder's own event
    std::optional<Instant> alarmDate;

    friend bool operator==(const CalendarExportPayload &, const CalendarExportPayload &) = default;
};

} // namespace zorvik
