/*
 * Keeps the attention counts of the two badge sections and turns a count into its accessible text.
 * setCount clamps negatives, ignores other sections and signals only when the stored value
 * changes.
 */
#include "core/shell/sidebar_attention.h"

#include <QtGlobal>

namespace zorvik {

void SidebarAttention::setCount(DashboardSection section, int count)
{
    if (!hasBadge(section))
        return;
    count = qMax(0, count);
    // A missing key reads as 0, so a first count of 0 emits nothing.
    if (m_counts.value(section) == count)
        return;
    m_counts.insert(section, count);
    Q_EMIT countChanged(section);
}

QString SidebarAttention::badgeAccessibleLabel(DashboardSection section, int count)
{
    switch (section) {
    case DashboardSection::Review:
        return QStringLiteral("Otevřené podněty: %1").arg(count);
    case DashboardSection::Subscriptions:
        return QStringLiteral("Služby k doplnění: %1").arg(count);
    default:
        return {};
    }
}

} // namespace zorvik
