#pragma once

#include "ui/design/vessa_label.h"

namespace zorvik {

// The line under exchange-rate figures: rates are for orientation, VAT is not computed.
class FXDisclaimer : public VessaLabel {
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral("Účetní potvrdí · Zorvik nepočítá DPH");

    explicit FXDisclaimer(QWidget *parent = nullptr);
};

} // namespace zorvik
