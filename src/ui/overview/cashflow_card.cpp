/*
 * Draws paired income and expense bars per month bucket over a grid of rounded tick values, and
 * wraps that chart in a card with a colour legend, a month picker and a floating tooltip.
 * CashflowChart keeps a hovered and a selected month label and derives the highlighted bucket from
 * both through CashflowChartRules. It emits selectedMonthChanged when the selection changes and
 * activeBucketChanged when the highlighted bucket changes. AnnualCashflowCard listens to these
 * signals: it keeps the picker in step, where picker index is bucket index plus one, and it moves
 * and refills the tooltip. Chart resizes and moves also re-place the tooltip, through an event
 * filter.
 */
#include "ui/overview/cashflow_card.h"

#include "core/overview/overview_card_rules.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/overview_card_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// plotTopInset is the gap above the plot, labelGap is the gap between the plot bottom and the
// month labels, and barGap separates the income and expense bars inside one band.
constexpr qreal plotTopInset = 8;
constexpr qreal axisGap = 6;
constexpr qreal labelGap = 4;
constexpr qreal barRadius = 2;
constexpr qreal barGap = 1;

// The desktop's sans fonts set digits at equal widths already.
QFont axisFont()
{
    // The size comes from the shared text preferences, so the axis width and the plot rectangle
    // change with the user's text size; the chart repaints on sizeChanged for this reason.
    return VessaTextPreferences::shared().font(CashflowChart::labelSize);
}

// The coloured square and title of one series in the card's header.
QWidget *legendKey(const QString &title, VessaTheme::Token color)
{
    // The square reads its theme colour at each paint, so it follows the current appearance
    // whenever it is repainted.
    class Square final : public QWidget {
    public:
        explicit Square(VessaTheme::Token token) : m_token(token) { setFixedSize(7, 7); }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 2, 2);
            painter.fillPath(path, VessaTheme::color(m_token));
        }

    private:
        VessaTheme::Token m_token;
    };
    auto *key = new QWidget;
    auto *row = new QHBoxLayout(key);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new Square(color), 0, Qt::AlignVCenter);
    row->addWidget(overviewLabel(title, 12, VessaTheme::Token::Muted));
    // The key is hidden from accessibility because each bar's mark already speaks its series, as
    // in "Příjmy, " plus the bucket title.
    vessaHideFromAccessibility(key);
    return key;
}

} // namespace

CashflowChart::CashflowChart(QWidget *parent)
    : QWidget(parent)
{
    // Tracking delivers mouseMoveEvent with no button pressed, which is what drives hovering.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(80);
    enableMarkAccessibility(this);
    // Fonts, metrics and colours are all read at paint time, so a plain repaint is enough after
    // text size or theme changes.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, qOverload<>(&QWidget::update));
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, qOverload<>(&QWidget::update));
}

void CashflowChart::setSeries(const CashflowSeries &series)
{
    // An equal series returns early, so reloading the same data keeps the user's hover and
    // selection.
    if (series == m_series)
        return;
    m_series = series;
    // Both choices are dropped because they are labels from the old series. selectedMonthChanged
    // fires only if something was chosen, but activeBucketChanged fires on every real change so
    // the card re-places its tooltip.
    const bool hadChoice = m_selected || m_hovered;
    m_selected.reset();
    m_hovered.reset();
    setAccessibleName(CashflowChartRules::accessibleLabel(series));
    update();
    if (hadChoice)
        Q_EMIT selectedMonthChanged();
    Q_EMIT activeBucketChanged();
}

void CashflowChart::setSelectedMonth(const std::optional<QString> &label)
{
    if (label == m_selected)
        return;
    // The active bucket depends on both the hover and the selection through CashflowChartRules, so
    // a new selection does not necessarily change it; the signal fires only when it does.
    const auto before = activeBucket();
    m_selected = label;
    update();
    Q_EMIT selectedMonthChanged();
    if (activeBucket() != before)
        Q_EMIT activeBucketChanged();
}

