#include "ui/design/vessa_card.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_text_preferences.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>
#include <cmath>
#include <functional>
#include <numbers>

namespace zorvik {

namespace {

// The bar before a card title; decoration only.
class AccentBar final : public QWidget {
    Q_OBJECT

public:
    explicit AccentBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("card-accent-bar"));
        setFixedSize(4, 18);
        vessaHideFromAccessibility(this);
    }
    VessaTheme::Token token = VessaTheme::Token::Brand;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VessaTheme::color(token));
        painter.drawRoundedRect(rect(), 2, 2);
    }
};

// The footer's box: exactly its fixed height in the layout, holding the text, its tool tip
// and accessible name. The card paints the text, so a second line may run on into the
// card's bottom padding instead of pushing the chart out of the card; `textMoved` lets
// the card grow when the lines need more room than that.
class DonutFooter final : public QWidget {
public:
    DonutFooter(int maxLines, qreal baseSize, qreal boxHeight, QWidget *painter, std::function<void()> textMoved,
                QWidget *parent)
        : QWidget(parent), m_maxLines(maxLines), m_baseSize(baseSize), m_painter(painter),
          m_textMoved(std::move(textMoved))
    {
        setFixedHeight(qCeil(boxHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] { repaintText(); });
    }

    void setText(const QString &text)
    {
        m_text = text;
        setToolTip(text);
        setAccessibleName(text);
        repaintText();
    }
    QString text() const { return m_text; }

    // The lines as shown at `width`, the last one elided when the text is longer.
    QStringList lines(qreal width) const
    {
        const QFont f = textFont();
        QTextLayout layout(m_text, f);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList result;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (result.size() == m_maxLines - 1) {
                result << QFontMetricsF(f).elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width);
                break;
            }
            result << m_text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        return result;
    }

    QFont textFont() const { return VessaTextPreferences::shared().font(m_baseSize); }

    // Where the lines go, in the painting widget's coordinates.
    QRectF textRect() const
    {
        const qreal lineHeight = QFontMetricsF(textFont()).lineSpacing();
        return QRectF(mapTo(m_painter, QPoint(0, 0)), QSizeF(width(), lines(width()).size() * lineHeight));
    }

    void paintText(QPainter *painter) const
    {
        const QFont font = textFont();
        painter->setFont(font);
        painter->setPen(VessaTheme::secondaryText());
        const QFontMetricsF metrics(font);
        QPointF origin = textRect().topLeft();
        for (const QString &line : lines(width())) {
            painter->drawText(origin + QPointF(0, metrics.ascent()), line);
            origin.ry() += metrics.lineSpacing();
        }
    }

protected:
    void moveEvent(QMoveEvent *) override { repaintText(); }
    void resizeEvent(QResizeEvent *) override { repaintText(); }

private:
    void repaintText()
    {
        m_painter->update();
        m_textMoved();
    }

    QString m_text;
    int m_maxLines;
    qreal m_baseSize;
    QWidget *m_painter;
    std::function<void()> m_textMoved;
};

// Each segment's share of the ring. Values that are not finite numbers, zero or negative
// count as nothing; the rest are scaled by the largest before they are added, so the total
// cannot overflow. Empty when there is nothing to draw.
QList<double> ringShares(const QList<VessaDonutSegment> &segments)
{
    const auto usable = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    double largest = 0;
    for (const auto &segment : segments)
        largest = std::max(largest, usable(segment.value));
    if (largest <= 0)
        return {};
    QList<double> shares;
    shares.reserve(segments.size());
    double total = 0;
    for (const auto &segment : segments) {
        shares << usable(segment.value) / largest;
        total += shares.last();
    }
    for (double &share : shares)
        share /= total;
    return shares;
}

} // namespace

