#pragma once

#include "core/calendar/calendar_reminder.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class VessaSymbolLabel;

// One reminder of the list: its mark, title, day with where the date comes from, and
// whether it is in the calendar already. It only shows; the list decides what a click does.
class CalendarReminderRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int markSide = 24;

    CalendarReminderRow(const CalendarReminder &reminder, bool exported, QWidget *parent = nullptr);

    static QString exportStateText(bool exported);
    static QString exportStateSymbol(bool exported);

    QWidget *mark() const { return m_mark; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *dayLabel() const { return m_day; }
    VessaSymbolLabel *exportState() const { return m_state; }

private:
    QWidget *m_mark;
    QLabel *m_title;
    QLabel *m_day;
    VessaSymbolLabel *m_state;
};

// The warning-coloured calendar symbol of a template reminder, on a faint circle.
class CalendarTemplateMark final : public QWidget {
    Q_OBJECT

public:
    explicit CalendarTemplateMark(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zorvik
