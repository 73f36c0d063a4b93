#include "ui/design/vessa_popover.h"

#include "platform/desktop_compositing.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {
constexpr qreal radius = VessaCard::cornerRadius;
// The shadow falls a little downwards, as from a light above.
constexpr int shadowDrop = 2;

// A column that scrolls and asks, for a width, the height of its whole content, so that the
// popover around it can be as tall as the content where the room allows.
class ScrollingColumn final : public QScrollArea {
public:
    explicit ScrollingColumn(QWidget *content)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setWidget(content);
        // After setWidget(), which turns it on: the card shows through.
        content->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QWidget *content = widget();
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
    QSize sizeHint() const override
    {
        const int width = widget()->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {widget()->minimumSizeHint().width(), 0}; }
};

// Each X screen has a compositing manager of its own or none: the popover opens on its
// anchor's. A window not made yet leaves the display's default screen to answer.
bool anchorScreenComposites(const QWidget *anchor)
{
    return desktopComposites(anchor ? anchor->window()->windowHandle() : nullptr);
}
} // namespace

VessaPopover::VessaPopover(QWidget *anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_padded(new QVBoxLayout(this)), m_column(m_padded), m_translucent(anchorScreenComposites(anchor))
{
    // The corners and the shadow show what lies behind the popover. Without a compositor
    // they would show black: the window is then cut to a square surface instead.
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setPadding(padding);
    m_column->setSpacing(8);
}

void VessaPopover::setPadding(int padding)
{
    const int margin = shadowMargin + padding;
    m_padded->setContentsMargins(margin, margin, margin, margin);
}

void VessaPopover::scrollContent()
{
    if (m_column != m_padded)
        return;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_padded->spacing());
    m_padded->addWidget(new ScrollingColumn(content));
    m_column = column;
}

QSize VessaPopover::contentSize() const
{
    // adjustSize() measures wrapped lines at the width of the size hint, not at the width the
    // popover keeps, and stops at two thirds of the screen.
    const QSize hint = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
    const int width = hint.width();
    int height = hint.height();
    if (minimumHeight() != maximumHeight() && layout()->hasHeightForWidth())
        height = std::clamp(layout()->totalHeightForWidth(width), minimumHeight(), maximumHeight());
    return {width, height};
}

QRect VessaPopover::surfaceRect() const
{
    return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

void VessaPopover::setSurfaceWidth(int width)
{
    setFixedWidth(width + 2 * shadowMargin);
}

void VessaPopover::showBelow(const QWidget *anchor, int gap)
{
    layout()->activate();
    resize(contentSize());
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen *screen = QGuiApplication::screenAt(anchorRect.center());
    if (!screen)
        screen = anchor->screen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // Taller than the screen: the content's own scrolling takes over.
        const int room = available.height() + 2 * shadowMargin;
        if (height() > room)
            resize(width(), std::max(room, minimumSizeHint().height()));
        move(placement(anchorRect, size(), available, gap));
    } else {
        move(anchorRect.bottomLeft() + QPoint(anchorRect.width() / 2 - width() / 2, 1 + gap - shadowMargin));
    }
    show();
}

QPoint VessaPopover::placement(const QRect &anchor, const QSize &size, const QRect &available, int gap)
{
    // Positions are of the window; the surface lies shadowMargin inside it on every side.
    const int surfaceHeight = size.height() - 2 * shadowMargin;
    const int surfaceWidth = size.width() - 2 * shadowMargin;
    const int belowTop = anchor.bottom() + 1 + gap;
    const int aboveTop = anchor.top() - gap - surfaceHeight;
    const int roomBelow = available.bottom() + 1 - belowTop;
    const int roomAbove = anchor.top() - gap - available.top();
    int top = belowTop;
    if (surfaceHeight > roomBelow)
        top = surfaceHeight <= roomAbove || roomAbove > roomBelow ? aboveTop : belowTop;
    top = std::clamp(top, available.top(), std::max(available.top(), available.bottom() + 1 - surfaceHeight));

    int left = anchor.left() + anchor.width() / 2 - surfaceWidth / 2;
    left = std::clamp(left, available.left(), std::max(available.left(), available.right() + 1 - surfaceWidth));
    return QPoint(left - shadowMargin, top - shadowMargin);
}

void VessaPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_translucent)
        setMask(surfaceRect());
}

void VessaPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_translucent) {
        painter.fillRect(surfaceRect(), VessaTheme::surface());
        painter.setPen(VessaTheme::border());
        painter.drawRect(surfaceRect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = surfaceRect();
    // Rings fading outwards make the shadow; black in every appearance, as shadows are.
    painter.setPen(Qt::NoPen);
    for (int ring = shadowMargin; ring >= 1; --ring) {
        const qreal strength = 1.0 - qreal(ring) / (shadowMargin + 1);
        painter.setBrush(VessaTheme::withOpacity(Qt::black, 0.035 * strength));
        const QRectF spread = surface.adjusted(-ring, -ring + shadowDrop, ring, ring);
        painter.drawRoundedRect(spread, radius + ring, radius + ring);
    }
    QPainterPath shape;
    shape.addRoundedRect(surface, radius, radius);
    painter.fillPath(shape, VessaTheme::surface());
    vessaStrokeRoundedRect(painter, surface, radius, VessaTheme::border(), 1);
}

} // namespace zorvik
