/*
 * Drives the calendar screen: it holds the selected day, the shown month, the kind filter and the
 * preview, and turns the sync service's movements and subscriptions into reminders for the years
 * the month grid touches. Any input change, such as a new Prague day, new history or account, the
 * demo switch, a selection reaching other years or loaded templates, calls inputsChanged, which
 * runs the schedule function, by default refresh(). refresh() captures its inputs and hands a plan
 * to m_plan, which may compute it on a worker. When a plan lands, refilter applies the kind
 * filter, and the grid, the list and the tip all read that filtered list.
 */
#include "core/calendar/calendar_screen_model.h"

#include "core/accounts/vur_sync_service.h"
#include "core/calendar/calendar_export_service.h"
#include "core/kit/derived_run.h"
#include "core/kit/prague_day_tick.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"

#include <algorithm>

namespace zorvik {

// Compares Unicode code points rather than UTF-16 units: U+FF21 sorts before U+1F600 here,
// although its UTF-16 unit 0xFF21 is above the surrogate 0xD83D.
bool calendarCodePointLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Detection and planning are held as functions so that other ones can be put in their place.
CalendarScreenModel::Planning CalendarScreenModel::Planning::standard()
{
    Planning planning;
    planning.detect = [](const QList<VurTransaction> &transactions, const QString &scope, Instant now) {
        return SubscriptionDetector::candidates(transactions, scope, now);
    };
    planning.plan = [](const ReminderPlanner &planner, int year, const QList<SubscriptionCandidate> &candidates,
                       bool includeDemo, const QList<SubscriptionEntry> &subscriptions) {
        return planner.reminders(year, candidates, includeDemo, subscriptions);
    };
    return planning;
}

CalendarScreenModel::CalendarScreenModel(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_dayTick(new PragueDayTick([clock = m_sources.clock] { return clock->now(); }, this))
    , m_schedule([this] { refresh(); })
{
    // The day the screen opened on stays its initial day.
    const Instant now = m_sources.clock->now();
    // Both are Prague day and month starts, so equality with grid days and computed months holds.
    m_selectedDay = PragueCalendar::startOfDay(now);
    m_month = PragueCalendar::monthInterval(now).start;

    connect(m_dayTick, &PragueDayTick::dayChanged, this, &CalendarScreenModel::inputsChanged);
    connect(m_sources.sync, &VurSyncService::historyChanged, this, &CalendarScreenModel::inputsChanged);
    connect(m_sources.sync, &VurSyncService::subscriptionValuesChanged, this, &CalendarScreenModel::inputsChanged);
    connect(m_sources.sync, &VurSyncService::accountChanged, this, &CalendarScreenModel::inputsChanged);
    // A landed plan is only filtered again; it never schedules another plan.
    connect(&m_plan, &DerivedValueSignals::valueChanged, this, &CalendarScreenModel::refilter);
    if (m_sources.exports)
        connect(m_sources.exports, &CalendarExportService::exportsChanged, this,
                &CalendarScreenModel::remindersChanged);
}

CalendarScreenModel::~CalendarScreenModel()
{
    // Any plan still running is cancelled before the model's members go.
    m_plan.cancel();
}

void CalendarScreenModel::setFilter(std::optional<CalendarReminder::Kind> filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
    // The full list is kept, so a new filter needs no new plan.
    refilter();
}

void CalendarScreenModel::setShowingWeek(bool week)
{
    if (m_showingWeek == week)
        return;
    m_showingWeek = week;
    Q_EMIT showingWeekChanged();
}

void CalendarScreenModel::setShowDemoRenewals(bool show)
{
    if (m_showDemoRenewals == show)
        return;
    // A new plan is needed only when demo inclusion actually flips; without a bank account demos
    // are always included, so the switch then changes nothing.
    const bool before = includesDemo();
    m_showDemoRenewals = show;
    Q_EMIT showDemoRenewalsChanged();
    if (includesDemo() != before)
        inputsChanged();
}

void CalendarScreenModel::openPreview(const CalendarReminder &reminder)
{
    if (m_sources.exports)
        m_sources.exports->clearMessage();
    setPreview(reminder);
}

void CalendarScreenModel::closePreview()
{
    setPreview(std::nullopt);
}

void CalendarScreenModel::setPreview(const std::optional<CalendarReminder> &preview)
{
    if (m_preview == preview)
        return;
    m_preview = preview;
    Q_EMIT previewChanged();
}

bool CalendarScreenModel::hasBankAccount() const
{
    return m_sources.sync->account().has_value();
}

bool CalendarScreenModel::includesDemo() const
{
    return !hasBankAccount() || m_showDemoRenewals;
}

QList<int> CalendarScreenModel::gridYears() const
{
    // The 42-day grid may start in December or end in January of a neighbouring year, so it may
    // need the reminders of two years.
    const std::array<Instant, 42> grid = ReminderDates::monthDays(m_month);
    const int first = PragueCalendar::fields(grid.front()).year;
    const int last = PragueCalendar::fields(grid.back()).year;
    return first == last ? QList<int>{first} : QList<int>{first, last};
}

const QList<CalendarReminder> &CalendarScreenModel::reminders() const
{
    return m_plan.value().reminders;
}

void CalendarScreenModel::refilter()
{
    QList<CalendarReminder> filtered;
    for (const CalendarReminder &reminder : reminders())
        if (!m_filter || reminder.kind == *m_filter)
            filtered.append(reminder);
    m_filtered = std::move(filtered);
    Q_EMIT remindersChanged();
}

DateInterval CalendarScreenModel::listInterval() const
{
    if (m_showingWeek)
        return PragueCalendar::weekInterval(m_selectedDay);
    const Instant start = PragueCalendar::startOfDay(m_selectedDay);
    return {start, PragueCalendar::addingDays(start, 1)};
}

QList<CalendarReminder> CalendarScreenModel::upcoming() const
{
    const DateInterval interval = listInterval();
    QList<CalendarReminder> list;
    for (const CalendarReminder &reminder : m_filtered)
        if (!(reminder.date < interval.start) && reminder.date < interval.end)
            list.append(reminder);
    // Equal dates sort by id, so the order does not depend on how the plan appended reminders.
    std::stable_sort(list.begin(), list.end(), [](const CalendarReminder &a, const CalendarReminder &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return calendarCodePointLess(a.id, b.id);
    });
    return list;
}

std::array<CalendarDayCell, 42> CalendarScreenModel::days() const
{
    const std::array<Instant, 42> grid = ReminderDates::monthDays(m_month);
    const Instant today = PragueCalendar::startOfDay(m_sources.clock->now());
    const PragueDateFields shown = PragueCalendar::fields(m_month);
    std::array<CalendarDayCell, 42> cells;
    for (int i = 0; i < 42; ++i) {
        CalendarDayCell &cell = cells[i];
        const PragueDateFields fields = PragueCalendar::fields(grid[i]);
        cell.day = grid[i];
        cell.dayOfMonth = fields.day;
        cell.inMonth = fields.year == shown.year && fields.month == shown.month;
        cell.selected = grid[i] == m_selectedDay;
        cell.today = grid[i] == today;
    }
    // Each reminder finds its cell by its day's place in the grid, so the grid reads the
    // list once instead of once per day.
    const Instant gridEnd = PragueCalendar::addingDays(grid.back(), 1);
    for (const CalendarReminder &reminder : m_filtered) {
        if (reminder.date < grid.front() || !(reminder.date < gridEnd))
            continue;
        // Example: a reminder on the grid's third day gives index 2.
        const int index = PragueCalendar::daysBetween(grid.front(), PragueCalendar::startOfDay(reminder.date));
        if (index < 0 || index >= 42)
            continue;
        CalendarDayCell &cell = cells[index];
        // count includes every reminder, while dots keep only the first maximumDots kinds in list
        // order.
        ++cell.count;
        if (cell.dots.size() < maximumDots)
            cell.dots.append(reminder.kind);
    }
    return cells;
}

QList<int> CalendarScreenModel::years() const
{
    const int current = PragueCalendar::fields(m_sources.clock->now()).year;
    const int shown = year();
    QList<int> list;
    // Example: in 2025 with 2019 shown, the list runs from 2019 up to 2028.
    for (int y = std::min(shown, current - 1); y <= std::max(shown, current + 3); ++y)
        list.append(y);
    return list;
}

int CalendarScreenModel::year() const
{
    return PragueCalendar::fields(m_month).year;
}

void CalendarScreenModel::setYear(int year)
{
    // Keeps the shown month and moves to its first day in the chosen year; a date the calendar
    // refuses leaves the selection as it is.
    const std::optional<Instant> start = PragueCalendar::dayStart(year, PragueCalendar::fields(m_month).month, 1);
    if (start)
        select(*start);
}

QString CalendarScreenModel::monthTitle() const
{
    const QString name = ReminderDates::text(m_month, QStringLiteral("LLLL"));
    // Capitalizes the first letter of the stand-alone month name, which Czech writes in lower
    // case.
    return name.left(1).toUpper() + name.mid(1);
}

QString CalendarScreenModel::rangeText() const
{
    if (!m_showingWeek)
        return ReminderDates::text(m_selectedDay, QStringLiteral("d. MMMM yyyy"));
    const DateInterval week = listInterval();
    return ReminderDates::text(week.start, QStringLiteral("d. M.")) + QStringLiteral(" – ")
           + ReminderDates::text(week.end.addingSeconds(-1), QStringLiteral("d. MMMM yyyy"));
}

QString CalendarScreenModel::dayAccessibleName(const CalendarDayCell &cell)
{
    return ReminderDates::text(cell.day, QStringLiteral("EEEE d. MMMM yyyy")) + QStringLiteral(", připomínky: ")
           + QString::number(cell.count);
}

bool CalendarScreenModel::showsTip() const
{
    return m_sources.exports && m_sources.exports->suggestionsEnabled() && !upcoming().isEmpty();
}

bool CalendarScreenModel::exported(const CalendarReminder &reminder) const
{
    return m_sources.exports && m_sources.exports->wasExported(reminder);
}

bool CalendarScreenModel::isLastRow(const QList<CalendarReminder> &rows, const CalendarReminder &row)
{
    // Compares ids only, so a row sharing the last row's id also counts as last.
    return !rows.isEmpty() && rows.last().id == row.id;
}

void CalendarScreenModel::select(Instant date)
{
    const Instant day = PragueCalendar::startOfDay(date);
    const Instant month = PragueCalendar::monthInterval(date).start;
    if (day == m_selectedDay && month == m_month)
        return;
    m_selectedDay = day;
    m_month = month;
    Q_EMIT selectionChanged();
    // A new plan is requested only when the grid now spans other years than those last planned.
    if (gridYears() != m_requestedYears)
        inputsChanged();
}

void CalendarScreenModel::changeMonth(int months)
{
    select(PragueCalendar::addingMonths(m_month, months));
}

void CalendarScreenModel::showAll()
{
    setFilter(std::nullopt);
    // Besides clearing the filter, it jumps to today's day and month.
    select(m_sources.clock->now());
}

void CalendarScreenModel::loadTemplates()
{
    try {
        // On a throw m_templates is not assigned, so the previous templates stay.
        m_templates = m_sources.loadTemplates();
        Q_EMIT templatesChanged();
    } catch (...) {
        // What went wrong does not matter to the user: the warning line says it all.
        if (!m_templateFailed) {
            m_templateFailed = true;
            // A later successful load does not clear this flag here.
            Q_EMIT templateFailedChanged();
        }
    }
    // Without templates the renewals are still planned.
    inputsChanged();
}

void CalendarScreenModel::setRefreshScheduler(std::function<void()> schedule)
{
    // Replaces the default, which calls refresh() at once; from then on the replacement decides
    // when refresh runs.
    m_schedule = std::move(schedule);
}

void CalendarScreenModel::inputsChanged()
{
    m_schedule();
}

void CalendarScreenModel::refresh()
{
    VurSyncService *sync = m_sources.sync;
    // Remembered so that select() can tell whether the grid now needs other years.
    m_requestedYears = gridYears();
    // Every input is captured by value, so the work may run on another thread without reading the
    // model.
    m_plan.request([planning = m_sources.planning, planner = ReminderPlanner{m_templates}, years = m_requestedYears,
                    subscriptions = sync->subscriptionSnapshot(), movements = sync->transactions(),
                    revision = sync->transactionsRevision(), entries = sync->subscriptionEntries(),
                    includeDemo = includesDemo(), scope = sync->subscriptionScope(),
                    now = m_sources.clock->now()] {
        // Values made of other movements cannot tell which of these count: the plan shown
        // stays until the values of these land, which asks again.
        if (subscriptions->revision != revision)
            throw DerivedRun::Superseded();
        CalendarPlan plan;
        plan.years = years;
        // Detection runs once for all years; only planning runs per year.
        const QList<SubscriptionCandidate> candidates =
            planning.detect(subscriptions->transactions(movements), scope, now);
        for (int year : years)
            plan.reminders.append(planning.plan(planner, year, candidates, includeDemo, entries));
        return plan;
    });
}

void CalendarScreenModel::setSynchronous(bool synchronous)
{
    // The mode decides whether m_plan computes on request or on a worker.
    m_plan.setMode(synchronous ? DerivedValue<CalendarPlan>::Mode::synchronous
                               : DerivedValue<CalendarPlan>::Mode::concurrent);
}

} // namespace zorvik
