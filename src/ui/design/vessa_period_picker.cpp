#include "ui/design/vessa_period_picker.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace zorvik {

namespace {

class PeriodSegment final : public QAbstractButton {
    Q_OBJECT

public:
    PeriodSegment(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        VessaTextPreferences::bindFont(this, VessaPeriodPicker::textSize, QFont::Medium);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 12, metrics.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(VessaTheme::primaryFill());
            painter.drawRoundedRect(box, VessaPeriodPicker::cornerRadius - 2, VessaPeriodPicker::cornerRadius - 2);
        } else if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(VessaTheme::hover());
            painter.drawRoundedRect(box, VessaPeriodPicker::cornerRadius - 2, VessaPeriodPicker::cornerRadius - 2);
        }
        if (hasFocus())
            vessaStrokeRoundedRect(painter, box, VessaPeriodPicker::cornerRadius - 2, VessaTheme::brand(), 2);
        painter.setPen(isChecked() ? QColor(Qt::white) : VessaTheme::text());
        painter.setFont(font());
        // Long labels at the largest size are shortened rather than widening the picker.
        const QString shown = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 4);
        painter.drawText(box, Qt::AlignCenter, shown);
    }
};

} // namespace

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
        auto *segment = new PeriodSegment(dashboardPeriodLabel(p), this);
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

#include "vessa_period_picker.moc"
