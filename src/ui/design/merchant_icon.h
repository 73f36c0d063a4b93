#pragma once

#include "core/design/merchant_brand.h"
#include "ui/design/vessa_theme.h"

#include <QWidget>
#include <optional>

namespace zorvik {

// A brand's own monogram: its letters on a circle in the brand's token colour. A brand
// without a monogram (generic among them) shows the card symbol on an inset circle. The
// tool tip names the brand; assistive tools skip the icon, the row beside it speaks.
class MerchantIcon : public QWidget {
    Q_OBJECT

public:
    struct Monogram {
        QString letters;
        VessaTheme::Token color;
    };

    MerchantIcon(MerchantBrand brand, qreal size, QWidget *parent = nullptr);

    MerchantBrand brand() const { return m_brand; }
    void setBrand(MerchantBrand brand);
    static std::optional<Monogram> monogram(MerchantBrand brand);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MerchantBrand m_brand;
    qreal m_size;
};

} // namespace zorvik
