/*
 * Checks which entries each subscription list filter admits, how the search text narrows them, the
 * order of the result, and the titles and raw values of the filters. A ten-entry fixture, with one
 * entry of each kind the filters tell apart, drives a data-driven test. Every case runs on the
 * fixture and again on its reverse, so the expected order must come from sorting and not from the
 * input. A separate test checks that Active, Inactive and Excluded split the entries and that
 * NeedsReview lies within Active.
 */
#include "core/subscriptions/subscription_list_filter.h"

#include <QTest>
#include <algorithm>

using namespace zorvik;

namespace {

using F = SubscriptionListFilter;
using Lifecycle = SubscriptionDetails::Lifecycle;
using Decision = SubscriptionDecision;
using Cadence = SubscriptionCadence;

// Fills just the fields these tests vary. The defaults give an automatic, unknown-cadence, active
// entry with no note in CZK.
SubscriptionEntry entry(const QString &id, const QString &title, Decision decision = Decision::Automatic,
                        Cadence cadence = Cadence::Unknown, Lifecycle lifecycle = Lifecycle::Active,
                        const QString &note = {}, const QString &currency = QStringLiteral("CZK"))
{
    SubscriptionEntry e;
    e.id = id;
    e.title = title;
    e.currency = currency;
    e.decision = decision;
    e.cadence = cadence;
    e.details.lifecycle = lifecycle;
    e.details.note = note;
    return e;
}

QStringList ids(const QList<SubscriptionEntry> &entries)
{
    QStringList out;
    for (const SubscriptionEntry &e : entries)
        out.append(e.id);
    return out;
}

// One of each kind the parts tell apart.
QList<SubscriptionEntry> fixture()
{
    return {
        entry("a1", "Netflix"),
        entry("b2", "Spotify", Decision::Confirmed, Cadence::Unknown),
        entry("c3", "Služba 10", Decision::Confirmed, Cadence::Monthly),
        entry("d4", "služba 2", Decision::Automatic, Cadence::Yearly),
        entry("e5", "Předplatné", Decision::Confirmed, Cadence::Unknown, Lifecycle::Ended),
        entry("f6", "Kino", Decision::Excluded, Cadence::Unknown, Lifecycle::Paused),
        entry("g7", "Časopis", Decision::Automatic, Cadence::Unknown, Lifecycle::Active, "Sdíleno s rodinou"),
        entry("h8", "Netflix", Decision::Confirmed, Cadence::Monthly, Lifecycle::Active, {}, "EUR"),
        entry("a9", "netflix", Decision::Confirmed, Cadence::Yearly, Lifecycle::Paused),
        entry("j0", "predplatne", Decision::Excluded),
    };
}

} // namespace

class SubscriptionListFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void membersMatchingTheSearch_data()
    {
        QTest::addColumn<F>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");

        // Titles sort ignoring case and accents, with numbers compared by value, so Časopis comes
        // first and služba 2 precedes Služba 10. The two equal titles fall back to id order, a1
        // then h8.
        QTest::newRow("active, sorted, digits by value") << F::Active << QString()
            << QStringList{"g7", "a1", "h8", "d4", "c3", "b2"};
        // NeedsReview keeps the active entries that are Automatic or have an Unknown cadence. c3
        // and h8 are confirmed with a cadence and drop out, while b2 stays because its cadence is
        // unknown.
        QTest::newRow("needs review: automatic or without cadence") << F::NeedsReview << QString()
            << QStringList{"g7", "a1", "d4", "b2"};
        // Inactive means paused or ended but not excluded, so f6, although paused, appears only
        // under Excluded.
        QTest::newRow("inactive, equal titles by id") << F::Inactive << QString() << QStringList{"a9", "e5"};
        QTest::newRow("excluded whatever the lifecycle") << F::Excluded << QString() << QStringList{"f6", "j0"};
        QTest::newRow("only white space") << F::Active << QStringLiteral(" \t\n ")
            << QStringList{"g7", "a1", "h8", "d4", "c3", "b2"};
        // Search is trimmed, case-folded and matched as one phrase over the title followed by the
        // currency. "flix cz" spans both parts, h8 is left out because it is in EUR, and reversed
        // words do not match.
        QTest::newRow("phrase across title and currency") << F::Active << QStringLiteral("flix cz")
            << QStringList{"a1"};
        QTest::newRow("extra spaces and case") << F::Active << QStringLiteral("  NETFLIX   czk ")
            << QStringList{"a1"};
        QTest::newRow("words out of order") << F::Active << QStringLiteral("czk netflix") << QStringList{};
        // The note is part of the searched text. A prefix of a note word matches, but a longer
        // word does not.
        QTest::newRow("the note is searched") << F::Active << QStringLiteral("rodin") << QStringList{"g7"};
        QTest::newRow("not past the note's words") << F::Active << QStringLiteral("rodinu") << QStringList{};
        // Diacritics are folded on both sides, so plain letters find accented titles and accented
        // search text finds plain titles.
        QTest::newRow("diacritics folded") << F::Inactive << QStringLiteral("predplatne") << QStringList{"e5"};
        QTest::newRow("diacritics folded the other way") << F::Excluded << QStringLiteral("PŘEDPLATNÉ")
            << QStringList{"j0"};
        // The decision's displayed status word is not included in the searched text.
        QTest::newRow("the status is not searched") << F::Active << QStringLiteral("potvrzeno") << QStringList{};
    }

    void membersMatchingTheSearch()
    {
        QFETCH(F, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QList<SubscriptionEntry> entries = fixture();
        QCOMPARE(ids(subscriptionListEntries(filter, entries, search)), expected);
        // Reversing the input must give the same order, and an empty input always gives an empty
        // result.
        std::reverse(entries.begin(), entries.end());
        QCOMPARE(ids(subscriptionListEntries(filter, entries, search)), expected);
        QVERIFY(subscriptionListEntries(filter, {}, search).isEmpty());
    }

    // Active, inactive and excluded divide the entries; needs review lies inside active.
    void partsDivideTheEntries()
    {
        // Each fixture entry must count toward exactly one of the three parts, and membership in
        // Active must agree with the entry's own isActive.
        for (const SubscriptionEntry &e : fixture()) {
            int parts = 0;
            for (F filter : {F::Active, F::Inactive, F::Excluded})
                parts += isSubscriptionListMember(filter, e) ? 1 : 0;
            QCOMPARE(parts, 1);
            if (isSubscriptionListMember(F::NeedsReview, e))
                QVERIFY(isSubscriptionListMember(F::Active, e));
            QCOMPARE(isSubscriptionListMember(F::Active, e), e.isActive());
        }
    }

    void namesAndRawValues()
    {
        QStringList titles;
        // Every filter must round-trip through its raw value, and the titles are collected in the
        // order allSubscriptionListFilters returns.
        for (F filter : allSubscriptionListFilters()) {
            QCOMPARE(subscriptionListFilterFromRaw(rawValue(filter)), filter);
            titles.append(subscriptionListFilterTitle(filter));
        }
        QCOMPARE(titles, (QStringList{"Aktivní", "K doplnění", "Pozastavené a ukončené", "Vyřazené"}));
        QCOMPARE(rawValue(F::NeedsReview), QStringLiteral("needsReview"));
        // Parsing a raw value is case-sensitive, so a capitalised name yields nullopt.
        QCOMPARE(subscriptionListFilterFromRaw(u"Active"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(SubscriptionListFilterTest)
#include "tst_subscription_list_filter.moc"
