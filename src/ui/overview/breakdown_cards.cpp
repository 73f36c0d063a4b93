/*
 * Draws the overview's donut breakdown cards and links each ring with its legend rows.
 * OverviewRing paints either an empty-state circle with text, or the base ring plus a centred
 * total, and gives one accessible mark per sector. RingBreakdownCard keeps the legend rows and the
 * sector values in m_values, which must be filled in the same order. RingSelection turns the
 * card's position along the running total into the active index, and refresh pushes that index to
 * the ring and the rows. BreakdownCard shows demo shares and follows both hover and clicks, while
 * LiveCategoryBreakdownCard shows stored category amounts and follows clicks only.
 */
#include "ui/overview/breakdown_cards.h"

#include "core/overview/overview_card_rules.h"
#include "ui/design/category_palette.h"
#include "ui/design/demo_badge.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/overview_card_parts.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace zorvik {

namespace {

// A 6×6 filled circle in a theme colour, placed before each legend title.
class Dot final : public QWidget {
public:
    explicit Dot(VessaTheme::Token token) : m_token(token)
    {
        setFixedSize(6, 6);
        vessaHideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::color(m_token));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    VessaTheme::Token m_token;
};

// Presents a legend row to accessibility as a button. Its Value text comes from the row's
// accessibleValue, and every other text comes from the default widget implementation.
class LegendRowAccessible final : public QAccessibleWidget {
public:
    explicit LegendRowAccessible(BreakdownLegendRow *row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<BreakdownLegendRow *>(widget())->accessibleValue();
        return QAccessibleWidget::text(kind);
    }
};

// Returns nullptr for any object that is not a legend row, so Qt falls back to its other factories
// and the default interfaces.
QAccessibleInterface *legendRowFactory(const QString &, QObject *object)
{
    if (auto *row = qobject_cast<BreakdownLegendRow *>(object))
        return new LegendRowAccessible(row);
    return nullptr;
}

QWidget *ringAccessory(const QString &currency, bool demo)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(overviewLabel(currency, 12, VessaTheme::Token::SecondaryText), 0, Qt::AlignVCenter);
    if (demo)
        row->addWidget(new DemoBadge, 0, Qt::AlignVCenter);
    return box;
}

// The position under a point of the ring, along the running total of `values`.
std::optional<double> positionAt(const VessaDonutRing *ring, const QPointF &point, const QList<double> &values)
{
    // Example: values 30, 50 and 20 with the point at half a turn give 0.5 × 100 = 50, which falls
    // in the second sector (30–80).
    const auto fraction = ring->fractionAt(point);
    if (!fraction)
        return std::nullopt;
    double total = 0;
    for (double value : values)
        total += value;
    return *fraction * total;
}

} // namespace

// The return after the switch covers a value outside the enum, which then falls back to Steel.
VessaTheme::Token demoColorToken(DemoColor color)
{
    using T = VessaTheme::Token;
    switch (color) {
    case DemoColor::Info: return T::Info;
    case DemoColor::Warning: return T::Warning;
    case DemoColor::Expense: return T::Expense;
    case DemoColor::Teal: return T::Teal;
    case DemoColor::Muted: return T::Muted;
    case DemoColor::Income: return T::Income;
    case DemoColor::Cyan: return T::Cyan;
    case DemoColor::Steel: return T::Steel;
    }
    return T::Steel;
}

OverviewRing::OverviewRing(QWidget *parent)
    : VessaDonutRing(parent)
{
    enableMarkAccessibility(this);
    // Repaints when the text size changes, because the centre text is sized from the preferences.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, qOverload<>(&QWidget::update));
}

void OverviewRing::setCentre(const QString &total, VessaTheme::Token captionColor, qreal minimumScale)
{
    m_total = total;
    m_captionColor = captionColor;
    m_minimumScale = minimumScale;
    update();
}

void OverviewRing::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

