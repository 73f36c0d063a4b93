/*
 * Draws the demo badge as a rounded inset pill with its title centred, and opens or closes an
 * explanation popover on each click. It also draws the product mark as a gradient square with a
 * chart symbol. The badge tracks its popover through a QPointer. The popover deletes itself when
 * closed, so the pointer clears and the next click builds a fresh popover. When the text size
 * changes, the badge asks its layout for a new size and repaints.
 */
#include "ui/design/demo_badge.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_symbols.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace zorvik {

namespace {
// Pixel measures of the badge. The height and the padding on each side feed sizeHint; the radius
// rounds the pill's corners.
constexpr qreal badgeHeight = 24;
constexpr qreal badgePadding = 8;
constexpr qreal badgeRadius = 9;
constexpr qreal labelSize = 12;

// The explanation popover.
class ExplanationPopover final : public VessaPopover {
public:
    explicit ExplanationPopover(QWidget *anchor)
        : VessaPopover(anchor)
    {
        setObjectName(QStringLiteral("demo-explanation"));
        // Closing the popover destroys it, which clears the badge's QPointer, so
        // isShowingExplanation() turns false.
        setAttribute(Qt::WA_DeleteOnClose);
        // The click that closes the popover must not reopen it through the badge.
        setAttribute(Qt::WA_NoMouseReplay);
        // A fixed surface width gives the word-wrapped labels a width to wrap at.
        setSurfaceWidth(300);
        auto *heading = new VessaLabel(DemoBadge::explanationTitle, this);
        heading->setWordWrap(true);
        VessaTextPreferences::bindFont(heading, 16, QFont::DemiBold);
        VessaTheme::bindForeground(heading, VessaTheme::Token::Text);
        auto *body = new VessaLabel(DemoBadge::explanationText, this);
        body->setWordWrap(true);
        VessaTextPreferences::bindFont(body, 14);
        VessaTheme::bindForeground(body, VessaTheme::Token::Muted);
        contentLayout()->addWidget(heading);
        contentLayout()->addWidget(body);
    }
};
} // namespace

DemoBadge::DemoBadge(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("demo-badge"));
    setText(title);
    setToolTip(help);
    // The badge takes focus from the Tab key only, not from a mouse click.
    setFocusPolicy(Qt::TabFocus);
    // With a fixed policy, layouts give the badge exactly its sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &DemoBadge::toggleExplanation);
    // The width depends on the font, so updateGeometry makes the layout ask sizeHint again after a
    // text size change.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QFont DemoBadge::labelFont() const
{
    return VessaTextPreferences::shared().font(labelSize, QFont::DemiBold);
}

QSize DemoBadge::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // The width is the title's advance plus padding on both sides, rounded up. For example, an
    // advance of 43.2 gives ceil(43.2 + 16) = 60 by 24.
    return QSize(qCeil(metrics.horizontalAdvance(title) + 2 * badgePadding), qCeil(badgeHeight));
}

void DemoBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath shape;
    shape.addRoundedRect(r, badgeRadius, badgeRadius);
    painter.fillPath(shape, VessaTheme::inset());
    // The border is stroked after the fill so it lies on top of the inset colour.
    vessaStrokeRoundedRect(painter, r, badgeRadius, VessaTheme::border(), 1);
    painter.setFont(labelFont());
    painter.setPen(VessaTheme::text());
    painter.drawText(r, Qt::AlignCenter, title);
}

void DemoBadge::toggleExplanation()
{
    // When a popover is open the click only closes it. Returning here stops a second one from
    // opening on the same click.
    if (m_popover) {
        m_popover->close();
        return;
    }
    auto *popover = new ExplanationPopover(this);
    // The pointer is set before the popover shows, so isShowingExplanation() is already true while
    // it is visible.
    m_popover = popover;
    popover->showBelow(this);
}

VessaMark::VessaMark(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    // The size is rounded up so a fractional mark still fits inside whole pixels.
    setFixedSize(qCeil(size), qCeil(size));
    setObjectName(QStringLiteral("vessa-mark"));
    // Decoration: the window's title already names the application.
    vessaHideFromAccessibility(this);
}

void VessaMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painting uses m_size rather than rect(), so for a fractional size the square keeps its exact
    // size inside the rounded-up widget.
    const QRectF r(0, 0, m_size, m_size);
    QPainterPath shape;
    shape.addRoundedRect(r, cornerRadius(), cornerRadius());
    painter.fillPath(shape, VessaTheme::balanceGradient(r));
    // The symbol is 48% of the mark and centred on it.
    const qreal side = symbolSize();
    VessaSymbols::paint(&painter, QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                        QStringLiteral("chart.line.uptrend.xyaxis"), Qt::white);
}

} // namespace zorvik
