/*
 * Provides the numbers behind the charts: a linear scale with its inverse, round tick values, and
 * a band scale for bars. It also lets painted marks reach assistive tools. A chart deriving from
 * VessaPlotMarkSource stores a pointer to itself in a widget property. A factory, installed once,
 * finds that property and gives the widget a chart interface. Its children, one per mark, are
 * created on demand and read the marks from the source on every query.
 */
#include "ui/design/vessa_plot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cmath>
#include <limits>

namespace zorvik {

double VessaLinearScale::map(double value) const
{
    const double span = domainMax - domainMin;
    // A zero span would divide by zero and an infinite or NaN one gives no usable position, so
    // both fall back to the range start.
    if (!(span != 0) || !std::isfinite(span))
        return rangeStart;
    // Domain 0..100 onto the range 200..0 of a vertical axis: 25 gives 200 + 0.25 × (−200) = 150.
    return rangeStart + (value - domainMin) / span * (rangeEnd - rangeStart);
}

double VessaLinearScale::invert(double position) const
{
    const double span = rangeEnd - rangeStart;
    // Same guard as map(): an empty or non-finite pixel range gives back the domain minimum.
    if (!(span != 0) || !std::isfinite(span))
        return domainMin;
    return domainMin + (position - rangeStart) / span * (domainMax - domainMin);
}

QList<double> vessaNiceTicks(double min, double max, int desired)
{
    if (!std::isfinite(min) || !std::isfinite(max) || max < min || desired < 1)
        return {};
    if (max == min)
        return {min};
    // For 0..97 with 5 wanted, the rough step is 19.4, so steps from 1 to 500 are tried. Step 20
    // gives ticks 0, 20, 40, 60, 80, exactly 5, and wins. Step 25 gives 4 and step 10 gives 10.
    const double rough = (max - min) / desired;
    const double power = std::floor(std::log10(rough));
    static constexpr std::array<double, 4> factors{1, 2, 2.5, 5};
    double best = 0;
    qsizetype bestCount = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // Candidates around the rough step; fewer ticks win a tie, as a calmer axis.
    for (double p = power - 1; p <= power + 1; ++p) {
        for (double factor : factors) {
            if (factor == 2.5 && p < 0)
                continue;
            const double step = factor * std::pow(10.0, p);
            // The 1e-9 nudges keep a bound that is a multiple only on paper, such as 0.3 / 0.1 =
            // 2.9999999999999996, from losing its tick.
            const double first = std::ceil(min / step - 1e-9);
            const double last = std::floor(max / step + 1e-9);
            const auto count = qsizetype(last - first + 1);
            const int distance = int(std::abs(count - desired));
            if (distance < bestDistance || (distance == bestDistance && count < bestCount)) {
                best = step;
                bestCount = count;
                bestDistance = distance;
            }
        }
    }
    QList<double> ticks;
    const double first = std::ceil(min / best - 1e-9);
    for (qsizetype i = 0; i < bestCount; ++i) {
        // Multiplying the index keeps the values exact multiples (no drift from adding).
        const double value = (first + double(i)) * best;
        // Any zero is stored as +0.0, so formatting it can never show a minus sign.
        ticks << (value == 0 ? 0.0 : value);
    }
    return ticks;
}

double VessaBandScale::step() const
{
    // With no categories every derived position collapses to the range start and every width to 0.
    return count > 0 ? (rangeEnd - rangeStart) / count : 0;
}

double VessaBandScale::bandwidth() const
{
    return step() * (1 - paddingInner);
}

double VessaBandScale::bandStart(int index) const
{
    // Four bands over 0..400 with padding 0.2 have step 100 and bandwidth 80. Band 1 starts at 100
    // + 10 = 110 and has its centre at 150.
    return rangeStart + step() * index + step() * paddingInner / 2;
}

double VessaBandScale::center(int index) const
{
    return rangeStart + step() * (index + 0.5);
}

std::optional<int> VessaBandScale::indexAt(double position) const
{
    const double s = step();
    // Rejects a reversed or empty range and a NaN step as well as a bad position.
    if (count <= 0 || !(s > 0) || !std::isfinite(position))
        return std::nullopt;
    const double offset = (position - rangeStart) / s;
    // The range end belongs to no slot. With step 100 over 0..400, position 399.9 gives 3 and
    // position 400 gives none.
    if (offset < 0 || offset >= count)
        return std::nullopt;
    return int(offset);
}

namespace {

// The property through which the factory and both interfaces find a chart's mark source;
// enableMarkAccessibility() sets it.
const char *const markSourceProperty = "vessaPlotMarkSource";

VessaPlotMarkSource *markSourceOf(QWidget *widget)
{
    // The void pointer was made from a VessaPlotMarkSource pointer, so casting it back to that
    // type gives the same object.
    return widget ? static_cast<VessaPlotMarkSource *>(widget->property(markSourceProperty).value<void *>())
                  : nullptr;
}

// The accessible child for one mark. It keeps only the chart and the mark's index and reads the
// mark again on each call, so it turns invalid and empty once the marks shrink below its index.
class PlotMarkAccessible final : public QAccessibleInterface {
public:
    PlotMarkAccessible(QWidget *chart, int index)
        : m_chart(chart), m_index(index)
    {
    }