// Each mark sits midway across the band, at an angle measured clockwise from the top. Example: a
// plot 200 wide with an inner ratio of 0.6 gives a radius of 100 × 1.6 / 2 = 80; segments 1 and 3
// put the first mark at 0.125 of a turn, or 45°, top right. Negative values count as zero, and
// only as many marks are made as there are both sectors and segments.
QList<VessaPlotMark> OverviewRing::plotMarks() const
{
    const QList<VessaDonutSegment> all = segments();
    double total = 0;
    for (const VessaDonutSegment &s : all)
        total += std::max(0.0, s.value);
    QList<VessaPlotMark> marks;
    const QRectF plot = plotRect();
    const qreal radius = plot.width() / 2 * (1 + innerRadiusRatio()) / 2;
    double running = 0;
    for (qsizetype i = 0; i < m_sectors.size() && i < all.size(); ++i) {
        const double value = std::max(0.0, all[i].value);
        // When the total is zero, every mark sits at the top.
        const double middle = total > 0 ? (running + value / 2) / total : 0;
        running += value;
        const double angle = middle * 2 * std::numbers::pi;
        const QPointF at = plot.center() + QPointF(std::sin(angle) * radius, -std::cos(angle) * radius);
        marks.append({QRectF(at - QPointF(6, 6), QSizeF(12, 12)), m_sectors[i].label, m_sectors[i].value});
    }
    return marks;
}

