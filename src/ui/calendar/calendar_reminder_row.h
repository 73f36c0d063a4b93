#pragma once

#include "core/calendar/calendar_reminder.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_theme.h"

#include <QHash>
#include <QWidget>

namespace zorvik {

// One reminder of the list as a row button: its mark, title, day with where the date
// comes from, and whether it is in the calendar already. The list decides what a click
// does. Texts and the divider under the row are painted and the height kept per width,
// since a week can list a hundred reminders: word-wrapping labels in nested layouts took
// seconds to lay out.
class CalendarReminderRow : public VessaRowButton {
    Q_OBJECT

public:
    static constexpr int markSide = 24;
    static constexpr int spacing = 8;
    static constexpr int verticalInset = 9;
    static constexpr int horizontalInset = 3;
    static constexpr qreal titleSize = 16;
    static constexpr qreal lineSize = 12;

    CalendarReminderRow(const CalendarReminder &reminder, bool exported, QWidget *parent = nullptr);

    static QString exportStateText(bool exported);
    static QString exportStateSymbol(bool exported);

    QWidget *mark() const { return m_mark; }
    // A 1-pixel rule under the row, as between rows of a card.
    bool showsDivider() const { return m_divider; }
    void setShowsDivider(bool shows);
    QString title() const { return m_reminder.title; }
    QString dayText() const { return m_day; }
    VessaTheme::Token dayColor() const;
    QString stateText() const { return exportStateText(m_exported); }
    // What assistive tools read for the row: its texts in order.
    QString spokenText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Lines {
        qreal title = 0;
        qreal day = 0;
        qreal state = 0;
    };
    Lines measure(int width) const;

    CalendarReminder m_reminder;
    bool m_exported;
    bool m_divider = false;
    QString m_day;
    QWidget *m_mark;
    mutable QHash<int, int> m_heights;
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