void CashflowChart::setHovered(const std::optional<QString> &label)
{
    if (label == m_hovered)
        return;
    const auto before = activeBucket();
    m_hovered = label;
    // A hover that leaves the active bucket unchanged is neither repainted nor signalled, and
    // hovering never emits selectedMonthChanged.
    if (activeBucket() != before) {
        update();
        Q_EMIT activeBucketChanged();
    }
}

std::optional<qsizetype> CashflowChart::activeBucket() const
{
    return CashflowChartRules::activeBucket(m_series, m_hovered, m_selected);
}

qreal CashflowChart::axisWidth() const
{
    const QFontMetricsF metrics(axisFont());
    qreal widest = 0;
    for (double tick : verticalTicks())
        widest = std::max(widest, metrics.horizontalAdvance(CashflowChartRules::axisValueLabel(tick)));
    // The widest tick label plus axisGap, rounded up to whole pixels; for example a widest label
    // of 31.2 gives ceil(37.2) = 38.
    return std::ceil(widest + axisGap);
}

QRectF CashflowChart::plotRect() const
{
    const qreal labelHeight = QFontMetricsF(axisFont()).height() + labelGap;
    const qreal left = axisWidth();
    // The plot starts right of the value labels and reaches the right edge. Below it stay one text
    // line plus labelGap for the month labels. Both sizes are clamped at zero for very small
    // widgets.
    return QRectF(left, plotTopInset, std::max<qreal>(0, width() - left),
                  std::max<qreal>(0, height() - plotTopInset - labelHeight));
}

VessaBandScale CashflowChart::xScale() const
{
    const QRectF plot = plotRect();
    return VessaBandScale{int(m_series.buckets.size()), plot.left(), plot.right(), 0.25};
}

VessaLinearScale CashflowChart::yScale() const
{
    const QRectF plot = plotRect();
    // Zero maps to the plot bottom and CashflowChartRules::top to the plot top, so larger amounts
    // are drawn higher.
    return VessaLinearScale{0, CashflowChartRules::top(m_series), plot.bottom(), plot.top()};
}

QList<double> CashflowChart::verticalTicks() const
{
    return vessaNiceTicks(0, CashflowChartRules::top(m_series), 5);
}

QList<qsizetype> CashflowChart::shownLabels() const
{
    QList<qsizetype> shown;
    for (qsizetype i = 0; i < m_series.buckets.size(); ++i) {
        if (CashflowChartRules::showsAxisLabel(i, m_series.buckets.size()))
            shown.append(i);
    }
    return shown;
}

double CashflowChart::bucketPosition(qsizetype index) const
{
    // The result is relative to the plot's left edge; placeTooltip passes plot.left() separately
    // to tooltipCentre.
    return xScale().center(int(index)) - plotRect().left();
}

std::optional<QString> CashflowChart::labelAt(double x) const
{
    // An x outside every band gives no index and so no label.
    const auto index = xScale().indexAt(x);
    if (!index)
        return std::nullopt;
    return m_series.buckets[*index].label;
}

QRectF CashflowChart::barRect(qsizetype bucket, bool income) const
{
    const VessaBandScale x = xScale();
    const VessaLinearScale y = yScale();
    const CashflowBucket &b = m_series.buckets[bucket];
    const double value = (income ? b.totals.income : b.totals.expenses).toDouble();
    // The band is split into two bars with barGap between them: income on the left, expenses on
    // the right. With bandwidth 21, each bar is (21 - 1) / 2 = 10 wide, income starts at bandStart
    // and expenses at bandStart + 11. The width never drops below 1.
    const qreal barWidth = std::max<qreal>(1, (x.bandwidth() - barGap) / 2);
    const qreal left = x.bandStart(int(bucket)) + (income ? 0 : barWidth + barGap);
    // Negative amounts are clamped to zero, giving a zero-height bar that paintEvent skips.
    const qreal top = y.map(std::max(0.0, value));
    return QRectF(left, top, barWidth, y.map(0) - top);
}

