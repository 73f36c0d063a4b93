/*
 * Registers the subscriptions screen for its dashboard section. It also keeps the sidebar's count
 * for that section equal to the pending subscription entries, counting once at construction and
 * again each time the sync service publishes new subscription values.
 */
#include "ui/subscriptions/subscriptions_module.h"

#include "core/accounts/vur_sync_service.h"
#include "core/overview/dashboard_attention.h"
#include "core/shell/sidebar_attention.h"
#include "ui/kit/screen_registry.h"
#include "ui/subscriptions/subscriptions_screen.h"

namespace zorvik {

void registerSubscriptionsModule(ScreenRegistry &screens)
{
    screens.setScreen<SubscriptionsScreen>(DashboardSection::Subscriptions);
}

SubscriptionsModule::SubscriptionsModule(VurSyncService *sync, SidebarAttention *attention, QObject *parent)
    : QObject(parent), m_sync(sync), m_attention(attention)
{
    // Without both objects no connection is made at all.
    if (!sync || !attention)
        return;
    connect(sync, &VurSyncService::subscriptionValuesChanged, this, &SubscriptionsModule::recount);
    recount();
}

void SubscriptionsModule::recount()
{
    // Both are QPointers, so a destroyed service or sidebar reads as null here and the count is
    // left as it was.
    if (!m_sync || !m_attention)
        return;
    m_attention->setCount(DashboardSection::Subscriptions,
                          DashboardAttention::pendingSubscriptionCount(m_sync->subscriptionEntries()));
}

} // namespace zorvik
