#pragma once

#include <QProxyStyle>

namespace zorvik {

// The application's style over the desktop's (or Fusion): scroll bars are one thin
// capsule in the theme's colours without arrow buttons, in every window.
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
};

} // namespace zorvik
