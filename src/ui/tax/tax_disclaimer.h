#pragma once

#include "ui/design/vessa_label.h"

namespace zorvik {

// The line that keeps every set-aside figure an estimate.
class TaxDisclaimer : public VessaLabel {
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral("Orientační odklad · není daňové přiznání ani výpočet DPH");

    explicit TaxDisclaimer(QWidget *parent = nullptr);
};

} // namespace zorvik
