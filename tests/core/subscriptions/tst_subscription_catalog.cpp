// Runs in a time zone far from Prague: only Prague days may decide anything here.
#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/kit/derived_run.h"
#include "core/subscriptions/subscription_catalog.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

using namespace zorvik;

namespace {

using Lifecycle = SubscriptionDetails::Lifecycle;

// Every service id here is derived with this scope; ids from another scope differ, as
// `idsAreBoundToTheScope` checks.
const QString scope = QStringLiteral("demo");
const QString kavarna = QStringLiteral("Kavárna Štěpán");

// Returns the start of the given day on the Prague calendar. The optional is dereferenced, so only
// valid dates may be passed.
Instant day(int year, int month, int d)
{
    return *PragueCalendar::dayStart(year, month, d);
}

// "NaN" gives a NaN decimal; any other text must parse, because the result of `Decimal::parse` is
// dereferenced.
Decimal dec(const char *text)
{
    return qstrcmp(text, "NaN") == 0 ? Decimal::nan() : *Decimal::parse(QString::fromLatin1(text));
}

// Builds a movement with the default counterparty and CZK; message and category stay unset unless
// a caller sets them.
VurTransaction movement(const QString &id, Instant date, const char *amount,
                        std::optional<QString> counterpart = kavarna, const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t;
    t.id = id;
    t.date = date;
    t.amount = dec(amount);
    t.currency = currency;
    t.counterpart = std::move(counterpart);
    return t;
}

// One charge given to `charges`, with its amount as text so that "NaN" can be passed too.
struct Charge {
    Instant date;
    const char *amount;
};

// Payments to one service, ids in the order given.
QList<VurTransaction> charges(std::initializer_list<Charge> list, std::optional<QString> counterpart = kavarna)
{
    // Ids count up from "1" in list order, and ids are the tie-breaker when two payments or
    // entries share a date.
    QList<VurTransaction> out;
    int id = 1;
    for (const Charge &c : list)
        out.append(movement(QString::number(id++), c.date, c.amount, counterpart));
    return out;
}

// Turns a service key into its id in this file's scope, so expected ids can be written from
// readable keys.
QString idOf(const QString &key)
{
    return SubscriptionDetector::serviceID(key, scope);
}

// Builds an expense category that is not archived unless the caller says otherwise.
CategoryValue category(const QString &id, const QString &name, CategoryKind kind = CategoryKind::expense,
                       bool archived = false)
{
    return CategoryValue{id, name, kind, archived, 0};
}

// Runs the real catalogue with this file's scope; decisions, cadences and details default to empty
// maps.
QList<SubscriptionEntry> catalog(const QList<VurTransaction> &movements, Instant now,
                                 const QList<CategoryValue> &categories = {},
                                 const SubscriptionDecisionMap &decisions = {},
                                 const SubscriptionCadenceMap &cadences = {},
                                 const SubscriptionDetailsMap &details = {})
{
    return SubscriptionCatalog::entries(movements, categories, scope, decisions, cadences, details, now);
}

// The detection and the listing written out step by step, with no grouping shared and
// no early stop, to hold the quicker code to the same answers.
namespace plain {

// A payment is a non-NaN negative amount dated no later than now. Incoming, zero, NaN and future
// movements drop out, while a payment made exactly at now is kept.
bool isPayment(const VurTransaction &t, Instant now)
{
    return !t.amount.isNaN() && t.amount < Decimal() && t.date <= now;
}

// Groups payments by service key. Within each group payments are sorted newest first, with equal
// dates ordered by ascending id, so `first()` is always the newest payment.
QMap<QString, QList<VurTransaction>> groups(const QList<VurTransaction> &movements, Instant now)
{
    QMap<QString, QList<VurTransaction>> byKey;
    for (const VurTransaction &t : movements)
        if (isPayment(t, now))
            byKey[SubscriptionDetector::serviceKey(t)].append(t);
    for (auto &group : byKey)
        std::sort(group.begin(), group.end(), [](const VurTransaction &a, const VurTransaction &b) {
            return a.date != b.date ? a.date > b.date : a.id < b.id;
        });
    return byKey;
}

// Generic and Stripe do not count as known brands; such services are named by their counterparty
// instead.
bool known(MerchantBrand b)
{
    return b != MerchantBrand::Generic && b != MerchantBrand::Stripe;
}

MerchantBrand brandOf(const VurTransaction &t)
{
    return resolveMerchantBrand({t.counterpart, t.message});
}

// The newest payment sets the brand, the reference amount and the date the chain starts from. A
// service with no known brand and a counterparty that is blank after folding never yields a
// candidate.
std::optional<SubscriptionCandidate> candidate(const QString &key, const QList<VurTransaction> &group)
{
    const VurTransaction &newest = group.first();
    const MerchantBrand brand = brandOf(newest);
    if (!known(brand) && foldedText(newest.counterpart.value_or(QString())).isEmpty())
        return std::nullopt;
    if (group.size() < 2)
        return std::nullopt;
    Instant last = newest.date;
    int count = 1;
    // Walks older payments and adds one to the chain when it is 25 to 35 Prague days before the
    // last chain member and similar to the newest amount. The comparison is with the last member,
    // not the neighbouring payment. For payments on 5 Jan, 5 Feb, 5 Apr and 5 May: 5 Apr joins at
    // 30 days, then 5 Feb (60 days) and 5 Jan (91 days) fail, so the count is 2.
    for (int i = 1; i < group.size(); ++i) {
        // Counts days between Prague day starts, so times of day and clock changes do not shift
        // the count.
        const int days = PragueCalendar::daysBetween(PragueCalendar::startOfDay(group[i].date),
                                                     PragueCalendar::startOfDay(last));
        if (days >= 25 && days <= 35 && SubscriptionDetector::similar(group[i].amount, newest.amount)) {
            last = group[i].date;
            ++count;
        }
    }
    // The size check above is only a quick exit; this check catches groups where no older payment
    // joined the newest.
    if (count < 2)
        return std::nullopt;
    SubscriptionCandidate c;
    c.id = SubscriptionDetector::serviceID(key, scope);
    c.title = known(brand) ? merchantBrandDisplayName(brand)
                           : replacingTokenRuns(trimmedText(newest.counterpart.value_or(QString())));
    c.brand = brand;
    c.lastAmount = newest.amount.abs();
    c.currency = newest.currency;
    c.lastCharge = newest.date;
    // The estimate is one calendar month after the start of the newest payment's Prague day,
    // clamped to the month's end: 31 Jan 2024 gives 29 Feb 2024.
    c.nextEstimate = PragueCalendar::addingMonths(PragueCalendar::startOfDay(newest.date), 1);
    c.chargeCount = count;
    return c;
}

QList<SubscriptionCandidate> candidates(const QList<VurTransaction> &movements, Instant now)
{
    QList<SubscriptionCandidate> out;
    const auto byKey = groups(movements, now);
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (const auto c = candidate(it.key(), it.value()))
            out.append(*c);
    // Candidates are ordered by next estimate, then by id.
    std::sort(out.begin(), out.end(), [](const SubscriptionCandidate &a, const SubscriptionCandidate &b) {
        return a.nextEstimate != b.nextEstimate ? a.nextEstimate < b.nextEstimate : a.id < b.id;
    });
    return out;
}

QList<SubscriptionEntry> entries(const QList<VurTransaction> &movements, const QList<CategoryValue> &categories,
                                 const SubscriptionDecisionMap &decisions, const SubscriptionCadenceMap &cadences,
                                 const SubscriptionDetailsMap &details, Instant now)
{
    QMap<QString, SubscriptionCandidate> byID;
    for (const SubscriptionCandidate &c : candidates(movements, now))
        byID.insert(c.id, c);
    // A subscription category is any expense category whose folded name contains "predplat",
    // archived ones included. "Předplacené" folds to "predplacene" and so does not match.
    QStringList subscriptionCategories;
    for (const CategoryValue &c : categories)
        if (c.kind == CategoryKind::expense && foldedText(c.name).contains(QStringLiteral("predplat")))
            subscriptionCategories.append(c.id);

    QList<SubscriptionEntry> out;
    const auto byKey = groups(movements, now);
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        const VurTransaction &newest = it.value().first();
        const MerchantBrand brand = brandOf(newest);
        const QString id = SubscriptionDetector::serviceID(it.key(), scope);
        QString title;
        // A known brand is always listed, even with one payment and no chain.
        if (known(brand)) {
            title = merchantBrandDisplayName(brand);
        } else {
            if (foldedText(newest.counterpart.value_or(QString())).isEmpty())
                continue;
            const bool inCategory = std::any_of(it.value().begin(), it.value().end(), [&](const VurTransaction &t) {
                return t.categoryID && subscriptionCategories.contains(*t.categoryID);
            });
            // An unknown service is listed only while something holds it: a detected chain, a
            // stored decision of any value, or a payment in a subscription category.
            if (!byID.contains(id) && !decisions.contains(id) && !inCategory)
                continue;
            // Here the title comes from `newest.title()`, whereas a candidate's title comes from
            // the counterparty.
            title = replacingTokenRuns(newest.title());
        }
        SubscriptionEntry e;
        e.id = id;
        e.title = title;
        e.brand = brand;
        e.lastAmount = newest.amount.abs();
        e.currency = newest.currency;
        e.lastCharge = newest.date;
        // Counts every payment in the group, not only chain members, so a one-off purchase raises
        // it.
        e.paymentCount = int(it.value().size());
        if (byID.contains(id))
            e.estimate = byID.value(id);
        // A missing decision reads as Automatic, a missing cadence as Unknown, and missing details
        // as a default value.
        e.decision = decisions.value(id, SubscriptionDecision::Automatic);
        e.cadence = cadences.value(id, SubscriptionCadence::Unknown);
        e.details = details.value(id);
        out.append(e);
    }
    // The newest last charge comes first, and ties are ordered by id.
    std::sort(out.begin(), out.end(), [](const SubscriptionEntry &a, const SubscriptionEntry &b) {
        return a.lastCharge != b.lastCharge ? a.lastCharge > b.lastCharge : a.id < b.id;
    });
    return out;
}

} // namespace plain

} // namespace

class SubscriptionCatalogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Service identity

    void keysAndIds_data()
    {
        // Keys take the form "brand:<brand>|<currency>" or "name:<folded
        // counterparty>|<currency>". The message can pick a brand but never enters a name key. The
        // ids are fixed expected outputs of `serviceID`.
        QTest::addColumn<std::optional<QString>>("counterpart");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        using T = std::optional<QString>;
        QTest::newRow("name folded, message never in it")
            << T("  Kavárna   Štěpán ") << T("Objednávka 42") << "CZK" << "name:kavarna stepan|CZK"
            << "cb4e55650ea936dfa24a2de35825807dafadffe9d743359987716bb574ef7408";
        QTest::newRow("brand by message only")
            << T("Karta 4111********1111") << T("NETFLIX.COM předplatné") << "EUR" << "brand:MerchantNetflix|EUR"
            << "84dc8885b822e5cf83a233b7469581ae366a3d4338a5bc87777fff46aa221e1b";
        QTest::newRow("brand whatever the counterparty")
            << T("Spotify AB, Stockholm") << T() << "CZK" << "brand:MerchantSpotify|CZK"
            << "cb722d0895389f0ca29803944cbb345a03ef0fbb58a34c36de80eb92ea60cc4c";
        // A Stripe counterparty without a recognised service in the message is keyed by the folded
        // counterparty.
        QTest::newRow("Stripe names by counterparty")
            << T("STRIPE *Pekárna Novák") << T("Stripe payment") << "CZK" << "name:stripe *pekarna novak|CZK"
            << "ec7cdf7642e0f93bbde610a92c4b7d9181b75cf16d8484e8af351309006f4bff";
        QTest::newRow("Stripe, another counterparty")
            << T("Stripe *Kavárna") << T() << "CZK" << "name:stripe *kavarna|CZK"
            << "7d2642491e671dbac4ee36c1129c53f293ed12468e9ccad604006f2048734e85";
        QTest::newRow("service behind Stripe")
            << T("STRIPE") << T("OpenAI ChatGPT Plus") << "USD" << "brand:MerchantChatGPT|USD"
            << "76ff6fd47a39e23e8ee8c52c59d61c7902e50fd6e947e744749b22ec3b664a69";
        QTest::newRow("no counterparty")
            << T() << T("Platba") << "CZK" << "name:|CZK"
            << "2cde10a29f7ebf0efb57750ceccb1215e9850bd5d75e37a231de11f7c40e054a";
        // A blank counterparty folds to the same key as a missing one, and so gets the same id as
        // the row above.
        QTest::newRow("white space only")
            << T(QStringLiteral("\u00A0\t \n")) << T() << "CZK" << "name:|CZK"
            << "2cde10a29f7ebf0efb57750ceccb1215e9850bd5d75e37a231de11f7c40e054a";
    }
    void keysAndIds()
    {
        QFETCH(std::optional<QString>, counterpart);
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, currency);
        QFETCH(QString, key);
        QFETCH(QString, id);
        VurTransaction t = movement("1", day(2024, 1, 5), "-10", counterpart, currency);
        t.message = message;
        QCOMPARE(SubscriptionDetector::serviceKey(t), key);
        QCOMPARE(SubscriptionDetector::serviceID(key, scope), id);
    }

    void idsAreBoundToTheScope()
    {
        const QString key = QStringLiteral("name:kavarna stepan|CZK");
        QCOMPARE(SubscriptionDetector::serviceID(key, "acct-2100123456"),
                 QStringLiteral("a45d570e6ca36fe8b63a759819ead7b63ba867324ef883268da0eb5291783d1a"));
        // The same key and scope always give the same id.
        QCOMPARE(SubscriptionDetector::serviceID(key, "demo"), SubscriptionDetector::serviceID(key, "demo"));
    }

    // Similar amounts

    void similar_data()
    {
        // Two amounts are similar when their absolute difference is at most a tenth of the larger
        // absolute amount, and zero is never similar. 100 and 90 differ by 10, which equals the
        // limit, so they match; 89.99 differs by 10.01, so it does not. 111.11 differs by 11.11,
        // under the limit of 11.111, while 111.12 differs by 11.12, over the limit of 11.112.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("expected");
        QTest::newRow("a tenth exactly") << "100.00" << "90.00" << true;
        QTest::newRow("a tenth exactly, other order") << "90.00" << "100.00" << true;
        QTest::newRow("just over a tenth") << "100.00" << "89.99" << false;
        QTest::newRow("signs ignored") << "-100.00" << "90" << true;
        QTest::newRow("under a tenth of the larger") << "100" << "111.11" << true;
        QTest::newRow("over a tenth of the larger") << "100" << "111.12" << false;
        QTest::newRow("equal") << "199.00" << "199" << true;
        QTest::newRow("two zeros") << "0" << "0.00" << false;
        QTest::newRow("zero and a price") << "0" << "1" << false;
    }
    void similar()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, expected);
        QCOMPARE(SubscriptionDetector::similar(*Decimal::parse(a), *Decimal::parse(b)), expected);
    }

    // Detection of one service

    void detection_data()
    {
        // Each row is one service's payments; a charge count of 0 means no candidate, and the
        // other columns are then ignored.
        QTest::addColumn<QList<VurTransaction>>("payments");
        QTest::addColumn<Instant>("now");
        QTest::addColumn<int>("chargeCount"); // 0: no candidate
        QTest::addColumn<Instant>("lastCharge");
        QTest::addColumn<Instant>("nextEstimate");
        const Instant now = day(2024, 6, 1);
        // Rows are checked against now = 1 June 2024 unless `at` is given.
        auto row = [&](const char *name, std::initializer_list<Charge> list, int count, Instant last, Instant next,
                       Instant at = day(2024, 6, 1)) {
            QTest::newRow(name) << charges(list) << at << count << last << next;
        };
        // 25 and 35 days are both inside the window; 24 and 36 days are outside it.
        row("25 days", {{day(2024, 3, 1), "-99"}, {day(2024, 3, 26), "-99"}}, 2, day(2024, 3, 26), day(2024, 4, 26));
        row("35 days", {{day(2024, 3, 1), "-99"}, {day(2024, 4, 5), "-99"}}, 2, day(2024, 4, 5), day(2024, 5, 5));
        row("24 days", {{day(2024, 3, 1), "-99"}, {day(2024, 3, 25), "-99"}}, 0, {}, {});
        row("36 days", {{day(2024, 3, 1), "-99"}, {day(2024, 4, 6), "-99"}}, 0, {}, {});
        // 5 March to 30 March 2026 is 25 Prague days but 24 days 23 hours of seconds.
        row("25 days across the clock change", {{day(2026, 3, 5), "-99"}, {day(2026, 3, 30), "-99"}}, 2,
            day(2026, 3, 30), day(2026, 4, 30), day(2026, 4, 1));
        row("100.00 and 90.00", {{day(2024, 3, 5), "-100.00"}, {day(2024, 4, 5), "-90.00"}}, 2, day(2024, 4, 5),
            day(2024, 5, 5));
        row("100.00 and 89.99", {{day(2024, 3, 5), "-100.00"}, {day(2024, 4, 5), "-89.99"}}, 0, {}, {});
        // The 49.00 purchase is not similar to 199.00, so the chain skips it and the count is 4.
        row("one-off on 17 February skipped",
            {{day(2024, 1, 5), "-199.00"}, {day(2024, 2, 5), "-199.00"}, {day(2024, 2, 17), "-49.00"},
             {day(2024, 3, 5), "-199.00"}, {day(2024, 4, 5), "-199.00"}},
            4, day(2024, 4, 5), day(2024, 5, 5));
        // The newest payment is the one-off: it sets the reference amount 49.00, to which no
        // 199.00 payment is similar, so no chain forms.
        row("one-off on 17 April is the newest",
            {{day(2024, 1, 5), "-199.00"}, {day(2024, 2, 5), "-199.00"}, {day(2024, 3, 5), "-199.00"},
             {day(2024, 4, 5), "-199.00"}, {day(2024, 4, 17), "-49.00"}},
            0, {}, {});
        row("measured to the last member, not the neighbour",
            {{day(2024, 1, 5), "-99"}, {day(2024, 2, 5), "-99"}, {day(2024, 4, 5), "-99"}, {day(2024, 5, 5), "-99"}},
            2, day(2024, 5, 5), day(2024, 6, 5));
        // Each older payment is compared with the newest amount of 100: 95 and 91 are within 10,
        // but 88 is not, giving 3.
        row("compared with the newest amount",
            {{day(2024, 1, 5), "-88"}, {day(2024, 2, 5), "-91"}, {day(2024, 3, 5), "-95"}, {day(2024, 4, 5), "-100"}},
            3, day(2024, 4, 5), day(2024, 5, 5));
        // A duplicate on a chain member's day is 0 days from it and is skipped.
        row("second payment on the same day skipped",
            {{day(2024, 3, 5), "-99"}, {day(2024, 4, 5), "-99"}, {day(2024, 4, 5), "-99"}}, 2, day(2024, 4, 5),
            day(2024, 5, 5));
        row("second payment on a member's day skipped",
            {{day(2024, 3, 5), "-99"}, {day(2024, 4, 5), "-99"}, {day(2024, 4, 5), "-99"}, {day(2024, 5, 5), "-99"}},
            3, day(2024, 5, 5), day(2024, 6, 5));
        // Adding a month clamps to the end of February, in both leap and common years.
        row("31 January, leap year", {{day(2023, 12, 31), "-99"}, {day(2024, 1, 31), "-99"}}, 2, day(2024, 1, 31),
            day(2024, 2, 29));
        row("31 January, common year", {{day(2022, 12, 31), "-99"}, {day(2023, 1, 31), "-99"}}, 2,
            day(2023, 1, 31), day(2023, 2, 28));
        row("15 March", {{day(2024, 2, 15), "-99"}, {day(2024, 3, 15), "-99"}}, 2, day(2024, 3, 15),
            day(2024, 4, 15));
        // Now is 20 April, so the 5 May payment is in the future and 5 April becomes the newest.
        row("future payment ignored", {{day(2024, 3, 5), "-99"}, {day(2024, 4, 5), "-99"}, {day(2024, 5, 5), "-99"}},
            2, day(2024, 4, 5), day(2024, 5, 5), day(2024, 4, 20));
        row("payment of today taken", {{day(2024, 3, 5), "-99"}, {day(2024, 4, 5), "-99"}}, 2, day(2024, 4, 5),
            day(2024, 5, 5), day(2024, 4, 5));
        // Only the -99 payment counts as a payment, and one payment makes no chain.
        row("incoming, zero and NaN take no part",
            {{day(2024, 2, 5), "-99"}, {day(2024, 3, 5), "99"}, {day(2024, 3, 6), "0"}, {day(2024, 3, 7), "NaN"}},
            0, {}, {});
        row("a single payment", {{day(2024, 4, 5), "-99"}}, 0, {}, {});

        // With neither a counterparty nor a brand, even a valid monthly chain yields nothing.
        QTest::newRow("no counterparty, no brand")
            << charges({{day(2024, 3, 5), "-99"}, {day(2024, 4, 5), "-99"}}, std::nullopt) << now << 0 << Instant()
            << Instant();
        QList<VurTransaction> late = charges({{day(2024, 3, 5), "-99"}, {day(2024, 4, 5), "-99"}});
        late[1].date = late[1].date.addingSeconds(23 * 3600); // 23:00 in Prague, the bank's own instant
        // `lastCharge` keeps the exact 23:00 instant, while the estimate starts from midnight that
        // day.
        QTest::newRow("estimate from the start of the day")
            << late << now << 2 << late[1].date << day(2024, 5, 5);
    }
    void detection()
    {
        QFETCH(QList<VurTransaction>, payments);
        QFETCH(Instant, now);
        QFETCH(int, chargeCount);
        QFETCH(Instant, lastCharge);
        QFETCH(Instant, nextEstimate);
        const auto found = SubscriptionDetector::candidates(payments, scope, now);
        if (chargeCount == 0) {
            QVERIFY(found.isEmpty());
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].chargeCount, chargeCount);
        QCOMPARE(found[0].lastCharge, lastCharge);
        QCOMPARE(found[0].nextEstimate, nextEstimate);
        QCOMPARE(found[0].id, idOf("name:kavarna stepan|CZK"));
        QCOMPARE(found[0].title, kavarna);
        QCOMPARE(found[0].brand, MerchantBrand::Generic);
        QCOMPARE(found[0].currency, QStringLiteral("CZK"));
    }

    // Detection across services

    void candidatesOfSeveralServices()
    {
        // The currency is part of the key, so the same counterparty in EUR and CZK forms two
        // services. Estimates fall on 1 April (EUR), 10 April (CZK), 15 April (branded) and 20
        // April twice, which sets the expected order.
        QList<VurTransaction> movements;
        // Kavárna in two currencies, the EUR one ahead of the CZK one.
        movements << movement("1", day(2024, 2, 10), "-120") << movement("2", day(2024, 3, 10), "-120")
                  << movement("3", day(2024, 2, 1), "-5", kavarna, "EUR")
                  << movement("4", day(2024, 3, 1), "-5.50", kavarna, "EUR");
        // Two services with the same estimate, in the order of their ids.
        const QString token = QString(64, 'A') + QStringLiteral("abc123");
        for (const QString &name : {QStringLiteral("  Posilovna Vltava\n"), token}) {
            movements << movement(name + "a", day(2024, 2, 20), "-700", name)
                      << movement(name + "b", day(2024, 3, 20), "-700", name);
        }
        VurTransaction netflix = movement("9", day(2024, 2, 15), "-259", QStringLiteral("Karta 4111"));
        netflix.message = QStringLiteral("NETFLIX.COM");
        VurTransaction netflixAgain = netflix;
        netflixAgain.id = "10";
        netflixAgain.date = day(2024, 3, 15);
        movements << netflix << netflixAgain;
        // Two incoming movements, which take no part in detection.
        movements << movement("20", day(2024, 2, 15), "300") << movement("21", day(2024, 3, 15), "300");

        const auto found = SubscriptionDetector::candidates(movements, scope, day(2024, 4, 1));
        QStringList titles;
        for (const auto &c : found)
            titles << c.title;
        const QString posilovnaID = idOf("name:posilovna vltava|CZK");
        const QString tokenID = idOf("name:" + token.toLower() + "|CZK");
        // The two services estimated for 20 April are ordered by id, so the expected order is
        // worked out from the ids themselves.
        const QStringList sameDay = posilovnaID < tokenID
                                        ? QStringList{"Posilovna Vltava", "***TOKEN***abc123"}
                                        : QStringList{"***TOKEN***abc123", "Posilovna Vltava"};
        QCOMPARE(titles, QStringList({"Kavárna Štěpán", "Kavárna Štěpán", "Netflix"}) + sameDay);
        QCOMPARE(found[0].id, idOf("name:kavarna stepan|EUR"));
        // The last amount is the newest payment's absolute value, not the first payment's 5.
        QCOMPARE(found[0].lastAmount, dec("5.50"));
        QCOMPARE(found[1].id, idOf("name:kavarna stepan|CZK"));
        // The brand comes from the message, since the counterparty is only card text, and the
        // title is the brand's display name.
        QCOMPARE(found[2], (SubscriptionCandidate{idOf("brand:MerchantNetflix|CZK"), "Netflix", MerchantBrand::Netflix,
                                                  dec("259"), "CZK", day(2024, 3, 15), day(2024, 4, 15), 2}));
    }

    void nothingToDetect()
    {
        QVERIFY(SubscriptionDetector::candidates({}, scope, day(2024, 4, 1)).isEmpty());
        const auto income = charges({{day(2024, 2, 5), "99"}, {day(2024, 3, 5), "99"}});
        QVERIFY(SubscriptionDetector::candidates(income, scope, day(2024, 4, 1)).isEmpty());
    }

    // A calendar or list made for a screen that is gone walks the whole history for nothing:
    // superseded, detection stops between movements instead.
    void aSupersededDetectionGivesUp_data()
    {
        QTest::addColumn<bool>("superseded");
        QTest::newRow("current") << false;
        QTest::newRow("superseded") << true;
    }

    void aSupersededDetectionGivesUp()
    {
        QFETCH(bool, superseded);
        QList<VurTransaction> movements;
        // 9000 daily movements running back in time. Every 30th day is a -120 payment to "Služba
        // 0"; the rest are -35 payments spread over services by i % 7.
        for (int i = 0; i < 9000; ++i) {
            const Instant date = PragueCalendar::addingDays(day(2001, 1, 10), -i);
            movements << movement(QString::number(9000 - i), date, i % 30 == 0 ? "-120" : "-35",
                                  QStringLiteral("Služba %1").arg(i % 30 == 0 ? 0 : i % 7));
        }
        // This call runs before any `DerivedRun` scope exists and gives the reference result.
        const auto plain = SubscriptionDetector::candidates(movements, scope, day(2001, 2, 1));
        const std::atomic<bool> flag(superseded);
        // The scope lasts to the end of the test, so the detection below runs under the flag.
        const DerivedRun::Scope run(&flag);
        try {
            const auto found = SubscriptionDetector::candidates(movements, scope, day(2001, 2, 1));
            // Reaching this line while superseded would fail the row: a superseded run must throw.
            // A current run must match the reference result.
            QVERIFY(!superseded);
            QCOMPARE(found, plain);
        } catch (const DerivedRun::Superseded &) {
            QVERIFY(superseded);
        }
    }

    // Entry

    void nextRenewal_data()
    {
        // The expected rule: an automatic entry uses only its estimate, and a confirmed entry with
        // a cadence steps one period from its last charge's Prague day. A confirmed entry without
        // a cadence falls back on the estimate. Paused, ended or excluded entries give no renewal.
        QTest::addColumn<SubscriptionEntry>("entry");
        QTest::addColumn<std::optional<Instant>>("expected");
        const Instant estimated = day(2024, 5, 20);
        auto entry = [&](SubscriptionDecision decision, SubscriptionCadence cadence, Instant lastCharge,
                         bool withEstimate, Lifecycle lifecycle = Lifecycle::Active) {
            SubscriptionEntry e;
            e.decision = decision;
            e.cadence = cadence;
            e.lastCharge = lastCharge;
            e.details.lifecycle = lifecycle;
            if (withEstimate)
                e.estimate = SubscriptionCandidate{"x", "x", MerchantBrand::Generic, dec("1"), "CZK", lastCharge,
                                                   estimated, 2};
            return e;
        };
        using D = SubscriptionDecision;
        using C = SubscriptionCadence;
        const Instant april = day(2024, 4, 20);
        QTest::newRow("automatic, estimated") << entry(D::Automatic, C::Unknown, april, true)
                                              << std::optional(estimated);
        QTest::newRow("automatic, no estimate") << entry(D::Automatic, C::Unknown, april, false)
                                                << std::optional<Instant>();
        QTest::newRow("automatic ignores a cadence") << entry(D::Automatic, C::Yearly, april, true)
                                                     << std::optional(estimated);
        QTest::newRow("confirmed monthly, 31 January leap")
            << entry(D::Confirmed, C::Monthly, day(2024, 1, 31), true) << std::optional(day(2024, 2, 29));
        QTest::newRow("confirmed monthly, 31 January common")
            << entry(D::Confirmed, C::Monthly, day(2023, 1, 31), false) << std::optional(day(2023, 2, 28));
        QTest::newRow("confirmed yearly, 29 February")
            << entry(D::Confirmed, C::Yearly, day(2024, 2, 29), false) << std::optional(day(2025, 2, 28));
        // Only one period is added, so the renewal may already be in the past.
        QTest::newRow("confirmed monthly, one step only, may be past")
            << entry(D::Confirmed, C::Monthly, day(2021, 1, 10), true) << std::optional(day(2021, 2, 10));
        // A 22:00 last charge still steps from the start of its Prague day, giving midnight on 10
        // April.
        QTest::newRow("confirmed monthly from a late instant")
            << entry(D::Confirmed, C::Monthly, day(2024, 3, 10).addingSeconds(22 * 3600), false)
            << std::optional(day(2024, 4, 10));
        QTest::newRow("confirmed without cadence, estimated")
            << entry(D::Confirmed, C::Unknown, april, true) << std::optional(estimated);
        QTest::newRow("confirmed without cadence, no estimate")
            << entry(D::Confirmed, C::Unknown, april, false) << std::optional<Instant>();
        QTest::newRow("paused") << entry(D::Confirmed, C::Monthly, april, true, Lifecycle::Paused)
                                << std::optional<Instant>();
        QTest::newRow("ended") << entry(D::Automatic, C::Unknown, april, true, Lifecycle::Ended)
                               << std::optional<Instant>();
        QTest::newRow("excluded") << entry(D::Excluded, C::Monthly, april, true) << std::optional<Instant>();
    }
    void nextRenewal()
    {
        QFETCH(SubscriptionEntry, entry);
        QFETCH(std::optional<Instant>, expected);
        QCOMPARE(entry.nextRenewal(), expected);
    }

    // Costs exist only for a confirmed, active entry with a cadence. Yearly 1000.00 gives 1000 /
    // 12 = 83.333…, unrounded, and monthly 199 gives 199 × 12 = 2388. Trailing zeros are dropped,
    // so "1200.00" prints as "1200".
    void costs_data()
    {
        QTest::addColumn<SubscriptionDecision>("decision");
        QTest::addColumn<SubscriptionCadence>("cadence");
        QTest::addColumn<Lifecycle>("lifecycle");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("monthly"); // empty: none
        QTest::addColumn<QString>("yearly");
        using D = SubscriptionDecision;
        using C = SubscriptionCadence;
        QTest::newRow("yearly 1 200.00") << D::Confirmed << C::Yearly << Lifecycle::Active << "1200.00" << "100"
                                         << "1200";
        QTest::newRow("yearly 1 000.00 unrounded")
            << D::Confirmed << C::Yearly << Lifecycle::Active << "1000.00" << "83.33333333333333333333333333333333"
            << "1000";
        QTest::newRow("monthly 199.00") << D::Confirmed << C::Monthly << Lifecycle::Active << "199.00" << "199"
                                        << "2388";
        QTest::newRow("confirmed, no cadence") << D::Confirmed << C::Unknown << Lifecycle::Active << "199" << ""
                                               << "";
        QTest::newRow("automatic with a cadence") << D::Automatic << C::Monthly << Lifecycle::Active << "199" << ""
                                                  << "";
        QTest::newRow("paused") << D::Confirmed << C::Monthly << Lifecycle::Paused << "199" << "" << "";
        QTest::newRow("ended") << D::Confirmed << C::Yearly << Lifecycle::Ended << "199" << "" << "";
        QTest::newRow("excluded") << D::Excluded << C::Monthly << Lifecycle::Active << "199" << "" << "";
    }
    void costs()
    {
        QFETCH(SubscriptionDecision, decision);
        QFETCH(SubscriptionCadence, cadence);
        QFETCH(Lifecycle, lifecycle);
        QFETCH(QString, amount);
        QFETCH(QString, monthly);
        QFETCH(QString, yearly);
        SubscriptionEntry e;
        e.decision = decision;
        e.cadence = cadence;
        e.details.lifecycle = lifecycle;
        e.lastAmount = *Decimal::parse(amount);
        const auto text = [](const std::optional<Decimal> &d) { return d ? d->toString() : QString(); };
        QCOMPARE(text(e.monthlyCost()), monthly);
        QCOMPARE(text(e.yearlyCost()), yearly);
    }

    // Status precedence as the rows show: excluded, then paused, then ended, then confirmed, then
    // an estimate, then one payment against several.
    void status_data()
    {
        QTest::addColumn<SubscriptionDecision>("decision");
        QTest::addColumn<Lifecycle>("lifecycle");
        QTest::addColumn<bool>("estimated");
        QTest::addColumn<int>("paymentCount");
        QTest::addColumn<QString>("status");
        using D = SubscriptionDecision;
        QTest::newRow("excluded before paused") << D::Excluded << Lifecycle::Paused << true << 3 << "Není předplatné";
        QTest::newRow("paused though confirmed") << D::Confirmed << Lifecycle::Paused << true << 3 << "Pozastavené";
        QTest::newRow("ended though confirmed") << D::Confirmed << Lifecycle::Ended << false << 1 << "Ukončené";
        QTest::newRow("confirmed") << D::Confirmed << Lifecycle::Active << true << 3 << "Potvrzeno tebou";
        QTest::newRow("estimated") << D::Automatic << Lifecycle::Active << true << 2
                                   << "Rozpoznáno opakování · odhad";
        QTest::newRow("one payment") << D::Automatic << Lifecycle::Active << false << 1 << "Čeká na další platbu";
        QTest::newRow("more payments") << D::Automatic << Lifecycle::Active << false << 2
                                       << "Interval zatím neurčený";
    }
    void status()
    {
        QFETCH(SubscriptionDecision, decision);
        QFETCH(Lifecycle, lifecycle);
        QFETCH(bool, estimated);
        QFETCH(int, paymentCount);
        QFETCH(QString, status);
        SubscriptionEntry e;
        e.decision = decision;
        e.details.lifecycle = lifecycle;
        e.paymentCount = paymentCount;
        // Only the presence of an estimate matters, so an empty candidate is enough.
        if (estimated)
            e.estimate = SubscriptionCandidate{};
        QCOMPARE(e.status(), status);
    }

    // Catalog

    void listing_data()
    {
        // Each row is a single payment, so there is never a chain; an unknown counterparty is
        // listed only if its category or a stored decision holds it.
        QTest::addColumn<std::optional<QString>>("counterpart");
        QTest::addColumn<std::optional<QString>>("categoryID");
        QTest::addColumn<std::optional<SubscriptionDecision>>("decision");
        QTest::addColumn<QString>("title"); // empty: not listed
        using T = std::optional<QString>;
        using D = std::optional<SubscriptionDecision>;
        QTest::newRow("known brand, one payment") << T("Spotify AB") << T() << D() << "Spotify";
        QTest::newRow("unknown, one payment") << T(kavarna) << T() << D() << "";
        QTest::newRow("in Předplatné") << T(kavarna) << T("sub") << D() << kavarna;
        QTest::newRow("in předplatné služby") << T(kavarna) << T("sub-services") << D() << kavarna;
        QTest::newRow("in PREDPLATNE") << T(kavarna) << T("sub-caps") << D() << kavarna;
        QTest::newRow("in an archived Předplatné") << T(kavarna) << T("sub-archived") << D() << kavarna;
        // An income category is not a subscription category even with a matching name.
        QTest::newRow("in an income Předplatné") << T(kavarna) << T("sub-income") << D() << "";
        QTest::newRow("in Předplacené karty") << T(kavarna) << T("prepaid") << D() << "";
        QTest::newRow("confirmed") << T(kavarna) << T() << D(SubscriptionDecision::Confirmed) << kavarna;
        QTest::newRow("excluded") << T(kavarna) << T() << D(SubscriptionDecision::Excluded) << kavarna;
        // Any stored decision holds the entry, Automatic included.
        QTest::newRow("automatic stored by a restore") << T(kavarna) << T() << D(SubscriptionDecision::Automatic)
                                                       << kavarna;
        // A missing counterparty is never listed, even when confirmed and in a subscription
        // category.
        QTest::newRow("no counterparty, confirmed") << T() << T("sub") << D(SubscriptionDecision::Confirmed) << "";
        QTest::newRow("Stripe counterparty, confirmed")
            << T("STRIPE *Pekárna") << T() << D(SubscriptionDecision::Confirmed) << "STRIPE *Pekárna";
        QTest::newRow("account number masked")
            << T("19-2000145399/0800") << T("sub") << D() << QStringLiteral("••••0800");
        QTest::newRow("token run masked") << T("Platba " + QString(64, 'z') + " x") << T("sub") << D()
                                          << "Platba ***TOKEN*** x";
    }
    void listing()
    {
        QFETCH(std::optional<QString>, counterpart);
        QFETCH(std::optional<QString>, categoryID);
        QFETCH(std::optional<SubscriptionDecision>, decision);
        QFETCH(QString, title);
        const QList<CategoryValue> categories{
            category("sub", "Předplatné"),
            category("sub-services", "předplatné   služby"),
            category("sub-caps", "PREDPLATNE"),
            category("sub-archived", "Předplatné", CategoryKind::expense, true),
            category("sub-income", "Předplatné", CategoryKind::income),
            category("prepaid", "Předplacené karty"),
        };
        VurTransaction t = movement("1", day(2024, 4, 5), "-99", counterpart);
        t.categoryID = categoryID;
        const QString id = idOf(SubscriptionDetector::serviceKey(t));
        SubscriptionDecisionMap decisions;
        if (decision)
            decisions.insert(id, *decision);
        // Now is after the single payment, so that payment counts.
        const auto found = catalog({t}, day(2024, 5, 1), categories, decisions);
        if (title.isEmpty()) {
            QVERIFY(found.isEmpty());
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].title, title);
        QCOMPARE(found[0].id, id);
        QCOMPARE(found[0].decision, decision.value_or(SubscriptionDecision::Automatic));
        QCOMPARE(found[0].paymentCount, 1);
        // A single payment gives no estimate.
        QVERIFY(!found[0].estimate);
    }

    // A known brand is listed from its first payment, and its status says it waits for the next
    // one.
    void oneKnownBrandPaymentWaitsForTheNext()
    {
        const auto found = catalog({movement("1", day(2024, 4, 5), "-189", QStringLiteral("Spotify AB"))},
                                   day(2024, 5, 1));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].status(), QStringLiteral("Čeká na další platbu"));
        QCOMPARE(found[0].brand, MerchantBrand::Spotify);
    }

    void anEntryJoinsTheChainAndTheStoredValues()
    {
        // A monthly Netflix chain with a one-off purchase, a payment in EUR and one in the future.
        QList<VurTransaction> movements = charges({{day(2024, 1, 5), "-199.00"},
                                                   {day(2024, 2, 5), "-199.00"},
                                                   {day(2024, 2, 17), "-49.00"},
                                                   {day(2024, 3, 5), "-199.00"},
                                                   {day(2024, 4, 5), "-199.00"},
                                                   {day(2024, 5, 5), "-219.00"}},
                                                  QStringLiteral("NETFLIX.COM"));
        // The EUR movement is a separate service whose brand comes from its counterparty. Its last
        // charge on 20 April is later than the CZK one, so it sorts first.
        movements << movement("7", day(2024, 4, 20), "-9.99", QStringLiteral("Netflix"), "EUR");
        // Now is 25 April, so the 5 May payment of 219.00 is in the future and takes no part.
        const Instant now = day(2024, 4, 25);
        const QString id = idOf("brand:MerchantNetflix|CZK");
        const QString euroID = idOf("brand:MerchantNetflix|EUR");
        const SubscriptionDetails paused{Lifecycle::Paused, std::nullopt, QStringLiteral("do léta")};
        // This decision has no payments behind it. Listing walks payment groups only, so it adds
        // no entry and the count stays at 2.
        const QString gone = idOf("name:zrusena sluzba|CZK");
        const auto found = catalog(movements, now, {},
                                   {{id, SubscriptionDecision::Confirmed}, {gone, SubscriptionDecision::Confirmed}},
                                   {{id, SubscriptionCadence::Monthly}}, {{euroID, paused}});

        QCOMPARE(found.size(), 2);
        const SubscriptionEntry &euro = found[0];
        QCOMPARE(euro.id, euroID);
        QCOMPARE(euro.details, paused);
        QCOMPARE(euro.decision, SubscriptionDecision::Automatic);
        QCOMPARE(euro.cadence, SubscriptionCadence::Unknown);

        const SubscriptionEntry &czk = found[1];
        const auto chain = SubscriptionDetector::candidates(movements, scope, now);
        QCOMPARE(chain.size(), 1);
        QCOMPARE(chain[0].chargeCount, 4);
        SubscriptionEntry expected;
        expected.id = id;
        expected.title = QStringLiteral("Netflix");
        expected.brand = MerchantBrand::Netflix;
        expected.lastAmount = dec("199.00");
        expected.currency = QStringLiteral("CZK");
        expected.lastCharge = day(2024, 4, 5);
        // Five payments because the one-off 49.00 counts, although the chain has only four.
        expected.paymentCount = 5;
        expected.estimate = chain[0];
        expected.decision = SubscriptionDecision::Confirmed;
        expected.cadence = SubscriptionCadence::Monthly;
        QCOMPARE(czk, expected);
    }

    // 1 January to 5 April is far outside the 25–35 day window, so there is no chain and nothing
    // lists the service until a decision holds it.
    void anUnknownServiceStaysOnlyWhileSomethingHoldsIt()
    {
        // The chain broke: the newest payment is far from the one before.
        const auto broken = charges({{day(2024, 1, 5), "-99"}, {day(2024, 4, 5), "-99"}});
        const QString id = idOf("name:kavarna stepan|CZK");
        const Instant now = day(2024, 5, 1);
        QVERIFY(catalog(broken, now).isEmpty());
        const auto kept = catalog(broken, now, {}, {{id, SubscriptionDecision::Excluded}});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].decision, SubscriptionDecision::Excluded);
        QCOMPARE(kept[0].paymentCount, 2);
        QCOMPARE(kept[0].status(), QStringLiteral("Není předplatné"));
    }

    void entriesByLastChargeThenId()
    {
        QList<VurTransaction> movements;
        const QStringList names{"Alfa", "Beta", "Gama", "Delta"};
        for (int i = 0; i < names.size(); ++i)
            movements << movement(QString::number(i), i < 3 ? day(2024, 4, 5) : day(2024, 4, 9), "-10", names[i]);
        SubscriptionDecisionMap decisions;
        for (const QString &n : names)
            decisions.insert(idOf("name:" + n.toLower() + "|CZK"), SubscriptionDecision::Confirmed);
        const auto found = catalog(movements, day(2024, 5, 1), {}, decisions);
        QCOMPARE(found.size(), 4);
        QCOMPARE(found[0].title, QStringLiteral("Delta"));
        // The three entries on 5 April are ordered by id, not by title.
        for (int i = 1; i + 1 < found.size(); ++i)
            QVERIFY(found[i].id < found[i + 1].id);
    }

    void aFuturePaymentChangesNothing()
    {
        // The second payment is after now, so it is no payment at all, and its subscription
        // category cannot hold the service.
        auto movements = charges({{day(2024, 4, 5), "-99"}, {day(2024, 6, 5), "-120"}});
        movements[1].categoryID = QStringLiteral("sub");
        const auto found = catalog(movements, day(2024, 5, 1), {category("sub", "Předplatné")});
        QVERIFY(found.isEmpty());
        const auto branded = catalog(charges({{day(2024, 4, 5), "-99"}, {day(2024, 6, 5), "-120"}}, "Spotify"),
                                     day(2024, 5, 1));
        QCOMPARE(branded.size(), 1);
        // For the branded service, the future payment changes neither the last charge nor the
        // amount.
        QCOMPARE(branded[0].lastCharge, day(2024, 4, 5));
        QCOMPARE(branded[0].lastAmount, dec("99"));
    }

    // The quicker code against the steps written out, over a varied history.
    void matchesThePlainSteps()
    {
        // A fixed seed makes the random history the same on every run.
        QRandomGenerator random(20240405);
        // Some names fold to the same key, and the list also covers Stripe, blank names, an
        // account number and a long token run, so key folding and title masking are exercised.
        const QStringList names{"Kavárna Štěpán", "  KAVARNA  stepan", "STRIPE *Pekárna", "Stripe *Kavárna",
                                "Spotify AB", "Karta 4111", "19-2000145399/0800", "", " ", "Posilovna",
                                QString(70, 'Q')};
        const QStringList messages{"", "NETFLIX.COM", "Nákup kartou", "OpenAI ChatGPT", "předplatné"};
        const QStringList currencies{"CZK", "EUR", "USD"};
        const QStringList amounts{"-99", "-99.00", "-105", "-89", "-199", "0", "150", "NaN", "-12.50"};
        const QList<CategoryValue> categories{category("sub", "Předplatné"), category("food", "Jídlo"),
                                              category("sub-income", "Předplatné", CategoryKind::income)};
        const Instant first = day(2022, 1, 1);
        QList<VurTransaction> movements;
        for (int i = 0; i < 3000; ++i) {
            VurTransaction t = movement(QString::number(i),
                                        PragueCalendar::addingDays(first, int(random.bounded(900))),
                                        qPrintable(amounts[random.bounded(amounts.size())]));
            const QString name = names[random.bounded(names.size())];
            t.counterpart = name.isEmpty() ? std::nullopt : std::optional(name);
            const QString message = messages[random.bounded(messages.size())];
            t.message = message.isEmpty() ? std::nullopt : std::optional(message);
            t.currency = currencies[random.bounded(currencies.size())];
            // About one in four movements gets a category, and about one in five is moved to a
            // time within its day.
            if (random.bounded(4) == 0)
                t.categoryID = categories[random.bounded(categories.size())].id;
            if (random.bounded(5) == 0)
                t.date = t.date.addingSeconds(random.bounded(86400));
            movements.append(t);
        }
        // Now is 800 days in while dates reach 900 days, so some movements lie in the future.
        const Instant now = PragueCalendar::addingDays(first, 800);
        SubscriptionDecisionMap decisions{{idOf("name:posilovna|EUR"), SubscriptionDecision::Excluded},
                                          {idOf("name:stripe *kavarna|CZK"), SubscriptionDecision::Confirmed}};
        SubscriptionCadenceMap cadences{{idOf("name:posilovna|EUR"), SubscriptionCadence::Yearly}};
        SubscriptionDetailsMap details{{idOf("brand:MerchantSpotify|USD"), {Lifecycle::Paused, {}, "x"}}};

        const auto candidates = SubscriptionDetector::candidates(movements, scope, now);
        // Requiring more than three candidates keeps the comparison below from passing on an empty
        // result.
        QVERIFY(candidates.size() > 3);
        QCOMPARE(candidates, plain::candidates(movements, now));
        const auto entries = catalog(movements, now, categories, decisions, cadences, details);
        // Entries must outnumber candidates, so listing through a brand, a decision or a category
        // is exercised as well as listing through a chain.
        QVERIFY(entries.size() > candidates.size());
        QCOMPARE(entries, plain::entries(movements, categories, decisions, cadences, details, now));
    }
};

QTEST_GUILESS_MAIN(SubscriptionCatalogTest)
#include "tst_subscription_catalog.moc"
