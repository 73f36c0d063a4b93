/*
 * Checks that a VessaTimeline tied to a widget starts only when the widget is first shown, with
 * that moment counted as its first tick. It also checks that tickAll reaches timelines on nested
 * widgets, and that the activity indicator spins only while shown and stays silent to
 * accessibility.
 */
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_timeline.h"

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

class VessaTimelineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWhenTheViewIsFirstShown()
    {
        QWidget window;
        auto *view = new QWidget(&window);
        int ticks = 0;
        auto *timeline = new VessaTimeline(view, [&ticks] { ++ticks; });
        QVERIFY(!timeline->isRunning());
        QCOMPARE(ticks, 0);

        window.show();
        QVERIFY(timeline->isRunning());
        // The moment of showing is the first tick.
        QCOMPARE(ticks, 1);
        window.hide();
        window.show();
        // Showing again adds no tick at once. The next tick comes from the running timeline within
        // three seconds.
        QCOMPARE(ticks, 1);
        QTRY_COMPARE_WITH_TIMEOUT(ticks, 2, 3000);
    }

    void tickAllReachesNestedViews()
    {
        QWidget root;
        auto *inner = new QWidget(new QWidget(&root));
        int outerTicks = 0;
        int innerTicks = 0;
        new VessaTimeline(&root, [&outerTicks] { ++outerTicks; });
        new VessaTimeline(inner, [&innerTicks] { ++innerTicks; });
        // One call on the root ticks both the root's timeline and the one two levels down, each
        // exactly once.
        VessaTimeline::tickAll(&root);
        QCOMPARE(outerTicks, 1);
        QCOMPARE(innerTicks, 1);
    }

    void activityIndicatorTurnsOnlyWhileShownAndStaysSilent()
    {
        QWidget window;
        auto *indicator = new VessaActivityIndicator(12, &window);
        QVERIFY(!indicator->isSpinning());
        window.show();
        QVERIFY(indicator->isSpinning());
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(indicator);
        // The indicator is reported as invisible and unnamed, so accessibility tools pass it by.
        QVERIFY(node->state().invisible);
        QVERIFY(node->text(QAccessible::Name).isEmpty());
        indicator->hide();
        QVERIFY(!indicator->isSpinning());
    }
};

QTEST_MAIN(VessaTimelineTest)
#include "tst_vessa_timeline.moc"
