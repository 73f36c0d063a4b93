/*
 * Paints a rate series as a line inside a plot area. The left margin fits the widest tick label
 * and a rotated axis title; the plot has horizontal grid lines, day labels under up to three
 * points, and a marker on the displayed point. frame maps time to x and rate to y through linear
 * scales built from the plot rectangle and the domain computed in setSeries. position, plotMarks
 * and paintEvent all use frame, so lines, labels and marks agree. A press, or a move with the left
 * button held, inverts the x scale and emits the date under the pointer. Theme and text-size
 * changes repaint.
 */
#include "ui/fx/currency_history_chart.h"

#include "core/fx/currency_catalog.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zorvik {

namespace {

constexpr qreal axisTitleSpace = 18;
constexpr qreal bottomLabelSpace = 20;

// Tries 0 to 4 decimals until step times 10 to that power is whole within 1e-9. For step 0.05:
// 0.05 and 0.5 fail and 5 passes, so 24.3 shows with two decimals. If Decimal parsing fails, the
// plain number text is used.
QString tickText(double value, double step)
{
    // As many decimals as the step needs, never through more than four.
    int decimals = 0;
    while (decimals < 4 && std::abs(step * std::pow(10, decimals) - std::round(step * std::pow(10, decimals))) > 1e-9)
        ++decimals;
    const std::optional<Decimal> exact = Decimal::parse(QString::number(value, 'f', decimals));
    return exact ? formatDecimalNumber(*exact, decimals, decimals) : QString::number(value, 'f', decimals);
}

} // namespace

CurrencyHistoryChart::CurrencyHistoryChart(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events arrive only while a button is held, which is the only case
    // mouseMoveEvent uses.
    setMouseTracking(false);
    setCursor(Qt::CrossCursor);
    vessaSetIdentifier(this, QStringLiteral("currency-history-chart"));
    enableMarkAccessibility(this);
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] { update(); });
}

void CurrencyHistoryChart::setSeries(const QList<CurrencyHistorySeries::Point> &points, const QString &code,
                                     std::optional<qsizetype> displayed)
{
    m_points = points;
    m_code = code;
    m_displayed = displayed;
    m_domain = CurrencyHistoryView::domain(points);
    setAccessibleName(QStringLiteral("Historie kurzu ") + code + QStringLiteral(" vůči koruně"));
    update();
}

QRectF CurrencyHistoryChart::plotRect() const
{
    // Computes the ticks and their widest label the same way paintEvent does, so the reserved
    // margin fits the drawn labels. For a width of 400 and a label width of 30, the plot runs from
    // 56 to 392, and its bottom leaves 20 times the text factor for the day labels.
    const QFontMetricsF metrics(VessaTextPreferences::shared().font(11));
    const QList<double> ticks = vessaNiceTicks(m_domain.low, m_domain.high, 4);
    // With one tick or none, the step falls back to 1, which gives whole-number labels.
    const double step = ticks.size() > 1 ? ticks.at(1) - ticks.at(0) : 1;
    qreal labelWidth = 0;
    for (double tick : ticks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(tickText(tick, step)));
    return QRectF(axisTitleSpace + labelWidth + 8, 8, width() - axisTitleSpace - labelWidth - 16,
                  height() - 8 - bottomLabelSpace * VessaTextPreferences::shared().factor());
}

CurrencyHistoryChart::Frame CurrencyHistoryChart::frame() const
{
    const QRectF plot = plotRect();
    const VessaLinearScale y{m_domain.low, m_domain.high, plot.bottom(), plot.top()};
    // With fewer than two points, the x range spans one day on each side of the point (or of zero
    // when the series is empty), so a lone point sits mid-plot and the scale never has zero width.
    if (m_points.size() < 2) {
        const double t = m_points.isEmpty() ? 0 : m_points.first().date.secondsSinceReference();
        return {plot, {t - 86400, t + 86400, plot.left(), plot.right()}, y};
    }
    // Otherwise the first point's time maps to the left edge and the last point's time to the
    // right edge.
    return {plot,
            {m_points.first().date.secondsSinceReference(), m_points.last().date.secondsSinceReference(), plot.left(),
             plot.right()},
            y};
}

QPointF CurrencyHistoryChart::position(const Frame &frame, qsizetype index) const
{
    const auto &point = m_points.at(index);
    return {frame.x.map(point.date.secondsSinceReference()), frame.y.map(point.rate.toDouble())};
}

QPointF CurrencyHistoryChart::position(qsizetype index) const
{
    return position(frame(), index);
}

