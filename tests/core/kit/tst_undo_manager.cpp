/*
 * Drives UndoManager through a Counter whose every apply registers the opposite apply under the
 * same name, so running an undo step registers its redo and running a redo step registers the undo
 * again. The tests check the stack order and action names across repeated undo and redo, that a
 * fresh change empties the redo side, and that isUndoing and isRedoing are set only while a step
 * runs. They also check that a step returning false stays on the undo stack, and that
 * removeAllActions drops one target's steps with one changed signal.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/kit/undo_manager.h"

using namespace zorvik;

namespace {

// A value whose every change registers its inverse, like a category batch.
struct Counter : QObject {
    UndoManager *undo = nullptr;
    int value = 0;
    bool refuse = false;

    // A refusal returns before value changes or anything is registered, so no inverse appears; the
    // manager itself must keep the step, as refusedStepIsPutBack checks.
    bool apply(int delta, const QString &name)
    {
        if (refuse)
            return false;
        value += delta;
        // The inverse reuses the name, so undoing apply(4, "Přidat čtyři") registers apply(4)
        // under that name, which the manager files as redo because it is undoing at that moment.
        undo->registerUndo(this, [this, delta, name] { return apply(-delta, name); });
        undo->setActionName(name);
        return true;
    }
};

} // namespace

class UndoManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void undoRegistersRedoAndBack()
    {
        UndoManager manager;
        Counter c;
        c.undo = &manager;
        c.apply(3, QStringLiteral("Přidat tři"));
        c.apply(4, QStringLiteral("Přidat čtyři"));
        QCOMPARE(manager.undoActionName(), QStringLiteral("Přidat čtyři"));

        manager.undo();
        QCOMPARE(c.value, 3);
        QVERIFY(manager.canRedo());
        QCOMPARE(manager.redoActionName(), QStringLiteral("Přidat čtyři"));
        QCOMPARE(manager.undoActionName(), QStringLiteral("Přidat tři"));

        manager.redo();
        QCOMPARE(c.value, 7);
        QVERIFY(!manager.canRedo());
        QCOMPARE(manager.undoActionName(), QStringLiteral("Přidat čtyři"));

        // From 7, undoing both steps gives 7 - 4 - 3 = 0 and empties the undo side; two redos
        // replay +3 and +4 back to 7.
        manager.undo();
        manager.undo();
        QCOMPARE(c.value, 0);
        QVERIFY(!manager.canUndo());
        manager.redo();
        manager.redo();
        QCOMPARE(c.value, 7);
    }

    void newChangeClearsRedo()
    {
        UndoManager manager;
        Counter c;
        c.undo = &manager;
        c.apply(1, QStringLiteral("a"));
        manager.undo();
        QVERIFY(manager.canRedo());
        c.apply(5, QStringLiteral("b"));
        QVERIFY(!manager.canRedo());
    }

    void modeIsVisibleDuringAction()
    {
        UndoManager manager;
        bool sawRedoing = false;
        bool sawUndoing = false;
        // Each closure registers the other when run, which is what puts a step on the opposite
        // stack; forward is declared first so backward can capture it by reference before it is
        // assigned.
        std::function<bool()> forward;
        std::function<bool()> backward = [&] {
            sawUndoing = manager.isUndoing();
            manager.registerUndo(this, forward);
            return true;
        };
        forward = [&] {
            sawRedoing = manager.isRedoing();
            manager.registerUndo(this, backward);
            return true;
        };
        manager.registerUndo(this, backward);
        manager.undo();
        manager.redo();
        QVERIFY(sawUndoing);
        QVERIFY(sawRedoing);
        QVERIFY(!manager.isUndoing() && !manager.isRedoing());
    }

    void refusedStepIsPutBack()
    {
        UndoManager manager;
        Counter c;
        c.undo = &manager;
        c.apply(2, QStringLiteral("Dvě"));
        c.refuse = true;
        // The refused step leaves the value at 2 and stays on top with its name; once refuse is
        // cleared the same undo reaches 0 and redo returns to 2.
        manager.undo();
        QCOMPARE(c.value, 2);
        QVERIFY(manager.canUndo());
        QCOMPARE(manager.undoActionName(), QStringLiteral("Dvě"));
        c.refuse = false;
        manager.undo();
        QCOMPARE(c.value, 0);
        manager.redo();
        QCOMPARE(c.value, 2);
    }

    void removeStepsOfOneTarget()
    {
        UndoManager manager;
        Counter a, b;
        a.undo = b.undo = &manager;
        a.apply(1, QStringLiteral("a1"));
        b.apply(10, QStringLiteral("b1"));
        a.apply(2, QStringLiteral("a2"));
        QSignalSpy spy(&manager, &UndoManager::changed);
        // Removing a1 and a2 leaves b1 on top and emits changed once, not once per removed step.
        manager.removeAllActions(&a);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(manager.undoActionName(), QStringLiteral("b1"));
        manager.undo();
        QCOMPARE(b.value, 0);
        QVERIFY(!manager.canUndo());
        // A second removal finds none of a's steps and emits nothing, so the count of 2 is the
        // first removal plus the undo.
        manager.removeAllActions(&a);
        QCOMPARE(spy.count(), 2); // only the undo above changed anything
    }
};

QTEST_GUILESS_MAIN(UndoManagerTest)
#include "tst_undo_manager.moc"
