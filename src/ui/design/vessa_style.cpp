#include "ui/design/vessa_style.h"

#include "ui/design/vessa_theme.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace zorvik {

VessaStyle::VessaStyle(QStyle *base)
    : QProxyStyle(base)
{
}

QString VessaStyle::baseName(const QStyle *style)
{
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
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect VessaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                 const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    // No arrow buttons: the slider runs along the whole bar.
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect whole = bar->rect;
    const int length = horizontal ? whole.width() : whole.height();
    const int range = bar->maximum - bar->minimum;
    int sliderLength = length;
    if (range > 0) {
        const qint64 proportional = qint64(length) * bar->pageStep / (qint64(range) + bar->pageStep);
        sliderLength = int(qBound(qint64(qMin(sliderMinimumLength, length)), proportional, qint64(length)));
    }
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - sliderLength, bar->upsideDown);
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
    default: return {};
    }
    return visualRect(bar->direction, whole, result);
}

void VessaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The track is the surface below; only the capsule is drawn.
    if (bar->maximum <= bar->minimum)
        return;
    const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int inset = (scrollBarExtent - sliderThickness) / 2;
    const QRectF capsule = QRectF(slider).adjusted(horizontal ? 1 : inset, horizontal ? inset : 1,
                                                   horizontal ? -1 : -inset, horizontal ? -inset : -1);
    const bool active = (bar->activeSubControls & SC_ScrollBarSlider)
        && (bar->state & (State_MouseOver | State_Sunken));
    const VessaResolvedAppearance appearance = VessaTheme::current();
    const bool contrast = appearance == VessaResolvedAppearance::HighContrastLight
        || appearance == VessaResolvedAppearance::HighContrastDark;
    const qreal opacity = contrast ? 1.0 : (active ? 0.75 : 0.45);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(VessaTheme::withOpacity(VessaTheme::secondaryText(), opacity));
    const qreal radius = sliderThickness / 2.0;
    painter->drawRoundedRect(capsule, radius, radius);
    painter->restore();
}

} // namespace zorvik
