#include "core/history/movement_id_index.h"
#include "core/history/vur_history_store.h"
#include "support/transaction_builder.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

using namespace zorvik;

namespace {

const QStringList indexCurrencies{QStringLiteral("CZK"), QStringLiteral("EUR"), QStringLiteral("USD"),
                                  QStringLiteral("GBP")};

// Movements on a few days, so that many share a date; a rare currency comes and goes.
VurTransaction randomMovement(QRandomGenerator &random, int id)
{
    const int currency = random.bounded(20) == 0 ? 3 : random.bounded(3);
    return TransactionBuilder(QString::number(id))
        .date(Instant(760000000.0 - 86400.0 * random.bounded(6)))
        .amount(QString::number(random.bounded(-500, 500)))
        .currency(indexCurrencies.at(currency));
}

// The list as each kind of store gives it: in stored order, or as it came.
void putInOrder(QList<VurTransaction> &movements, bool storedOrder)
{
    if (storedOrder)
        std::stable_sort(movements.begin(), movements.end(), storedOrderBefore);
}

// Ids hashed to five keys: most ids share their key with others.
quint64 fewKeys(QStringView id) { return quint64(id.toInt() % 5); }

} // namespace

// The index a change brings up to date equals the one read afresh from the new list.
class MovementIDIndexTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsRandomChanges_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("storedOrder");
        QTest::addColumn<bool>("sharedKeys");
        // Whether look-ups walk every movement: only out of stored order, or for an id that is
        // not there but shares its key with one that is.
        QTest::addColumn<bool>("walks");
        QTest::newRow("stored order") << 7u << true << false << false;
        QTest::newRow("stored order, another seed") << 20261213u << true << false << false;
        QTest::newRow("the order it came in") << 11u << false << false << true;
        QTest::newRow("stored order, ids sharing keys") << 5u << true << true << true;
        QTest::newRow("the order it came in, ids sharing keys") << 13u << false << true << true;
    }

    void followsRandomChanges()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, storedOrder);
        QFETCH(bool, sharedKeys);
        QFETCH(bool, walks);
        const quint64 walksBefore = MovementIDIndex::walks();
        const auto made = [&] { return sharedKeys ? MovementIDIndex(fewKeys) : MovementIDIndex(); };
        QRandomGenerator random(seed);
        int nextID = 1;
        QList<VurTransaction> movements;
        for (; nextID <= 300; ++nextID)
            movements.append(randomMovement(random, nextID));
        putInOrder(movements, storedOrder);
        MovementIDIndex index = made();
        index.rebuild(movements);

        for (int step = 0; step < 200; ++step) {
            QList<VurTransaction> after = movements;
            HistoryChange change;
            const int removals = random.bounded(4);
            for (int i = 0; i < removals && !after.isEmpty(); ++i) {
                const qsizetype at = random.bounded(after.size());
                change.removed.insert(after.at(at).id);
                after.removeAt(at);
            }
            const int edits = random.bounded(4);
            for (int i = 0; i < edits && !after.isEmpty(); ++i) {
                VurTransaction &movement = after[random.bounded(after.size())];
                if (change.removed.contains(movement.id))
                    continue;
                switch (random.bounded(3)) {
                case 0: movement.categoryID = QStringLiteral("c%1").arg(step); break;
                case 1: movement.currency = indexCurrencies.at(random.bounded(4)); break;
                default: movement.date = movement.date.addingSeconds(-86400.0 * random.bounded(1, 3)); break;
                }
                change.changed.insert(movement.id);
            }
            const int additions = random.bounded(5);
            for (int i = 0; i < additions; ++i) {
                VurTransaction movement = randomMovement(random, nextID++);
                // A synchronisation brings the newest; an import older months.
                if (random.bounded(2) == 0)
                    movement.date = Instant(760000000.0 + 86400.0 * step);
                change.added.insert(movement.id);
                after.insert(random.bounded(after.size() + 1), movement);
            }
            putInOrder(after, storedOrder);

            index.update(movements, after, change);
            MovementIDIndex fresh = made();
            fresh.rebuild(after);
            QVERIFY2(index == fresh, qPrintable(QStringLiteral("step %1").arg(step)));
            QCOMPARE(index.currencies(), fresh.currencies());
            for (qsizetype i = 0; i < after.size(); ++i)
                QCOMPARE(index.position(after, after.at(i).id), std::optional<qsizetype>(i));
            for (const QString &id : change.removed)
                QVERIFY(!index.position(after, id));
            movements = after;
        }
        // Stored order: moved dates, additions, removals and look-ups all find their rows by
        // bisection.
        QCOMPARE(MovementIDIndex::walks() > walksBefore, walks);
    }

    void wholeChangeReadsTheListAgain()
    {
        MovementIDIndex index;
        index.rebuild({TransactionBuilder("1").currency(QStringLiteral("EUR"))});
        const QList<VurTransaction> other{TransactionBuilder("2"), TransactionBuilder("3").currency(QStringLiteral("USD"))};
        index.update({}, other, HistoryChange::everything());
        QCOMPARE(index.size(), 2);
        QCOMPARE(index.position(other, QStringLiteral("3")), std::optional<qsizetype>(1));
        QVERIFY(!index.position(other, QStringLiteral("1")));
        QCOMPARE(index.currencies(), (QStringList{QStringLiteral("CZK"), QStringLiteral("USD")}));
    }

    void firstOfARepeatedIDWins_data()
    {
        QTest::addColumn<bool>("sharedKeys");
        QTest::newRow("hashed") << false;
        QTest::newRow("ids sharing keys") << true;
    }

    // An id stored twice (rows of an old version): the first one is the movement.
    void firstOfARepeatedIDWins()
    {
        QFETCH(bool, sharedKeys);
        const Instant day(760000000.0);
        QList<VurTransaction> movements{TransactionBuilder("5").date(day).amount("-1"),
                                        TransactionBuilder("10").date(day.addingSeconds(-30)),
                                        TransactionBuilder("4").date(day.addingSeconds(-60)),
                                        TransactionBuilder("5").date(day.addingSeconds(-120)).amount("-2")};
        MovementIDIndex index = sharedKeys ? MovementIDIndex(fewKeys) : MovementIDIndex();
        index.rebuild(movements);
        QCOMPARE(index.position(movements, QStringLiteral("5")), std::optional<qsizetype>(0));
        QCOMPARE(index.position(movements, QStringLiteral("10")), std::optional<qsizetype>(1));
        QVERIFY(!index.position(movements, QStringLiteral("15")));
        QCOMPARE(index.size(), 3);
        // The second row with the id goes: the first one stays the movement.
        QList<VurTransaction> after = movements;
        after.removeAt(3);
        HistoryChange change;
        change.changed.insert(QStringLiteral("5"));
        index.update(movements, after, change);
        QCOMPARE(index.position(after, QStringLiteral("5")), std::optional<qsizetype>(0));
        QCOMPARE(index.size(), 3);
    }
};

QTEST_GUILESS_MAIN(MovementIDIndexTest)
#include "tst_movement_id_index.moc"
