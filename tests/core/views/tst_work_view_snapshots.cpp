/*
 * Tests validation of MovementViewProfile lists and MovementViewSnapshot, their stored JSON form,
 * and MovementViewConfiguration's capture, sort mapping and built-in views. Most cases start from
 * plainSnapshot, change one field, and read the thrown PresentationPreferenceError kind through
 * caughtKind, where nullopt means valid. The rules covered are list size, duplicate ids or names,
 * name length and characters, sort keys and column bytes. Reading stored JSON with an unknown or
 * missing field returns no list instead of throwing. Times come from pragueAt, so month boundaries
 * follow Prague local time.
 */
#include <QTest>

#include "core/views/movement_view_configuration.h"
#include "core/views/movement_view_profile.h"
#include "core/views/presentation_preference_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/workspace_settings_error.h"
#include "support/caught.h"
#include "support/prague_times.h"

using namespace zorvik;

namespace {

using Kind = PresentationPreferenceError::Kind;
using Field = MovementViewSnapshot::Sort::Field;
using Builtin = MovementViewProfile::Builtin;
using Column = MovementTableColumn;

// A fixed instant keeps built-in filters and captures reproducible.
const Instant now = pragueAt(QStringLiteral("2025-03-15 10:30"));

MovementViewSnapshot plainSnapshot()
{
    // Default filter, all movements, one date sort key with its flag set, default columns and
    // comfortable density: the baseline most tests alter.
    return MovementViewConfiguration::capture(MovementFilter(now), MovementViewSnapshot::Membership::all,
                                              {{MovementRowKey::date, true}}, MovementColumnCustomization(),
                                              MovementTableDensity::comfortable);
}

MovementViewProfile profile(const QString &name, int n = 0)
{
    MovementViewProfile p;
    // The last 12 digits hold n, so profile 7 gets the id checked in storedFormRoundTrips.
    p.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    p.name = name;
    p.snapshot = plainSnapshot();
    return p;
}

QList<MovementViewProfile> numberedProfiles(int count)
{
    QList<MovementViewProfile> profiles;
    for (int i = 0; i < count; ++i)
        profiles.append(profile(QStringLiteral("Pohled %1").arg(i), i));
    return profiles;
}

std::optional<Kind> listError(const QList<MovementViewProfile> &profiles)
{
    // Validates the whole list, checking duplicates across profiles as well as each profile alone.
    return caughtKind<PresentationPreferenceError>([&] { MovementViewProfile::validate(profiles); });
}

std::optional<Kind> snapshotError(const MovementViewSnapshot &snapshot)
{
    return caughtKind<PresentationPreferenceError>([&] { snapshot.validate(); });
}

// Every key gets the false flag, so only the field order matters.
QList<MovementViewSnapshot::Sort> sortOf(QList<Field> fields)
{
    QList<MovementViewSnapshot::Sort> keys;
    for (Field f : fields)
        keys.append({f, false});
    return keys;
}

// The stored array of one profile with `edit` applied to its snapshot object.
JsonValue storedWithSnapshot(const std::function<void(JsonObject &)> &edit)
{
    // Starting from a real stored profile means parsing can fail only because of the edit.
    JsonObject object = profile(QStringLiteral("Měsíc")).toJson().toObject();
    JsonObject snapshot = object.value(u"snapshot")->toObject();
    edit(snapshot);
    object.insert(QStringLiteral("snapshot"), JsonValue(snapshot));
    return JsonValue(JsonArray{JsonValue(object)});
}

} // namespace

Q_DECLARE_METATYPE(QList<zorvik::MovementViewSnapshot::Sort>)
Q_DECLARE_METATYPE(QList<zorvik::MovementViewProfile>)
Q_DECLARE_METATYPE(std::optional<zorvik::PresentationPreferenceError::Kind>)
Q_DECLARE_METATYPE(zorvik::JsonValue)

class WorkViewSnapshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void profileListRules_data()
    {
        QTest::addColumn<QList<MovementViewProfile>>("profiles");
        QTest::addColumn<std::optional<Kind>>("error");

        QTest::newRow("empty") << QList<MovementViewProfile>() << std::optional<Kind>();
        // Twelve profiles pass; a thirteenth is reported as duplicate rather than under a kind of
        // its own.
        QTest::newRow("twelve") << numberedProfiles(12) << std::optional<Kind>();
        QTest::newRow("thirteen") << numberedProfiles(13) << std::optional(Kind::duplicate);

        auto sameID = numberedProfiles(2);
        // A shared id is a duplicate even though the names differ.
        sameID[1].id = sameID[0].id;
        QTest::newRow("same id") << sameID << std::optional(Kind::duplicate);

        // Names compare equal after trimming, case folding and removing diacritics, including
        // accents written as separate combining marks.
        const QStringList collisions = {QStringLiteral("měsíc"), QStringLiteral("MESIC"),
                                        QStringLiteral("  Měsíc "), QStringLiteral("Me\u0301si\u0301c")};
        for (const QString &other : collisions)
            QTest::newRow(qPrintable(QStringLiteral("collides: ") + other))
                << QList{profile(QStringLiteral("Měsíc"), 1), profile(other, 2)} << std::optional(Kind::duplicate);
        // Runs of inner spaces collapse to one before comparing.
        QTest::newRow("inner spaces collide")
            << QList{profile(QStringLiteral("Můj měsíc"), 1), profile(QStringLiteral("Můj   měsíc"), 2)}
            << std::optional(Kind::duplicate);
        // An extra word makes a distinct name.
        QTest::newRow("one more word")
            << QList{profile(QStringLiteral("Měsíc"), 1), profile(QStringLiteral("Měsíc práce"), 2)}
            << std::optional<Kind>();

        // 40 characters is the inclusive limit; 41 is an invalid name.
        QTest::newRow("40 characters") << QList{profile(QString(40, u'ž'))} << std::optional<Kind>();
        QTest::newRow("41 characters") << QList{profile(QString(41, u'ž'))} << std::optional(Kind::invalidName);
        // A name blank after trimming, or one holding a control character, is invalid.
        QTest::newRow("spaces only") << QList{profile(QStringLiteral("   "))} << std::optional(Kind::invalidName);
        QTest::newRow("control character") << QList{profile(QStringLiteral("a\tb"))} << std::optional(Kind::invalidName);

        auto badSnapshot = numberedProfiles(1);
        // An empty sort list makes the snapshot invalid, and the list reports that as invalid.
        badSnapshot[0].snapshot.sort.clear();
        QTest::newRow("snapshot error") << badSnapshot << std::optional(Kind::invalid);
    }

    void profileListRules()
    {
        QFETCH(QList<MovementViewProfile>, profiles);
        QFETCH(std::optional<Kind>, error);
        QCOMPARE(listError(profiles), error);
    }

    void duplicatesAreFoundBeforeNames()
    {
        // A blank name after a collision still reads as the collision.
        auto profiles = QList{profile(QStringLiteral(""), 1), profile(QStringLiteral("A"), 2),
                              profile(QStringLiteral("a"), 3)};
        // The blank name sits at index 0, yet the A/a collision is reported, so duplicates are
        // checked across the whole list before any single name.
        QCOMPARE(listError(profiles), Kind::duplicate);
    }

    void sortRules_data()
    {
        QTest::addColumn<QList<MovementViewSnapshot::Sort>>("sort");
        QTest::addColumn<bool>("valid");
        // A snapshot needs at least one sort key, at most seven, and no field twice; the eight-key
        // row also repeats date.
        QTest::newRow("empty") << QList<MovementViewSnapshot::Sort>() << false;
        QTest::newRow("seven distinct") << sortOf({Field::date, Field::title, Field::category, Field::amount,
                                                    Field::variableSymbol, Field::tags, Field::note})
                                        << true;
        QTest::newRow("eight") << sortOf({Field::date, Field::title, Field::category, Field::amount,
                                           Field::variableSymbol, Field::tags, Field::note, Field::date})
                               << false;
        QTest::newRow("date twice") << QList<MovementViewSnapshot::Sort>{{Field::date, false}, {Field::date, true}}
                                    << false;
    }

    void sortRules()
    {
        QFETCH(QList<MovementViewSnapshot::Sort>, sort);
        QFETCH(bool, valid);
        MovementViewSnapshot snapshot = plainSnapshot();
        snapshot.sort = sort;
        QCOMPARE(snapshotError(snapshot), valid ? std::nullopt : std::optional(Kind::invalid));
    }

    void columnRules_data()
    {
        QTest::addColumn<QByteArray>("columns");
        QTest::addColumn<bool>("valid");
        const QByteArray frame("{\"x\":\"\"}");
        // The frame {"x":""} is 8 bytes, so 65528 'a' characters make exactly 65536 bytes, which
        // passes, and one more fails.
        QTest::newRow("65536 bytes") << QByteArray("{\"x\":\"") + QByteArray(65536 - frame.size(), 'a') + "\"}" << true;
        QTest::newRow("65537 bytes") << QByteArray("{\"x\":\"") + QByteArray(65537 - frame.size(), 'a') + "\"}" << false;
        // The columns bytes must parse as a JSON array or object; scalars, empty bytes and broken
        // JSON are invalid.
        QTest::newRow("array") << QByteArray("[]") << true;
        QTest::newRow("bare string") << QByteArray("\"date\"") << false;
        QTest::newRow("number") << QByteArray("12") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("broken") << QByteArray("{\"date\":") << false;
    }

    void columnRules()
    {
        QFETCH(QByteArray, columns);
        QFETCH(bool, valid);
        MovementViewSnapshot snapshot = plainSnapshot();
        snapshot.columns = columns;
        QCOMPARE(snapshotError(snapshot), valid ? std::nullopt : std::optional(Kind::invalid));
    }

    void unstorableFilterKeepsItsOwnError()
    {
        MovementViewSnapshot snapshot = plainSnapshot();
        // 501 characters of search text fail filter storage and keep their WorkspaceSettingsError
        // kind instead of becoming a preference error; capture raises the same kind.
        snapshot.filter.searchText = QString(501, u'a');
        const auto error = caughtKind<WorkspaceSettingsError>([&] { snapshot.validate(); });
        QCOMPARE(error, WorkspaceSettingsError::Kind::invalidFilter);
        QCOMPARE(caughtKind<WorkspaceSettingsError>([&] {
                     (void)MovementViewConfiguration::capture(snapshot.filter, snapshot.membership,
                                                              MovementViewConfiguration::sort(snapshot),
                                                              MovementColumnCustomization(), snapshot.density);
                 }),
                 WorkspaceSettingsError::Kind::invalidFilter);
    }

    void storedFormRoundTrips()
    {
        MovementViewProfile p = profile(QStringLiteral("Účetní / měsíc"), 7);
        p.isPinned = true;
        p.snapshot = MovementViewConfiguration::builtin(Builtin::accounting, now);
        // An id set on the filter has to survive the round trip as well.
        p.snapshot.filter.transactionIDs = QSet<QString>{QStringLiteral("10"), QStringLiteral("9")};
        const QList<MovementViewProfile> list{p, profile(QStringLiteral("Druhý"), 8)};
        // Written with sorted keys and parsed back, the list must equal the original.
        const QByteArray bytes = writeJson(MovementViewProfile::listToJson(list), {.sortedKeys = true});
        const auto read = MovementViewProfile::listFromJson(*parseJson(bytes));
        QVERIFY(read.has_value());
        QCOMPARE(*read, list);

        // The id is stored as text without braces, columns as Base64 of the raw bytes, and density
        // by name; the accounting built-in is compact.
        const JsonObject object = MovementViewProfile::listToJson(list).toArray()[0].toObject();
        QCOMPARE(object.string(u"id").value(), QStringLiteral("00000000-0000-4000-8000-000000000007"));
        const JsonObject snapshot = object.value(u"snapshot")->toObject();
        QCOMPARE(QByteArray::fromBase64(snapshot.string(u"columns").value().toLatin1()), p.snapshot.columns);
        QCOMPARE(snapshot.string(u"density").value(), QStringLiteral("compact"));
    }

    void unreadableStoredSnapshot_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<JsonValue>("value");
        // A null JsonValue row means remove the key; any other value is inserted over it.
        QTest::newRow("density missing") << QStringLiteral("density") << JsonValue();
        QTest::newRow("unknown density") << QStringLiteral("density") << JsonValue(QStringLiteral("roomy"));
        QTest::newRow("unknown membership") << QStringLiteral("membership") << JsonValue(QStringLiteral("some"));
        // "*" is not valid Base64.
        QTest::newRow("columns not Base64") << QStringLiteral("columns") << JsonValue(QStringLiteral("*"));
        // "vs" is not a stored sort field name.
        QTest::newRow("unknown sort field")
            << QStringLiteral("sort")
            << JsonValue(JsonArray{JsonValue(JsonObject{{QStringLiteral("descending"), JsonValue(true)},
                                                        {QStringLiteral("field"), JsonValue(QStringLiteral("vs"))}})});
    }

    void unreadableStoredSnapshot()
    {
        QFETCH(QString, key);
        QFETCH(JsonValue, value);
        const JsonValue stored = storedWithSnapshot([&](JsonObject &snapshot) {
            if (value.isNull())
                snapshot.remove(key);
            else
                snapshot.insert(key, value);
        });
        // Any such damage makes listFromJson return no list rather than throw.
        QVERIFY(!MovementViewProfile::listFromJson(stored).has_value());
    }

    void captureMapsComparators()
    {
        const MovementColumnCustomization columns;
        // Row key 99, which capture does not map to a sort field.
        const auto unknown = static_cast<MovementRowKey>(99);
        const MovementViewSnapshot onlyUnknown = MovementViewConfiguration::capture(
            MovementFilter(now), MovementViewSnapshot::Membership::all, {{unknown, false}}, columns,
            MovementTableDensity::compact);
        // When no key maps, capture falls back to date with the flag set.
        QCOMPARE(onlyUnknown.sort, (QList<MovementViewSnapshot::Sort>{{Field::date, true}}));

        // Unmapped keys are dropped and the rest keep their order; sort maps them back to row
        // keys.
        const MovementSortOrder order{{MovementRowKey::amount, false}, {unknown, true}, {MovementRowKey::date, true}};
        const MovementViewSnapshot snapshot = MovementViewConfiguration::capture(
            MovementFilter(now), MovementViewSnapshot::Membership::all, order, columns, MovementTableDensity::compact);
        QCOMPARE(snapshot.sort, (QList<MovementViewSnapshot::Sort>{{Field::amount, false}, {Field::date, true}}));
        QCOMPARE(MovementViewConfiguration::sort(snapshot),
                 (MovementSortOrder{{MovementRowKey::amount, false}, {MovementRowKey::date, true}}));

        // A field repeated in the order makes capture throw invalid.
        const MovementSortOrder repeated{{MovementRowKey::date, false}, {MovementRowKey::date, true}};
        QCOMPARE(caughtKind<PresentationPreferenceError>([&] {
                     (void)MovementViewConfiguration::capture(MovementFilter(now), MovementViewSnapshot::Membership::all,
                                                              repeated, columns, MovementTableDensity::compact);
                 }),
                 Kind::invalid);
    }

    void twoCapturesOfOneStateAreEqual()
    {
        // Non-default visibility, width and order, so the column bytes are not the defaults.
        MovementColumnCustomization columns;
        columns.setVisibility(Column::note, MovementColumnVisibility::visible);
        columns.setWidth(Column::counterparty, 300);
        columns.setOrder({Column::amount, Column::date, Column::counterparty, Column::category, Column::vs,
                          Column::tags, Column::note, Column::documents});
        const MovementFilter filter(now);
        const MovementSortOrder order{{MovementRowKey::title, false}};
        const auto a = MovementViewConfiguration::capture(filter, MovementViewSnapshot::Membership::all, order, columns,
                                                          MovementTableDensity::comfortable);
        // Capturing from columns decoded from a's bytes must give the same bytes, so the two
        // snapshots compare equal.
        const auto b = MovementViewConfiguration::capture(filter, MovementViewSnapshot::Membership::all, order,
                                                          MovementColumnCustomization::fromJson(a.columns),
                                                          MovementTableDensity::comfortable);
        QCOMPARE(a.columns, b.columns);
        QVERIFY(a == b);

        // A 20-pixel width change alters the column bytes and breaks equality.
        MovementColumnCustomization wider = columns;
        wider.setWidth(Column::counterparty, 320);
        const auto c = MovementViewConfiguration::capture(filter, MovementViewSnapshot::Membership::all, order, wider,
                                                          MovementTableDensity::comfortable);
        QVERIFY(!(a == c));
    }

    void builtinViews()
    {
        // The everyday view matches the defaults: plain filter, all movements, date with the flag
        // set, comfortable, default columns.
        const auto everyday = MovementViewConfiguration::builtin(Builtin::everyday, now);
        QCOMPARE(everyday.filter, MovementFilter(now));
        QCOMPARE(everyday.membership, MovementViewSnapshot::Membership::all);
        QCOMPARE(everyday.sort, (QList<MovementViewSnapshot::Sort>{{Field::date, true}}));
        QCOMPARE(everyday.density, MovementTableDensity::comfortable);
        QCOMPARE(everyday.columns, MovementColumnCustomization().toJson());

        // Accounting is dated, expenses only, missing documents, date with the flag clear,
        // compact, with VS, tags, note and documents shown.
        const auto accounting = MovementViewConfiguration::builtin(Builtin::accounting, now);
        QVERIFY(accounting.filter.usesDates);
        QCOMPARE(accounting.filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(accounting.filter.documents, MovementFilter::Documents::missing);
        QCOMPARE(accounting.sort, (QList<MovementViewSnapshot::Sort>{{Field::date, false}}));
        QCOMPARE(accounting.density, MovementTableDensity::compact);
        const auto accountingColumns = MovementColumnCustomization::fromJson(accounting.columns);
        for (Column c : {Column::vs, Column::tags, Column::note, Column::documents})
            QVERIFY(accountingColumns.isVisible(c));

        // Subscriptions is undated, expenses only, limited to subscription membership, with
        // category hidden and note shown.
        const auto subscriptions = MovementViewConfiguration::builtin(Builtin::subscriptions, now);
        QVERIFY(!subscriptions.filter.usesDates);
        QCOMPARE(subscriptions.filter.direction, MovementFilter::Direction::expense);
        QCOMPARE(subscriptions.membership, MovementViewSnapshot::Membership::subscriptions);
        QCOMPARE(subscriptions.density, MovementTableDensity::comfortable);
        const auto subscriptionColumns = MovementColumnCustomization::fromJson(subscriptions.columns);
        QVERIFY(!subscriptionColumns.isVisible(Column::category));
        QVERIFY(subscriptionColumns.isVisible(Column::note));

        QCOMPARE(movementViewBuiltinTitle(Builtin::everyday), QStringLiteral("Běžný přehled"));
        QCOMPARE(movementViewBuiltinTitle(Builtin::accounting), QStringLiteral("Účetní kontrola"));
        QCOMPARE(movementViewBuiltinTitle(Builtin::subscriptions), QStringLiteral("Předplatná"));
    }

    void accountingMonthIsThePragueMonth_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("from");
        // Prague is UTC+1 in winter, so 00:10 on 1 February there is still 31 January in UTC; the
        // accounting month starts from the Prague date and runs to the given instant.
        QTest::newRow("31 January 23:50") << QStringLiteral("2025-01-31 23:50") << QStringLiteral("2025-01-01");
        QTest::newRow("1 February 00:10") << QStringLiteral("2025-02-01 00:10") << QStringLiteral("2025-02-01");
    }

    void accountingMonthIsThePragueMonth()
    {
        QFETCH(QString, at);
        QFETCH(QString, from);
        const Instant moment = pragueAt(at);
        const auto accounting = MovementViewConfiguration::builtin(Builtin::accounting, moment);
        QCOMPARE(accounting.filter.from, pragueDay(from));
        QCOMPARE(accounting.filter.through, moment);
    }

    void choicesCompareByCaseAndPayload()
    {
        using Choice = MovementViewProfile::Choice;
        // A random id is fine because each check compares it only with itself.
        const QUuid id = QUuid::createUuid();
        QVERIFY(Choice::builtin(Builtin::everyday) == Choice::builtin(Builtin::everyday));
        QVERIFY(!(Choice::builtin(Builtin::everyday) == Choice::builtin(Builtin::accounting)));
        QVERIFY(Choice::custom(id) == Choice::custom(id));
        // Equal choices must hash equal for QSet to merge them.
        QCOMPARE(qHash(Choice::custom(id)), qHash(Choice::custom(id)));
        // The repeated custom choice collapses, leaving two members.
        QSet<Choice> set{Choice::builtin(Builtin::subscriptions), Choice::custom(id), Choice::custom(id)};
        QCOMPARE(set.size(), 2);
    }
};

// QTEST_GUILESS_MAIN creates a non-GUI application object for the run.
QTEST_GUILESS_MAIN(WorkViewSnapshotsTest)
#include "tst_work_view_snapshots.moc"
