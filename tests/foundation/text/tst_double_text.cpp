/*
 * Checks that shortestFixedText writes each double with the fewest digits that read back to the
 * same value, with a fractional digit even for whole numbers and no exponent, as the rows expect.
 */
#include "foundation/double_text.h"

#include <QTest>

using namespace zorvik;

class TestDoubleText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortestFixedText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative fraction") << -3.5 << "-3.5";
        QTest::newRow("shortest, not all digits") << 0.1 << "0.1";
        QTest::newRow("date in 2026") << 803167200.1 << "803167200.1";
        QTest::newRow("before 1900, no exponent") << -3218832000.0 << "-3218832000.0";
        QTest::newRow("tiny, no exponent") << 1e-7 << "0.0000001";
    }
    void shortestFixedText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(zorvik::shortestFixedText(value), text);
        // Parsing the expected text must give back the identical double, so each row is also a
        // round-trip check.
        QCOMPARE(text.toDouble(), value);
    }
};

QTEST_GUILESS_MAIN(TestDoubleText)
#include "tst_double_text.moc"
