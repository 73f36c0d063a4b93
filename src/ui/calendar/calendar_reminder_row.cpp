/*
 * Implements a reminder row that places its mark as a child widget and paints its title, day line
 * and export state with a symbol straight onto the button. wrapped() both measures and draws
 * through the same QTextLayout steps, so heightForWidth() and paintEvent() agree on every offset.
 * Heights are cached per width in m_heights and cleared whenever the text size, the font, the
 * style or the divider changes. The constructor uses a merchant icon when the reminder has a
 * merchant and a template mark otherwise.
 */
#include "ui/calendar/calendar_reminder_row.h"

#include "core/calendar/calendar_export_payload.h"
#include "foundation/reminder_dates.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace zorvik {

namespace {

// Lays `text` out in lines no wider than `width`; draws them at `origin` when a painter
// is given. Returns the height used.
qreal wrapped(const QString &text, const QFont &font, qreal width, QPainter *painter = nullptr,
              QPointF origin = {})
{
    QTextLayout layout(text, font);
    QTextOption option;
    // With this wrap mode a word longer than the width breaks inside the word instead of running
    // past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    // Each line advances by the font's full height, not by the line's own height, so measuring and
    // painting reach the same offsets; three lines with a 16-pixel metric height give 48.
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is never below 1, so a row narrower than its insets still gets a layout.
        line.setLineWidth(qMax<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += metrics.height();
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, origin);
    return height;
}

QFont titleFont()
{
    return VessaTextPreferences::shared().font(CalendarReminderRow::titleSize, QFont::DemiBold);
}

QFont lineFont()
{
    return VessaTextPreferences::shared().font(CalendarReminderRow::lineSize);
}

// The x where the texts start, right of the mark: 3 + 24 + 8 = 35.
constexpr int textLeft = CalendarReminderRow::horizontalInset + CalendarReminderRow::markSide
                         + CalendarReminderRow::spacing;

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
    // The circle is the warning colour at 10% opacity. At the base text size the symbol side is
    // 14, so it sits (24 − 14) / 2 = 5 pixels in from each edge.
    painter.setBrush(VessaTheme::withOpacity(VessaTheme::warning(), 0.10));
    painter.drawEllipse(QRectF(rect()));
    const qreal side = VessaTextPreferences::shared().scaled(14);
    const QRectF symbol((width() - side) / 2, (height() - side) / 2, side, side);
    VessaSymbols::paint(&painter, symbol, QStringLiteral("calendar"), VessaTheme::warning());
}

CalendarReminderRow::CalendarReminderRow(const CalendarReminder &reminder, bool exported, QWidget *parent)
    : VessaRowButton(parent)
    , m_reminder(reminder)
    , m_exported(exported)
    , m_day(ReminderDates::text(reminder.date, QStringLiteral("d. M.")) + QStringLiteral(" · ")
            + calendarReminderOriginText(reminder.origin))
{
    // Either mark is fixed at 24 pixels and placed at the top-left insets (3, 9), so it stays at
    // the top when the title wraps.
    if (reminder.merchant)
        m_mark = new MerchantIcon(*reminder.merchant, markSide, this);
    else
        m_mark = new CalendarTemplateMark(this);
    m_mark->setFixedSize(markSide, markSide);
    m_mark->move(horizontalInset, verticalInset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(spokenText());
    // The fonts scale with the text size, so the cached heights are dropped and the layout asks
    // again.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        m_heights.clear();
        updateGeometry();
        update();
    });
}

void CalendarReminderRow::setShowsDivider(bool shows)
{
    // An unchanged value returns early, which keeps the cache and skips a relayout.
    if (m_divider == shows)
        return;
    m_divider = shows;
    m_heights.clear();
    updateGeometry();
    update();
}

QString CalendarReminderRow::exportStateText(bool exported)
{
    return exported ? QStringLiteral("V Kalendáři · upravit") : QStringLiteral("Do Kalendáře");
}

QString CalendarReminderRow::exportStateSymbol(bool exported)
{
    return exported ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("calendar.badge.plus");
}