void OverviewRing::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    // The empty text replaces the whole chart: a bordered circle with wrapped text, and no
    // segments or total.
    if (!m_emptyText.isEmpty()) {
        const qreal stroke = 18;
        painter.setPen(QPen(VessaTheme::border(), stroke));
        painter.drawEllipse(plot.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
        painter.setPen(VessaTheme::secondaryText());
        painter.setFont(VessaTextPreferences::shared().font(12));
        painter.drawText(plot.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    // The first painter is ended before the base class paints, because a widget allows only one
    // active painter at a time.
    painter.end();
    VessaDonutRing::paintEvent(event);
    if (m_total.isEmpty())
        return;
    QPainter centre(this);
    centre.setRenderHint(QPainter::Antialiasing);
    // The total may use 69 % of the plot width, and its font is shrunk down to no less than
    // m_minimumScale to fit.
    const qreal width = 0.69 * plot.width();
    const QFont caption = VessaTextPreferences::shared().font(12);
    const QFont total =
        shrunkToFit(VessaTextPreferences::shared().font(16, QFont::DemiBold), m_total, width, m_minimumScale);
    const qreal captionHeight = QFontMetricsF(caption).height();
    const qreal totalHeight = QFontMetricsF(total).height();
    // The caption, an 8-point gap and the total are centred together on the plot's centre.
    const qreal top = plot.center().y() - (captionHeight + 8 + totalHeight) / 2;
    const QRectF box(plot.center().x() - width / 2, top, width, captionHeight);
    centre.setFont(caption);
    centre.setPen(VessaTheme::color(m_captionColor));
    centre.drawText(box, Qt::AlignCenter, QStringLiteral("celkem"));
    centre.setFont(total);
    centre.setPen(VessaTheme::color(VessaTheme::Token::Text));
    paintSingleLine(centre, QRectF(box.left(), top + captionHeight + 8, width, totalHeight), m_total, Qt::AlignHCenter);
}

BreakdownLegendRow::BreakdownLegendRow(VessaTheme::Token color, const QString &title, const QString &share,
                                       const QString &amount, QWidget *parent)
    : VessaRowButton(parent)
{
    // The function-local static installs the accessibility factory once, when the first legend row
    // is built.
    static const bool installed = [] {
        QAccessible::installFactory(legendRowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(new Dot(color), 0, Qt::AlignVCenter);
    auto *name = new ShrinkingText(title, 12, QFont::Normal, VessaTheme::Token::Text, 1.0);
    row->addWidget(name, 1);
    auto *shareLabel = overviewLabel(share, 12, VessaTheme::Token::SecondaryText);
    shareLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(shareLabel);
    auto *amountText = new ShrinkingText(amount, 12, QFont::Normal, VessaTheme::Token::Text, 0.8);
    amountText->setAlignment(Qt::AlignRight);
    row->addWidget(amountText);
    // The row and its figure columns grow with the text, as every width on the overview does.
    const auto fit = [this, shareLabel, amountText] {
        const VessaTextPreferences &text = VessaTextPreferences::shared();
        setFixedHeight(int(std::ceil(text.scaled(26))));
        shareLabel->setMinimumWidth(int(std::ceil(text.scaled(48))));
        amountText->setFixedWidth(int(std::ceil(text.scaled(88))));
    };
    // Example: at standard text size the row is 26 high, the share column is at least 48 wide and
    // the amount column is exactly 88 wide.
    fit();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, fit);
}

void BreakdownLegendRow::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void BreakdownLegendRow::setAccessibleValue(const QString &value)
{
    if (value == m_value)
        return;
    // An accessibility event is sent only when the value actually changes.
    m_value = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

void BreakdownLegendRow::paintEvent(QPaintEvent *event)
{
    // The active row gets an inset background, painted before the button's own painting.
    if (m_active) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(path, VessaTheme::inset());
    }
    VessaRowButton::paintEvent(event);
}

RingBreakdownCard::RingBreakdownCard(const QString &title, const QString &footer, QWidget *accessory,
                                     QWidget *parent)
    : VessaDonutCard(title, footer, accessory, new OverviewRing, new QWidget, parent)
    , m_ring(static_cast<OverviewRing *>(chart()))
{
    auto *column = new QVBoxLayout(legend());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The card watches the ring's events, and the subclasses' eventFilter overrides turn mouse
    // events into positions.
    m_ring->installEventFilter(this);
}

void RingBreakdownCard::addRow(BreakdownLegendRow *row)
{
    // The index is captured before the append, so row n selects sector n; rows must be added in
    // the order of m_values.
    const qsizetype index = m_rows.size();
    connect(row, &QAbstractButton::clicked, this, [this, index] { clickLegend(index); });
    legend()->layout()->addWidget(row);
    m_rows.append(row);
}

std::optional<qsizetype> RingBreakdownCard::activeIndex() const
{
    return RingSelection::activeIndex(m_values, position());
}

void RingBreakdownCard::refresh()
{
    const auto active = activeIndex();
    m_ring->setActiveIndex(active ? std::optional<int>(int(*active)) : std::nullopt);
    // Comparing the optional with i is false when nothing is active, so every row is then
    // inactive.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setActive(active == i);
    activeShown(active);
}

void RingBreakdownCard::clickLegend(qsizetype index)
{
    // Clicking the row that is already active clears the selection; any other row selects the
    // midpoint of its sector.
    if (activeIndex() == index)
        m_selected.reset();
    else
        m_selected = midpoint(index);
    legendClicked();
    refresh();
}

BreakdownCard::BreakdownCard(const QString &title, double total, const QList<DemoBreakdown> &segments,
                             QWidget *parent)
    : RingBreakdownCard(title, DemoRing::footer(segments), ringAccessory(QStringLiteral("Kč"), true), parent)
    , m_displayed(DemoRing::displayedSegments(segments))
{
    QList<VessaDonutSegment> sectors;
    QList<OverviewRing::Sector> described;
    // The small segments that are grouped under the "other" row are listed one per line in that
    // row's tooltip.
    const QList<DemoBreakdown> small = DemoRing::smallSegments(segments);
    for (const DemoBreakdown &s : std::as_const(m_displayed)) {
        const QString amount = DemoRing::amount(total, s.share);
        const QString percent = QString::number(s.share);
        // The share is appended here in the same loop that calls addRow, which keeps m_values and
        // the rows index-aligned.
        m_values.append(double(s.share));
        sectors.append({double(s.share), demoColorToken(s.color)});
        described.append({s.title, percent + QStringLiteral(" procent, ") + amount + QStringLiteral(", ukázka")});
        auto *row = new BreakdownLegendRow(demoColorToken(s.color), s.title, percent + QStringLiteral(" %"), amount);
        vessaSetIdentifier(row, QStringLiteral("breakdown-") + s.id,
                           s.title + QStringLiteral(", ") + described.last().value);
        QStringList help;
        const auto line = [total](const DemoBreakdown &d) {
            return d.title + QStringLiteral(": ") + QString::number(d.share) + QStringLiteral(" % · ")
                + DemoRing::amount(total, d.share);
        };
        if (s.id == DemoRing::otherID && !small.isEmpty()) {
            for (const DemoBreakdown &d : small)
                help << line(d);
        } else {
            help << line(s);
        }
        row->setToolTip(help.join(QLatin1Char('\n')));
        addRow(row);
    }
    ring()->setSegments(sectors);
    ring()->setSectors(described);
    ring()->setCentre(DemoDashboardData::crowns(total), VessaTheme::Token::Muted, 0.75);
    ring()->setAccessibleName(title + QStringLiteral(", ukázkový prstencový graf, celkem ")
                              + DemoDashboardData::crowns(total));
    ring()->setMouseTracking(true);
}

std::optional<QString> BreakdownCard::activeID() const
{
    const auto index = activeIndex();
    return index ? std::optional(m_displayed[*index].id) : std::nullopt;
}

void BreakdownCard::activeShown(std::optional<qsizetype> active)
{
    for (qsizetype i = 0; i < rows().size(); ++i)
        rows()[i]->setAccessibleValue(active == i ? QStringLiteral("Vybráno") : QString());
}

double BreakdownCard::midpoint(qsizetype index) const
{
    return RingSelection::midpoint(m_values, index);
}

bool BreakdownCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ring())
        return RingBreakdownCard::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        // Hover sets a position while the pointer moves over the ring, and leaving the ring clears
        // it.
        m_hovered = positionAt(ring(), static_cast<QMouseEvent *>(event)->position(), m_values);
        refresh();
        break;
    case QEvent::Leave:
        m_hovered.reset();
        refresh();
        break;
    case QEvent::MouseButtonRelease: {
        const auto at = positionAt(ring(), static_cast<QMouseEvent *>(event)->position(), m_values);
        // A click in the hole or outside the ring does nothing; a click never toggles.
        if (at) {
            m_hovered.reset();
            m_selected = at;
            refresh();
        }
        break;
    }
    default:
        break;
    }
    // The event is always passed on to the base class, so nothing is consumed here.
    return RingBreakdownCard::eventFilter(watched, event);
}