QList<VessaPlotMark> CashflowChart::plotMarks() const
{
    QList<VessaPlotMark> marks;
    for (qsizetype i = 0; i < m_series.buckets.size(); ++i) {
        const CashflowBucket &b = m_series.buckets[i];
        // Each bucket gives two marks, income first and then expenses, each with its bar
        // rectangle, a spoken name and the formatted amount.
        marks.append({barRect(i, true), QStringLiteral("Příjmy, ") + b.title,
                      overviewMoney(b.totals.income, m_series.currency)});
        marks.append({barRect(i, false), QStringLiteral("Výdaje, ") + b.title,
                      overviewMoney(b.totals.expenses, m_series.currency)});
    }
    return marks;
}

void CashflowChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const VessaLinearScale y = yScale();
    const QFont font = axisFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);

    // Grid lines and their values on the leading side.
    for (double tick : verticalTicks()) {
        // Rounding and then adding 0.5 puts the 1-pixel line on a pixel centre, so it is not
        // smeared across two rows.
        const qreal at = std::round(y.map(tick)) + 0.5;
        painter.setPen(QPen(VessaTheme::border(), 1));
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        painter.setPen(VessaTheme::color(VessaTheme::Token::Muted));
        // The value label box runs from x 0 to axisGap short of the plot and is right-aligned, so
        // the values end next to the grid.
        const QRectF box(0, at - metrics.height() / 2, plot.left() - axisGap, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, CashflowChartRules::axisValueLabel(tick));
    }

    const auto active = activeBucket();
    for (qsizetype i = 0; i < m_series.buckets.size(); ++i) {
        // With nothing active every bar is opaque; otherwise every bar except the active bucket's
        // fades to fadedOpacity.
        const qreal opacity = !active || *active == i ? 1.0 : fadedOpacity;
        for (bool income : {true, false}) {
            const QRectF bar = barRect(i, income);
            if (bar.height() <= 0)
                continue;
            QPainterPath path;
            // The corner radius is capped at half the bar's width and height, so thin or short
            // bars stay well formed.
            path.addRoundedRect(bar, std::min(barRadius, bar.width() / 2), std::min(barRadius, bar.height() / 2));
            painter.fillPath(path, VessaTheme::withOpacity(income ? VessaTheme::income() : VessaTheme::expense(),
                                                           opacity));
        }
    }

    const VessaBandScale x = xScale();
    if (active) {
        QPen dashed(VessaTheme::withOpacity(VessaTheme::color(VessaTheme::Token::Muted), 0.5), 1);
        dashed.setDashPattern({3, 3});
        painter.setPen(dashed);
        const qreal at = x.center(int(*active));
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
    }

    painter.setPen(VessaTheme::color(VessaTheme::Token::Muted));
    // Only the buckets chosen by showsAxisLabel get a label, centred under the band with its
    // baseline labelGap plus ascent below the plot.
    for (qsizetype i : shownLabels()) {
        const QString text = m_series.buckets[i].label;
        const qreal w = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(x.center(int(i)) - w / 2, plot.bottom() + labelGap + metrics.ascent()), text);
    }
}

void CashflowChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    // A pointer outside the plot rectangle clears the hover.
    setHovered(plotRect().contains(p) ? labelAt(p.x()) : std::nullopt);
}

void CashflowChart::leaveEvent(QEvent *)
{
    setHovered(std::nullopt);
}

void CashflowChart::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left click inside the plot counts. A click between bands finds no label and clears
    // the selection.
    if (event->button() != Qt::LeftButton || !plotRect().contains(event->position()))
        return;
    const auto before = activeBucket();
    // The hover is dropped so that the clicked bucket shows through the selection rather than
    // through the hover.
    m_hovered.reset();
    const auto label = labelAt(event->position().x());
    if (label != m_selected) {
        m_selected = label;
        Q_EMIT selectedMonthChanged();
    }
    update();
    if (activeBucket() != before)
        Q_EMIT activeBucketChanged();
}

