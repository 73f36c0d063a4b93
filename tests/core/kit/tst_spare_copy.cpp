#include "core/kit/spare_copy.h"

#include <QList>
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
        QCOMPARE(spare.take(equal), std::optional<QList<QString>>(equal));
    }
};

QTEST_GUILESS_MAIN(TstSpareCopy)
#include "tst_spare_copy.moc"