LiveCategoryBreakdownCard::LiveCategoryBreakdownCard(const ViewEnvironment &environment, const QString &title,
                                                     const CategoryBreakdown &breakdown, QWidget *parent)
    : RingBreakdownCard(title, LiveRing::footer(breakdown.uncategorizedCount, breakdown.excludedCurrencyCount),
                        ringAccessory(breakdown.currency, false), parent)
    , m_breakdown(breakdown)
{
    QList<VessaDonutSegment> sectors;
    QList<OverviewRing::Sector> described;
    for (const CategoryBreakdown::Slice &slice : breakdown.slices) {
        const QString amount = overviewMoney(slice.amount, breakdown.currency);
        const QString share = LiveRing::share(slice.amount, breakdown.total);
        const VessaTheme::Token color = CategoryPalette::color(slice.colorIndex);
        // The amounts become doubles for geometry and hit testing, while midpoint works from the
        // exact Decimal amounts.
        m_values.append(slice.amount.toDouble());
        sectors.append({slice.amount.toDouble(), color});
        described.append({slice.title, amount + QStringLiteral(", ") + share + QStringLiteral(" procent, uložená data")});
        auto *row = new BreakdownLegendRow(color, slice.title, share + QStringLiteral(" %"), amount);
        row->setAccessibleName(slice.title + QStringLiteral(", ") + amount + QStringLiteral(", ") + share
                               + QStringLiteral(" procent"));
        QString help = slice.title + QStringLiteral(": ") + amount + QStringLiteral(" · ") + share + QStringLiteral(" %");
        if (!slice.members.isEmpty())
            help += QLatin1Char('\n') + slice.members.join(QStringLiteral(", "));
        row->setToolTip(help);
        addRow(row);
    }
    ring()->setSegments(sectors);
    ring()->setSectors(described);
    // With no slices the ring shows the empty-period text in place of a total.
    if (breakdown.slices.isEmpty())
        ring()->setEmptyText(QStringLiteral("V období nemáš pohyby"));
    else
        ring()->setCentre(overviewMoney(breakdown.total, breakdown.currency), VessaTheme::Token::SecondaryText, 0.6);
    ring()->setAccessibleName(title + QStringLiteral(", uložený prstencový graf"));
    overviewMask(this, environment);
}

std::optional<QString> LiveCategoryBreakdownCard::selectedID() const
{
    const auto index = activeIndex();
    return index ? std::optional(m_breakdown.slices[*index].id) : std::nullopt;
}

double LiveCategoryBreakdownCard::midpoint(qsizetype index) const
{
    QList<Decimal> amounts;
    for (const CategoryBreakdown::Slice &slice : m_breakdown.slices)
        amounts.append(slice.amount);
    return RingSelection::midpoint(amounts, index);
}

bool LiveCategoryBreakdownCard::eventFilter(QObject *watched, QEvent *event)
{
    // The live card reacts only to button releases on the ring; it has no hover state.
    if (watched == ring() && event->type() == QEvent::MouseButtonRelease) {
        if (const auto at = positionAt(ring(), static_cast<QMouseEvent *>(event)->position(), m_values)) {
            m_selected = at;
            refresh();
        }
    }
    return RingBreakdownCard::eventFilter(watched, event);
}

} // namespace zorvik