CashflowTooltip::CashflowTooltip(QWidget *parent)
    : QWidget(parent)
{
    // The tooltip lets mouse events pass through, so the chart underneath keeps getting moves and
    // clicks while it is shown.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(int(tooltipWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    m_title = overviewLabel({}, 16, VessaTheme::Token::Text, QFont::DemiBold);
    m_title->setWordWrap(true);
    m_source = overviewLabel({}, 12, VessaTheme::Token::SecondaryText);
    column->addWidget(m_title);
    column->addWidget(m_source);
    // The lambda writes the new amount label into the member pointer passed by reference, so
    // m_income, m_expenses and m_difference are set by these calls.
    const auto row = [column](const QString &title, VessaTheme::Token color, QLabel *&amount) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(overviewLabel(title, 12, color));
        line->addStretch(1);
        amount = overviewLabel({}, 12, VessaTheme::Token::Text);
        line->addWidget(amount);
        column->addLayout(line);
    };
    row(QStringLiteral("Příjmy"), VessaTheme::Token::Income, m_income);
    row(QStringLiteral("Výdaje"), VessaTheme::Token::Expense, m_expenses);
    column->addWidget(new VessaDivider);
    row(QStringLiteral("Rozdíl"), VessaTheme::Token::Text, m_difference);
}

void CashflowTooltip::setBucket(const CashflowBucket &bucket, const QString &currency, bool isDemo)
{
    const DashboardTotals &t = bucket.totals;
    m_title->setText(capitalizedWords(bucket.title));
    m_source->setText(isDemo ? QStringLiteral("Ukázková data") : QStringLiteral("Z historie"));
    m_income->setText(overviewMoney(t.income, currency));
    m_expenses->setText(overviewMoney(t.expenses, currency));
    // The difference is income minus expenses, so it is negative in months where spending was
    // higher.
    m_difference->setText(overviewMoney(t.income - t.expenses, currency));
    setAccessibleName(QStringList{m_title->text(), m_source->text(), QStringLiteral("Příjmy ") + m_income->text(),
                                  QStringLiteral("Výdaje ") + m_expenses->text(),
                                  QStringLiteral("Rozdíl ") + m_difference->text()}
                          .join(QStringLiteral(", ")));
    // Resizing here lets placeTooltip centre the tooltip on its real height after the title wraps.
    adjustSize();
}

void CashflowTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(path, VessaTheme::inset());
    vessaStrokeRoundedRect(painter, QRectF(rect()), 14, VessaTheme::border(), 1);
}

AnnualCashflowCard::AnnualCashflowCard(const ViewEnvironment &environment, const CashflowSeries &series,
                                       QWidget *parent)
    : VessaCard(parent)
    , m_chart(new CashflowChart)
    , m_picker(new QComboBox)
    , m_tooltip(new CashflowTooltip(this))
{
    setObjectName(QStringLiteral("cashflow-card"));
    setTitle(QStringLiteral("Příjmy a výdaje"));
    setCardHeight(fixedHeight);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *currency = overviewLabel({}, 12, VessaTheme::Token::SecondaryText);
    m_currencyLabel = currency;
    header->addWidget(currency);
    header->addStretch(1);
    header->addWidget(legendKey(QStringLiteral("Příjmy"), VessaTheme::Token::Income));
    header->addSpacing(8);
    header->addWidget(legendKey(QStringLiteral("Výdaje"), VessaTheme::Token::Expense));
    column->addLayout(header);

    column->addWidget(m_chart, 1);

    auto *footer = new QHBoxLayout;
    auto *hint = overviewLabel(QStringLiteral("Najeď na sloupce nebo si vyber období."), 12, VessaTheme::Token::Muted);
    hint->setWordWrap(true);
    footer->addWidget(hint, 1);
    footer->addSpacing(4);
    m_picker->setFixedWidth(146);
    vessaSetIdentifier(m_picker, QStringLiteral("cashflow-month"), QStringLiteral("Detail období"));
    VessaTextPreferences::bindFont(m_picker, 12);
    footer->addWidget(m_picker);
    column->addLayout(footer);
    setContent(body);
    // The chart takes the height the fixed card leaves, instead of the card's closing stretch.
    auto *cardLayout = static_cast<QBoxLayout *>(layout());
    cardLayout->setStretch(cardLayout->count() - 1, 0);
    cardLayout->setStretchFactor(body, 1);

    m_tooltip->hide();
    m_chart->installEventFilter(this);
    connect(m_chart, &CashflowChart::selectedMonthChanged, this, &AnnualCashflowCard::syncPicker);
    connect(m_chart, &CashflowChart::activeBucketChanged, this, &AnnualCashflowCard::placeTooltip);
    // activated fires only on a user choice. Index 0 is the placeholder and clears the selection;
    // any other index carries the bucket label as item data.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_chart->setSelectedMonth(index <= 0 ? std::nullopt : std::optional(m_picker->itemData(index).toString()));
    });

    setSeries(series);
    overviewMask(this, environment);
}

