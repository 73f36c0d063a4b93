/*
 * Keeps the start of the current Prague day and emits dayChanged only when a fresh look at the
 * clock finds a different day, rearming a single-shot timer after every check.
 */
#include "core/kit/prague_day_tick.h"

#include "foundation/prague_calendar.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

// The longest single wait, in seconds, so the clock is looked at least hourly.
constexpr double longestWait = 3600;

} // namespace

PragueDayTick::PragueDayTick(std::function<Instant()> now, QObject *parent)
    : QObject(parent), m_now(std::move(now)), m_day(PragueCalendar::startOfDay(m_now()))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PragueDayTick::check);
    arm();
}

void PragueDayTick::check()
{
    const Instant day = PragueCalendar::startOfDay(m_now());
    // Rearmed before comparing, so the timer keeps running whether or not the day moved.
    arm();
    if (day == m_day)
        return;
    m_day = day;
    Q_EMIT dayChanged();
}

void PragueDayTick::arm()
{
    const Instant now = m_now();
    const double untilMidnight = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1).secondsSince(now);
    // A second late rather than early: the check must land in the new day.
    const double wait = std::clamp(std::isfinite(untilMidnight) ? untilMidnight + 1 : longestWait, 1.0, longestWait);
    m_timer.start(int(wait * 1000));
}

} // namespace zorvik
