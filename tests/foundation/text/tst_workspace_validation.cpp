/*
 * Table tests pin down WorkspaceValidation's four checks; each slot pair feeds rows through one
 * static function and compares its pass or fail. text counts user-perceived characters without
 * trimming. Against the limit it rejects any 64-long ASCII letter-digit run and any Cc or Cf
 * character. date accepts instants from the first second of 1900 to the first second of 2200
 * inclusive, and rejects NaN and infinity. amount accepts positive values up to 999999999999, and
 * currency accepts exactly three ASCII capitals.
 */
#include <QTest>

#include "foundation/workspace_validation.h"

using namespace zorvik;

class WorkspaceValidationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("passes");

        const QString run63 = QString(63, u'a');
        QTest::newRow("empty") << QString() << 60 << true;
        QTest::newRow("60 characters") << QString(60, u'x') << 60 << true;
        QTest::newRow("61 characters") << QString(61, u'x') << 60 << false;
        // Untrimmed spaces count toward the limit: 1 + 59 + 1 = 61 characters, one over 60.
        QTest::newRow("spaces count, not trimmed") << (u' ' + QString(59, u'x') + u' ') << 60 << false;
        QTest::newRow("only spaces") << QStringLiteral("   ") << 60 << true;
        QTest::newRow("63 letters and digits") << (QString(60, u'A') + QStringLiteral("123")) << 500 << true;
        // run63 plus '9' makes 64 letters and digits in a row, which fails even under a limit of
        // 500.
        QTest::newRow("64 letters and digits") << (run63 + u'9') << 500 << false;
        QTest::newRow("run broken by a dash") << (run63 + u'-' + run63) << 500 << true;
        QTest::newRow("run inside other text") << (QStringLiteral("token: ") + run63 + u'Z' + u'.') << 500 << false;
        // é is not an ASCII letter, so it splits the text into two runs of 63, each short enough
        // to pass.
        QTest::newRow("accented letters break a run") << (run63 + QStringLiteral("é") + run63) << 500 << true;
        QTest::newRow("zero-width joiner (Cf)") << QStringLiteral("a\u200Db") << 60 << false;
        QTest::newRow("line feed (Cc)") << QStringLiteral("a\nb") << 60 << false;
        QTest::newRow("delete (Cc)") << QStringLiteral("a\u007Fb") << 60 << false;
        QTest::newRow("no-break space is fine") << QStringLiteral("1\u00A0200") << 60 << true;
        // user-perceived characters, not code units
        QTest::newRow("combining marks are one character")
            << QStringLiteral("e\u0301\u0323e\u0301\u0323e\u0301\u0323") << 3 << true;
        // Each emoji is two UTF-16 code units but one character, so two pass a limit of 2 and
        // three fail.
        QTest::newRow("astral characters") << QStringLiteral("\U0001F600\U0001F600") << 2 << true;
        QTest::newRow("astral characters over") << QStringLiteral("\U0001F600\U0001F600\U0001F600") << 2 << false;
        QTest::newRow("Czech letters") << QStringLiteral("Příliš žluťoučký kůň") << 20 << true;
    }
    void text()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(bool, passes);
        QCOMPARE(WorkspaceValidation::text(text, limit), passes);
    }

    void date_data()
    {
        QTest::addColumn<double>("unixSeconds");
        QTest::addColumn<bool>("passes");
        // Both bounds are inclusive to the second. One second outside either bound fails, and so
        // does half a second past the upper one.
        QTest::newRow("1900-01-01") << -2208988800.0 << true;
        QTest::newRow("second before 1900") << -2208988801.0 << false;
        QTest::newRow("2200-01-01") << 7258118400.0 << true;
        QTest::newRow("second after 2200") << 7258118401.0 << false;
        QTest::newRow("fraction after 2200") << 7258118400.5 << false;
        QTest::newRow("now-ish") << 1.7e9 << true;
        QTest::newRow("NaN") << qQNaN() << false;
        QTest::newRow("infinity") << qInf() << false;
    }
    void date()
    {
        QFETCH(double, unixSeconds);
        QFETCH(bool, passes);
        QCOMPARE(WorkspaceValidation::date(Instant::fromUnixSeconds(unixSeconds)), passes);
    }

    // Zero and negatives fail. The top is exactly 999999999999, so one cent more, or a trillion,
    // fails.
    void amount_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("smallest") << "0.01" << true;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("maximum") << "999999999999" << true;
        QTest::newRow("above maximum") << "999999999999.01" << false;
        QTest::newRow("trillion") << "1000000000000" << false;
        QTest::newRow("NaN") << "NaN" << false;
    }
    void amount()
    {
        QFETCH(QString, value);
        QFETCH(bool, passes);
        // Decimal::parse is dereferenced directly, so every row other than "NaN" must hold text it
        // parses.
        const Decimal decimal = value == u"NaN" ? Decimal::nan() : *Decimal::parse(value);
        QCOMPARE(WorkspaceValidation::amount(decimal), passes);
    }

    // Only three ASCII capitals pass. Lower case, wrong length, surrounding white space and a
    // capital with a caron each fail.
    void currency_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("passes");
        QTest::newRow("CZK") << "CZK" << true;
        QTest::newRow("lower case") << "czk" << false;
        QTest::newRow("two letters") << "CZ" << false;
        QTest::newRow("four letters") << "CZKK" << false;
        QTest::newRow("leading space") << " CZK" << false;
        QTest::newRow("trailing line break") << "CZK\n" << false;
        QTest::newRow("accented capital") << "CZĚ" << false;
    }
    void currency()
    {
        QFETCH(QString, code);
        QFETCH(bool, passes);
        QCOMPARE(WorkspaceValidation::currency(code), passes);
    }
};

QTEST_GUILESS_MAIN(WorkspaceValidationTest)
#include "tst_workspace_validation.moc"