void AnnualCashflowCard::setSeries(const CashflowSeries &series)
{
    const bool demo = series.mode == DashboardDataMode::Demo;
    // The picker is empty only before the first setSeries, so the accessory is set on that call
    // and afterwards only when the demo mode flips.
    const bool first = m_picker->count() == 0;
    if (first || (m_chart->series().mode == DashboardDataMode::Demo) != demo)
        setAccessory(demo ? new DemoBadge : nullptr);
    static_cast<QLabel *>(m_currencyLabel)->setText(series.currency);
    m_currencyLabel->setToolTip(series.subtitle());
    m_chart->setSeries(series);
    // The picker is rebuilt after the chart takes the series, because its entries and syncPicker
    // both read m_chart->series().
    rebuildPicker();
    placeTooltip();
}

void AnnualCashflowCard::rebuildPicker()
{
    m_picker->clear();
    m_picker->addItem(QStringLiteral("Vyber období"));
    for (const CashflowBucket &bucket : m_chart->series().buckets)
        m_picker->addItem(capitalizedWords(bucket.title), bucket.label);
    syncPicker();
}

void AnnualCashflowCard::syncPicker()
{
    const auto index = CashflowChartRules::bucketWithLabel(m_chart->series(), m_chart->selectedMonth());
    // The placeholder takes index 0, so bucket 2 becomes picker index 3, and no match selects the
    // placeholder.
    m_picker->setCurrentIndex(index ? int(*index) + 1 : 0);
    m_picker->setAccessibleDescription(selectedMonthDescription());
}

QString AnnualCashflowCard::selectedMonthDescription() const
{
    return CashflowChartRules::selectedMonthDescription(m_chart->series(), m_chart->selectedMonth());
}

void AnnualCashflowCard::placeTooltip()
{
    const auto active = m_chart->activeBucket();
    const QRectF plot = m_chart->plotRect();
    // With no active bucket, or a plot with no area, the tooltip is hidden rather than placed.
    if (!active || plot.isEmpty()) {
        m_tooltip->hide();
        return;
    }
    const CashflowSeries &series = m_chart->series();
    m_tooltip->setBucket(series.buckets[*active], series.currency, series.mode == DashboardDataMode::Demo);
    const double centreX = CashflowChartRules::tooltipCentre(plot.left(), m_chart->bucketPosition(*active), m_chart->width());
    const double centreY = plot.top() + 62;
    // The position is computed in chart coordinates and then mapped to the card, because the
    // tooltip is the card's child.
    const QPoint origin = m_chart->mapTo(this, QPoint(0, 0));
    m_tooltip->move(origin + QPoint(qRound(centreX - m_tooltip->width() / 2.0),
                                    qRound(centreY - m_tooltip->height() / 2.0)));
    m_tooltip->show();
    // Raising it keeps the tooltip above the chart, which was added to the card's layout after the
    // tooltip was created.
    m_tooltip->raise();
}

void AnnualCashflowCard::resizeEvent(QResizeEvent *event)
{
    VessaCard::resizeEvent(event);
    placeTooltip();
}

bool AnnualCashflowCard::eventFilter(QObject *watched, QEvent *event)
{
    // The chart can move or resize without the card resizing, for example when the header or
    // footer changes height, so those events also re-place the tooltip.
    if (watched == m_chart && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeTooltip();
    return VessaCard::eventFilter(watched, event);
}

} // namespace zorvik
