/*
 * Checks the text and equality of VurAPIError values with a Qt Test data-driven pair and one
 * standalone test. message_data builds one row per error factory together with the exact expected
 * text, and message fetches each row and compares error.message() against it.
 * equalityComparesPayloads shows that == compares the carried payload (an instant or a status
 * code), while the throttled text does not depend on that instant.
 */
#include "core/bank/vur_api_error.h"

#include <QTest>

using namespace zorvik;

// The metatype registration is required before QTest::addColumn<VurAPIError> and QFETCH can store
// and read the type in a row.
Q_DECLARE_METATYPE(zorvik::VurAPIError)

class VurApiErrorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data();
    void message();
    void equalityComparesPayloads();
};

void VurApiErrorTest::message_data()
{
    QTest::addColumn<VurAPIError>("error");
    QTest::addColumn<QString>("text");
    // The Instant(1000) does not appear in the text; the row only pins the fixed wording.
    QTest::newRow("throttled") << VurAPIError::throttled(Instant(1000))
                               << "Vur potřebuje mezi dotazy alespoň 30 sekund. Počkej na konec odpočtu.";
    QTest::newRow("unexpectedHTTP 404") << VurAPIError::unexpectedHTTP(404)
                                        << "Vur vrátilo chybu 404. Zkus synchronizaci později.";
    // 12345 must come out as plain digits with no locale thousands separator, so the status code
    // is not formatted as a grouped number.
    QTest::newRow("unexpectedHTTP without grouping") << VurAPIError::unexpectedHTTP(12345)
                                                     << "Vur vrátilo chybu 12345. Zkus synchronizaci později.";
    QTest::newRow("historyLocked")
        << VurAPIError::historyLocked()
        << "Historie je zamčená. Ve Vur Internetbankingu → Nastavení → API odemkni historii přibližně na 10 minut "
           "a spusť synchronizaci znovu.";
    QTest::newRow("tooManyRecords")
        << VurAPIError::tooManyRecords()
        << "I za jeden den je pohybů příliš mnoho. Zkus menší rozsah ve Vur Internetbankingu.";
    QTest::newRow("invalidToken") << VurAPIError::invalidToken()
                                  << "Zkontroluj platnost tokenu v Nastavení. Použij právo Sledování účtu. Nový token "
                                     "můžeš použít přibližně za 5 minut.";
    QTest::newRow("invalidResponse") << VurAPIError::invalidResponse()
                                     << "Odpověď Vur nejde bezpečně zpracovat. Tvoje poslední načtená data zůstala "
                                        "zachovaná. Zkus synchronizaci znovu.";
    QTest::newRow("invalidRange") << VurAPIError::invalidRange() << "Zkontroluj období pro načtení pohybů.";
    QTest::newRow("networkUnavailable")
        << VurAPIError::networkUnavailable()
        << "K Vur se teď nejde připojit. Zkontroluj připojení k internetu a zkus to znovu.";
    QTest::newRow("keychainUnavailable") << VurAPIError::keychainUnavailable()
                                         << "Token nejde přečíst z Klíčenky. Odemkni ji a zkontroluj Nastavení.";
}

void VurApiErrorTest::message()
{
    QFETCH(VurAPIError, error);
    QFETCH(QString, text);
    // The comparison is exact, so any change of wording, punctuation or spacing in message() fails
    // that row.
    QCOMPARE(error.message(), text);
}

void VurApiErrorTest::equalityComparesPayloads()
{
    QVERIFY(VurAPIError::throttled(Instant(10)) == VurAPIError::throttled(Instant(10)));
    // Throttled errors are equal only when their until instants match, yet the next check shows
    // their texts are identical.
    QVERIFY(!(VurAPIError::throttled(Instant(10)) == VurAPIError::throttled(Instant(11))));
    QCOMPARE(VurAPIError::throttled(Instant(10)).message(), VurAPIError::throttled(Instant(11)).message());
    QVERIFY(VurAPIError::unexpectedHTTP(404) == VurAPIError::unexpectedHTTP(404));
    QVERIFY(!(VurAPIError::unexpectedHTTP(404) == VurAPIError::unexpectedHTTP(418)));
    // Kinds without a payload still differ from each other.
    QVERIFY(!(VurAPIError::invalidToken() == VurAPIError::invalidResponse()));
    // The accessors return the payload that was given to the factory.
    QCOMPARE(VurAPIError::throttled(Instant(10)).until(), Instant(10));
    QCOMPARE(VurAPIError::unexpectedHTTP(502).statusCode(), 502);
}

// The appless main runs the tests without an application object, and the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_APPLESS_MAIN(VurApiErrorTest)
#include "tst_vur_api_error.moc"
