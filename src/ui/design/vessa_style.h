#pragma once

#include <QProxyStyle>

class QStyleOptionComboBox;
class QStyleOptionSlider;

namespace zorvik {

// The application's style over the desktop's (or Fusion), in the theme's colours in every
// appearance: scroll bars are one thin capsule without arrow buttons; check boxes, radio
// buttons, text fields and drop-down fields (date pickers too) are rounded and drawn
// from the tokens rather than the desktop's grey.
class VessaStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int scrollBarExtent = 10;
    static constexpr int sliderThickness = 6;
    static constexpr int sliderMinimumLength = 24;

    // Takes ownership of `base`.
    explicit VessaStyle(QStyle *base);

    // The name of the style underneath, or of `style` itself when it is not ours.
    static QString baseName(const QStyle *style);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;

    static constexpr qreal fieldRadius = 8;

private:
    void drawScrollBar(const QStyleOptionSlider *bar, QPainter *painter, const QWidget *widget) const;
    void drawComboBox(const QStyleOptionComboBox *combo, QPainter *painter, const QWidget *widget) const;
};

} // namespace zorvik
