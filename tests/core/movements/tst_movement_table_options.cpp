/*
 * Qt tests for how the movement table's column customization is encoded to and decoded from JSON,
 * and how MovementTablePreferences keeps that customization and the row density in a settings
 * store. A helper builds one fixed layout that most tests use as the reference. The tests pin its
 * canonical bytes, decode a table of malformed and partial inputs into canonical form, and check
 * toggles, ordering and density names. The preference tests use an in-memory store, so a second
 * preferences object built on the same store reads back what the first one wrote, as it would
 * after a relaunch.
 */
#include "core/movements/movement_column_customization.h"
#include "core/movements/movement_table_preferences.h"
#include "platform/memory_settings_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using Column = MovementTableColumn;
using Visibility = MovementColumnVisibility;

// Needed so SettingsValue can serve as a QTest data column in unreadableStoredValues_data.
Q_DECLARE_METATYPE(zorvik::SettingsValue)

namespace {

// This layout touches toggles, a width and a full reordering, and canonicalBytes pins its exact
// JSON, so any change here must update that expected string.
MovementColumnCustomization customized()
{
    MovementColumnCustomization c;
    c.setToggle(Column::note, true);
    c.setToggle(Column::category, false);
    c.setWidth(Column::counterparty, 321);
    // All eight columns are listed because the order test shows that setOrder ignores a list that
    // is not a permutation of every column.
    c.setOrder({Column::amount, Column::date, Column::counterparty, Column::category, Column::vs, Column::tags,
                Column::note, Column::documents});
    return c;
}

} // namespace

// Each slot with a _data partner is data-driven: QTest calls the _data function first and runs the
// test once per row.
class MovementTableOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void canonicalBytes();
    void roundTrip();
    void decoding_data();
    void decoding();
    void order();
    void toggles_data();
    void toggles();
    void density_data();
    void density();
    void storedPreferences();
    void unreadableStoredValues_data();
    void unreadableStoredValues();
    void reset();
};

void MovementTableOptionsTest::canonicalBytes()
{
    QCOMPARE(MovementColumnCustomization().toJson(), QByteArray("{}"));
    // Keys come out sorted, and every column carries a position because this order differs from
    // the declared one. Only fields that were set appear: note visible, category hidden, and
    // counterparty with its width.
    QCOMPARE(customized().toJson(),
             QByteArray(R"({"amount":{"position":0},"category":{"position":3,"visibility":"hidden"},)"
                        R"("counterparty":{"position":2,"width":321},"date":{"position":1},"documents":{"position":7},)"
                        R"("note":{"position":6,"visibility":"visible"},"tags":{"position":5},"vs":{"position":4}})"));
    // The same layout reached in another order of steps gives the same bytes.
    MovementColumnCustomization other;
    other.setOrder(customized().order());
    other.setWidth(Column::counterparty, 321);
    other.setToggle(Column::category, false);
    // Turning note off and then on leaves only the final state, so the encoding holds no trace of
    // earlier steps.
    other.setToggle(Column::note, false);
    other.setToggle(Column::note, true);
    QCOMPARE(other.toJson(), customized().toJson());
}

void MovementTableOptionsTest::roundTrip()
{
    const MovementColumnCustomization original = customized();
    const MovementColumnCustomization read = MovementColumnCustomization::fromJson(original.toJson());
    // The decoded value and its re-encoded bytes are both compared, so a field that survives
    // equality but not encoding would still fail.
    QCOMPARE(read, original);
    QCOMPARE(read.toJson(), original.toJson());
}

