#pragma once

#include <QObject>
#include <QPointer>

namespace zorvik {

class ScreenRegistry;
class SidebarAttention;
class VurSyncService;

// Enters this area's screens.
void registerSubscriptionsModule(ScreenRegistry &screens);

// The subscriptions area's part of the running application, whether or not its screen
// is shown: the sidebar's row counts the services that wait for the user.
class SubscriptionsModule : public QObject {
    Q_OBJECT

public:
    // Either missing: nothing is counted. A gone one stops the counting.
    SubscriptionsModule(VurSyncService *sync, SidebarAttention *attention, QObject *parent = nullptr);

private:
    void recount();

    QPointer<VurSyncService> m_sync;
    QPointer<SidebarAttention> m_attention;
};

} // namespace zorvik
