#include "foundation/text_set_lookup.h"

#include <QTest>

using namespace zorvik;

class TextSetLookupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The bitmap may only rule texts out: every answer is the set's own.
    void answersAsTheSet_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("one id") << QStringList{"100042"};
        QTest::newRow("short and empty texts") << QStringList{"", "7", "42"};
        QTest::newRow("beyond Latin-1") << QStringList{"Žluťoučký kůň", "ĀĂ", "\u4e2d\u6587"};
        QStringList many;
        for (int i = 0; i < 2000; i += 3)
            many.append(QString::number(1000000 + i * 7));
        QTest::newRow("many ids") << many;
    }

    void answersAsTheSet()
    {
        QFETCH(QStringList, texts);
        const QSet<QString> set(texts.begin(), texts.end());
        const TextSetLookup lookup(set);
        QStringList asked = texts;
        for (int i = 0; i < 3000; ++i)
            asked.append(QString::number(1000000 + i));
        asked << "" << "7" << "42" << "Žluťoučký kůň" << "ĀĂ" << "\u4e2d" << "x7";
        for (const QString &text : asked)
            QVERIFY2(lookup.contains(text) == set.contains(text), qPrintable(text));
    }

    // Ids numbered in a run share most of their digits: their keys still spread, so that
    // the bitmap rules out nearly every id outside a set of 1 000 (a key read from the
    // last digits alone let one in ten through to the hash).
    void keysOfARunSpread()
    {
        QSet<unsigned> setKeys;
        QSet<QString> set;
        for (int i = 0; i < 100000; i += 100)
            set.insert(QString::number(1000000 + i + i % 7));
        for (const QString &id : set)
            setKeys.insert(TextSetLookup::key(id));
        int through = 0;
        int others = 0;
        for (int i = 0; i < 100000; ++i) {
            const QString id = QString::number(1000000 + i);
            if (set.contains(id))
                continue;
            ++others;
            through += setKeys.contains(TextSetLookup::key(id)) ? 1 : 0;
        }
        QVERIFY2(through * 20 < others, qPrintable(QStringLiteral("%1 of %2").arg(through).arg(others)));
    }
};

QTEST_GUILESS_MAIN(TextSetLookupTest)
#include "tst_text_set_lookup.moc"
