#include "core/kit/spare_copy.h"
#include "support/worker_hold.h"

#include <QList>
#include <QSemaphore>
#include <QString>
#include <QTest>

using namespace zorvik;

namespace {

QList<QString> texts(int count)
{
    QList<QString> list;
    for (int i = 0; i < count; ++i)
        list.append(QString::number(i));
    return list;
}

} // namespace

class TstSpareCopy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The copy is the list's content in storage nobody else holds: editing it leaves the
    // list as it was. It is handed out once.
    void copyIsPrivate_data()
    {
        QTest::addColumn<bool>("synchronous");
        QTest::addRow("on a worker") << false;
        QTest::addRow("synchronous everywhere") << true;
    }

    void copyIsPrivate()
    {
        QFETCH(bool, synchronous);
        DerivedValueSignals::setSynchronousEverywhere(synchronous);
        const QList<QString> source = texts(5000);
        SpareCopy<QList<QString>> spare;
        spare.prepare(source);
        spare.prepare(source); // the same list: the copy under way is kept
        QVERIFY(spare.isPreparedFrom(source));
        spare.waitUntilMade();
        std::optional<QList<QString>> copy = spare.take(source);
        DerivedValueSignals::setSynchronousEverywhere(false);
        QVERIFY(copy);
        QCOMPARE(*copy, source);
        QVERIFY(copy->constData() != source.constData());
        QVERIFY(copy->isDetached());
        (*copy)[7] = QStringLiteral("změněno");
        QCOMPARE(source.at(7), QStringLiteral("7"));
        QVERIFY(!spare.take(source));
    }

    // Only a copy of that very list is handed out: an equal list elsewhere, or a list
    // prepared after it, gets none.
    void onlyForTheListItCopied()
    {
        const QList<QString> source = texts(300);
        const QList<QString> equal(source.cbegin(), source.cend());
        SpareCopy<QList<QString>> spare;
        spare.prepare(source);
        QVERIFY(!spare.take(equal));
        QVERIFY(!spare.isPreparedFrom(source));

        spare.prepare(source);
        spare.prepare(equal);
        QVERIFY(!spare.take(source));
        spare.prepare(equal);
        spare.waitUntilMade();
        QCOMPARE(spare.take(equal), std::optional<QList<QString>>(equal));
    }

    // A copy the worker has not finished is not waited for: the caller copies instead,
    // and the copy under way is dropped.
    void unfinishedCopyIsNotWaitedFor()
    {
        const QList<QString> source = texts(100);
        // The held copy may still be leaving its gate after this test has returned, since
        // the next copy below is run here rather than after it.
        WorkerHold held;
        SpareCopy<QList<QString>> spare;
        spare.prepare(source, [gate = held.gate()](const QList<QString> &list) {
            gate.wait();
            return QList<QString>(list.cbegin(), list.cend());
        });
        held.waitUntilHeld();
        QVERIFY(!spare.take(source));
        QVERIFY(!spare.isPreparedFrom(source));
        held.letGo();

        // The next one is made as usual.
        spare.prepare(source);
        spare.waitUntilMade();
        QCOMPARE(spare.take(source), std::optional<QList<QString>>(source));
    }

    // Freeing a list no longer wanted never holds up the copy of the next one: while a
    // free is still under way, the next copy is made.
    void freeingNeverDelaysACopy()
    {
        struct Gated {
            std::optional<WorkerHold::Gate> gate;
            ~Gated()
            {
                if (gate)
                    gate->wait();
            }
        };
        WorkerHold held;
        auto gated = std::make_shared<Gated>();
        gated->gate = held.gate();
        SpareCopy<QList<QString>>::discard(std::move(gated));
        held.waitUntilHeld();

        const QList<QString> source = texts(200);
        SpareCopy<QList<QString>> spare;
        // Made by a worker, not by a wait that runs a queued copy in the waiting thread.
        auto made = std::make_shared<QSemaphore>();
        spare.prepare(source, [made](const QList<QString> &list) {
            QList<QString> copy(list.cbegin(), list.cend());
            made->release();
            return copy;
        });
        made->acquire();
        spare.waitUntilMade();
        QCOMPARE(spare.take(source), std::optional<QList<QString>>(source));
        held.letGo();
    }

    // A value made from the list on the worker is handed out for that list only; one
    // taken and left as it was can be given back for the next take.
    void madeValueAndGivenBack()
    {
        struct Made {
            QList<QString> copy;
            qsizetype lengths = 0;
        };
        const QList<QString> source = texts(1000);
        SpareCopy<QList<QString>, Made> spare;
        spare.prepare(source, [](const QList<QString> &list) {
            Made made{QList<QString>(list.cbegin(), list.cend()), 0};
            for (const QString &text : list)
                made.lengths += text.size();
            return made;
        });
        spare.waitUntilMade();
        std::optional<Made> made = spare.take(source);
        QVERIFY(made);
        QCOMPARE(made->copy, source);
        QCOMPARE(made->lengths, qsizetype(2890));
        const QList<QString> equal(source.cbegin(), source.cend());
        spare.giveBack(source, std::move(*made));
        QVERIFY(!spare.isPreparedFrom(equal));
        made = spare.take(source);
        QVERIFY(made);
        QCOMPARE(made->copy, source);
        QVERIFY(!spare.take(source));
    }
};

QTEST_GUILESS_MAIN(TstSpareCopy)
#include "tst_spare_copy.moc"
