/*
 * Describes the sidebar's three collapsible groups and works out, from the stored favourites text,
 * which rows each group shows, how a pin rewrites that text and which group must open so a
 * selection can be seen. The free functions are pure and all read one static group table.
 * DashboardSidebarPreferences holds the favourites text and one open flag per group, loads both
 * from the settings store when built, and writes each change back. setPinned passes the pin
 * through dashboardFavoritesAfterPin and then calls reveal, so unpinning the selected section
 * opens its group.
 */
#include "core/shell/dashboard_sidebar.h"

#include "platform/settings_store.h"

#include <QStringList>

namespace zorvik {

using S = DashboardSection;

const QList<DashboardSidebarGroupInfo> &dashboardSidebarGroups()
{
    // Built once on first use. The groups must stay in enum order, because
    // dashboardSidebarGroupInfo and m_expanded both index by int(group). The fourth field is the
    // default open state: Finance and Planning start open, Tools closed.
    static const QList<DashboardSidebarGroupInfo> groups = {
        {DashboardSidebarGroup::Finance, QStringLiteral("Finance"), QStringLiteral("zorvik.sidebar.financeExpanded"),
         true, {S::Transactions, S::Review, S::Categories, S::Currencies, S::Subscriptions}},
        {DashboardSidebarGroup::Planning, QStringLiteral("Plánování"),
         QStringLiteral("zorvik.sidebar.planningExpanded"), true, {S::Budgets, S::Forecast, S::Calendar, S::Taxes}},
        {DashboardSidebarGroup::Tools, QStringLiteral("Nástroje"), QStringLiteral("zorvik.sidebar.toolsExpanded"),
         false, {S::Reports, S::IoExport, S::QrPayment, S::Rules}},
    };
    return groups;
}

const DashboardSidebarGroupInfo &dashboardSidebarGroupInfo(DashboardSidebarGroup group)
{
    // Indexing by the enum value relies on the table's order; for example, Tools is 2 and so the
    // third entry.
    return dashboardSidebarGroups()[int(group)];
}

std::optional<DashboardSidebarGroup> dashboardSidebarGroupOf(DashboardSection section)
{
    // Overview and settings sit in no members list, so they fall through to none.
    for (const DashboardSidebarGroupInfo &info : dashboardSidebarGroups()) {
        if (info.members.contains(section))
            return info.group;
    }
    return std::nullopt;
}

QList<DashboardSection> dashboardSidebarGroupRows(DashboardSidebarGroup group, const QList<DashboardSection> &favorites)
{
    QList<DashboardSection> rows;
    // Example: Finance with favourites transactions and subscriptions gives Review, Categories,
    // Currencies.
    for (DashboardSection member : dashboardSidebarGroupInfo(group).members) {
        if (!favorites.contains(member))
            rows.append(member);
    }
    return rows;
}

QList<DashboardSection> dashboardPinnableSections()
{
    QList<DashboardSection> sections = allDashboardSections();
    sections.removeAll(S::Overview);
    sections.removeAll(S::Settings);
    return sections;
}

QString dashboardFavoritesAfterPin(const QString &stored, DashboardSection section, bool pinned)
{
    // Parsing puts the text in normal form, so the result can differ from `stored` even when the
    // pin changes nothing. For example, "transactions,transactions,foo" with budgets unpinned
    // becomes "transactions".
    QList<DashboardSection> favorites = dashboardFavorites(stored);
    // Removing before appending moves a re-pinned section to the end instead of listing it twice.
    favorites.removeAll(section);
    // Only a section with a group is appended, so pinning overview or settings just normalises the
    // text. No favourites joins to an empty string.
    if (pinned && dashboardSidebarGroupOf(section))
        favorites.append(section);
    QStringList raw;
    for (DashboardSection favorite : favorites)
        raw.append(dashboardSectionRawValue(favorite));
    return raw.join(QLatin1Char(','));
}

std::optional<DashboardSidebarGroup> dashboardSidebarGroupToReveal(const std::optional<DashboardSection> &section,
                                                                   const QList<DashboardSection> &favorites)
{
    // A favourite has its own row outside the groups, so no group has to open for it.
    if (!section || favorites.contains(*section))
        return std::nullopt;
    return dashboardSidebarGroupOf(*section);
}

DashboardSidebarPreferences::DashboardSidebarPreferences(SettingsStore *store, QObject *parent)
    : QObject(parent), m_store(store), m_favorites(defaultFavorites)
{
    for (const DashboardSidebarGroupInfo &info : dashboardSidebarGroups()) {
        // Without a store, or when the read is not ok, the group's default is used. One flag per
        // group in table order keeps m_expanded aligned with int(group).
        const auto stored = store ? store->boolean(info.expansionKey) : SettingsRead<bool>{};
        m_expanded.append(stored.ok() ? stored.value : info.expandedByDefault);
    }
    // The stored text is kept exactly as read, unknown pieces included; only favorites() parses
    // it.
    if (const auto stored = store ? store->text(favoritesKey) : SettingsRead<QString>{}; stored.ok())
        m_favorites = stored.value;
}

bool DashboardSidebarPreferences::isExpanded(DashboardSidebarGroup group) const
{
    return m_expanded[int(group)];
}

void DashboardSidebarPreferences::setExpanded(DashboardSidebarGroup group, bool expanded)
{
    // A write the store refuses still holds for this session.
    if (m_store)
        (void)m_store->setBoolean(dashboardSidebarGroupInfo(group).expansionKey, expanded);
    // The store was written before this check, so an unchanged value is still saved; only the
    // in-memory flag and the signal wait for a real change.
    if (m_expanded[int(group)] == expanded)
        return;
    m_expanded[int(group)] = expanded;
    Q_EMIT expansionChanged(group, expanded);
}

void DashboardSidebarPreferences::setPinned(DashboardSection section, bool pinned,
                                            const std::optional<DashboardSection> &selection)
{
    // The normalised result is compared with the raw text. A pin that changes no favourite can
    // still rewrite and signal when the stored text held pieces that are dropped.
    const QString favorites = dashboardFavoritesAfterPin(m_favorites, section, pinned);
    if (m_store)
        (void)m_store->setText(favoritesKey, favorites);
    if (favorites != m_favorites) {
        m_favorites = favorites;
        Q_EMIT favoritesChanged();
    }
    // This runs after m_favorites is updated because reveal reads favorites(). For example,
    // unpinning the selected Budgets while Planning is closed opens Planning.
    reveal(selection);
}

void DashboardSidebarPreferences::reveal(const std::optional<DashboardSection> &section)
{
    const auto group = dashboardSidebarGroupToReveal(section, favorites());
    // An open group needs nothing, so nothing is stored and no signal fires.
    if (!group || m_expanded[int(*group)])
        return;
    // Navigation is not the user's choice of this preference: a row this version cannot
    // read (a newer one's) stays, and the group is open for this session only.
    const QString &key = dashboardSidebarGroupInfo(*group).expansionKey;
    if (m_store && !m_store->holdsUnreadable(key))
        (void)m_store->setBoolean(key, true);
    // The flag is set even when the store write was skipped or failed.
    m_expanded[int(*group)] = true;
    Q_EMIT expansionChanged(*group, true);
}

} // namespace zorvik
