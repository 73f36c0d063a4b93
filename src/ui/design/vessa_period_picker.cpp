/*
 * Builds a segmented control whose labels come from allDashboardPeriods() in that order, and
 * converts between segment index and DashboardPeriod by a plain cast, so the enum's integer values
 * must follow that order. The constructor names each segment, selects the starting period, then
 * turns index changes into periodChanged.
 */
#include "ui/design/vessa_period_picker.h"

#include "ui/design/vessa_accessibility.h"

#include <QAbstractButton>

namespace zorvik {

namespace {
QStringList periodLabels()
{
    QStringList labels;
    for (DashboardPeriod p : allDashboardPeriods())
        labels.append(dashboardPeriodLabel(p));
    return labels;
}
} // namespace

VessaPeriodPicker::VessaPeriodPicker(DashboardPeriod period, QWidget *parent)
    : VessaSegmentedControl(periodLabels(), parent)
{
    vessaSetIdentifier(this, QStringLiteral("dashboard-period"), QStringLiteral("Období přehledu"));
    setFixedWidth(fixedWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (DashboardPeriod p : allDashboardPeriods())
        segment(p)->setObjectName(QStringLiteral("dashboard-period-%1").arg(dashboardPeriodRawValue(p)));
    // Selected before the connection is made, so the starting period emits no periodChanged.
    setPeriod(period);
    connect(this, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { Q_EMIT periodChanged(static_cast<DashboardPeriod>(index)); });
}

QSize VessaPeriodPicker::sizeHint() const
{
    return {fixedWidth, QWidget::sizeHint().height()};
}

} // namespace zorvik