VessaCard::VessaCard(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    const int p = int(padding);
    m_layout->setContentsMargins(p, p, p, p);
    m_layout->setSpacing(int(spacing));
    m_layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void VessaCard::setTitle(const std::optional<QString> &title)
{
    m_title = title;
    rebuildHeader();
}

void VessaCard::setMinimumCardHeight(std::optional<qreal> height)
{
    m_minHeight = height;
    applyHeights();
}

void VessaCard::setCardHeight(std::optional<qreal> height)
{
    m_height = height;
    applyHeights();
}

void VessaCard::applyHeights()
{
    // The inner area never goes below zero, so the outer height never below the padding.
    const qreal paddingTotal = 2 * padding;
    if (m_height) {
        setFixedHeight(qCeil(qMax(*m_height, paddingTotal)));
        return;
    }
    setMinimumHeight(m_minHeight ? qCeil(qMax(*m_minHeight, paddingTotal)) : 0);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void VessaCard::setBalance(bool balance)
{
    if (balance == m_balance)
        return;
    m_balance = balance;
    update();
}

void VessaCard::setAccent(std::optional<VessaTheme::Token> accent)
{
    m_accent = accent;
    rebuildHeader();
    update();
}

void VessaCard::setAccessory(QWidget *accessory)
{
    if (m_accessory == accessory)
        return;
    delete m_accessory;
    m_accessory = accessory;
    rebuildHeader();
}

void VessaCard::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_layout->insertWidget(m_header ? 1 : 0, content);
}

void VessaCard::rebuildHeader()
{
    if (!m_title) {
        if (m_accessory) {
            m_accessory->setParent(this);
            m_accessory->hide();
        }
        delete m_header;
        m_header = nullptr;
        m_titleLabel = nullptr;
        m_accentBar = nullptr;
        m_headerLayout = nullptr;
        return;
    }
    if (!m_header) {
        m_header = new QWidget(this);
        m_header->setObjectName(QStringLiteral("card-header"));
        m_header->setMinimumHeight(int(headerMinimumHeight));
        m_headerLayout = new QHBoxLayout(m_header);
        m_headerLayout->setContentsMargins(0, 0, 0, 0);
        m_headerLayout->setSpacing(8);
        m_accentBar = new AccentBar(m_header);
        m_titleLabel = new VessaHeadingLabel(m_header);
        m_titleLabel->setWordWrap(true);
        m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        VessaTextPreferences::bindFont(m_titleLabel, titleSize, QFont::DemiBold);
        VessaTheme::bindForeground(m_titleLabel, VessaTheme::Token::Text);
        m_headerLayout->addWidget(m_accentBar, 0, Qt::AlignVCenter);
        // The title takes the free width itself, so it wraps only when it must.
        m_headerLayout->addWidget(m_titleLabel, 1, Qt::AlignVCenter);
        m_layout->insertWidget(0, m_header);
    }
    m_titleLabel->setText(*m_title);
    m_titleLabel->setAccessibleName(*m_title);
    m_accentBar->setVisible(m_accent.has_value());
    if (m_accent)
        static_cast<AccentBar *>(m_accentBar)->token = *m_accent;
    // The flexible gap is at least 8 wide; the accessory closes the row.
    if (m_accessory && m_headerLayout->indexOf(m_accessory) < 0) {
        m_headerLayout->addSpacing(8);
        m_headerLayout->addWidget(m_accessory, 0, Qt::AlignVCenter);
        m_accessory->show();
    }
    m_accentBar->update();
}

void VessaCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = rect();
    QPainterPath shape;
    shape.addRoundedRect(outer, cornerRadius, cornerRadius);
    if (m_balance) {
        painter.fillPath(shape, VessaTheme::balanceGradient(outer));
    } else {
        const QColor surface = VessaTheme::surface();
        const QColor tint = m_accent ? VessaTheme::withOpacity(VessaTheme::color(*m_accent), 0.045) : QColor();
        if (!m_accent) {
            painter.fillPath(shape, surface);
        } else if (surface.alpha() == 255) {
            // The tint mixed into the opaque surface beforehand: one opaque fill instead of
            // a blend over the whole card.
            const qreal a = tint.alphaF();
            painter.fillPath(shape, QColor::fromRgbF(float(surface.redF() + (tint.redF() - surface.redF()) * a),
                                                     float(surface.greenF() + (tint.greenF() - surface.greenF()) * a),
                                                     float(surface.blueF() + (tint.blueF() - surface.blueF()) * a)));
        } else {
            painter.fillPath(shape, surface);
            painter.fillPath(shape, tint);
        }
    }
    vessaStrokeRoundedRect(painter, outer, cornerRadius, VessaTheme::border(), 1);
}

