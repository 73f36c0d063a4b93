/*
 * Checks that OptionalSplit, the split field of VurTransaction, acts as
 * std::optional<MovementSplit> with shared storage: copies point at one split until a non-const
 * access copies it for the side that changes. Equality, conversion to and from std::optional, and
 * value() are held to what the standard type does.
 */
#include "core/bank/optional_split.h"
#include "core/bank/vur_transaction.h"
#include "support/caught.h"
#include "support/decimal_text.h"

#include <QTest>

using namespace zorvik;
using zorvik::testdata::dec;

namespace {

// The default parts total 1500.5, the size of the -1500.5 amount; the "different parts" row uses
// 1500.5 and 0, the same total, so inequality there comes from the parts themselves.
MovementSplit softwareAndHosting(const char *software = "1000", const char *hosting = "500.5")
{
    return MovementSplit{dec("-1500.5"), QStringLiteral("CZK"),
                         {{QStringLiteral("expense-software"), dec(software)},
                          {QStringLiteral("expense-hosting"), dec(hosting)}}};
}

} // namespace

class OptionalSplitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A copy shares the split; changing either one copies it first.
    void copiesShareUntilOneChanges()
    {
        VurTransaction original;
        original.split = softwareAndHosting();
        VurTransaction copy = original;
        // std::as_const keeps both accesses const, so taking the addresses copies nothing; equal
        // addresses show the copy holds the same split.
        QCOMPARE(&*std::as_const(copy).split, &*std::as_const(original).split);
        QVERIFY(copy == original);

        // This non-const access copies the split into copy before the change, so original keeps
        // its category.
        copy.split->parts[0].categoryID = QStringLiteral("expense-ads");
        QCOMPARE(original.split->parts[0].categoryID, QStringLiteral("expense-software"));
        QCOMPARE(copy.split->parts[0].categoryID, QStringLiteral("expense-ads"));
        QVERIFY(!(copy == original));

        // A changed list copy leaves the list it came from as it was.
        const QList<VurTransaction> list{original};
        QList<VurTransaction> changed = list;
        (*changed[0].split).originalAmount = dec("-1");
        QCOMPARE(list[0].split->originalAmount, dec("-1500.5"));

        // Clearing one copy leaves the other holding its split.
        copy.split = std::nullopt;
        QVERIFY(!copy.split);
        QVERIFY(original.split);
    }

    // Equal when both are absent or both hold equal splits, shared or not; as
    // std::optional<MovementSplit> compares.
    void equality_data()
    {
        QTest::addColumn<std::optional<MovementSplit>>("a");
        QTest::addColumn<std::optional<MovementSplit>>("b");
        QTest::addColumn<bool>("equal");
        const std::optional<MovementSplit> none;
        QTest::newRow("both absent") << none << none << true;
        QTest::newRow("absent and present") << none << std::optional(softwareAndHosting()) << false;
        QTest::newRow("equal splits") << std::optional(softwareAndHosting()) << std::optional(softwareAndHosting()) << true;
        QTest::newRow("amounts equal by value")
            << std::optional(softwareAndHosting("1000", "500.5")) << std::optional(softwareAndHosting("1000.00", "500.50"))
            << true;
        QTest::newRow("different parts")
            << std::optional(softwareAndHosting("1000", "500.5")) << std::optional(softwareAndHosting("1500.5", "0"))
            << false;
    }

    void equality()
    {
        QFETCH(std::optional<MovementSplit>, a);
        QFETCH(std::optional<MovementSplit>, b);
        QFETCH(bool, equal);
        const OptionalSplit first = a;
        const OptionalSplit second = b;
        // Checked both ways round, against a plain std::optional and against std::nullopt; a copy
        // sharing the split compares equal to its source.
        QCOMPARE(first == second, equal);
        QCOMPARE(second == first, equal);
        QCOMPARE(first == b, equal);
        QCOMPARE(first == std::nullopt, !a);
        const OptionalSplit shared = first;
        QVERIFY(shared == first);

        const std::optional<MovementSplit> back = first;
        QCOMPARE(back.has_value(), a.has_value());
        if (a) {
            QVERIFY(*back == *a);
            QVERIFY(first.value() == *a);
        } else {
            // As with std::optional, value() on an empty one throws std::bad_optional_access.
            QVERIFY(caught<std::bad_optional_access>([&] { (void)first.value(); }));
        }
    }
};

// No application object is needed, since nothing here turns an event loop.
QTEST_APPLESS_MAIN(OptionalSplitTest)
#include "tst_optional_split.moc"
