#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zorvik {

// What the calendar store tells about one existing event.
struct CalendarExportRecord {
    QString identifier;
    QString calendarID;
    std::optional<QUrl> url; // none when the event has no URL

    friend bool operator==(const CalendarExportRecord &, const CalendarExportRecord &) = default;
};

} // namespace zorvik
