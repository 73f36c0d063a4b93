/*
 * Checks how DashboardAttention counts subscriptions that still await a decision and how it lists
 * expected renewals. The entry helper fixes the id to s and sets decision, cadence and lifecycle.
 * The confirmed helper adds a last charge to an active confirmed entry. The estimated helper gives
 * an entry a fixed last charge and, when a date is given, an estimate carrying that next date.
 * Renewal lists are compared by their ids in order, and every instant is built in Europe/Prague so
 * the calendar rules are tested in that zone.
 */
#include "core/overview/dashboard_attention.h"

#include "foundation/prague_calendar.h"

#include <QTest>
#include <QTimeZone>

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

// Instant of a Prague wall-clock hour; the default hour 0 gives the start of that Prague day.
Instant prague(int year, int month, int day, int hour = 0)
{
    return Instant::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone("Europe/Prague")));
}

SubscriptionEntry confirmed(const QString &id, Cadence cadence, Instant lastCharge)
{
    SubscriptionEntry e = entry(Decision::Confirmed, cadence, Lifecycle::Active);
    e.id = id;
    e.lastCharge = lastCharge;
    return e;
}

// Cadence is Unknown, so any renewal has to come from the estimate; without next the entry has no
// estimate at all.
SubscriptionEntry estimated(const QString &id, Decision decision, Lifecycle lifecycle, std::optional<Instant> next)
{
    SubscriptionEntry e = entry(decision, Cadence::Unknown, lifecycle);
    e.id = id;
    e.lastCharge = prague(2024, 1, 1);
    if (next) {
        SubscriptionCandidate candidate;
        candidate.id = id;
        candidate.nextEstimate = *next;
        e.estimate = candidate;
    }
    return e;
}

QStringList ids(const QList<DashboardRenewal> &renewals)
{
    QStringList out;
    for (const DashboardRenewal &renewal : renewals)
        out << renewal.id();
    return out;
}

} // namespace

class DashboardAttentionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show the rule: counted only when active and either automatic, or confirmed without
    // a cadence.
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
        // Flanked by two counted proposals, so the count is 2, plus 1 when the row itself is
        // counted.
        QCOMPARE(DashboardAttention::pendingSubscriptionCount({proposal, e, proposal}), counted ? 3 : 2);
        QCOMPARE(DashboardAttention::pendingSubscriptionCount({}), 0);
    }

    void fiveEntriesCountTwo()
    {
        const QList<SubscriptionEntry> entries{
            entry(Decision::Automatic, Cadence::Unknown, Lifecycle::Active),
            entry(Decision::Confirmed, Cadence::Unknown, Lifecycle::Active),
            entry(Decision::Confirmed, Cadence::Monthly, Lifecycle::Active),
            entry(Decision::Excluded, Cadence::Unknown, Lifecycle::Active),
            entry(Decision::Automatic, Cadence::Unknown, Lifecycle::Paused),
        };
        // Only the first two are counted; a cadence, an exclusion or a pause each rules one out.
        QCOMPARE(DashboardAttention::pendingSubscriptionCount(entries), 2);
    }

    // Calendar steps from the start of the Prague day of the last charge, clamped to the month's end.
    void confirmedRenewalDates_data()
    {
        QTest::addColumn<Cadence>("cadence");
        QTest::addColumn<Instant>("lastCharge");
        QTest::addColumn<Instant>("renewal");
        QTest::newRow("31 Jan evening, monthly, leap year") << Cadence::Monthly << prague(2024, 1, 31, 18)
                                                            << prague(2024, 2, 29);
        QTest::newRow("31 Jan evening, monthly") << Cadence::Monthly << prague(2023, 1, 31, 18) << prague(2023, 2, 28);
        QTest::newRow("31 Jan evening, yearly") << Cadence::Yearly << prague(2024, 1, 31, 18) << prague(2025, 1, 31);
        // 29 February has no counterpart in 2025, so the yearly step clamps to 28 February.
        QTest::newRow("29 Feb, yearly") << Cadence::Yearly << prague(2024, 2, 29, 9) << prague(2025, 2, 28);
    }

    void confirmedRenewalDates()
    {
        QFETCH(Cadence, cadence);
        QFETCH(Instant, lastCharge);
        QFETCH(Instant, renewal);
        // The limit of 2 exceeds the single entry, so exactly one renewal comes back.
        const QList<DashboardRenewal> renewals =
            DashboardAttention::renewals({confirmed(QStringLiteral("a"), cadence, lastCharge)}, 2);
        QCOMPARE(renewals.size(), 1);
        // The expected renewal is at Prague midnight: the 18:00 or 09:00 hour of the charge does
        // not carry over.
        QCOMPARE(renewals.first().date, renewal);
    }

    void servicesWithoutRenewal_data()
    {
        QTest::addColumn<SubscriptionEntry>("service");
        // Each row has one reason for no renewal: no estimate, paused, ended or excluded, even
        // when a next date exists.
        const Instant next = prague(2024, 5, 1);
        QTest::newRow("automatic without estimate")
            << estimated(QStringLiteral("a"), Decision::Automatic, Lifecycle::Active, std::nullopt);
        QTest::newRow("paused with estimate") << estimated(QStringLiteral("a"), Decision::Automatic, Lifecycle::Paused,
                                                           next);
        QTest::newRow("ended with estimate") << estimated(QStringLiteral("a"), Decision::Confirmed, Lifecycle::Ended,
                                                          next);
        QTest::newRow("excluded with estimate") << estimated(QStringLiteral("a"), Decision::Excluded,
                                                             Lifecycle::Active, next);
    }

    void servicesWithoutRenewal()
    {
        QFETCH(SubscriptionEntry, service);
        QVERIFY(DashboardAttention::renewals({service}, 5).isEmpty());
    }

    void renewalsOrderedPastFirstAndEqualDatesById()
    {
        const Instant now = prague(2024, 6, 15, 12);
        const Instant same = prague(2024, 7, 1);
        const QList<SubscriptionEntry> entries{
            estimated(QStringLiteral("c"), Decision::Automatic, Lifecycle::Active, same),
            estimated(QStringLiteral("e"), Decision::Automatic, Lifecycle::Active, prague(2024, 9, 1)),
            // Paid three months ago: its renewal lies in the past and is kept.
            confirmed(QStringLiteral("d"), Cadence::Monthly, prague(2024, 3, 10, 8)),
            estimated(QStringLiteral("a"), Decision::Automatic, Lifecycle::Active, same),
            estimated(QStringLiteral("b"), Decision::Confirmed, Lifecycle::Active, prague(2024, 6, 15)),
        };
        QList<DashboardRenewal> all = DashboardAttention::renewals(entries, 10);
        // Sorted by date: d on 10 April, b on 15 June, a and c tied on 1 July and ordered by id,
        // then e on 1 September.
        QCOMPARE(ids(all), (QStringList{"d", "b", "a", "c", "e"}));
        QVERIFY(all[0].isPast(now));
        // Today at 00:00 Prague is not past.
        QVERIFY(!all[1].isPast(now));
        // The renewal carries its source entry; title and currency are then set on the renewal's
        // copy to drive the texts.
        QCOMPARE(all[0].entry, entries[2]);
        all[0].entry.title = QStringLiteral("Cloud");
        all[0].entry.currency = QStringLiteral("CZK");
        // A past date gets the warning suffix in the short line and in the accessible label, which
        // also spells the month out.
        QCOMPARE(all[0].dateLine(now), QStringLiteral("10. 4. 2024 · uplynulý odhad, ověř"));
        QCOMPARE(all[0].accessibleLabel(now),
                 QStringLiteral("Cloud, CZK, odhad obnovy 10. dubna 2024, uplynulý termín, ověř u služby"));
        QCOMPARE(all[1].dateLine(now), QStringLiteral("15. 6. 2024 · odhad"));
        // Giving c before a does not change the tie order.
        QCOMPARE(ids(DashboardAttention::renewals({entries[3], entries[0]}, 2)), (QStringList{"a", "c"}));
    }

    void renewalLimits_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        // A zero or negative limit gives an empty list.
        QTest::newRow("zero") << 0 << QStringList{};
        QTest::newRow("negative") << -5 << QStringList{};
        QTest::newRow("two of five") << 2 << QStringList{"a", "b"};
        QTest::newRow("more than there are") << 9 << QStringList{"a", "b", "c", "d", "e"};
    }

    void renewalLimits()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        QList<SubscriptionEntry> entries;
        const QStringList all{"e", "d", "c", "b", "a"};
        // The day is 10 plus the letter's offset from a, so a falls on 10 January and e on 14
        // January.
        for (const QString &id : all)
            entries << estimated(id, Decision::Automatic, Lifecycle::Active, prague(2024, 1, 10 + id[0].unicode() - QChar(u'a').unicode()));
        // Ids in reverse alphabetical order, dates rising with the id.
        QCOMPARE(ids(DashboardAttention::renewals(entries, limit)), expected);
        // No entries give no renewals.
        QVERIFY(DashboardAttention::renewals({}, 2).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DashboardAttentionTest)
#include "tst_dashboard_attention.moc"
