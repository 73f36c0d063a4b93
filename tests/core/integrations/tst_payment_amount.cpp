/*
 * Table-driven checks of NavigationInputValidation::paymentAmount: each row gives the input text
 * and the canonical string the accepted Decimal must print as, or an empty string when the input
 * must be refused. Accepted rows pin the range from 0.01 to 9999999.99 and show that leading zeros
 * and a trailing zero are dropped, as 007.50 prints 7.5. Refused rows cover zero, too many
 * decimals, a bare point, signs, commas, spaces, exponents, non-ASCII digits and empty text.
 */
#include "core/integrations/navigation_input_validation.h"

#include <QTest>

using namespace zorvik;

class TestPaymentAmount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paymentAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value"); // empty: refused
        QTest::newRow("whole") << "1500" << "1500";
        QTest::newRow("leading zeros") << "007.50" << "7.5";
        QTest::newRow("highest") << "9999999.99" << "9999999.99";
        QTest::newRow("smallest") << "0.01" << "0.01";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("above highest") << "10000000" << "";
        QTest::newRow("three decimals") << "1.234" << "";
        QTest::newRow("point without decimals") << "1." << "";
        QTest::newRow("sign") << "-5" << "";
        QTest::newRow("plus") << "+5" << "";
        QTest::newRow("comma") << "1,5" << "";
        QTest::newRow("space around") << " 15" << "";
        QTest::newRow("exponent") << "1e3" << "";
        QTest::newRow("non-ASCII digit") << QStringLiteral("١٥") << "";
        QTest::newRow("empty") << "" << "";
    }

    void paymentAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        const std::optional<Decimal> result = NavigationInputValidation::paymentAmount(text);
        // Acceptance is read from whether the expected string is empty, so a result must exist for
        // exactly the accepted rows before its text is compared.
        QCOMPARE(result.has_value(), !value.isEmpty());
        if (result)
            QCOMPARE(result->toString(), value);
    }
};

QTEST_APPLESS_MAIN(TestPaymentAmount)
#include "tst_payment_amount.moc"
