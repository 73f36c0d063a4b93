#pragma once

#include <QLabel>

namespace zorvik {

// The line under exchange-rate figures: rates are for orientation, VAT is not computed.
class FXDisclaimer : public QLabel {
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral("Účetní potvrdí · Zorvik nepočítá DPH");

    explicit FXDisclaimer(QWidget *parent = nullptr);
};

} // namespace zorvik
