// Runs in a time zone far from Prague, like every calendar test.
#include "core/calendar/calendar_reminder.h"
#include "core/calendar/reminder_template.h"
#include "support/caught.h"
#include "support/temp_folder.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace zorvik;

using ErrorKind = ReminderTemplateError::Kind;
// Registered so that the optional error kind can be a data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(std::optional<ErrorKind>)

namespace {

// One template object; every argument is written into the JSON as given.
QByteArray object(const char *id = "vat", const char *day = "25", const char *months = "[3, 9]",
                  const char *title = "\"DPH\"", const char *detail = "\"Zkontroluj přiznání.\"")
{
    // Only the id is wrapped in quotes; every other argument goes in raw, so titles and details
    // need their own quotes, and numbers, null or arrays can be put in for the refusal rows.
    return QByteArray("{\"id\": \"") + id + "\", \"title\": " + title + ", \"months\": " + months
           + ", \"day\": " + day + ", \"detail\": " + detail + "}";
}

QByteArray array(std::initializer_list<QByteArray> objects)
{
    QByteArrayList list(objects);
    return "[" + list.join(", ") + "]";
}

std::optional<ErrorKind> decodeError(const QByteArray &json)
{
    // Runs decode and gives the kind of ReminderTemplateError it throws, in the optional form the
    // refusal rows compare against.
    return caughtKind<ReminderTemplateError>([&] { ReminderTemplate::decode(json); });
}

} // namespace