void MovementTableOptionsTest::decoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("canonical");

    // Unparseable, empty or non-object input decodes to the empty customization rather than to an
    // error.
    QTest::newRow("not JSON") << QByteArray("{nope") << QByteArray("{}");
    QTest::newRow("empty text") << QByteArray() << QByteArray("{}");
    QTest::newRow("an array") << QByteArray("[]") << QByteArray("{}");
    QTest::newRow("unknown ids are skipped")
        << QByteArray(R"({"balance":{"visibility":"visible"},"vs":{"visibility":"visible"}})")
        << QByteArray(R"({"vs":{"visibility":"visible"}})");
    // A stored hidden value on these columns is replaced by visible when decoding.
    QTest::newRow("date, counterparty and amount stay visible")
        << QByteArray(R"({"amount":{"visibility":"hidden"},"date":{"visibility":"hidden"}})")
        << QByteArray(R"({"amount":{"visibility":"visible"},"date":{"visibility":"visible"}})");
    // An unknown visibility word, a fractional or text width, and an entry that is not an object
    // are each dropped; nothing usable remains, so the result is empty.
    QTest::newRow("unusable fields are skipped")
        << QByteArray(R"({"note":{"visibility":"maybe","width":200.5},"tags":{"width":"wide"},"vs":7})")
        << QByteArray("{}");
    // Per this row, widths are bounded to 90 through 900: 1 becomes 90 and 99999 becomes 900.
    QTest::newRow("widths are clamped")
        << QByteArray(R"({"date":{"width":1},"note":{"width":99999}})")
        << QByteArray(R"({"date":{"width":90},"note":{"width":900}})");
    QTest::newRow("automatic is the default")
        << QByteArray(R"({"note":{"visibility":"automatic"}})") << QByteArray("{}");
    // Only documents is placed at 0, and the other columns follow in declared order: date 1,
    // counterparty 2, category 3, amount 4, vs 5, tags 6, note 7.
    QTest::newRow("partial positions become a whole order")
        << QByteArray(R"({"documents":{"position":0}})")
        << QByteArray(R"({"amount":{"position":4},"category":{"position":3},"counterparty":{"position":2},)"
                      R"("date":{"position":1},"documents":{"position":0},"note":{"position":7},)"
                      R"("tags":{"position":6},"vs":{"position":5}})");
    // An order equal to the declared one is not stored, so no positions are written.
    QTest::newRow("positions of the declared order are dropped")
        << QByteArray(R"({"date":{"position":0},"counterparty":{"position":1}})") << QByteArray("{}");
    QByteArray tooLong = R"({"vs":{"visibility":"visible"}})";
    // Padding with maxJsonSize spaces keeps the JSON valid but pushes it past the size limit, so
    // the whole input is rejected.
    tooLong.append(QByteArray(MovementColumnCustomization::maxJsonSize, ' '));
    QTest::newRow("longer than a work view may hold") << tooLong << QByteArray("{}");
}

void MovementTableOptionsTest::decoding()
{
    QFETCH(QByteArray, json);
    QTEST(MovementColumnCustomization::fromJson(json).toJson(), "canonical");
}

void MovementTableOptionsTest::order()
{
    MovementColumnCustomization c = customized();
    QCOMPARE(c.order().first(), Column::amount);
    // Not a permutation of every column: ignored.
    c.setOrder({Column::date, Column::amount});
    QCOMPARE(c.order().first(), Column::amount);
    // Setting exactly the declared order is accepted, which is why no position key is written
    // afterwards.
    QList<Column> declared(allMovementTableColumns.begin(), allMovementTableColumns.end());
    c.setOrder(declared);
    QCOMPARE(c.order(), declared);
    QVERIFY(!c.toJson().contains("position"));
}

void MovementTableOptionsTest::toggles_data()
{
    QTest::addColumn<int>("visibility");
    QTest::addColumn<bool>("visibleByDefault");
    QTest::addColumn<bool>("on");

    // Automatic defers to the column's default, while an explicit visible or hidden overrides it.
    QTest::newRow("automatic, shown by default") << int(Visibility::automatic) << true << true;
    QTest::newRow("automatic, hidden by default") << int(Visibility::automatic) << false << false;
    QTest::newRow("visible") << int(Visibility::visible) << false << true;
    QTest::newRow("hidden") << int(Visibility::hidden) << true << false;
}

void MovementTableOptionsTest::toggles()
{
    QFETCH(int, visibility);
    QFETCH(bool, visibleByDefault);
    MovementColumnCustomization c;
    c.setVisibility(Column::tags, Visibility(visibility));
    QTEST(c.toggleIsOn(Column::tags, visibleByDefault), "on");
    // setToggle maps on to visible and off to hidden, never to automatic, and leaves the width it
    // was given untouched.
    c.setWidth(Column::tags, 200);
    for (bool on : {false, true}) {
        c.setToggle(Column::tags, on);
        QCOMPARE(c.visibility(Column::tags), on ? Visibility::visible : Visibility::hidden);
        QCOMPARE(c.isVisible(Column::tags), on);
        QCOMPARE(c.width(Column::tags), 200);
    }
}