QList<VessaPlotMark> CurrencyHistoryChart::plotMarks() const
{
    const Frame scales = frame();
    QList<VessaPlotMark> marks;
    // Each point gets a 6 by 6 rectangle centred on its position, with its day text and value
    // text.
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const QPointF at = position(scales, i);
        marks.append({QRectF(at.x() - 3, at.y() - 3, 6, 6),
                      ReminderDates::text(m_points.at(i).date, QStringLiteral("d. M. yyyy")),
                      CurrencyHistoryView::valueText(m_points.at(i), m_code)});
    }
    return marks;
}

void CurrencyHistoryChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Frame scales = frame();
    const QRectF plot = scales.plot;
    const VessaLinearScale &y = scales.y;
    const QFont small = VessaTextPreferences::shared().font(11);
    painter.setFont(small);
    const QFontMetricsF metrics(small);

    // Horizontal grid with the rate labels.
    const QList<double> ticks = vessaNiceTicks(m_domain.low, m_domain.high, 4);
    const double step = ticks.size() > 1 ? ticks.at(1) - ticks.at(0) : 1;
    for (double tick : ticks) {
        const qreal at = y.map(tick);
        painter.setPen(QPen(VessaTheme::border(), 1));
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        painter.setPen(VessaTheme::secondaryText());
        const QString text = tickText(tick, step);
        // Each tick label is right-aligned in the band between the axis title space and 6 pixels
        // left of the plot.
        painter.drawText(QRectF(axisTitleSpace, at - metrics.height() / 2, plot.left() - axisTitleSpace - 6,
                                metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // The axis title, turned along the axis.
    painter.save();
    painter.setPen(VessaTheme::secondaryText());
    // Moves the origin to the left edge at the plot's vertical centre and turns it, so the title
    // rectangle of the plot's height lies centred along the axis.
    painter.translate(2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), axisTitleSpace), Qt::AlignCenter,
                     QStringLiteral("Kč za 1 ") + m_code);
    painter.restore();

    if (m_points.isEmpty())
        return;
    // Day labels under the first, the middle and the last point.
    QList<qsizetype> labelled{0};
    // One point labels only index 0, two points label 0 and 1, and five points label 0, 2 and 4.
    if (m_points.size() > 2)
        labelled.append(m_points.size() / 2);
    if (m_points.size() > 1)
        labelled.append(m_points.size() - 1);
    painter.setPen(VessaTheme::secondaryText());
    for (qsizetype index : labelled) {
        const QString text = ReminderDates::text(m_points.at(index).date, QStringLiteral("d. M. yyyy"));
        const qreal width = metrics.horizontalAdvance(text) + 2;
        qreal left = position(scales, index).x() - width / 2;
        // Clamping keeps the first and last day labels inside the plot's horizontal span instead
        // of letting them spill past its edges.
        left = std::clamp(left, plot.left(), plot.right() - width);
        painter.drawText(QRectF(left, plot.bottom() + 4, width, metrics.height()), Qt::AlignCenter, text);
    }

    QPainterPath line;
    line.moveTo(position(scales, 0));
    for (qsizetype i = 1; i < m_points.size(); ++i)
        line.lineTo(position(scales, i));
    painter.setPen(QPen(VessaTheme::brand(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // Only an index inside the points gets the dashed guide and the dot.
    if (m_displayed && *m_displayed < m_points.size()) {
        const QPointF at = position(scales, *m_displayed);
        painter.setPen(QPen(VessaTheme::secondaryText(), 1, Qt::DashLine));
        painter.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
        // The surface-coloured ring sets the dot apart from the line that runs through it.
        painter.setPen(QPen(VessaTheme::surface(), 2));
        painter.setBrush(VessaTheme::brand());
        painter.drawEllipse(at, 5, 5);
    }
}

void CurrencyHistoryChart::select(const QPointF &position)
{
    if (m_points.isEmpty())
        return;
    // The emitted date is the time under the pointer and need not be a point's date; the card's
    // displayedIndex then picks the point it shows.
    Q_EMIT dateSelected(Instant(frame().x.invert(position.x())));
}

void CurrencyHistoryChart::mousePressEvent(QMouseEvent *event)
{
    select(event->position());
}

void CurrencyHistoryChart::mouseMoveEvent(QMouseEvent *event)
{
    // A move counts only while the left button is held, so dragging sweeps the selection across
    // the chart.
    if (event->buttons() & Qt::LeftButton)
        select(event->position());
}

} // namespace zorvik
