#pragma once

#include "core/calendar/calendar_screen_model.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_theme.h"

namespace zorvik {

// One day of the month grid, painted: its number, up to three dots in the reminders'
// colours, the selected day's fill and today's border.
class CalendarDayButton final : public VessaRowButton {
    Q_OBJECT

public:
    static constexpr qreal minimumCellHeight = 52;
    static constexpr qreal dotSide = 4;
    static constexpr qreal dotSpacing = 8;
    static constexpr qreal dotRowHeight = 5;

    explicit CalendarDayButton(QWidget *parent = nullptr);

    const CalendarDayCell &cell() const { return m_cell; }
    void setCell(const CalendarDayCell &cell);

    // What the cell paints, for tests.
    QColor numberColor() const;
    QList<QColor> dotColors() const;
    std::optional<QColor> fillColor() const;
    std::optional<QColor> borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CalendarDayCell m_cell;
};

// A reminder kind's colour in the grid, the legend and the list.
VessaTheme::Token calendarKindColor(CalendarReminder::Kind kind);

} // namespace zorvik

namespace zorvik {

// "Po" to "Ne" over the grid's columns; the day cells name their weekday themselves.
class CalendarWeekdayRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 12;

    explicit CalendarWeekdayRow(int columnSpacing, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_spacing;
};

} // namespace zorvik
