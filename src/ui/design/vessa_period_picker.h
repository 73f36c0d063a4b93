#pragma once

#include "core/overview/dashboard_period.h"

#include <QAbstractButton>
#include <QWidget>

class QButtonGroup;

namespace zorvik {

// The segmented choice of the overview's period, one segment per period in picker order;
// the chosen one is filled with primaryFill. Exactly 320 wide at every text size.
class VessaPeriodPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(zorvik::DashboardPeriod period READ period WRITE setPeriod NOTIFY periodChanged)

public:
    static constexpr int fixedWidth = 320;
    static constexpr qreal textSize = 13;
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal inset = 2;

    explicit VessaPeriodPicker(DashboardPeriod period = DashboardPeriod::Month, QWidget *parent = nullptr);

    DashboardPeriod period() const { return m_period; }
    void setPeriod(DashboardPeriod period);
    QAbstractButton *segment(DashboardPeriod period) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void periodChanged(zorvik::DashboardPeriod period);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DashboardPeriod m_period;
    QButtonGroup *m_group;
};

} // namespace zorvik