VessaCard *vessaCard(QWidget *content, std::optional<qreal> minHeight, std::optional<qreal> height, bool balance,
                     std::optional<VessaTheme::Token> accent, QWidget *parent)
{
    auto *card = new VessaCard(parent);
    card->setMinimumCardHeight(minHeight);
    card->setCardHeight(height);
    card->setBalance(balance);
    card->setAccent(accent);
    card->setContent(content);
    return card;
}

VessaDivider::VessaDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    vessaHideFromAccessibility(this);
}

void VessaDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VessaTheme::border());
}

VessaDonutRing::VessaDonutRing(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(16, 16);
}

void VessaDonutRing::setSegments(const QList<VessaDonutSegment> &segments)
{
    if (segments == m_segments)
        return;
    m_segments = segments;
    update();
}

void VessaDonutRing::setActiveIndex(std::optional<int> index)
{
    if (index == m_active)
        return;
    m_active = index;
    update();
}

void VessaDonutRing::setInnerRadiusRatio(qreal ratio)
{
    if (qFuzzyCompare(ratio, m_innerRadiusRatio))
        return;
    m_innerRadiusRatio = ratio;
    update();
}

void VessaDonutRing::setAngularInset(qreal inset)
{
    if (qFuzzyCompare(inset, m_angularInset))
        return;
    m_angularInset = inset;
    update();
}

QRectF VessaDonutRing::plotRect() const
{
    const qreal side = qMin(width(), height());
    return QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side);
}

std::optional<double> VessaDonutRing::fractionAt(const QPointF &point) const
{
    const QRectF plot = plotRect();
    const qreal radius = plot.width() / 2;
    const QPointF d = point - plot.center();
    const qreal distance = std::hypot(d.x(), d.y());
    if (radius <= 0 || distance < m_innerRadiusRatio * radius || distance > radius)
        return std::nullopt;
    // Clockwise from twelve o'clock, as the ring is drawn.
    double angle = std::atan2(d.x(), -d.y());
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    return angle / (2 * std::numbers::pi);
}

std::optional<int> VessaDonutRing::segmentAt(const QPointF &point) const
{
    const auto position = fractionAt(point);
    const QList<double> shares = ringShares(m_segments);
    if (!position || shares.isEmpty())
        return std::nullopt;
    double running = 0;
    for (int i = 0; i < shares.size(); ++i) {
        running += shares[i];
        if (shares[i] > 0 && *position < running)
            return i;
    }
    return std::nullopt;
}

