#include "core/overview/dashboard_attention.h"
#include "core/shell/sidebar_attention.h"
#include "subscriptions_test_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::subscriptionstest;

class SubscriptionsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No screen is built: the sidebar still counts what waits for the user.
    void badgeFollowsWithoutTheScreen()
    {
        SubscriptionsFixture f;
        SidebarAttention *attention = f.app.environment().attention;
        const int pending = DashboardAttention::pendingSubscriptionCount(f.sync()->subscriptionEntries());
        QVERIFY(pending >= 2);
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending);

        QSignalSpy changes(attention, &SidebarAttention::countChanged);
        f.confirmed(SubscriptionCadence::Unknown);
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending);
        f.sync()->setSubscriptionCadence(SubscriptionCadence::Monthly, f.entry());
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending - 1);
        f.sync()->decideSubscription(f.entry(), SubscriptionDecision::Automatic);
        QCOMPARE(attention->count(DashboardSection::Subscriptions), pending);
        QCOMPARE(changes.count(), 2);
    }
};

QTEST_MAIN(SubscriptionsScreenTest)
#include "tst_subscriptions_screen.moc"
