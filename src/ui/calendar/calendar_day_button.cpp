/*
 * Draws one day of the month grid and the weekday labels above it. A day button paints its rounded
 * fill when selected, lets the base row button paint, then adds a one-pixel border for today, the
 * centred day number and a centred row of coloured dots, one per entry in the cell's dots. Its
 * size comes from the bold number font, so selecting a day does not change it, and both widgets
 * re-lay out when the shared text size changes. A factory installed once reports each day's
 * selection to assistive tools.
 */
#include "ui/calendar/calendar_day_button.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace zorvik {

namespace {

constexpr qreal dayNumberSize = 14;
constexpr qreal dayCellRadius = 9;
constexpr qreal contentSpacing = 8;

// The selected day says so to assistive tools, beside its name.
class DayAccessible final : public QAccessibleWidget {
public:
    explicit DayAccessible(CalendarDayButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // Read from the cell on each query, so it follows setCell() without any extra
        // notification.
        s.selected = static_cast<CalendarDayButton *>(widget())->cell().selected;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<CalendarDayButton *>(widget())->click();
    }
};

QAccessibleInterface *dayFactory(const QString &, QObject *object)
{
    // Only day buttons get this interface; returning null leaves every other object to Qt's other
    // factories.
    if (auto *button = qobject_cast<CalendarDayButton *>(object))
        return new DayAccessible(button);
    return nullptr;
}

QFont numberFont(bool selected)
{
    return VessaTextPreferences::shared().font(dayNumberSize, selected ? QFont::Bold : QFont::Normal);
}

} // namespace

VessaTheme::Token calendarKindColor(CalendarReminder::Kind kind)
{
    // Tax reminders use the warning colour; every other kind uses info.
    return kind == CalendarReminder::Kind::Tax ? VessaTheme::Token::Warning : VessaTheme::Token::Info;
}

CalendarDayButton::CalendarDayButton(QWidget *parent) : VessaRowButton(parent)
{
    // Runs once, on the first button built, so the factory is installed a single time however many
    // days exist.
    static const bool installed = [] {
        QAccessible::installFactory(dayFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // A small minimum width lets the seven columns shrink with the window; minimumSizeHint() keeps
    // the full height.
    setMinimumWidth(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void CalendarDayButton::setCell(const CalendarDayCell &cell)
{
    // An equal cell is a no-op: no name change and no repaint.
    if (cell == m_cell)
        return;
    m_cell = cell;
    setAccessibleName(CalendarScreenModel::dayAccessibleName(cell));
    update();
}

QColor CalendarDayButton::numberColor() const
{
    // Days outside the shown month are drawn in muted text at 55% opacity.
    return m_cell.inMonth ? VessaTheme::text() : VessaTheme::withOpacity(VessaTheme::muted(), 0.55);
}

QList<QColor> CalendarDayButton::dotColors() const
{
    QList<QColor> colors;
    for (CalendarReminder::Kind kind : m_cell.dots)
        colors.append(VessaTheme::color(calendarKindColor(kind)));
    return colors;
}

std::optional<QColor> CalendarDayButton::fillColor() const
{
    if (!m_cell.selected)
        return std::nullopt;
    return VessaTheme::withOpacity(VessaTheme::brand(), 0.20);
}

std::optional<QColor> CalendarDayButton::borderColor() const
{
    if (!m_cell.today)
        return std::nullopt;
    return VessaTheme::withOpacity(VessaTheme::brand(), 0.80);
}

QSize CalendarDayButton::sizeHint() const
{
    const QFontMetricsF metrics(numberFont(true));
    // Measured with the bold font, so the hint is the same whether or not the day is selected.
    const qreal content = metrics.height() + contentSpacing + dotRowHeight;
    // Width is two digits plus 16 pixels; height is number, spacing and dot row plus 16, but never
    // below minimumCellHeight.
    return {qRound(metrics.horizontalAdvance(QStringLiteral("00")) + 16),
            qMax(qRound(minimumCellHeight), qCeil(content + 16))};
}

QSize CalendarDayButton::minimumSizeHint() const
{
    return {10, sizeHint().height()};
}

void CalendarDayButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, dayCellRadius, dayCellRadius);
    if (const std::optional<QColor> fill = fillColor())
        painter.fillPath(shape, *fill);
    // Only one painter may be active on a widget, so this one ends while the base class paints and
    // begins again to draw on top of it.
    painter.end();
    VessaRowButton::paintEvent(event);

    painter.begin(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<QColor> border = borderColor()) {
        // Drawn inside the edge: half a pixel in on every side.
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), dayCellRadius - 0.5, dayCellRadius - 0.5);
        painter.setPen(QPen(*border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(inner);
    }

    const QFont font = numberFont(m_cell.selected);
    const QFontMetricsF metrics(font);
    const qreal contentHeight = metrics.height() + contentSpacing + dotRowHeight;
    // Number and dots are centred as one block; e.g. a 60-pixel cell with 40 pixels of content
    // starts it at 10.
    const qreal top = (box.height() - contentHeight) / 2;
    painter.setFont(font);
    painter.setPen(numberColor());
    painter.drawText(QRectF(0, top, box.width(), metrics.height()), Qt::AlignCenter,
                     QString::number(m_cell.dayOfMonth));

    const QList<QColor> dots = dotColors();
    if (dots.isEmpty())
        return;
    // The dots are centred by their total width; e.g. three dots of side 6 with spacing 4 span 3 *
    // 6 + 2 * 4 = 26.
    const qreal rowWidth = dots.size() * dotSide + (dots.size() - 1) * dotSpacing;
    qreal x = (box.width() - rowWidth) / 2;
    const qreal y = top + metrics.height() + contentSpacing + (dotRowHeight - dotSide) / 2;
    painter.setPen(Qt::NoPen);
    for (const QColor &color : dots) {
        painter.setBrush(color);
        painter.drawEllipse(QRectF(x, y, dotSide, dotSide));
        x += dotSide + dotSpacing;
    }
}

} // namespace zorvik

namespace zorvik {

CalendarWeekdayRow::CalendarWeekdayRow(int columnSpacing, QWidget *parent) : QWidget(parent), m_spacing(columnSpacing)
{
    // The labels are only painted, with no accessible text, and the row is hidden from assistive
    // tools.
    vessaHideFromAccessibility(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QSize CalendarWeekdayRow::sizeHint() const
{
    const QFontMetricsF metrics(VessaTextPreferences::shared().font(textSize, QFont::Medium));
    // Seven columns of at least 10 pixels, as a day button's minimum width, plus the six gaps
    // between them.
    return {7 * 10 + 6 * m_spacing, qCeil(metrics.height())};
}

void CalendarWeekdayRow::paintEvent(QPaintEvent *)
{
    static const QStringList names = {QStringLiteral("Po"), QStringLiteral("Út"), QStringLiteral("St"),
                                      QStringLiteral("Čt"), QStringLiteral("Pá"), QStringLiteral("So"),
                                      QStringLiteral("Ne")};
    QPainter painter(this);
    painter.setFont(VessaTextPreferences::shared().font(textSize, QFont::Medium));
    painter.setPen(VessaTheme::muted());
    // The same columns as the grid: seven equal shares with the grid's spacing between.
    const qreal column = (width() - 6.0 * m_spacing) / 7.0;
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRectF(i * (column + m_spacing), 0, column, height()), Qt::AlignCenter, names[i]);
}

} // namespace zorvik
