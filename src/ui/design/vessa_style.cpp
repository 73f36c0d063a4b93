/*
 * Overrides a few style hooks on top of a base style so that scroll bars, check and radio
 * indicators, framed line edits and framed combo boxes are painted in the theme's colours, and
 * passes everything else to the base. Scroll bar geometry is computed in subControlRect, and
 * drawScrollBar reuses it, so painting and hit testing see the same slider. A framed line edit
 * gets its rounded field from drawPrimitive, a narrower text area from subElementRect and a
 * matching larger hint from sizeFromContents; all three use the same lineWidth test. Colours are
 * read from VessaTheme at paint time, so an appearance change shows on the next repaint.
 */
#include "ui/design/vessa_style.h"

#include "ui/design/vessa_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>

#include <algorithm>

namespace zorvik {

VessaStyle::VessaStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QString VessaStyle::baseName(const QStyle *style)
{
    // An instance of this proxy reports its wrapped style's name, so a caller comparing style
    // names sees the desktop style; a null style gives an empty string.
    if (const auto *own = qobject_cast<const VessaStyle *>(style))
        return own->baseStyle()->name();
    return style ? style->name() : QString();
}

int VessaStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarExtent;
    case PM_ScrollBarSliderMin:
        return sliderMinimumLength;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        // The box grows with the label's text size, so larger text keeps it in proportion.
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        if (!widget)
            return base;
        // Example: with a base of 13 and a font 20 px high, 20 × 0.8 = 16 wins; smaller fonts keep
        // the base size.
        return std::max(base, int(QFontMetrics(widget->font()).height() * 0.8));
    }
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect VessaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                 const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    // Only scroll bars that carry slider options are laid out here; every other control keeps the
    // base geometry.
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // No arrow buttons: the slider runs along the whole bar.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect whole = bar->rect;
    const int length = horizontal ? whole.width() : whole.height();
    const int range = bar->maximum - bar->minimum;
    int sliderLength = length;
    if (range > 0) {
        // The slider's share of the bar is pageStep / (range + pageStep), computed in 64 bits so
        // that length × pageStep cannot overflow int. Example: length 200, range 800, page 200
        // gives 200·200/1000 = 40.
        const qint64 proportional = qint64(length) * bar->pageStep / (qint64(range) + bar->pageStep);
        // Clamped between sliderMinimumLength (or the whole bar when the bar is shorter) and the
        // bar; a range of zero or less leaves the slider at full length.
        sliderLength = int(qBound(qint64(qMin(sliderMinimumLength, length)), proportional, qint64(length)));
    }
    // The position is mapped onto the free space length − sliderLength, so at maximum the slider's
    // far end meets the bar's end. Example: length 200, slider 40, position halfway gives start
    // 80.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - sliderLength, bar->upsideDown);
    // Builds a rect along the bar's axis from an offset and a length, spanning the bar's full
    // thickness across it.
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(whole.x() + from, whole.y(), size, whole.height())
                          : QRect(whole.x(), whole.y() + from, whole.width(), size);
    };
    QRect result;
    switch (subControl) {
    case SC_ScrollBarGroove: result = whole; break;
    case SC_ScrollBarSlider: result = along(start, sliderLength); break;
    case SC_ScrollBarSubPage: result = along(0, start); break;
    case SC_ScrollBarAddPage: result = along(start + sliderLength, length - start - sliderLength); break;
    // Arrow buttons and any other sub-control get an empty rect, so they take no space on the bar.
    default: return {};
    }
    // visualRect mirrors the result in right-to-left layouts, so there a horizontal slider's
    // travel starts from the right.
    return visualRect(bar->direction, whole, result);
}

