#pragma once

#include "foundation/instant.h"

#include <QDateEdit>
#include <optional>

namespace zorvik {

// A day picker in Prague days: it shows the Prague day of an instant and reports a picked
// day as that day's Prague start, never as a date in the system's zone. The calendar pops
// up with Monday first.
class VessaDayPicker : public QDateEdit {
    Q_OBJECT

public:
    explicit VessaDayPicker(QWidget *parent = nullptr);

    // Shows the Prague day of `instant` without reporting a pick.
    void showDay(Instant instant);
    // The Prague start of the shown day.
    std::optional<Instant> dayStart() const;

Q_SIGNALS:
    // The user picked another day; `start` is its Prague start.
    void dayPicked(zorvik::Instant start);
};

} // namespace zorvik