VessaTheme::Token CalendarReminderRow::dayColor() const
{
    return m_reminder.origin == CalendarReminder::Origin::Estimate ? VessaTheme::Token::Info
                                                                   : VessaTheme::Token::Muted;
}

QString CalendarReminderRow::spokenText() const
{
    return m_reminder.title + QStringLiteral(", ") + m_day + QStringLiteral(", ") + stateText();
}

CalendarReminderRow::Lines CalendarReminderRow::measure(int width) const
{
    // Both this and paintEvent() give the texts width − 35 − 3. The state line is narrower again
    // by the symbol, one line-font height, plus the symbol label's spacing.
    const qreal textWidth = width - textLeft - horizontalInset;
    const qreal symbol = QFontMetricsF(lineFont()).height();
    return {wrapped(m_reminder.title, titleFont(), textWidth), wrapped(m_day, lineFont(), textWidth),
            wrapped(stateText(), lineFont(), textWidth - symbol - VessaSymbolLabel::spacing)};
}

int CalendarReminderRow::heightForWidth(int width) const
{
    // The cache is cleared rather than grown once it holds more than 16 widths, so it never keeps
    // more than 17.
    if (m_heights.size() > 16)
        m_heights.clear();
    if (auto found = m_heights.constFind(width); found != m_heights.cend())
        return *found;
    const Lines lines = measure(width);
    const qreal texts = lines.title + spacing + lines.day + spacing + lines.state;
    // For blocks of 20, 16 and 16 pixels: 20 + 8 + 16 + 8 + 16 = 68, which beats the 24-pixel
    // mark, and 68 + 2 × 9 + 1 for a divider = 87.
    const int height = qCeil(qMax<qreal>(markSide, texts)) + 2 * verticalInset + (m_divider ? 1 : 0);
    m_heights.insert(width, height);
    return height;
}

QSize CalendarReminderRow::sizeHint() const
{
    // A nominal width only; layouts that support height-for-width take the real height from
    // heightForWidth().
    const int width = 320;
    return {width, heightForWidth(width)};
}

QSize CalendarReminderRow::minimumSizeHint() const
{
    // The smallest row is 35 + 80 = 115 wide and as tall as the mark with both insets, 24 + 18 =
    // 42.
    return {textLeft + 80, markSide + 2 * verticalInset};
}

void CalendarReminderRow::changeEvent(QEvent *event)
{
    // Font and style changes alter the metrics, so the cached heights no longer hold.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_heights.clear();
    VessaRowButton::changeEvent(event);
}

void CalendarReminderRow::paintEvent(QPaintEvent *event)
{
    // The row button paints its own background first; the texts are drawn over it.
    VessaRowButton::paintEvent(event);
    QPainter painter(this);
    // The divider takes the bottom pixel row, which heightForWidth() reserved by adding 1.
    if (m_divider)
        painter.fillRect(QRect(0, height() - 1, width(), 1), VessaTheme::border());
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal textWidth = width() - textLeft - horizontalInset;
    qreal y = verticalInset;
    painter.setPen(VessaTheme::text());
    // y advances by each block's height plus the spacing, the same sum heightForWidth() uses, so
    // the texts fill exactly the height that was reserved.
    y += wrapped(m_reminder.title, titleFont(), textWidth, &painter, QPointF(textLeft, y)) + spacing;
    painter.setPen(VessaTheme::color(dayColor()));
    y += wrapped(m_day, lineFont(), textWidth, &painter, QPointF(textLeft, y)) + spacing;
    const qreal symbol = QFontMetricsF(lineFont()).height();
    const QColor steel = VessaTheme::steel();
    // The symbol is a square, one line-font height on a side, at the start of the state line; the
    // state text starts after it and the symbol label's spacing.
    VessaSymbols::paint(&painter, QRectF(textLeft, y, symbol, symbol), exportStateSymbol(m_exported), steel);
    painter.setPen(steel);
    wrapped(stateText(), lineFont(), textWidth - symbol - VessaSymbolLabel::spacing, &painter,
            QPointF(textLeft + symbol + VessaSymbolLabel::spacing, y));
}

} // namespace zorvik
