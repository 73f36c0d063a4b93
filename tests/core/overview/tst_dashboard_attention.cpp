#include "core/overview/dashboard_attention.h"

#include <QTest>

using namespace zorvik;

namespace {

using Lifecycle = SubscriptionDetails::Lifecycle;
using Decision = SubscriptionDecision;
using Cadence = SubscriptionCadence;

SubscriptionEntry entry(Decision decision, Cadence cadence, Lifecycle lifecycle)
{
    SubscriptionEntry e;
    e.id = QStringLiteral("s");
    e.decision = decision;
    e.cadence = cadence;
    e.details.lifecycle = lifecycle;
    return e;
}

} // namespace

class DashboardAttentionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pendingSubscriptions_data()
    {
        QTest::addColumn<Decision>("decision");
        QTest::addColumn<Cadence>("cadence");
        QTest::addColumn<Lifecycle>("lifecycle");
        QTest::addColumn<bool>("counted");
        QTest::newRow("proposal") << Decision::Automatic << Cadence::Unknown << Lifecycle::Active << true;
        QTest::newRow("proposal with a stored cadence") << Decision::Automatic << Cadence::Yearly << Lifecycle::Active
                                                        << true;
        QTest::newRow("confirmed without cadence") << Decision::Confirmed << Cadence::Unknown << Lifecycle::Active
                                                   << true;
        QTest::newRow("confirmed monthly") << Decision::Confirmed << Cadence::Monthly << Lifecycle::Active << false;
        QTest::newRow("confirmed yearly") << Decision::Confirmed << Cadence::Yearly << Lifecycle::Active << false;
        QTest::newRow("excluded") << Decision::Excluded << Cadence::Unknown << Lifecycle::Active << false;
        QTest::newRow("paused proposal") << Decision::Automatic << Cadence::Unknown << Lifecycle::Paused << false;
        QTest::newRow("ended, confirmed without cadence") << Decision::Confirmed << Cadence::Unknown
                                                          << Lifecycle::Ended << false;
    }

    void pendingSubscriptions()
    {
        QFETCH(Decision, decision);
        QFETCH(Cadence, cadence);
        QFETCH(Lifecycle, lifecycle);
        QFETCH(bool, counted);
        const SubscriptionEntry e = entry(decision, cadence, lifecycle);
        const SubscriptionEntry proposal = entry(Decision::Automatic, Cadence::Unknown, Lifecycle::Active);
        QCOMPARE(DashboardAttention::pendingSubscriptionCount({e}), counted ? 1 : 0);
        QCOMPARE(DashboardAttention::pendingSubscriptionCount({proposal, e, proposal}), counted ? 3 : 2);
        QCOMPARE(DashboardAttention::pendingSubscriptionCount({}), 0);
    }
};

QTEST_GUILESS_MAIN(DashboardAttentionTest)
#include "tst_dashboard_attention.moc"
