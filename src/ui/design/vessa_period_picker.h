#pragma once

#include "core/overview/dashboard_period.h"
#include "ui/design/vessa_segmented_control.h"

namespace zorvik {

// The segmented choice of the overview's period, one segment per period in picker order;
// the chosen one is filled with primaryFill. Exactly 320 wide at every text size.
class VessaPeriodPicker : public VessaSegmentedControl {
    Q_OBJECT
    Q_PROPERTY(zorvik::DashboardPeriod period READ period WRITE setPeriod NOTIFY periodChanged)

public:
    static constexpr int fixedWidth = 320;

    explicit VessaPeriodPicker(DashboardPeriod period = DashboardPeriod::Month, QWidget *parent = nullptr);

    DashboardPeriod period() const { return static_cast<DashboardPeriod>(currentIndex()); }
    void setPeriod(DashboardPeriod period) { setCurrentIndex(static_cast<int>(period)); }
    QAbstractButton *segment(DashboardPeriod period) const { return VessaSegmentedControl::segment(int(period)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void periodChanged(zorvik::DashboardPeriod period);
};

} // namespace zorvik