void VessaDonutRing::paintEvent(QPaintEvent *)
{
    const QList<double> shares = ringShares(m_segments);
    if (shares.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const qreal outer = plot.width() / 2;
    const qreal inner = outer * m_innerRadiusRatio;
    const QRectF innerRect(plot.center() - QPointF(inner, inner), QSizeF(2 * inner, 2 * inner));
    // The inset is a length along the arc; in degrees it depends on the radius.
    const qreal outerInset = qRadiansToDegrees(m_angularInset / outer);
    const qreal innerInset = qRadiansToDegrees(m_angularInset / inner);
    const bool single = std::count_if(shares.begin(), shares.end(), [](double share) { return share > 0; }) == 1;
    double running = 0;
    for (int i = 0; i < shares.size(); ++i) {
        const double share = shares[i];
        if (share <= 0)
            continue;
        // Qt measures counter-clockwise from three o'clock; the ring runs clockwise from twelve.
        const qreal start = 90.0 - running * 360.0;
        const qreal span = -share * 360.0;
        running += share;
        QPainterPath path;
        if (single) {
            path.addEllipse(plot);
            path.addEllipse(innerRect);
        } else {
            const qreal outerSpan = qMin<qreal>(0, span + 2 * outerInset);
            const qreal innerSpan = qMin<qreal>(0, span + 2 * innerInset);
            path.arcMoveTo(plot, start - outerInset);
            path.arcTo(plot, start - outerInset, outerSpan);
            path.arcTo(innerRect, start - innerInset + innerSpan, -innerSpan);
            path.closeSubpath();
        }
        QColor color = VessaTheme::color(m_segments[i].color);
        if (m_active && *m_active != i)
            color = VessaTheme::withOpacity(color, fadedOpacity);
        painter.fillPath(path, color);
    }
}

VessaDonutCard::VessaDonutCard(const QString &title, const QString &footer, QWidget *accessory, QWidget *chart,
                               QWidget *legend, QWidget *parent)
    : VessaCard(parent)
    , m_chart(chart)
    , m_legend(legend)
{
    setTitle(title);
    setCardHeight(fixedCardHeight);
    if (accessory)
        setAccessory(accessory);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *chartFrame = new QWidget(body);
    auto *chartLayout = new QHBoxLayout(chartFrame);
    chartLayout->setContentsMargins(0, 12, 0, 0);
    if (chart) {
        chart->setFixedSize(int(chartSide), int(chartSide));
        chartLayout->addWidget(chart, 0, Qt::AlignHCenter);
    }
    column->addWidget(chartFrame);

    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("donut-legend-area"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(int(legendHeight));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto *legendHolder = new QWidget;
    legendHolder->setAutoFillBackground(false);
    auto *legendLayout = new QVBoxLayout(legendHolder);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->setSpacing(0);
    // A short legend sits in the middle of its area rather than leaving one band under it.
    legendLayout->addStretch(1);
    if (legend)
        legendLayout->addWidget(legend);
    legendLayout->addStretch(1);
    scroll->setWidget(legendHolder);
    // setWidget() turns the background on; the legend sits on the card.
    legendHolder->setAutoFillBackground(false);
    m_legendArea = scroll;
    column->addWidget(scroll);

    auto *footerBox = new DonutFooter(2, footerSize, footerHeight, this, [this] { fitFooter(); }, body);
    footerBox->setObjectName(QStringLiteral("donut-footer"));
    footerBox->setText(footer);
    m_footer = footerBox;
    column->addWidget(footerBox);
    column->addStretch(1);
    setContent(body);
}

void VessaDonutCard::fitFooter()
{
    // Called while the footer is being built, before m_footer is set.
    if (!m_footer)
        return;
    // The lines may use the upper half of the bottom padding; beyond that the card grows
    // rather than cutting the second line at its edge.
    const qreal textBottom = static_cast<DonutFooter *>(m_footer)->textRect().bottom();
    const int needed = qCeil(textBottom + padding / 2);
    const int height = qMax(qCeil(fixedCardHeight), needed);
    if (height != minimumHeight() || height != maximumHeight())
        setFixedHeight(height);
}

void VessaDonutCard::setFooter(const QString &footer)
{
    static_cast<DonutFooter *>(m_footer)->setText(footer);
}

QString VessaDonutCard::footer() const
{
    return static_cast<DonutFooter *>(m_footer)->text();
}

void VessaDonutCard::paintEvent(QPaintEvent *event)
{
    VessaCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Inside the outline; the bottom padding is free for the footer's second line.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    static_cast<DonutFooter *>(m_footer)->paintText(&painter);
}

bool VessaDonutCard::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        // The part of the footer painted below its box shows the same tool tip.
        auto *help = static_cast<QHelpEvent *>(event);
        const auto *footerBox = static_cast<DonutFooter *>(m_footer);
        if (footerBox->textRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), footerBox->text(), this, footerBox->textRect().toAlignedRect());
            return true;
        }
    }
    const bool handled = VessaCard::event(event);
    // The body may have moved the footer box inside the card without moving the box itself.
    if (event->type() == QEvent::LayoutRequest)
        update();
    return handled;
}

} // namespace zorvik

#include "vessa_card.moc"
