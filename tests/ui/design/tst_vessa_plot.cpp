/*
 * Tests the plot helpers: a linear scale mapping values to pixels and back, nice ticks, a band
 * scale's geometry and hit testing, and accessible children built from a chart's marks. BarsChart
 * returns its public marks list as is, so a test can edit the marks and watch the accessible tree
 * follow.
 */
#include "ui/design/vessa_plot.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

using namespace zorvik;

namespace {

// enableMarkAccessibility in the constructor ties the widget's accessible interface to this mark
// source.
class BarsChart final : public QWidget, public VessaPlotMarkSource {
public:
    BarsChart()
    {
        resize(200, 100);
        enableMarkAccessibility(this);
    }
    QList<VessaPlotMark> plotMarks() const override { return marks; }
    QList<VessaPlotMark> marks;
};

} // namespace

class VessaPlotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linearScaleMapsBothWays()
    {
        // Domain 0 to 13579.5 maps onto 200 down to 0, so values grow upward on screen; pixel 100
        // inverts to half the domain.
        const VessaLinearScale y{0, 13579.5, 200, 0};
        QCOMPARE(y.map(0), 200.0);
        QCOMPARE(y.map(13579.5), 0.0);
        QCOMPARE(y.invert(100), 13579.5 / 2);
        // An empty domain must not divide by zero.
        const VessaLinearScale flat{5, 5, 10, 20};
        QCOMPARE(flat.map(5), 10.0);
        QCOMPARE(flat.invert(15), 5.0);
    }

    void niceTicks_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("thousands") << 0.0 << 13579.5 << QList<double>{0, 2500, 5000, 7500, 10000, 12500};
        QTest::newRow("empty scale") << 0.0 << 1.1 << QList<double>{0, 0.2, 0.4, 0.6000000000000001, 0.8, 1.0};
        QTest::newRow("hundred") << 0.0 << 110.0 << QList<double>{0, 25, 50, 75, 100};
        QTest::newRow("offset range") << 3.0 << 47.0 << QList<double>{10, 20, 30, 40};
        QTest::newRow("negative") << -10.0 << 10.0 << QList<double>{-10, -5, 0, 5, 10};
        // A single value yields just that value; a reversed or infinite range yields no ticks.
        QTest::newRow("single value") << 7.0 << 7.0 << QList<double>{7};
        QTest::newRow("reversed") << 2.0 << 1.0 << QList<double>{};
        QTest::newRow("infinite") << 0.0 << qInf() << QList<double>{};
    }

    void niceTicks()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QList<double>, expected);
        const QList<double> ticks = vessaNiceTicks(min, max, 5);
        QCOMPARE(ticks.size(), expected.size());
        for (int i = 0; i < ticks.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + ticks[i], 1 + expected[i]), qPrintable(QString::number(ticks[i])));
    }

    void bandScaleHitTesting_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("expected");
        QTest::newRow("before the range") << 9.0 << -1;
        QTest::newRow("first slot start") << 10.0 << 0;
        QTest::newRow("gap between bands belongs to a slot") << 29.9 << 0;
        QTest::newRow("slot boundary") << 30.0 << 1;
        QTest::newRow("last slot") << 109.9 << 4;
        QTest::newRow("range end excluded") << 110.0 << -1;
    }

    void bandScaleHitTesting()
    {
        QFETCH(double, position);
        QFETCH(int, expected);
        // Five slots over 10 to 110 are 20 wide each; as the rows show, 29.9 falls in slot 0, 30
        // in slot 1, and 110 lies past the end.
        const VessaBandScale x{5, 10, 110};
        QCOMPARE(x.indexAt(position).value_or(-1), expected);
    }

    void bandScaleGeometry()
    {
        // Four bands over 0 to 100 with padding 0.2: step 25, bandwidth 25 × 0.8 = 20, band 1
        // starts at 25 + 2.5 = 27.5, band 3 centres at 75 + 12.5 = 87.5.
        const VessaBandScale x{4, 0, 100, 0.2};
        QCOMPARE(x.step(), 25.0);
        QCOMPARE(x.bandwidth(), 20.0);
        QCOMPARE(x.bandStart(1), 27.5);
        QCOMPARE(x.center(3), 87.5);
        // A default band scale finds no slot at any position.
        QVERIFY(!VessaBandScale{}.indexAt(0));
    }

    void eachMarkIsAnAccessibleChild()
    {
        BarsChart chart;
        chart.marks = {{QRectF(0, 0, 50, 100), QStringLiteral("Příjmy, leden"), QStringLiteral("100 Kč")},
                       {QRectF(50, 0, 50, 100), QStringLiteral("Výdaje, leden"), QStringLiteral("40 Kč")}};
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&chart);
        QVERIFY(iface);
        QCOMPARE(iface->childCount(), 2);
        QAccessibleInterface *second = iface->child(1);
        QVERIFY(second && second->isValid());
        QCOMPARE(second->text(QAccessible::Name), QStringLiteral("Výdaje, leden"));
        QCOMPARE(second->text(QAccessible::Value), QStringLiteral("40 Kč"));
        QCOMPARE(iface->indexOfChild(second), 1);
        QCOMPARE(second->parent(), iface);
        const QPoint inSecond = chart.mapToGlobal(QPoint(70, 10));
        // Local x 70 lies inside the second mark's rectangle, so childAt returns that same child.
        QCOMPARE(iface->childAt(inSecond.x(), inSecond.y()), second);

        // The marks are read anew: a removed mark's child is no longer valid.
        chart.marks.removeLast();
        QCOMPARE(iface->childCount(), 1);
        QVERIFY(!second->isValid());
        QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Příjmy, leden"));
    }
};

QTEST_MAIN(VessaPlotTest)
#include "tst_vessa_plot.moc"
