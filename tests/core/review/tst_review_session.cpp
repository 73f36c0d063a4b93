/*
 * Tests ReviewQueue and ReviewSession. The queue tests check how the queue drops repeated ids, how
 * nextID picks an open id after the current one and wraps round, and how remaining counts open
 * ids. The session tests check validation limits on the ids, the current id and the start instant.
 * They also check the JSON stored form: absent values are left out, and malformed forms are
 * refused. The helpers build sessions from 64-character hex ids, and build one-letter ids from
 * strings so the queue cases stay short.
 */
#include <QTest>

#include "core/review/review_session.h"
#include "core/views/presentation_preference_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "support/caught.h"

using namespace zorvik;

namespace {

using Kind = PresentationPreferenceError::Kind;
using OptText = std::optional<QString>;

// Pads n in base 16 to 64 characters with '0'. For example, hexID(1) is 63 zeros then "1", and
// hexID(255) ends in "ff". The digits are lower-case, which the upper-case validation row depends
// on.
QString hexID(int n) { return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')); }

QStringList hexIDs(int count)
{
    QStringList ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids.append(hexID(i));
    return ids;
}

// The current id is the first id, or none for an empty list. The start instant is fixed, so each
// validation row differs only in what it changes.
ReviewSession session(const QStringList &ids)
{
    ReviewSession s;
    s.queue.ids = ids;
    s.queue.currentID = ids.isEmpty() ? OptText() : OptText(ids.first());
    s.startedAt = Instant::fromUnixSeconds(1'740'000'000);
    return s;
}

// Each character becomes one id, so "bd" gives {"b", "d"}. Repeats collapse in the set;
// lettersList below keeps order and repeats.
QSet<ReviewFindingID> letters(const QString &text)
{
    QSet<ReviewFindingID> set;
    for (QChar c : text)
        set.insert(QString(c));
    return set;
}

QStringList lettersList(const QString &text)
{
    QStringList list;
    for (QChar c : text)
        list.append(QString(c));
    return list;
}

} // namespace

// Needed so QTest columns and QFETCH can carry std::optional<QString>.
Q_DECLARE_METATYPE(std::optional<QString>)

class ReviewSessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void queueKeepsFirstOfRepeats()
    {
        // "abac" keeps only the first "a", giving "abc", and the current id becomes the first kept
        // id.
        const ReviewQueue queue(lettersList(QStringLiteral("abac")));
        QCOMPARE(queue.ids, lettersList(QStringLiteral("abc")));
        QCOMPARE(queue.currentID, OptText(QStringLiteral("a")));
        const ReviewQueue empty{QStringList()};
        QVERIFY(empty.ids.isEmpty());
        QCOMPARE(empty.currentID, OptText());
    }

    // The queue is "abc" and the open set is given as letters. The search starts after the current
    // id: from "b" with "a" and "c" open it finds "c" before wrapping to "a". If the current id is
    // unknown or absent, the search starts from the front, and "a" is skipped as not open, so the
    // result is "b".
    void nextID_data()
    {
        QTest::addColumn<OptText>("current");
        QTest::addColumn<QString>("open");
        QTest::addColumn<OptText>("next");
        const OptText b(QStringLiteral("b"));
        QTest::newRow("after current") << b << "ac" << OptText(QStringLiteral("c"));
        QTest::newRow("wraps round") << b << "a" << OptText(QStringLiteral("a"));
        QTest::newRow("never the current one") << b << "b" << OptText();
        QTest::newRow("nothing open") << b << "" << OptText();
        QTest::newRow("current not queued") << OptText(QStringLiteral("x")) << "cb" << b;
        QTest::newRow("no current") << OptText() << "cb" << b;
    }

    void nextID()
    {
        QFETCH(OptText, current);
        QFETCH(QString, open);
        QFETCH(OptText, next);
        ReviewQueue queue(lettersList(QStringLiteral("abc")));
        queue.currentID = current;
        QCOMPARE(queue.nextID(letters(open)), next);
    }

    void remainingCountsOpenIDsOfTheQueue()
    {
        // Counts queued ids that are also open. With "bd" open, only "b" is in the queue, so the
        // count is 1; "d" is not queued and does not count.
        const ReviewQueue queue(lettersList(QStringLiteral("abc")));
        QCOMPARE(queue.remaining(letters(QStringLiteral("bd"))), 1);
        QCOMPARE(queue.remaining({}), 0);
    }

    // Validity rules shown by the rows: 1 to 10000 ids, no repeats, exactly 64 lower-case hex
    // characters each, a current id that is queued or absent, and a finite start between 1900 and
    // 2200 inclusive.
    void validation_data()
    {
        QTest::addColumn<ReviewSession>("value");
        QTest::addColumn<bool>("valid");

        QTest::newRow("one id") << session({hexID(1)}) << true;
        QTest::newRow("10 000 ids") << session(hexIDs(10000)) << true;
        QTest::newRow("no ids") << session({}) << false;
        QTest::newRow("10 001 ids") << session(hexIDs(10001)) << false;
        QTest::newRow("repeated id") << session({hexID(1), hexID(2), hexID(1)}) << false;
        QTest::newRow("63 characters") << session({hexID(1).mid(1)}) << false;
        QTest::newRow("65 characters") << session({hexID(1) + QLatin1Char('0')}) << false;
        QTest::newRow("upper-case letter") << session({QString(63, u'0') + QLatin1Char('A')}) << false;

        ReviewSession foreignCurrent = session({hexID(1)});
        foreignCurrent.queue.currentID = hexID(2);
        QTest::newRow("current not in the queue") << foreignCurrent << false;
        ReviewSession noCurrent = session({hexID(1)});
        noCurrent.queue.currentID.reset();
        QTest::newRow("no current") << noCurrent << true;

        // Instant takes seconds counted from 2001, so Unix seconds are shifted by this amount. For
        // example, -2'208'988'800 becomes -3'187'296'000.
        const double from1970to2001 = 978'307'200;
        const auto startingAt = [&](double unixSeconds) {
            ReviewSession s = session({hexID(1)});
            s.startedAt = Instant(unixSeconds - from1970to2001);
            return s;
        };
        QTest::newRow("1900 exactly") << startingAt(-2'208'988'800) << true;
        QTest::newRow("before 1900") << startingAt(-2'208'988'801) << false;
        QTest::newRow("2200 exactly") << startingAt(7'258'118'400) << true;
        QTest::newRow("after 2200") << startingAt(7'258'118'401) << false;
        QTest::newRow("not finite") << startingAt(qInf()) << false;
    }

    void validation()
    {
        QFETCH(ReviewSession, value);
        QFETCH(bool, valid);
        // Valid rows expect no error at all; every invalid row expects Kind::invalid.
        const auto error = caughtKind<PresentationPreferenceError>([&] { value.validate(); });
        QCOMPARE(error, valid ? std::nullopt : std::optional(Kind::invalid));
    }

    void storedFormLeavesOutAbsentValues()
    {
        ReviewSession s = session({hexID(1), hexID(2)});
        s.queue.currentID.reset();
        // The current id is cleared here, and kind is not set, so neither key may appear in the
        // bytes. Reading them back must still give an equal session.
        const QByteArray bytes = writeJson(s.toJson(), {.sortedKeys = true});
        QVERIFY(!bytes.contains("kind"));
        QVERIFY(!bytes.contains("currentID"));
        // parseJson must succeed here, since its result is dereferenced.
        QCOMPARE(ReviewSession::fromJson(*parseJson(bytes)), std::optional(s));

        s.kind = ReviewFinding::Kind::staleSplit;
        s.queue.currentID = hexID(2);
        const QByteArray withKind = writeJson(s.toJson(), {.sortedKeys = true});
        QVERIFY(withKind.contains("\"kind\":\"staleSplit\""));
        QCOMPARE(ReviewSession::fromJson(*parseJson(withKind)), std::optional(s));
    }

    void unreadableStoredForms_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        // A minimal queue holding a single valid id; the rows below vary the surrounding keys.
        const QByteArray ids = "{\"ids\":[\"" + hexID(1).toLatin1() + "\"]}";
        QTest::newRow("plain") << "{\"queue\":" + ids + ",\"startedAt\":1}" << true;
        // A null kind is read the same as an absent one. An unknown kind name, a missing ids
        // array, a missing startedAt or a non-text id each make the whole form unreadable.
        QTest::newRow("null kind") << "{\"kind\":null,\"queue\":" + ids + ",\"startedAt\":1}" << true;
        QTest::newRow("unknown kind") << "{\"kind\":\"other\",\"queue\":" + ids + ",\"startedAt\":1}" << false;
        QTest::newRow("ids missing") << QByteArray("{\"queue\":{},\"startedAt\":1}") << false;
        QTest::newRow("start missing") << "{\"queue\":" + ids + "}" << false;
        QTest::newRow("id not text") << QByteArray("{\"queue\":{\"ids\":[1]},\"startedAt\":1}") << false;
    }

    void unreadableStoredForms()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        // Every row is valid JSON, so parseJson can be dereferenced; readability is judged by
        // fromJson alone.
        QCOMPARE(ReviewSession::fromJson(*parseJson(json)).has_value(), readable);
    }
};

// Runs without a GUI application. The moc include is needed because the Q_OBJECT test class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(ReviewSessionTest)
#include "tst_review_session.moc"
