/*
 * Checks that confirmed expense links survive when older history moves a subscription's payment
 * day. The test builds three monthly payments for one service on the 7th and confirms February and
 * March through AccountWorkspace. It then prepends an older payment on the 5th, so reconciliation
 * expects March on the 5th. The old March link becomes stale but still holds payment "3", and
 * February keeps its own link. confirmExpenseMatch must refuse to relink March unless it is given
 * the replaced link's id. Once it is, the fifth occurrence's link takes the old link's place.
 */
#include <QTest>

#include "../forecast/reconciliation_test_data.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"

using namespace zorvik;
using namespace zorvik::reconciliationtest;

// Older history arriving later moves a subscription's days; its confirmed links must
// neither vanish nor block their payments.
class ExpenseMatchAdoptionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linksOfMovedServiceDaysAreAdoptedAndReplaced()
    {
        // An in-memory settings store and a manual clock fixed at `now` keep the workspace away
        // from disk and wall time.
        MemorySettingsStore defaults;
        ManualClock clock{now};
        AccountWorkspace workspace{defaults, clock};
        const QUuid account(QStringLiteral("00000000-0000-0000-0000-000000000901"));
        workspace.activate(account);

        QList<VurTransaction> history{vodafone(QStringLiteral("1"), QStringLiteral("2025-01-07 08:00")),
                                      vodafone(QStringLiteral("2"), QStringLiteral("2025-02-07 08:00")),
                                      vodafone(QStringLiteral("3"), QStringLiteral("2025-03-07 08:00"))};
        // All three payments come from the same helper, so the first one's service key stands for
        // the whole history.
        const QString vf = serviceOf(history[0]);
        const QList<SubscriptionEntry> entries{subscription(vf, QStringLiteral("2025-03-07 08:00"))};
        // Occurrences for the reserve month holding the given Prague day. `history` is captured by
        // reference, so the later prepend changes what this returns.
        const auto monthOf = [&](const char *day) {
            return ExpenseReconciliation::occurrences(ReserveMonth(pragueDay(QString::fromLatin1(day))), entries, {},
                                                      history, scope, exclusions());
        };
        // Each call pairs the occurrences with payments and reads the workspace's current stored
        // matches, so it always reflects the latest confirmations.
        const auto items = [&](const char *day) {
            return makeBoth(monthOf(day), history, workspace.settings().expenseMatches);
        };
        // One confirmation per month, each using that month's first suggestion. Both writes must
        // succeed.
        for (const char *day : {"2025-02-01", "2025-03-01"}) {
            const QList<Item> month = items(day);
            QCOMPARE(month.size(), 1);
            QVERIFY(workspace.confirmExpenseMatch(month[0].occurrence, month[0].suggestions.value(0), account,
                                                  exclusions(), clock.now()));
        }
        QCOMPARE(items("2025-03-01").value(0).status, Status::matched);

        // Older months imported: the service now pays on the 5th.
        history.prepend(vodafone(QStringLiteral("0"), QStringLiteral("2024-10-05 08:00")));
        // The expected March day is now the 5th, while the stored link still names the 7th.
        QList<Item> march = items("2025-03-01");
        QCOMPARE(march.size(), 1);
        const Occurrence fifth = service(vf, QStringLiteral("2025-03-05"));
        QCOMPARE(march[0].occurrence.id, fifth.id);
        QCOMPARE(march[0].status, Status::stale);
        QCOMPARE(march[0].confirmed->id, service(vf, QStringLiteral("2025-03-07")).id);
        QCOMPARE(march[0].payment->id, QStringLiteral("3"));
        // A stale link still holds its payment, but the totals do not count it as confirmed.
        QCOMPARE(ExpenseReconciliation::totals(march).value(0).confirmedCount, 0);
        // February's link is adopted by February only.
        QCOMPARE(items("2025-02-01").value(0).confirmed->transactionID, QStringLiteral("2"));

        // Without the adopted id the payment counts as used elsewhere; with a link of
        // another month the write is refused too, and nothing changes.
        const auto before = workspace.settings();
        // Three refusals: no adopted id, February's link id, and the id of another service's link
        // on the same day.
        QVERIFY(!workspace.confirmExpenseMatch(fifth, history.last(), account, exclusions(), clock.now()));
        QVERIFY(!workspace.confirmExpenseMatch(fifth, history.last(), account, exclusions(), clock.now(),
                                               service(vf, QStringLiteral("2025-02-07")).id));
        QVERIFY(!workspace.confirmExpenseMatch(fifth, history.last(), account, exclusions(), clock.now(),
                                               service(QString(64, u'b'), QStringLiteral("2025-03-07")).id));
        QCOMPARE(workspace.settings(), before);

        // Naming March's old link as the one being adopted lets the write replace it.
        QVERIFY(workspace.confirmExpenseMatch(fifth, history.last(), account, exclusions(), clock.now(),
                                              march[0].confirmed->id));
        const Matches stored = workspace.settings().expenseMatches;
        // The February link stays, and the fifth occurrence's key replaces the old March key.
        QCOMPARE(stored.keys(), (QStringList{service(vf, QStringLiteral("2025-02-07")).id, fifth.id}));
        march = items("2025-03-01");
        QCOMPARE(march[0].status, Status::matched);
        QCOMPARE(march[0].confirmed->id, fifth.id);
    }

};

// Runs with a core application only, since no GUI is needed.
QTEST_GUILESS_MAIN(ExpenseMatchAdoptionTest)
#include "tst_expense_match_adoption.moc"
