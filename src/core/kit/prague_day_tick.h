#pragma once

#include "foundation/instant.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace zorvik {

// Tells when the Prague day of `now()` changes, so that figures that depend on "today"
// (renewals, the current month) are made again at midnight. Checks at the next midnight
// and at least hourly, so a changed wall clock or a suspend is noticed too.
class PragueDayTick : public QObject {
    Q_OBJECT

public:
    explicit PragueDayTick(std::function<Instant()> now, QObject *parent = nullptr);

    // The start of the Prague day last seen.
    Instant day() const { return m_day; }
    // Looks at the clock now; emits dayChanged when the day moved (either way).
    void check();

Q_SIGNALS:
    void dayChanged();

private:
    void arm();

    std::function<Instant()> m_now;
    Instant m_day;
    QTimer m_timer;
};

} // namespace zorvik