class TestReminderTemplates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesValidFilesInOrder()
    {
        const QByteArray json = array({
            object("income-tax", "1", "[4]"),
            // Extra keys are ignored, an empty detail is allowed.
            R"({"id": "vat", "note": 7, "title": "DPH", "months": [9, 3], "day": 28, "detail": "", "x": null})",
        });
        // Months keep their written order, {9, 3} is not sorted, and unknown keys leave no trace
        // in the result.
        const QList<ReminderTemplate> expected{
            {"income-tax", "DPH", {4}, 1, "Zkontroluj přiznání."},
            {"vat", "DPH", {9, 3}, 28, ""},
        };
        QCOMPARE(ReminderTemplate::decode(json), expected);
        // An empty array is a valid file, with or without whitespace around it.
        QCOMPARE(ReminderTemplate::decode("[]"), QList<ReminderTemplate>());
        QCOMPARE(ReminderTemplate::decode(" [ ] \n"), QList<ReminderTemplate>());
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<ErrorKind>>("error");
        // Malformed covers input that is not a JSON array of objects with fields of the right
        // type; corrupt covers well-typed values that break a rule such as a range or uniqueness.
        const auto malformed = std::optional(ErrorKind::malformed);
        const auto corrupt = std::optional(ErrorKind::corrupt);

        QTest::newRow("not json") << QByteArray("[{") << malformed;
        // Empty input counts as unparsable rather than as an empty list.
        QTest::newRow("empty") << QByteArray() << malformed;
        // The top level must be an array; a lone object, string or null is refused.
        QTest::newRow("top level object") << object() << malformed;
        QTest::newRow("top level string") << QByteArray("\"[]\"") << malformed;
        QTest::newRow("top level null") << QByteArray("null") << malformed;
        QTest::newRow("element not an object") << QByteArray("[[]]") << malformed;
        QTest::newRow("missing detail")
            << QByteArray(R"([{"id": "a", "title": "A", "months": [1], "day": 1}])") << malformed;
        QTest::newRow("missing months")
            << QByteArray(R"([{"id": "a", "title": "A", "day": 1, "detail": ""}])") << malformed;
        QTest::newRow("null detail") << array({object("a", "1", "[1]", "\"A\"", "null")}) << malformed;
        QTest::newRow("numeric title") << array({object("a", "1", "[1]", "5")}) << malformed;
        QTest::newRow("months not an array") << array({object("a", "1", "3")}) << malformed;
        // A day must be a plain integer literal: 1.5, 1.0, a quoted "3" and 1e1 are all refused,
        // even those that denote whole numbers.
        QTest::newRow("fractional day") << array({object("a", "1.5")}) << malformed;
        QTest::newRow("day with zero fraction") << array({object("a", "1.0")}) << malformed;
        QTest::newRow("quoted day") << array({object("a", "\"3\"")}) << malformed;
        QTest::newRow("exponent day") << array({object("a", "1e1")}) << malformed;
        // A number that would wrap to 3 when cut to 32 bits, or one beyond 64 bits, must be
        // refused rather than read as day 3.
        QTest::newRow("day wrapping to 3") << array({object("a", "4294967299")}) << malformed;
        QTest::newRow("day beyond int64") << array({object("a", "18446744073709551619")}) << malformed;
        // Months follow the same literal rules as the day, and a null element is refused.
        QTest::newRow("fractional month") << array({object("a", "1", "[2.5]")}) << malformed;
        QTest::newRow("quoted month") << array({object("a", "1", "[\"3\"]")}) << malformed;
        QTest::newRow("exponent month") << array({object("a", "1", "[1E0]")}) << malformed;
        QTest::newRow("month wrapping to 3") << array({object("a", "1", "[4294967299]")}) << malformed;
        QTest::newRow("null month") << array({object("a", "1", "[null]")}) << malformed;
        // A type error in a later object wins over a rule broken in an earlier one.
        QTest::newRow("malformed after corrupt") << array({object("a", "0"), object("b", "1.5")}) << malformed;

        // Ids must be unique across the whole file.
        QTest::newRow("same id twice") << array({object("a"), object("a", "2", "[5]")}) << corrupt;
        // Days are valid only from 1 to 28, so every template fits every month; 0, 29, 30, 31 and
        // negatives are rule breaks, not type errors.
        QTest::newRow("day 0") << array({object("a", "0")}) << corrupt;
        QTest::newRow("day 29") << array({object("a", "29")}) << corrupt;
        QTest::newRow("day 30") << array({object("a", "30")}) << corrupt;
        QTest::newRow("day 31") << array({object("a", "31")}) << corrupt;
        QTest::newRow("negative day") << array({object("a", "-1")}) << corrupt;
        // At least one month is needed, each from 1 to 12 and none repeated.
        QTest::newRow("no months") << array({object("a", "1", "[]")}) << corrupt;
        QTest::newRow("month 0") << array({object("a", "1", "[0]")}) << corrupt;
        QTest::newRow("month 13") << array({object("a", "1", "[1, 13]")}) << corrupt;
        QTest::newRow("month listed twice") << array({object("a", "1", "[3, 9, 3]")}) << corrupt;
        // Id and title must be non-empty, while an empty detail is accepted.
        QTest::newRow("empty id") << array({object("", "1")}) << corrupt;
        QTest::newRow("empty title") << array({object("a", "1", "[1]", "\"\"")}) << corrupt;
        // A valid first object does not hide a rule broken in a later one.
        QTest::newRow("bad second of two") << array({object("a"), object("b", "31")}) << corrupt;
    }

    void refusesBadFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<ErrorKind>, error);
        QCOMPARE(decodeError(json), error);
    }

    void loadsFromFiles()
    {
        TempFolder folder;
        const QString path = folder.at("templates.json");
        // A missing file gives notFound.
        QCOMPARE(caughtKind<ReminderTemplateError>([&] { ReminderTemplate::loadFile(path); }),
                 std::optional(ErrorKind::notFound));
        // The folder itself exists but cannot be read as a file, which gives unreadable.
        QCOMPARE(caughtKind<ReminderTemplateError>([&] { ReminderTemplate::loadFile(folder.path()); }),
                 std::optional(ErrorKind::unreadable));

        QVERIFY(writePlainFile(path, array({object("a", "12", "[1]")})));
        QCOMPARE(ReminderTemplate::loadFile(path).size(), 1);
        // Nothing is kept between calls: a changed file is read afresh.
        QVERIFY(writePlainFile(path, array({object("a", "12", "[1]"), object("a", "12", "[1]")})));
        // The second object repeats the id, so the re-read file is refused as corrupt.
        QCOMPARE(caughtKind<ReminderTemplateError>([&] { ReminderTemplate::loadFile(path); }),
                 std::optional(ErrorKind::corrupt));
    }

    void shippedTemplatesKeepTheRules()
    {
        // load() with no path reads the templates shipped with the program; besides the decode
        // rules, they must use lowercase kebab-case ids and details without digits or "Kč".
        const QList<ReminderTemplate> templates = ReminderTemplate::load();
        QVERIFY(!templates.isEmpty());
        const QRegularExpression kebab(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
        QSet<QString> ids;
        for (const ReminderTemplate &t : templates) {
            QVERIFY2(kebab.match(t.id).hasMatch(), qPrintable(t.id));
            ids.insert(t.id);
            QVERIFY2(t.day >= 1 && t.day <= 28, qPrintable(t.id));
            QVERIFY(!t.title.isEmpty());
            // Orientation only: the details name what to check, never an amount.
            QVERIFY2(!t.detail.contains(QRegularExpression(QStringLiteral("\\d|Kč"))), qPrintable(t.id));
        }
        // Equal sizes mean no id appears twice.
        QCOMPARE(ids.size(), templates.size());
    }

    void kindsAndOriginsReadExactRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("isKind");
        QTest::addColumn<bool>("isOrigin");
        QTest::newRow("tax") << "tax" << true << false;
        QTest::newRow("subscription") << "subscription" << true << false;
        // Matching is exact: another case, a trailing space or an empty string gives no value.
        QTest::newRow("Tax") << "Tax" << false << false;
        QTest::newRow("TAX") << "TAX" << false << false;
        QTest::newRow("tax with space") << "tax " << false << false;
        QTest::newRow("demo") << "demo" << false << true;
        QTest::newRow("estimate") << "estimate" << false << true;
        QTest::newRow("template") << "template" << false << true;
        QTest::newRow("Demo") << "Demo" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void kindsAndOriginsReadExactRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(bool, isKind);
        QFETCH(bool, isOrigin);
        // A value that parses must map back to the very same raw text.
        const auto kind = calendarReminderKindFromRawValue(raw);
        QCOMPARE(kind.has_value(), isKind);
        if (kind)
            QCOMPARE(calendarReminderKindRawValue(*kind), raw);
        const auto origin = calendarReminderOriginFromRawValue(raw);
        QCOMPARE(origin.has_value(), isOrigin);
        if (origin)
            QCOMPARE(calendarReminderOriginRawValue(*origin), raw);
        // The list of kinds holds Subscription before Tax.
        QCOMPARE(allCalendarReminderKinds(),
                 (QList{CalendarReminder::Kind::Subscription, CalendarReminder::Kind::Tax}));
    }

    void remindersCompareEveryField()
    {
        // Reminders are equal only when every field matches, optional ones included.
        const CalendarReminder a{"estimate-x", "Ověř obnovu: X", Instant(1000), CalendarReminder::Kind::Subscription,
                                 CalendarReminder::Origin::Estimate, MerchantBrand::Stripe, "d",
                                 QStringLiteral("Ověř obnovu předplatného")};
        CalendarReminder b = a;
        QCOMPARE(a, b);
        b.exportTitle = QStringLiteral("Ověř obnovu: Stripe");
        QVERIFY(a != b);
        // An empty export title differs from a set one, and so does an absent one from a present
        // one.
        b.exportTitle = QString();
        QVERIFY(a != b);
        b.exportTitle.reset();
        QVERIFY(a != b);
        b = a;
        // An absent merchant also makes the reminders differ.
        b.merchant.reset();
        QVERIFY(a != b);
    }
};

QTEST_GUILESS_MAIN(TestReminderTemplates)
#include "tst_reminder_templates.moc"
