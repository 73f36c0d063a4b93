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
};

QTEST_GUILESS_MAIN(TextSetLookupTest)
#include "tst_text_set_lookup.moc"
