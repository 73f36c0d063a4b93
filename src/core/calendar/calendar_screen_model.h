#pragma once

#include "core/calendar/calendar_reminder.h"
#include "core/calendar/reminder_planner.h"
#include "core/calendar/reminder_template.h"
#include "core/kit/derived_value.h"
#include "core/subscriptions/subscription_entry.h"
#include "foundation/instant.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace zorvik {

class CalendarExportService;
class Clock;
class PragueDayTick;
class VurSyncService;
struct VurTransaction;

// The reminders of the years one month grid touches, with the years they were planned for.
struct CalendarPlan {
    QList<int> years;
    QList<CalendarReminder> reminders;

    friend bool operator==(const CalendarPlan &, const CalendarPlan &) = default;
};

// One day of the month grid as the cell shows it.
struct CalendarDayCell {
    Instant day;
    int dayOfMonth = 0;
    bool inMonth = false;
    bool selected = false;
    bool today = false;
    int count = 0; // every item of the day, not only the dotted ones
    QList<CalendarReminder::Kind> dots; // at most three, in list order

    friend bool operator==(const CalendarDayCell &, const CalendarDayCell &) = default;
};

// The state of the calendar screen and the lists it shows. The reminders are planned on a
// worker for the one or two Prague years of the grid; a month step within those years
// only filters again. Main thread only.
class CalendarScreenModel : public QObject {
    Q_OBJECT

public:
    static constexpr int maximumDots = 3;

    // How reminders are made; tests count the runs through it.
    struct Planning {
        std::function<QList<SubscriptionCandidate>(const QList<VurTransaction> &transactions, const QString &scope,
                                                   Instant now)>
            detect;
        std::function<QList<CalendarReminder>(const ReminderPlanner &planner, int year,
                                              const QList<SubscriptionCandidate> &candidates, bool includeDemo,
                                              const QList<SubscriptionEntry> &subscriptions)>
            plan;
        static Planning standard();
    };

    struct Sources {
        VurSyncService *sync = nullptr;
        CalendarExportService *exports = nullptr; // optional
        const Clock *clock = nullptr;
        std::function<QList<ReminderTemplate>()> loadTemplates = &ReminderTemplate::load;
        Planning planning = Planning::standard();
    };

    explicit CalendarScreenModel(Sources sources, QObject *parent = nullptr);
    ~CalendarScreenModel() override;

    // ---- state
    Instant month() const { return m_month; }
    Instant selectedDay() const { return m_selectedDay; }
    std::optional<CalendarReminder::Kind> filter() const { return m_filter; }
    void setFilter(std::optional<CalendarReminder::Kind> filter);
    bool showingWeek() const { return m_showingWeek; }
    void setShowingWeek(bool week);
    const QList<ReminderTemplate> &templates() const { return m_templates; }
    bool templateFailed() const { return m_templateFailed; }
    bool showDemoRenewals() const { return m_showDemoRenewals; }
    void setShowDemoRenewals(bool show);
    const std::optional<CalendarReminder> &preview() const { return m_preview; }
    // Clears the export service's message first, so the sheet never opens on an old one.
    void openPreview(const CalendarReminder &reminder);
    void closePreview();

    // ---- derived
    // Without a bank account the demo renewals are always in.
    bool includesDemo() const;
    bool hasBankAccount() const;
    // The Prague years of the grid's first and last day, ascending, each once.
    QList<int> gridYears() const;
    // Every reminder of the grid's years, once the plan for them has landed.
    const QList<CalendarReminder> &reminders() const;
    // A plan for the grid's current years has landed.
    bool hasResult() const { return m_plan.value().years == gridYears(); }
    bool isComputing() const { return m_plan.isComputing(); }
    const QList<CalendarReminder> &filtered() const { return m_filtered; }
    // The selected day or week, by date, then id by code point.
    QList<CalendarReminder> upcoming() const;
    DateInterval listInterval() const;
    std::array<CalendarDayCell, 42> days() const;
    QList<int> years() const;
    int year() const;
    void setYear(int year);

    // ---- texts
    QString monthTitle() const;
    QString rangeText() const;
    static QString dayAccessibleName(const CalendarDayCell &cell);
    // The empty list shows only once the plan it would be empty for has landed.
    bool showsEmptyList() const { return hasResult() && upcoming().isEmpty(); }
    bool showsTip() const;
    bool exported(const CalendarReminder &reminder) const;
    // A divider follows every row but the last one, told by id.
    static bool isLastRow(const QList<CalendarReminder> &rows, const CalendarReminder &row);

    // ---- actions
    void select(Instant date);
    void changeMonth(int months);
    // "Zobrazit vše": every kind and today; day or week stays.
    void showAll();
    // Reads the templates; a failure is kept for the screen's life.
    void loadTemplates();

    // The plan is made afresh through `schedule` when an input changes; by default at
    // once. A screen passes its gate, so a hidden screen does no work.
    void setRefreshScheduler(std::function<void()> schedule);
    // Requests the plan for the grid's years from the current values.
    void refresh();
    void setSynchronous(bool synchronous);
    PragueDayTick *dayTick() const { return m_dayTick; }

Q_SIGNALS:
    // Month or selected day.
    void selectionChanged();
    void filterChanged();
    void showingWeekChanged();
    void templatesChanged();
    void templateFailedChanged();
    void showDemoRenewalsChanged();
    void previewChanged();
    // The plan landed, or the filter made another list of it.
    void remindersChanged();

private:
    void inputsChanged();
    void refilter();
    void setPreview(const std::optional<CalendarReminder> &preview);

    Sources m_sources;
    Instant m_month;
    Instant m_selectedDay;
    std::optional<CalendarReminder::Kind> m_filter;
    bool m_showingWeek = true;
    QList<ReminderTemplate> m_templates;
    bool m_templateFailed = false;
    bool m_showDemoRenewals = false;
    std::optional<CalendarReminder> m_preview;
    DerivedValue<CalendarPlan> m_plan;
    QList<int> m_requestedYears;
    QList<CalendarReminder> m_filtered;
    PragueDayTick *m_dayTick;
    std::function<void()> m_schedule;
};

// Code-point order of two texts (UTF-16 order differs above the surrogates).
bool calendarCodePointLess(const QString &a, const QString &b);

} // namespace zorvik
