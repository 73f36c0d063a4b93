/*
 * Checks readJsonEvents by feeding it byte arrays and comparing the events a recording handler
 * receives, joined by spaces, against expected strings. One data table lists inputs that must be
 * accepted. Another lists inputs that must be refused, and demands only a false result and a
 * non-empty error text. A last test shows that a handler can end the read by returning false, and
 * that nesting 512 levels deep is still accepted.
 */
#include "foundation/json/json_event_reader.h"

#include <QStringList>
#include <QTest>

using namespace zorvik;

namespace {

// Writes every event as one short token.
class Recorder final : public JsonEventHandler {
public:
    // Tokens in the order the reader called the handler; events() joins them with single spaces
    // for the comparison.
    QStringList events;
    // Negative means the handler never asks to stop; otherwise it reports false once this many
    // events are recorded.
    int stopAfter = -1;

    bool null() override { return add(QStringLiteral("null")); }
    bool boolean(bool v) override { return add(v ? QStringLiteral("true") : QStringLiteral("false")); }
    bool number(std::string_view literal) override { return add("n:" + QString::fromUtf8(literal.data(), qsizetype(literal.size()))); }
    bool string(std::string_view s) override { return add("s:" + QString::fromUtf8(s.data(), qsizetype(s.size()))); }
    bool key(std::string_view s) override { return add("k:" + QString::fromUtf8(s.data(), qsizetype(s.size()))); }
    bool startObject() override { return add(QStringLiteral("{")); }
    bool endObject() override { return add(QStringLiteral("}")); }
    bool startArray() override { return add(QStringLiteral("[")); }
    bool endArray() override { return add(QStringLiteral("]")); }

private:
    // Appends first, then decides: with stopAfter 2 the second event makes the size 2, so 2 < 2
    // fails and false goes back to the reader.
    bool add(const QString &event)
    {
        events.append(event);
        return stopAfter < 0 || events.size() < stopAfter;
    }
};

} // namespace

class JsonEventReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void events_data();
    void events();
    void refused_data();
    void refused();
    void handlerStops();
};

void JsonEventReaderTest::events_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    // Number literals must reach the handler as the exact source text, so trailing zeros, exponent
    // case and digits beyond double precision all survive.
    QTest::newRow("number literals as written")
        << QByteArray(R"([-0,0,1.50,1e3,-2E-2,12345678901234567890123,0.1])")
        << "[ n:-0 n:0 n:1.50 n:1e3 n:-2E-2 n:12345678901234567890123 n:0.1 ]";
    QTest::newRow("negative zero at the end") << QByteArray("-0") << "n:-0";
    QTest::newRow("objects, keys and scalars")
        << QByteArray(R"({"a":null,"b":[true,false],"č":"ž\n"})") << "{ k:a null k:b [ true false ] k:č s:ž\n }";
    // The reader passes both keys on; dropping or rejecting duplicates is left to the handler.
    QTest::newRow("repeated keys are the handler's call") << QByteArray(R"({"a":1,"a":2})") << "{ k:a n:1 k:a n:2 }";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[]") << "[ ]";
}

void JsonEventReaderTest::events()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    Recorder recorder;
    QString error;
    QVERIFY2(readJsonEvents(json, recorder, &error), qPrintable(error));
    QCOMPARE(recorder.events.join(QLatin1Char(' ')), expected);
}

void JsonEventReaderTest::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("NUL byte") << QByteArray("[1]\0[2]", 7);
    QTest::newRow("trailing bytes") << QByteArray("[1] x");
    QTest::newRow("truncated") << QByteArray(R"({"a":[1,)");
    QTest::newRow("invalid UTF-8") << QByteArray("[\"\xC3\x28\"]");
    QTest::newRow("number beyond double") << QByteArray("[1e400]");
    QTest::newRow("leading zero") << QByteArray("[01]");
    QTest::newRow("comment") << QByteArray("[1 /* x */]");
    // 513 opening brackets are one level past the 512 that handlerStops shows is accepted, so this
    // depth must be refused.
    QTest::newRow("deeper than the limit") << QByteArray(513, '[') + QByteArray(513, ']');
}

void JsonEventReaderTest::refused()
{
    QFETCH(QByteArray, json);
    Recorder recorder;
    QString error;
    QVERIFY(!readJsonEvents(json, recorder, &error));
    QVERIFY(!error.isEmpty());
}

void JsonEventReaderTest::handlerStops()
{
    Recorder recorder;
    recorder.stopAfter = 2;
    // Recording [ and n:1 reaches the limit, so the read must fail with exactly two events and no
    // third.
    QVERIFY(!readJsonEvents(QByteArray("[1,2,3]"), recorder));
    QCOMPARE(recorder.events.size(), 2);

    Recorder deepEnough;
    QVERIFY(readJsonEvents(QByteArray(512, '[') + QByteArray(512, ']'), deepEnough));
}

QTEST_APPLESS_MAIN(JsonEventReaderTest)
#include "tst_json_event_reader.moc"