    bool isValid() const override { return m_chart && mark().has_value(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_chart ? m_chart->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_chart); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        const auto m = mark();
        if (!m)
            return {};
        if (t == QAccessible::Name)
            return m->label;
        if (t == QAccessible::Value)
            return m->value;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto m = mark();
        if (!m || !m_chart)
            return {};
        // Rounded outwards to whole pixels from the mark's chart-local rect, then moved to screen
        // coordinates as Qt expects.
        const QRect local = m->rect.toAlignedRect();
        return QRect(m_chart->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_chart || !m_chart->isVisible();
        return s;
    }

private:
    std::optional<VessaPlotMark> mark() const
    {
        auto *source = markSourceOf(m_chart);
        if (!source)
            return std::nullopt;
        const QList<VessaPlotMark> marks = source->plotMarks();
        if (m_index < 0 || m_index >= marks.size())
            return std::nullopt;
        return marks[m_index];
    }

    QPointer<QWidget> m_chart;
    int m_index;
};

// The chart's interface. Its children are made on first request, registered with QAccessible and
// cached by index, so one index keeps giving the same interface. Its destructor deletes them by
// id.
class PlotAccessible final : public QAccessibleWidget {
public:
    explicit PlotAccessible(QWidget *chart)
        : QAccessibleWidget(chart, QAccessible::Chart)
    {
    }

    ~PlotAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(marks().size()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto it = m_children.constFind(index); it != m_children.cend())
            return QAccessible::accessibleInterface(*it);
        auto *mark = new PlotMarkAccessible(widget(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(mark));
        return mark;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the children made so far, which are the only ones a caller can hold.
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Qt passes screen coordinates, while mark rects are in chart coordinates. Where marks
        // overlap, the first one in order wins.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        const QList<VessaPlotMark> all = marks();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].rect.contains(local))
                return child(i);
        return nullptr;
    }

private:
    QList<VessaPlotMark> marks() const
    {
        auto *source = markSourceOf(widget());
        return source ? source->plotMarks() : QList<VessaPlotMark>{};
    }

    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *plotFactory(const QString &, QObject *object)
{
    // Returns null for any other object, which leaves it to Qt's other factories.
    if (object && object->isWidgetType() && markSourceOf(static_cast<QWidget *>(object)))
        return new PlotAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void VessaPlotMarkSource::enableMarkAccessibility(QWidget *chart)
{
    // A function-local static is set up once per process, so the factory is installed once however
    // many charts call this.
    static const bool installed = [] {
        QAccessible::installFactory(plotFactory);
        return true;
    }();
    Q_UNUSED(installed);
    chart->setProperty(markSourceProperty, QVariant::fromValue<void *>(this));
}

} // namespace zorvik
