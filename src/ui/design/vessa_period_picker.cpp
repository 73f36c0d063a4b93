#include "ui/design/vessa_period_picker.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_segment.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace zorvik {

VessaPeriodPicker::VessaPeriodPicker(DashboardPeriod period, QWidget *parent)
    : QWidget(parent)
    , m_period(period)
    , m_group(new QButtonGroup(this))
{
    vessaSetIdentifier(this, QStringLiteral("dashboard-period"), QStringLiteral("Období přehledu"));
    setFixedWidth(fixedWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(2);
    m_group->setExclusive(true);
    for (DashboardPeriod p : allDashboardPeriods()) {
        auto *segment = new VessaSegment(dashboardPeriodLabel(p), textSize, cornerRadius - 2, this);
        segment->setObjectName(QStringLiteral("dashboard-period-%1").arg(dashboardPeriodRawValue(p)));
        segment->setChecked(p == period);
        m_group->addButton(segment, static_cast<int>(p));
        layout->addWidget(segment);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { setPeriod(static_cast<DashboardPeriod>(id)); });
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
}

QAbstractButton *VessaPeriodPicker::segment(DashboardPeriod period) const
{
    return m_group->button(static_cast<int>(period));
}

void VessaPeriodPicker::setPeriod(DashboardPeriod period)
{
    segment(period)->setChecked(true);
    if (m_period == period)
        return;
    m_period = period;
    Q_EMIT periodChanged(period);
}

QSize VessaPeriodPicker::sizeHint() const
{
    return {fixedWidth, QWidget::sizeHint().height()};
}

void VessaPeriodPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::inset());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace zorvik
