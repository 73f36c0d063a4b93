/*
 * Draws a budget's progress. BudgetMeter turns a BudgetProgress into figures once, at
 * construction, and lays out the spent amount, the limit, a status badge, a BudgetGauge bar and a
 * remainder line. BudgetGauge paints a rounded track and a filled part sized by its value. To
 * assistive tools it appears as a progress bar whose value text comes from set, through an
 * accessibility factory installed when the first gauge is built.
 */
#include "ui/workspace/budget_meter.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/workspace/workspace_labels.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

namespace {

class BudgetGaugeAccessible final : public QAccessibleWidget {
public:
    explicit BudgetGaugeAccessible(BudgetGauge *gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar)
    {
    }

    // Only the Value text is replaced, with the string given to set; names and other texts come
    // from the widget as usual.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<BudgetGauge *>(widget())->accessibleValue();
        return QAccessibleWidget::text(kind);
    }
};

// Returns null for anything that is not a gauge, which leaves those objects to Qt's other
// factories.
QAccessibleInterface *gaugeFactory(const QString &, QObject *object)
{
    if (auto *gauge = qobject_cast<BudgetGauge *>(object))
        return new BudgetGaugeAccessible(gauge);
    return nullptr;
}

} // namespace

BudgetGauge::BudgetGauge(QWidget *parent)
    : QWidget(parent)
{
    // A function-local static runs its initializer once, so the factory is installed once for the
    // whole process however many gauges are built.
    static const bool installed = [] {
        QAccessible::installFactory(gaugeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(BudgetTexts::gaugeLabel);
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The value is the filled fraction of the width; the call stores it with its colour and value text
// and schedules a repaint.
void BudgetGauge::set(double value, VessaTheme::Token color, const QString &accessibleValue)
{
    m_value = value;
    m_color = color;
    m_accessibleValue = accessibleValue;
    update();
}

void BudgetGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect());
    const qreal radius = track.height() / 2;
    painter.setBrush(VessaTheme::inset());
    painter.drawRoundedRect(track, radius, radius);
    // A zero or negative value leaves only the empty track.
    if (m_value <= 0)
        return;
    QRectF filled = track;
    // The filled part is at least as wide as the bar is tall, so a small value still shows as a
    // round cap: on a 300 by 8 bar, 0.01 gives 3 pixels, raised to 8, while 0.5 gives 150.
    filled.setWidth(std::max(track.height(), track.width() * m_value));
    painter.setBrush(VessaTheme::color(m_color));
    painter.drawRoundedRect(filled, radius, radius);
}

BudgetMeter::BudgetMeter(const BudgetProgress &value, QWidget *parent)
    : QWidget(parent)
{
    const BudgetMeterFigures figures = BudgetMeterFigures::of(value);
    const VessaTheme::Token tone = budgetToneToken(figures.tone);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *figureRow = new QHBoxLayout;
    figureRow->setSpacing(8);
    m_spent = workspaceLabel(figures.spent, 26, tone, QFont::DemiBold, QStringLiteral("budget-spent"));
    m_spent->setWordWrap(false);
    m_limit = workspaceLabel(figures.limit, 14, VessaTheme::Token::SecondaryText, QFont::Normal,
                             QStringLiteral("budget-limit-text"));
    m_limit->setWordWrap(false);
    // Baseline alignment lines up the 26-point spent figure and the 14-point limit on one text
    // baseline.
    figureRow->addWidget(m_spent, 0, Qt::AlignBaseline);
    figureRow->addWidget(m_limit, 0, Qt::AlignBaseline);
    figureRow->addStretch(1);
    m_badge = new VessaStatusBadge(figures.badge.title, figures.badge.symbol, budgetToneToken(figures.badge.tone));
    m_badge->setObjectName(QStringLiteral("budget-badge"));
    figureRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addLayout(figureRow);

    m_gauge = new BudgetGauge;
    m_gauge->set(figures.gauge, tone, figures.accessibleValue);
    column->addWidget(m_gauge);

    m_remainder = workspaceLabel(figures.remainder, 12, VessaTheme::Token::SecondaryText, QFont::Normal,
                                 QStringLiteral("budget-remainder"));
    column->addWidget(m_remainder);
    // A single spoken summary in the form "spent limit, badge, remainder", so a screen reader does
    // not have to visit each part.
    setAccessibleName(figures.spent + QLatin1Char(' ') + figures.limit + QStringLiteral(", ") + figures.badge.title
                      + QStringLiteral(", ") + figures.remainder);
}

} // namespace zorvik
