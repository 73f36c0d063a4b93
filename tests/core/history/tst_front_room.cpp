#include "core/history/front_room.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;

namespace {

QList<VurTransaction> movements(int count)
{
    QList<VurTransaction> list;
    for (int i = 0; i < count; ++i)
        list.append(TransactionBuilder(QString::number(i)).amount(QString::number(i % 97 - 50)));
    return list;
}

} // namespace

// Room in front of the store's own lists is made on a worker while a change may be waiting
// for that worker: the change must find the list whole either way, at once.
class FrontRoomTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roomIsMadeUnlessStopped_data()
    {
        QTest::addColumn<int>("stopAtQuestion"); // -1: never
        QTest::addColumn<qsizetype>("needed");
        QTest::newRow("made") << -1 << qsizetype(0);
        QTest::newRow("made, more than the usual room") << -1 << roomInFront + 100;
        QTest::newRow("stopped at once") << 0 << qsizetype(0);
        QTest::newRow("stopped half way") << 2 << qsizetype(0);
        QTest::newRow("stopped at the last step") << 4 << roomInFront + 100;
    }

    void roomIsMadeUnlessStopped()
    {
        QFETCH(int, stopAtQuestion);
        QFETCH(qsizetype, needed);
        // Five steps' worth: a question before each.
        const QList<VurTransaction> original = movements(4 * 4096 + 17);
        QList<VurTransaction> list(original.cbegin(), original.cend());
        const VurTransaction *storage = list.constData();
        qsizetype room = 7;
        int questions = 0;
        const bool made = regrownUnlessStopped(list, room, [&] { return questions++ != stopAtQuestion; }, needed);

        QCOMPARE(made, stopAtQuestion < 0);
        QCOMPARE(list, original);
        QVERIFY(list.isDetached());
        if (!made) {
            // Stopped: the very list it was, its room as it was.
            QCOMPARE(list.constData(), storage);
            QCOMPARE(room, qsizetype(7));
            QCOMPARE(questions, stopAtQuestion + 1);
            return;
        }
        QCOMPARE(room, std::max(roomInFront, needed));
        // The room takes movements in front without moving the list.
        const VurTransaction *first = list.constData();
        for (qsizetype i = 0; i < room; ++i)
            list.prepend(original.constFirst());
        QCOMPARE(list.constData() + room, first);
    }
};

QTEST_GUILESS_MAIN(FrontRoomTest)
#include "tst_front_room.moc"