void MovementTableOptionsTest::density_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("density");
    QTest::newRow("compact") << QStringLiteral("compact") << int(MovementTableDensity::compact);
    QTest::newRow("comfortable") << QStringLiteral("comfortable") << int(MovementTableDensity::comfortable);
    // Raw values are matched case-sensitively, and -1 stands for no density read.
    QTest::newRow("other case") << QStringLiteral("Compact") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void MovementTableOptionsTest::density()
{
    QFETCH(QString, raw);
    QFETCH(int, density);
    const auto read = movementTableDensityFromRawValue(raw);
    QCOMPARE(read ? int(*read) : -1, density);
    // Only values that were read are checked for a round trip back to the same raw text.
    if (read)
        QCOMPARE(movementTableDensityRawValue(*read), raw);
    QCOMPARE(movementTableDensityTitle(MovementTableDensity::compact), QStringLiteral("Kompaktní"));
    QCOMPARE(movementTableDensityTitle(MovementTableDensity::comfortable), QStringLiteral("Pohodlné"));
}

void MovementTableOptionsTest::storedPreferences()
{
    MemorySettingsStore store;
    {
        MovementTablePreferences preferences(&store);
        QCOMPARE(preferences.density(), MovementTableDensity::comfortable);
        QVERIFY(preferences.customization().isEmpty());
        QSignalSpy columns(&preferences, &MovementTablePreferences::customizationChanged);
        QSignalSpy density(&preferences, &MovementTablePreferences::densityChanged);
        // Setting an equal customization twice emits customizationChanged once, so the signal
        // fires only on a real change.
        preferences.setCustomization(customized());
        preferences.setCustomization(customized());
        preferences.setDensity(MovementTableDensity::compact);
        QCOMPARE(columns.count(), 1);
        QCOMPARE(density.count(), 1);
        // Columns are stored as the toJson bytes, and density as its raw text.
        QCOMPARE(store.bytes(MovementTablePreferences::columnsKey).value, customized().toJson());
        QCOMPARE(store.text(MovementTablePreferences::densityKey).value, QStringLiteral("compact"));
    }
    // Built on the same store after the first object is destroyed, so it must rebuild its state
    // from stored values alone.
    MovementTablePreferences relaunched(&store);
    QCOMPARE(relaunched.customization(), customized());
    QCOMPARE(relaunched.density(), MovementTableDensity::compact);
}

void MovementTableOptionsTest::unreadableStoredValues_data()
{
    QTest::addColumn<SettingsValue>("columns");
    QTest::addColumn<SettingsValue>("density");
    // Bytes that are not JSON paired with an unknown density word.
    QTest::newRow("garbage") << SettingsValue{QByteArray("\xff\xfe")} << SettingsValue{QStringLiteral("cozy")};
    // A text value where bytes are expected and a number where text is expected.
    QTest::newRow("wrong types") << SettingsValue{QStringLiteral("{}")} << SettingsValue{1.0};
}

void MovementTableOptionsTest::unreadableStoredValues()
{
    QFETCH(SettingsValue, columns);
    QFETCH(SettingsValue, density);
    MemorySettingsStore store;
    // The store accepts any value type, so the preferences object, not the store, must reject
    // these.
    QVERIFY(store.setValue(MovementTablePreferences::columnsKey, columns));
    QVERIFY(store.setValue(MovementTablePreferences::densityKey, density));
    MovementTablePreferences preferences(&store);
    QVERIFY(preferences.customization().isEmpty());
    QCOMPARE(preferences.density(), MovementTableDensity::comfortable);
}

void MovementTableOptionsTest::reset()
{
    MemorySettingsStore store;
    MovementTablePreferences preferences(&store);
    preferences.setCustomization(customized());
    // The stored density is overwritten behind the preferences object's back, while its in-memory
    // value stays comfortable.
    QVERIFY(store.setText(MovementTablePreferences::densityKey, QStringLiteral("cozy")));
    QSignalSpy density(&preferences, &MovementTablePreferences::densityChanged);
    preferences.reset();
    QVERIFY(preferences.customization().isEmpty());
    QCOMPARE(store.bytes(MovementTablePreferences::columnsKey).value, QByteArray("{}"));
    // Written even though it was already comfortable in memory.
    QCOMPARE(store.text(MovementTablePreferences::densityKey).value, QStringLiteral("comfortable"));
    // The in-memory density did not change, so reset emits no densityChanged.
    QCOMPARE(density.count(), 0);
    // With an empty customization each toggle follows the option's default, so this checks that
    // only category and documents are shown by default.
    for (const auto &option : movementTableOptionColumns())
        QCOMPARE(preferences.customization().toggleIsOn(option.column, option.visible),
                 option.id == QLatin1String("category") || option.id == QLatin1String("documents"));
}

// Runs the tests under a QCoreApplication without a GUI; the moc include that follows is needed
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(MovementTableOptionsTest)
#include "tst_movement_table_options.moc"
