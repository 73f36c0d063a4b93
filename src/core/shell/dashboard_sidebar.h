#pragma once

#include "core/shell/dashboard_section.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace zorvik {

class SettingsStore;

// The three collapsible groups of the sidebar; every section but overview and settings
// belongs to exactly one.
enum class DashboardSidebarGroup { Finance, Planning, Tools };

struct DashboardSidebarGroupInfo {
    DashboardSidebarGroup group;
    QString heading;
    QString expansionKey;
    bool expandedByDefault;
    QList<DashboardSection> members;
};

// Finance, Planning, Tools, each with its members in their fixed order.
const QList<DashboardSidebarGroupInfo> &dashboardSidebarGroups();
const DashboardSidebarGroupInfo &dashboardSidebarGroupInfo(DashboardSidebarGroup group);
std::optional<DashboardSidebarGroup> dashboardSidebarGroupOf(DashboardSection section);

// The members of `group` that are not favourites, in member order.
QList<DashboardSection> dashboardSidebarGroupRows(DashboardSidebarGroup group,
                                                  const QList<DashboardSection> &favorites);
// The sections that can be pinned: all but overview and settings, in section order.
QList<DashboardSection> dashboardPinnableSections();
// The stored text after pinning or unpinning `section`: the favourites read from `stored`
// in normal form, the section removed and, when pinned, appended last.
QString dashboardFavoritesAfterPin(const QString &stored, DashboardSection section, bool pinned);
// The group that must open so that `section` can be seen: none for no section, overview,
// settings and favourites.
std::optional<DashboardSidebarGroup> dashboardSidebarGroupToReveal(const std::optional<DashboardSection> &section,
                                                                   const QList<DashboardSection> &favorites);

// The sidebar's stored preferences: the favourites text and the open state of each group.
// A stored favourites text is never repaired on reading; only a pin or unpin rewrites it.
// Signals fire only on a real change.
class DashboardSidebarPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString storedFavorites READ storedFavorites NOTIFY favoritesChanged)

public:
    static inline const QString favoritesKey = QStringLiteral("zorvik.sidebar.favorites");
    static inline const QString defaultFavorites = QStringLiteral("transactions,subscriptions");

    // Without a store (previews) the preferences live in memory only.
    explicit DashboardSidebarPreferences(SettingsStore *store, QObject *parent = nullptr);

    QString storedFavorites() const { return m_favorites; }
    QList<DashboardSection> favorites() const { return dashboardFavorites(m_favorites); }
    bool isExpanded(DashboardSidebarGroup group) const;

    // The user opened or closed a group.
    void setExpanded(DashboardSidebarGroup group, bool expanded);
    // Pins or unpins `section`, then reveals `selection`.
    void setPinned(DashboardSection section, bool pinned, const std::optional<DashboardSection> &selection);
    // Opens the group of `section` unless it is visible without it; closes nothing. Stores
    // only a group it really opens, and never over a stored row it cannot read.
    void reveal(const std::optional<DashboardSection> &section);

Q_SIGNALS:
    void favoritesChanged();
    void expansionChanged(zorvik::DashboardSidebarGroup group, bool expanded);

private:
    SettingsStore *m_store;
    QString m_favorites;
    QList<bool> m_expanded;
};

} // namespace zorvik
