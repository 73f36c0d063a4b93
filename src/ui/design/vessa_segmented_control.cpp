/*
 * Lays one checkable button per title in a row on an inset-coloured track and keeps exactly one
 * checked through an exclusive button group whose ids are the segment indexes. Clicks arrive
 * through idClicked at setCurrentIndex, which also serves callers.
 */
#include "ui/design/vessa_segmented_control.h"

#include "ui/design/vessa_segment_button.h"
#include "ui/design/vessa_theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace zorvik {

VessaSegmentedControl::VessaSegmentedControl(const QStringList &titles, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(2);
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        // Segments round 2 less than the track, matching the 2 inset so the corners nest.
        auto *segment = new VessaSegmentButton(titles[i], textSize, cornerRadius - 2, this);
        // The first segment starts checked to match m_index's initial 0.
        segment->setChecked(i == 0);
        m_group->addButton(segment, i);
        layout->addWidget(segment);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &VessaSegmentedControl::setCurrentIndex);
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, this, [this] { update(); });
}

QAbstractButton *VessaSegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

void VessaSegmentedControl::setCurrentIndex(int index)
{
    // An index with no segment is ignored; checking comes before the equality test, so a call with
    // the current index still re-checks that segment.
    if (!segment(index))
        return;
    segment(index)->setChecked(true);
    if (m_index == index)
        return;
    m_index = index;
    Q_EMIT currentIndexChanged(index);
}

void VessaSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::inset());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace zorvik
