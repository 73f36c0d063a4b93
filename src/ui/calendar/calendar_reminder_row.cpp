#include "ui/calendar/calendar_reminder_row.h"

#include "core/calendar/calendar_export_payload.h"
#include "foundation/reminder_dates.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

namespace {

VessaTheme::Token originColor(CalendarReminder::Origin origin)
{
    return origin == CalendarReminder::Origin::Estimate ? VessaTheme::Token::Info : VessaTheme::Token::Muted;
}

} // namespace

CalendarTemplateMark::CalendarTemplateMark(QWidget *parent) : QWidget(parent)
{
    // The frame stays 24 at every text size; only the symbol grows.
    setFixedSize(CalendarReminderRow::markSide, CalendarReminderRow::markSide);
    vessaHideFromAccessibility(this);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            qOverload<>(&QWidget::update));
}

void CalendarTemplateMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::withOpacity(VessaTheme::warning(), 0.10));
    painter.drawEllipse(QRectF(rect()));
    const qreal side = VessaTextPreferences::shared().scaled(14);
    const QRectF symbol((width() - side) / 2, (height() - side) / 2, side, side);
    VessaSymbols::paint(&painter, symbol, QStringLiteral("calendar"), VessaTheme::warning());
}

CalendarReminderRow::CalendarReminderRow(const CalendarReminder &reminder, bool exported, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 9, 3, 9);
    row->setSpacing(8);
    if (reminder.merchant)
        m_mark = new MerchantIcon(*reminder.merchant, markSide);
    else
        m_mark = new CalendarTemplateMark;
    m_mark->setFixedSize(markSide, markSide);
    row->addWidget(m_mark, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(8);
    m_title = vessaLabel(reminder.title, 16, VessaTheme::Token::Text, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("calendar-row-title"));
    texts->addWidget(m_title);
    m_day = vessaLabel(ReminderDates::text(reminder.date, QStringLiteral("d. M.")) + QStringLiteral(" · ")
                           + calendarReminderOriginText(reminder.origin),
                       12, originColor(reminder.origin));
    m_day->setObjectName(QStringLiteral("calendar-row-day"));
    texts->addWidget(m_day);
    m_state = new VessaSymbolLabel(exportStateText(exported), exportStateSymbol(exported), VessaTheme::Token::Steel,
                                   QFont::Normal);
    m_state->setObjectName(QStringLiteral("calendar-row-state"));
    texts->addWidget(m_state);
    row->addLayout(texts, 1);
}

QString CalendarReminderRow::exportStateText(bool exported)
{
    return exported ? QStringLiteral("V Kalendáři · upravit") : QStringLiteral("Do Kalendáře");
}

QString CalendarReminderRow::exportStateSymbol(bool exported)
{
    return exported ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("calendar.badge.plus");
}

} // namespace zorvik
