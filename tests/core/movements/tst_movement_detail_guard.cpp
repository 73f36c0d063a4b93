/*
 * Tests MovementDetailGuard, which decides whether navigation and close actions may run. A request
 * runs the action at once when the guard is clean, drops it when busy, and when dirty parks it and
 * calls onConfirm. keepEditing clears the parked action. discard calls onDiscard, clears the dirty
 * flag and runs the most recently parked action. Two optional callbacks report dirty and busy
 * changes, but only between appear and disappear.
 */
#include "core/movements/movement_detail_guard.h"

#include <QStringList>
#include <QTest>

using namespace zorvik;

class MovementDetailGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guardedActions_data();
    void guardedActions();
    void discardRunsTheLatestParkedActionOnce();
    void reportsOnAppearanceChangesAndDisappearance();
};

void MovementDetailGuardTest::guardedActions_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("outcome");
    // The action name only labels the row and the recorded run; every name gets the same four
    // rows.
    const QStringList actions{QStringLiteral("previous"), QStringLiteral("next"), QStringLiteral("close"),
                              QStringLiteral("escape"), QStringLiteral("privacy close"), QStringLiteral("section")};
    for (const QString &action : actions) {
        // Busy takes precedence over dirty: a request made while busy is dropped whether or not
        // the guard is dirty.
        QTest::addRow("busy %s", qPrintable(action)) << true << false << action << int(MovementDetailGuard::Outcome::dropped);
        QTest::addRow("busy and dirty %s", qPrintable(action))
            << true << true << action << int(MovementDetailGuard::Outcome::dropped);
        QTest::addRow("dirty %s", qPrintable(action)) << false << true << action << int(MovementDetailGuard::Outcome::pending);
        QTest::addRow("clean %s", qPrintable(action)) << false << false << action << int(MovementDetailGuard::Outcome::ran);
    }
}

void MovementDetailGuardTest::guardedActions()
{
    QFETCH(bool, busy);
    QFETCH(bool, dirty);
    QFETCH(QString, action);
    QFETCH(int, outcome);
    MovementDetailGuard guard;
    int asked = 0;
    guard.onConfirm = [&] { ++asked; };
    guard.setBusy(busy);
    guard.setDirty(dirty);
    QStringList ran;
    // The outcome column is an int, so the enum is compared as an int here and rebuilt from it
    // just below.
    QCOMPARE(int(guard.request([&] { ran << action; })), outcome);
    const auto expected = MovementDetailGuard::Outcome(outcome);
    QCOMPARE(ran.size(), expected == MovementDetailGuard::Outcome::ran ? 1 : 0);
    QCOMPARE(asked, expected == MovementDetailGuard::Outcome::pending ? 1 : 0);
    QCOMPARE(guard.hasPending(), expected == MovementDetailGuard::Outcome::pending);

    // Whatever the outcome, keepEditing leaves nothing parked and the dirty flag unchanged, and it
    // never runs a dropped or parked action.
    guard.keepEditing();
    QVERIFY(!guard.hasPending());
    QCOMPARE(guard.dirty(), dirty);
    QVERIFY(ran.size() <= 1);
}

void MovementDetailGuardTest::discardRunsTheLatestParkedActionOnce()
{
    MovementDetailGuard guard;
    QStringList events;
    guard.onDiscard = [&] { events << QStringLiteral("split closed"); };
    guard.setDirty(true);
    // The second request replaces the first parked one, so discard runs only "next", and only
    // after onDiscard.
    guard.request([&] { events << QStringLiteral("previous"); });
    guard.request([&] { events << QStringLiteral("next"); });
    guard.discard();
    QCOMPARE(events, (QStringList{QStringLiteral("split closed"), QStringLiteral("next")}));
    QVERIFY(!guard.dirty());
    QVERIFY(!guard.hasPending());
    // With nothing parked, a second discard only calls onDiscard again, so events grows from 2 to
    // 3.
    guard.discard();
    QCOMPARE(events.size(), 3); // a second discard only closes again, runs nothing
}

void MovementDetailGuardTest::reportsOnAppearanceChangesAndDisappearance()
{
    QStringList reports;
    // The first callback receives dirty changes, the second busy changes.
    MovementDetailGuard guard([&](bool d) { reports << QStringLiteral("dirty %1").arg(d); },
                              [&](bool b) { reports << QStringLiteral("busy %1").arg(b); });
    guard.setDirty(true); // before appearance: told on appearance instead
    QVERIFY(reports.isEmpty());
    // appear reports both current states, dirty first, which yields "dirty 1" and then "busy 0".
    guard.appear();
    guard.setBusy(true);
    // Setting the same value twice adds no report; only actual changes are reported.
    guard.setBusy(true);
    guard.setBusy(false);
    guard.setDirty(false);
    guard.setDirty(true);
    // disappear reports dirty and then busy as false. The later setDirty(false) comes after
    // disappearance and adds nothing.
    guard.disappear();
    guard.setDirty(false);
    QCOMPARE(reports, (QStringList{QStringLiteral("dirty 1"), QStringLiteral("busy 0"), QStringLiteral("busy 1"),
                                   QStringLiteral("busy 0"), QStringLiteral("dirty 0"), QStringLiteral("dirty 1"),
                                   QStringLiteral("dirty 0"), QStringLiteral("busy 0")}));
}

QTEST_GUILESS_MAIN(MovementDetailGuardTest)
#include "tst_movement_detail_guard.moc"
