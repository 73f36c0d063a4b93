#pragma once

#include "core/shell/dashboard_section.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace zorvik {

// What waits for the user behind a sidebar row: open review findings and subscriptions
// still to complete. Their subsystems report the counts here; until one does, its count
// is 0 and its row shows no badge.
class SidebarAttention : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // 0 for every section without a count of its own.
    int count(DashboardSection section) const { return m_counts.value(section); }
    // Only review and subscriptions carry a count; others stay 0. Negative counts are 0.
    void setCount(DashboardSection section, int count);

    static bool hasBadge(DashboardSection section)
    {
        return section == DashboardSection::Review || section == DashboardSection::Subscriptions;
    }
    // How a badge of `count` reads to assistive tools; empty for a section without badge.
    static QString badgeAccessibleLabel(DashboardSection section, int count);

Q_SIGNALS:
    void countChanged(zorvik::DashboardSection section);

private:
    QHash<DashboardSection, int> m_counts;
};

} // namespace zorvik