namespace {

bool highContrast()
{
    const VessaResolvedAppearance appearance = VessaTheme::current();
    // True for both high-contrast appearances; callers then use full text colour for outlines and
    // an opaque scroll capsule.
    return appearance == VessaResolvedAppearance::HighContrastLight
        || appearance == VessaResolvedAppearance::HighContrastDark;
}

// The outline of a control that waits for input: visible on every background (the plain
// border token is too faint on a check box), the brand when focused.
QColor outlineOf(QStyle::State state)
{
    // Focus is tested first, so a focused control is the brand colour even in high contrast or
    // under the mouse.
    if (state & QStyle::State_HasFocus)
        return VessaTheme::primaryFill();
    if (highContrast())
        return VessaTheme::text();
    const bool hovered = (state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled);
    // Hover counts only when enabled, raising the outline from 55% to 80% of the secondary text
    // colour.
    return VessaTheme::withOpacity(VessaTheme::secondaryText(), hovered ? 0.8 : 0.55);
}

// A text or drop-down field: a rounded surface with its outline.
void drawField(QPainter *painter, const QRect &rect, QStyle::State state)
{
    const bool enabled = state & QStyle::State_Enabled;
    // Inset by half a pixel so a 1 px pen centred on the edge falls inside the widget's rect
    // instead of being half clipped.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(enabled ? VessaTheme::surface() : VessaTheme::inset());
    QColor outline = (state & QStyle::State_HasFocus) ? VessaTheme::primaryFill() : VessaTheme::border();
    // Outline priority: focus gives the brand at 1.5 px, else high contrast gives the text colour,
    // else enabled hover gives secondary text at 55%, else the border token.
    if (highContrast() && !(state & QStyle::State_HasFocus))
        outline = VessaTheme::text();
    else if ((state & QStyle::State_MouseOver) && enabled && !(state & QStyle::State_HasFocus))
        outline = VessaTheme::withOpacity(VessaTheme::secondaryText(), 0.55);
    painter->setPen(QPen(outline, (state & QStyle::State_HasFocus) ? 1.5 : 1.0));
    painter->drawRoundedRect(box, VessaStyle::fieldRadius, VessaStyle::fieldRadius);
    painter->restore();
}

void drawChevron(QPainter *painter, const QRectF &area, const QColor &color)
{
    // A downward V 8 px wide: the arms start 1.25 px above the centre and the tip is 2.5 px below
    // it, so it sits roughly centred in the arrow area.
    const QPointF c = area.center();
    const qreal w = 4, h = 2.5;
    QPainterPath path;
    path.moveTo(c.x() - w, c.y() - h / 2);
    path.lineTo(c.x(), c.y() + h);
    path.lineTo(c.x() + w, c.y() - h / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->restore();
}

void drawIndicator(QPainter *painter, const QStyleOption *option, bool round)
{
    const QStyle::State state = option->state;
    // A partly checked box (NoChange) also counts as on: it gets the filled box, with a bar
    // instead of a tick.
    const bool on = state & (QStyle::State_On | QStyle::State_NoChange);
    const bool enabled = state & QStyle::State_Enabled;
    // A square on the option rect's shorter side, centred in it, then inset 0.75 px so the 1.5 px
    // outline stays inside.
    const int side = std::min(option->rect.width(), option->rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option->rect).center());
    box.adjust(0.75, 0.75, -0.75, -0.75);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Disabled indicators keep their colours and are drawn at 45% opacity.
    if (!enabled)
        painter->setOpacity(0.45);
    // Half the width as radius makes the radio's rounded rect a circle; check boxes keep 4 px
    // corners.
    const qreal radius = round ? box.width() / 2 : 4;
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(VessaTheme::primaryFill());
        painter->drawRoundedRect(box, radius, radius);
        painter->setBrush(Qt::NoBrush);
        // This white pen draws the dash and the tick; the radio branch replaces it with a filled
        // white dot whose radius is a fifth of the box.
        painter->setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (round) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::white);
            const qreal dot = box.width() * 0.2;
            painter->drawEllipse(box.center(), dot, dot);
        } else if (state & QStyle::State_NoChange) {
            painter->drawLine(QPointF(box.left() + box.width() * 0.28, box.center().y()),
                              QPointF(box.right() - box.width() * 0.28, box.center().y()));
        } else {
            QPainterPath tick;
            // The tick's points are fractions of the box, so it scales with the indicator size
            // that pixelMetric grows with the font.
            tick.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
            tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
            painter->drawPath(tick);
        }
    } else {
        // On a dark card the surface colour is the card's own: the box takes the inset
        // colour and a stronger outline, so it stands out as it does in the light look.
        const bool dark = vessaIsDark(VessaTheme::current());
        painter->setBrush(dark ? VessaTheme::inset() : VessaTheme::surface());
        // In dark appearances, an unfocused box outside high contrast uses secondary text at 85%
        // (100% on hover); every other case goes through outlineOf.
        const bool plainOutline = !(state & QStyle::State_HasFocus) && !highContrast();
        const bool hovered = (state & QStyle::State_MouseOver) && enabled;
        painter->setPen(QPen(dark && plainOutline
                                 ? VessaTheme::withOpacity(VessaTheme::secondaryText(), hovered ? 1.0 : 0.85)
                                 : outlineOf(state),
                             1.5));
        painter->drawRoundedRect(box, radius, radius);
    }
    painter->restore();
}

} // namespace

void VessaStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    switch (element) {
    // Check boxes and item-view check marks share the square indicator; radio buttons get the
    // round one.
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        drawIndicator(painter, option, false);
        return;
    case PE_IndicatorRadioButton:
        drawIndicator(painter, option, true);
        return;
    case PE_PanelLineEdit:
        // A framed field only; a frameless one inside another control keeps its host's look.
        if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option); frame && frame->lineWidth > 0) {
            drawField(painter, option->rect, option->state);
            return;
        }
        break;
    case PE_FrameLineEdit:
        // Returning here keeps the base style from drawing its own frame over the rounded outline
        // the panel already drew.
        return; // drawn with the panel
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

namespace {
// Room between a framed field's rounded edge and its text.
constexpr int fieldTextInset = 6;

bool framedField(const QStyleOption *option)
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    return frame && frame->lineWidth > 0;
}
} // namespace

QRect VessaStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    // Example: a contents rect 200 wide becomes 188, starting 6 px in, so the text clears the
    // rounded corners.
    if (element == SE_LineEditContents && framedField(option))
        rect.adjust(fieldTextInset, 0, -fieldTextInset, 0);
    return rect;
}

QSize VessaStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Grows the hint by the 12 px the text inset takes, plus 4 px of height, so the narrowed
    // contents still fit the same text.
    if (type == CT_LineEdit && framedField(option))
        result += QSize(2 * fieldTextInset, 4);
    return result;
}

void VessaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    // Each option is checked with qstyleoption_cast, so a control whose option is of another type
    // falls back to the base style.
    if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option); control == CC_ScrollBar && bar) {
        drawScrollBar(bar, painter, widget);
        return;
    }
    if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option); control == CC_ComboBox && combo) {
        drawComboBox(combo, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void VessaStyle::drawComboBox(const QStyleOptionComboBox *combo, QPainter *painter, const QWidget *widget) const
{
    // A frameless combo box keeps the base style's drawing entirely.
    if (!combo->frame) {
        QProxyStyle::drawComplexControl(CC_ComboBox, combo, painter, widget);
        return;
    }
    drawField(painter, combo->rect, combo->state);
    // The arrow rect still comes from the base combo geometry, so the chevron replaces only the
    // base arrow's drawing and not its place.
    const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
    QColor color = VessaTheme::secondaryText();
    if (!(combo->state & State_Enabled))
        color = VessaTheme::withOpacity(color, 0.45);
    drawChevron(painter, arrow, color);
}

void VessaStyle::drawScrollBar(const QStyleOptionSlider *bar, QPainter *painter, const QWidget *widget) const
{
    // The track is the surface below; only the capsule is drawn.
    if (bar->maximum <= bar->minimum)
        return;
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // (10 − 6) / 2 = 2 px is trimmed on each side across the bar and 1 px off each end along it,
    // leaving a 6 px thick capsule.
    const int inset = (scrollBarExtent - sliderThickness) / 2;
    const QRectF capsule = QRectF(slider).adjusted(horizontal ? 1 : inset, horizontal ? inset : 1,
                                                   horizontal ? -1 : -inset, horizontal ? -inset : -1);
    // The capsule rises from 45% to 75% only while the slider itself is hovered or pressed; high
    // contrast keeps it opaque.
    const bool active = (bar->activeSubControls & SC_ScrollBarSlider)
        && (bar->state & (State_MouseOver | State_Sunken));
    const qreal opacity = highContrast() ? 1.0 : (active ? 0.75 : 0.45);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(VessaTheme::withOpacity(VessaTheme::secondaryText(), opacity));
    // A radius of half the thickness rounds both ends fully into a capsule.
    const qreal radius = sliderThickness / 2.0;
    painter->drawRoundedRect(capsule, radius, radius);
    painter->restore();
}

} // namespace zorvik
