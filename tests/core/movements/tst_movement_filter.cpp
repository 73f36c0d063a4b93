/*
 * Tests MovementFilter, the value behind the movement list filter. It covers the defaults derived
 * from a given "now", when the filter counts as active, the first validation message shown to the
 * user, the stricter checks before storage, equality, and the JSON form. Each data row starts from
 * a filter made at a fixed Prague instant and applies one change. Output is written with sorted
 * keys so whole JSON texts can be compared. Reading goes through parseJson and
 * MovementFilter::fromJson, and both give nullopt on refused input. validateForStorage signals
 * failure with a WorkspaceSettingsError of kind invalidFilter.
 */
#include <QTest>

#include "support/caught.h"
#include "core/movements/movement_filter.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/prague_calendar.h"

#include <functional>

using namespace zorvik;

namespace {

using Change = std::function<void(MovementFilter &)>;

// Adds the hours and minutes as seconds to the start of the given Prague day. dayStart returns an
// optional, which is dereferenced without a check because only valid dates are passed.
Instant filterPragueTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return PragueCalendar::dayStart(year, month, day)->addingSeconds(hour * 3600.0 + minute * 60.0);
}

// 2025-03-15 10:30 in Prague.
const Instant filterNow = filterPragueTime(2025, 3, 15, 10, 30);

// The common base for every data row: a filter built at filterNow with one change applied.
MovementFilter changed(const Change &change)
{
    MovementFilter filter(filterNow);
    change(filter);
    return filter;
}

// Sorted keys give a fixed member order, which lets writesExpensesOfOneCategory compare the
// complete text.
QByteArray written(const MovementFilter &filter)
{
    JsonWriteOptions options;
    options.sortedKeys = true;
    return writeJson(filter.toJson(), options);
}

// Text that is not valid JSON gives nullopt before fromJson is ever tried.
std::optional<MovementFilter> readText(const QByteArray &text)
{
    const auto json = parseJson(text);
    return json ? MovementFilter::fromJson(*json) : std::nullopt;
}

const QString amountMessage =
    QStringLiteral("Napiš nezápornou částku nejvýše se dvěma desetinnými místy, například 1 200,50.");
const QString rangeMessage = QStringLiteral("Částka Od musí být menší nebo stejná jako Do.");
const QString dateMessage = QStringLiteral("Datum Od musí být stejné nebo dřívější než Do.");

// Yields count distinct ids "0", "1", … and is used to probe the limit on the number of
// transaction ids.
QSet<QString> numberedIDs(int count)
{
    QSet<QString> ids;
    for (int i = 0; i < count; ++i)
        ids.insert(QString::number(i));
    return ids;
}

} // namespace


class MovementFilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // from defaults to the start of the current Prague month (1 March for 15 March), and through
    // defaults to now. A default filter is inactive, has no message and is storable.
    void defaults()
    {
        const MovementFilter filter(filterNow);
        QCOMPARE(filter.from, filterPragueTime(2025, 3, 1));
        QCOMPARE(filter.through, filterNow);
        QVERIFY(!filter.isActive());
        QCOMPARE(filter.validationMessage(), std::nullopt);
        filter.validateForStorage();
        QCOMPARE(filter.category, MovementFilter::Category::all());
        QCOMPARE(filter.direction, MovementFilter::Direction::all);
    }

    void isActive_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("active");
        // A search of only whitespace counts as no search. Any optional that is set, even to an
        // empty currency, an empty VS or an empty id set, makes the filter active.
        QTest::newRow("search of spaces") << Change([](MovementFilter &f) { f.searchText = QStringLiteral("  \n"); }) << false;
        QTest::newRow("search text") << Change([](MovementFilter &f) { f.searchText = QStringLiteral("lidl"); }) << true;
        QTest::newRow("uncategorized")
            << Change([](MovementFilter &f) { f.category = MovementFilter::Category::uncategorized(); }) << true;
        QTest::newRow("expense") << Change([](MovementFilter &f) { f.direction = MovementFilter::Direction::expense; })
                                 << true;
        QTest::newRow("empty currency") << Change([](MovementFilter &f) { f.currency = QString(); }) << true;
        QTest::newRow("empty variable symbol") << Change([](MovementFilter &f) { f.exactVS = QString(); }) << true;
        QTest::newRow("empty id set") << Change([](MovementFilter &f) { f.transactionIDs = QSet<QString>(); }) << true;
        QTest::newRow("documents") << Change([](MovementFilter &f) { f.documents = MovementFilter::Documents::missing; })
                                   << true;
        QTest::newRow("dates") << Change([](MovementFilter &f) { f.usesDates = true; }) << true;
        // An amount bound of only spaces makes the filter active, even though validation treats
        // the same text as empty (see the "spaces only" row).
        QTest::newRow("minimum of spaces") << Change([](MovementFilter &f) { f.minimumAmount = QStringLiteral("   "); })
                                           << true;
        QTest::newRow("maximum") << Change([](MovementFilter &f) { f.maximumAmount = QStringLiteral("5"); }) << true;
        // Moving from or through leaves the filter inactive while usesDates is false.
        QTest::newRow("dates moved but unused")
            << Change([](MovementFilter &f) { f.from = f.through.addingSeconds(86400 * 3); }) << false;
    }
    void isActive()
    {
        QFETCH(Change, change);
        QFETCH(bool, active);
        QCOMPARE(changed(change).isActive(), active);
    }

    void validationMessage_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message"); // empty = none

        // Sets both bound texts at once. The lambda copies the two pointers, which point to string
        // literals.
        const auto amounts = [](const char *minimum, const char *maximum) {
            return Change([=](MovementFilter &f) {
                f.minimumAmount = QString::fromUtf8(minimum);
                f.maximumAmount = QString::fromUtf8(maximum);
            });
        };
        QTest::newRow("spaces only") << amounts("   ", "") << QString();
        // Grouping may use a space or a no-break space, and the decimal mark may be a comma or a
        // point, with at most two decimals. So "1,234" is read as three decimals, not as a grouped
        // thousand.
        QTest::newRow("grouped with comma") << amounts("1 200,50", "") << QString();
        QTest::newRow("no-break space and point") << amounts("1\u00A0200.5", "") << QString();
        QTest::newRow("three decimals") << amounts("1,234", "") << amountMessage;
        QTest::newRow("negative") << amounts("-5", "") << amountMessage;
        QTest::newRow("two points") << amounts("12.5.3", "") << amountMessage;
        QTest::newRow("exponent") << amounts("1e3", "") << amountMessage;
        // Seventeen digits are refused even though every character is valid.
        QTest::newRow("17 characters") << amounts("12345678901234567", "") << amountMessage;
        QTest::newRow("bad maximum") << amounts("", "abc") << amountMessage;
        // Once both bounds parse, a minimum of 100 above a maximum of 50 gives the range message.
        // "100" and "100,00" compare as the same number.
        QTest::newRow("maximum below minimum") << amounts("100", "50") << rangeMessage;
        QTest::newRow("no maximum") << amounts("100", "") << QString();
        QTest::newRow("equal bounds") << amounts("100", "100,00") << QString();
        // A malformed bound yields the amount message, and the range check is not reached.
        QTest::newRow("amount message before range") << amounts("100", "5,555") << amountMessage;

        const auto dates = [](bool uses, Instant from, Instant through) {
            return Change([=](MovementFilter &f) {
                f.usesDates = uses;
                f.from = from;
                f.through = through;
            });
        };
        // Dates are compared by Prague calendar day. 18:00 to 09:00 on the same day passes, but
        // midnight on the 11th after 23:59 on the 10th is refused.
        QTest::newRow("same Prague day, reversed times")
            << dates(true, filterPragueTime(2025, 3, 10, 18), filterPragueTime(2025, 3, 10, 9)) << QString();
        QTest::newRow("from on the next day")
            << dates(true, filterPragueTime(2025, 3, 11, 0), filterPragueTime(2025, 3, 10, 23, 59)) << dateMessage;
        QTest::newRow("reversed but unused")
            << dates(false, filterPragueTime(2025, 3, 11), filterPragueTime(2025, 3, 10)) << QString();
        // The date check runs before the amount check. Here from (1 April) falls after through (15
        // March) and the minimum is also invalid, yet the date message wins.
        QTest::newRow("date message first") << Change([](MovementFilter &f) {
            f.usesDates = true;
            f.from = filterPragueTime(2025, 4, 1);
            f.minimumAmount = QStringLiteral("x");
        }) << dateMessage;
    }
    void validationMessage()
    {
        QFETCH(Change, change);
        QFETCH(QString, message);
        QCOMPARE(changed(change).validationMessage().value_or(QString()), message);
    }

    void validateForStorage_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("storable");

        // Builds instants from Unix seconds for the boundary rows below.
        const auto unix = [](double seconds) { return Instant::fromUnixSeconds(seconds); };
        QTest::newRow("defaults") << Change([](MovementFilter &) {}) << true;
        QTest::newRow("amount message") << Change([](MovementFilter &f) { f.minimumAmount = QStringLiteral("x"); })
                                        << false;
        // Storage rules differ from the activity rules: a blank search is fine, but a line break
        // is refused, and the search may hold 500 characters but not 501.
        QTest::newRow("search of spaces") << Change([](MovementFilter &f) { f.searchText = QStringLiteral("   "); }) << true;
        QTest::newRow("search with line break")
            << Change([](MovementFilter &f) { f.searchText = QStringLiteral("a\nb"); }) << false;
        QTest::newRow("search of 500") << Change([](MovementFilter &f) { f.searchText = QString(500, u'.'); }) << true;
        QTest::newRow("search of 501") << Change([](MovementFilter &f) { f.searchText = QString(501, u'.'); }) << false;
        // -2208988800 and 7258118400 are the Unix seconds of the 1900 and 2200 boundaries named by
        // the rows. Both are accepted, and one second beyond either is refused.
        QTest::newRow("from at 1900") << Change([=](MovementFilter &f) { f.from = unix(-2208988800.0); }) << true;
        QTest::newRow("from before 1900") << Change([=](MovementFilter &f) { f.from = unix(-2208988801.0); }) << false;
        QTest::newRow("through at 2200") << Change([=](MovementFilter &f) { f.through = unix(7258118400.0); }) << true;
        QTest::newRow("through after 2200") << Change([=](MovementFilter &f) { f.through = unix(7258118401.0); })
                                            << false;
        QTest::newRow("currency") << Change([](MovementFilter &f) { f.currency = QStringLiteral("EUR"); }) << true;
        // Currency codes are checked case-sensitively: "EUR" is stored, "eur" is refused.
        QTest::newRow("lower-case currency") << Change([](MovementFilter &f) { f.currency = QStringLiteral("eur"); })
                                             << false;
        // An empty VS counts as active but cannot be stored; ten digits pass, while eleven digits
        // or a letter fail.
        QTest::newRow("empty variable symbol") << Change([](MovementFilter &f) { f.exactVS = QString(); }) << false;
        QTest::newRow("ten digits") << Change([](MovementFilter &f) { f.exactVS = QStringLiteral("1234567890"); }) << true;
        QTest::newRow("eleven digits") << Change([](MovementFilter &f) { f.exactVS = QStringLiteral("12345678901"); })
                                       << false;
        QTest::newRow("variable symbol with letter")
            << Change([](MovementFilter &f) { f.exactVS = QStringLiteral("12a"); }) << false;
        // A present id set must not be empty and may hold 1000 ids but not 1001. An id is refused
        // when it is empty, has 257 characters, contains a tab, or is 64 repeated digits.
        QTest::newRow("empty id set") << Change([](MovementFilter &f) { f.transactionIDs = QSet<QString>(); }) << false;
        QTest::newRow("1000 ids") << Change([](MovementFilter &f) { f.transactionIDs = numberedIDs(1000); }) << true;
        QTest::newRow("1001 ids") << Change([](MovementFilter &f) { f.transactionIDs = numberedIDs(1001); }) << false;
        QTest::newRow("empty id") << Change([](MovementFilter &f) { f.transactionIDs = QSet<QString>{QString()}; })
                                  << false;
        QTest::newRow("id of 257") << Change([](MovementFilter &f) {
            f.transactionIDs = QSet<QString>{QString(257, u'-')};
        }) << false;
        QTest::newRow("token-shaped id") << Change([](MovementFilter &f) {
            f.transactionIDs = QSet<QString>{QString(64, u'7')};
        }) << false;
        QTest::newRow("id with tab") << Change([](MovementFilter &f) { f.transactionIDs = QSet<QString>{"1\t2"}; })
                                     << false;
        QTest::newRow("uncategorized")
            << Change([](MovementFilter &f) { f.category = MovementFilter::Category::uncategorized(); }) << true;
        // A selected category needs a non-empty id, and a 257-character id is refused just like a
        // transaction id.
        QTest::newRow("selected empty id")
            << Change([](MovementFilter &f) { f.category = MovementFilter::Category::selected(QString()); }) << false;
        QTest::newRow("selected id of 257")
            << Change([](MovementFilter &f) { f.category = MovementFilter::Category::selected(QString(257, u'c')); })
            << false;
    }
    void validateForStorage()
    {
        QFETCH(Change, change);
        QFETCH(bool, storable);
        const MovementFilter filter = changed(change);
        // caughtKind gives the kind of WorkspaceSettingsError raised by the call, or nullopt when
        // there is none. A storable filter must raise nothing, and every other row must raise
        // invalidFilter.
        QCOMPARE(caughtKind<WorkspaceSettingsError>([&] { filter.validateForStorage(); }),
                 storable ? std::nullopt : std::optional(WorkspaceSettingsError::Kind::invalidFilter));
    }

    void equality()
    {
        const MovementFilter a(filterNow);
        QVERIFY(a == MovementFilter(filterNow));
        // A one-second shift breaks equality, and so does an empty currency compared with none, so
        // nullopt and an empty string are kept distinct.
        QVERIFY(!(a == changed([](MovementFilter &f) { f.through = f.through.addingSeconds(1); })));
        QVERIFY(!(a == changed([](MovementFilter &f) { f.currency = QString(); })));
        QVERIFY(MovementFilter::Category::selected("a") != MovementFilter::Category::selected("b"));
        // Id sets compare as sets, so insertion order does not matter.
        QVERIFY(changed([](MovementFilter &f) { f.transactionIDs = QSet<QString>{"1", "2"}; })
                == changed([](MovementFilter &f) { f.transactionIDs = QSet<QString>{"2", "1"}; }));
    }

    void writesExpensesOfOneCategory()
    {
        const MovementFilter filter = changed([](MovementFilter &f) {
            f.category = MovementFilter::Category::selected(QStringLiteral("cat/1"));
            f.direction = MovementFilter::Direction::expense;
        });
        // Members left unset, such as currency, VS, ids and documents, are omitted. The selected
        // category is wrapped in an object under "_0". Instants are written as seconds since the
        // reference date, formatted by the same writer so the number text matches exactly.
        const QByteArray expected = "{\"category\":{\"selected\":{\"_0\":\"cat/1\"}},\"direction\":\"expense\","
                                    "\"from\":" + writeJson(JsonValue::fromDouble(filter.from.secondsSinceReference()))
                                    + ",\"maximumAmount\":\"\",\"minimumAmount\":\"\",\"searchText\":\"\","
                                      "\"through\":" + writeJson(JsonValue::fromDouble(filterNow.secondsSinceReference()))
                                    + ",\"usesDates\":false}";
        QCOMPARE(written(filter), expected);
    }

    void writesIDsInCodePointOrder()
    {
        const MovementFilter filter = changed([](MovementFilter &f) {
            // Ids are written sorted by code point, so "10" and "100" come before "9" instead of
            // following numeric order.
            f.transactionIDs = QSet<QString>{"9", "10", "100"};
            f.category = MovementFilter::Category::uncategorized();
            f.currency = QStringLiteral("EUR");
            f.exactVS = QStringLiteral("42");
            f.documents = MovementFilter::Documents::attached;
        });
        const QByteArray text = written(filter);
        QVERIFY2(text.contains("\"transactionIDs\":[\"10\",\"100\",\"9\"]"), text);
        QVERIFY2(text.contains("\"category\":{\"uncategorized\":{}}"), text);
        QVERIFY2(text.contains("\"documents\":\"attached\""), text);
        // Reading the written text back gives a filter equal to the original.
        QCOMPARE(readText(text), filter);
    }

    void roundTrip_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("defaults") << Change([](MovementFilter &) {});
        // Values that validation would reject, such as an untrimmed minimum, the maximum "abc", an
        // empty VS and an empty id set, must still come back unchanged. So must the fractional
        // instants.
        QTest::newRow("everything set") << Change([](MovementFilter &f) {
            f.searchText = QStringLiteral("Nájem / „byt“");
            f.category = MovementFilter::Category::selected(QStringLiteral("c-1"));
            f.direction = MovementFilter::Direction::transfers;
            f.currency = QStringLiteral("CZK");
            f.usesDates = true;
            f.from = Instant(0.125);
            f.through = Instant(123456789.987654321);
            f.minimumAmount = QStringLiteral(" 1 200,50 ");
            f.maximumAmount = QStringLiteral("abc");
            f.exactVS = QStringLiteral("");
            f.transactionIDs = QSet<QString>();
            f.documents = MovementFilter::Documents::missing;
        });
    }
    void roundTrip()
    {
        QFETCH(Change, change);
        const MovementFilter filter = changed(change);
        QCOMPARE(readText(written(filter)), filter);
    }

    void readingRules()
    {
        const QByteArray base = written(MovementFilter(filterNow));
        // Replaces one member of the default filter's JSON, or removes it when value is null, then
        // reads the result. The base is assumed to parse to an object.
        const auto with = [&](const char *member, const char *value) {
            auto object = parseJson(base)->toObject();
            const QString key = QString::fromUtf8(member);
            if (value)
                object.insert(key, *parseJson(value));
            else
                object.remove(key);
            return MovementFilter::fromJson(object);
        };
        // absent and null optionals are missing
        QCOMPARE(with("currency", "null")->currency, std::nullopt);
        QCOMPARE(with("transactionIDs", "null")->transactionIDs, std::nullopt);
        // Duplicate ids in the array collapse into one set entry.
        QCOMPARE(with("transactionIDs", "[\"1\",\"1\",\"2\"]")->transactionIDs, (QSet<QString>{"1", "2"}));
        // Inside category, unknown keys next to one known case are ignored, and the contents of
        // "all" are not inspected. Two known cases together are refused further below.
        QCOMPARE(with("category", "{\"all\":{\"x\":1},\"other\":{}}")->category, MovementFilter::Category::all());
        // Unknown top-level members are ignored, so the result equals the default filter.
        QCOMPARE(with("unknown", "[1]"), MovementFilter(filterNow));
    }

    void refusedReadings_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QByteArray>("value"); // empty = removed
        // Every required member is refused both when missing and when null, unlike the optional
        // members that readingRules accepts as null.
        for (const char *required : {"searchText", "category", "direction", "usesDates", "from", "through",
                                     "minimumAmount", "maximumAmount"}) {
            QTest::addRow("%s missing", required) << QByteArray(required) << QByteArray();
            QTest::addRow("%s null", required) << QByteArray(required) << QByteArray("null");
        }
        QTest::newRow("text as number") << QByteArray("searchText") << QByteArray("1");
        QTest::newRow("date as text") << QByteArray("from") << QByteArray("\"2025-01-01\"");
        QTest::newRow("flag as number") << QByteArray("usesDates") << QByteArray("0");
        // Enum texts must match a known case, and documents must be a string, not a bool.
        QTest::newRow("unknown direction") << QByteArray("direction") << QByteArray("\"outgoing\"");
        QTest::newRow("unknown documents") << QByteArray("documents") << QByteArray("\"some\"");
        QTest::newRow("documents as bool") << QByteArray("documents") << QByteArray("true");
        QTest::newRow("currency as number") << QByteArray("currency") << QByteArray("978");
        QTest::newRow("ids as text") << QByteArray("transactionIDs") << QByteArray("\"1\"");
        QTest::newRow("id as number") << QByteArray("transactionIDs") << QByteArray("[1]");
        // category must be an object with exactly one known case. "all" must map to an object, and
        // "selected" to an object holding a string "_0".
        QTest::newRow("category as text") << QByteArray("category") << QByteArray("\"all\"");
        QTest::newRow("category empty") << QByteArray("category") << QByteArray("{}");
        QTest::newRow("category two members") << QByteArray("category") << QByteArray("{\"all\":{},\"uncategorized\":{}}");
        QTest::newRow("category only unknown") << QByteArray("category") << QByteArray("{\"some\":{}}");
        QTest::newRow("all not an object") << QByteArray("category") << QByteArray("{\"all\":true}");
        QTest::newRow("selected without _0") << QByteArray("category") << QByteArray("{\"selected\":{}}");
        QTest::newRow("selected _0 number") << QByteArray("category") << QByteArray("{\"selected\":{\"_0\":5}}");
        QTest::newRow("selected as text") << QByteArray("category") << QByteArray("{\"selected\":\"c\"}");
    }
    void refusedReadings()
    {
        QFETCH(QByteArray, member);
        QFETCH(QByteArray, value);
        auto object = parseJson(written(MovementFilter(filterNow)))->toObject();
        // An empty value column means the member is removed rather than replaced.
        if (value.isEmpty())
            object.remove(QString::fromUtf8(member));
        else
            object.insert(QString::fromUtf8(member), *parseJson(value));
        QCOMPARE(MovementFilter::fromJson(object), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(MovementFilterTest)
#include "tst_movement_filter.moc"
