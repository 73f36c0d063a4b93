/*
 * Tests SqliteSettingsStore against a file in a temporary folder, and in places
 * MemorySettingsStore through the shared SettingsStore interface that makeStore returns. Most
 * tests write through one store object, destroy it, then open a second one on the same path, so
 * what they check came from the file. The helpers in the anonymous namespace damage the file from
 * outside: they open it through a separate named QSqlDatabase connection to add aborting triggers,
 * or build raw QDataStream bytes for rows the store would not write itself. init deletes the file
 * and clears the config root override before every test, so no test sees another's data.
 */
#include <QStandardPaths>
#include <QTest>

#include "platform/app_folders.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"
#include "support/settings_rows.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <memory>

using namespace zorvik;

// Lets SettingsValue be a QTest data column and come back out through QFETCH.
Q_DECLARE_METATYPE(zorvik::SettingsValue)

namespace {

// Two values are the same setting when equal, or both numbers that are NaN.
bool sameValue(const SettingsValue &a, const SettingsValue &b)
{
    // NaN never compares equal to itself, so a plain == would fail the NaN row even when the value
    // was kept; only the case where both sides hold NaN doubles is settled here, and everything
    // else goes to SettingsValue's own ==.
    const double *x = std::get_if<double>(&a.data);
    const double *y = std::get_if<double>(&b.data);
    if (x && y && std::isnan(*x) && std::isnan(*y))
        return true;
    return a == b;
}

// QVariant equality converts between number types; a kept dictionary must match in
// type as well.
bool sameTypesAndValues(const QVariantMap &a, const QVariantMap &b)
{
    // QVariantMap keeps its keys sorted, so comparing the key lists checks that both maps hold
    // exactly the same keys.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        const QVariant &x = it.value();
        const QVariant &y = b.value(it.key());
        // Types are compared first because QVariant equality would take int 7 and double 7.0 as
        // equal, while the kept dictionary must hold the double.
        if (x.typeId() != y.typeId())
            return false;
        // Nested maps recurse so their values get the same type check; other values fall back to
        // QVariant equality once their types match.
        if (x.typeId() == QMetaType::QVariantMap ? !sameTypesAndValues(x.toMap(), y.toMap()) : x != y)
            return false;
    }
    return true;
}

// Makes the file refuse writes from then on, as a full disk or a damaged file would.
void makeDatabaseRefuseWrites(const QString &path)
{
    {
        // A separate named connection, so the store under test keeps its own connection and meets
        // the triggers only through the shared file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // One trigger per event; each aborts its statement before any row changes, while SELECT is
        // untouched, so tests can show that failed writes leave reads as they were.
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON settings "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(QLatin1String(event))));
        }
        // The QSqlDatabase handle is closed and goes out of scope in this block before
        // removeDatabase runs, because Qt warns when a connection still in use is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));
}

// Makes the file refuse any write of one key, so a batch fails in its middle.
void makeDatabaseRefuseKey(const QString &path, const QString &key)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Only INSERT is blocked and only for the matching key, so other keys in the same batch
        // still write and the failure lands at that one key.
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER refuse_key BEFORE INSERT ON settings WHEN NEW.key = '%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(key)));
        db.close();
    }
    // Released in the same order as in makeDatabaseRefuseWrites, so the connection name can be
    // used again by the next helper call.
    QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));
}

// Collects whatever body writes into a byte array, for building raw row values by hand; the stream
// version is pinned so the bytes do not depend on the Qt version in use.
QByteArray streamed(const std::function<void(QDataStream &)> &body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    body(out);
    return bytes;
}

} // namespace

// One TempFolder lives for the whole run; path() names the settings file inside it, which init
// deletes before each test.
class SqliteSettingsStoreTest : public QObject {
    Q_OBJECT

    TempFolder m_dir;
    QString path() const { return m_dir.at(QStringLiteral("settings.sqlite")); }
    // Returns either the SQLite store on path() or a fresh in-memory store, so one data row can
    // run the same checks against both.
    std::unique_ptr<SettingsStore> makeStore(bool sqlite) const
    {
        if (sqlite)
            return std::make_unique<SqliteSettingsStore>(path());
        return std::make_unique<MemorySettingsStore>();
    }

private Q_SLOTS:
    // Test mode moves QStandardPaths locations into test folders, so default paths computed later
    // never point into the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Deleting the file gives each test an empty store, and the override a previous test may
        // have set is cleared.
        QFile::remove(path());
        AppFolders::setConfigRootOverride({});
    }

    void everyTypeSurvivesReopening_data()
    {
        QTest::addColumn<SettingsValue>("value");
        QTest::newRow("text") << SettingsValue{QStringLiteral("Účet „hlavní“ – 1 000 Kč")};
        QTest::newRow("empty text") << SettingsValue{QString()};
        // QStringLiteral keeps the embedded NUL, so this text is three characters long and shows
        // nothing cuts text at a zero.
        QTest::newRow("text with NUL") << SettingsValue{QStringLiteral("a\0b")};
        QTest::newRow("number") << SettingsValue{0.1};
        QTest::newRow("whole number") << SettingsValue{42.0};
        QTest::newRow("negative zero") << SettingsValue{-0.0};
        // These doubles are the edge cases a lossy number encoding could change: the largest
        // finite value, negative infinity and NaN.
        QTest::newRow("largest number") << SettingsValue{std::numeric_limits<double>::max()};
        QTest::newRow("infinity") << SettingsValue{-std::numeric_limits<double>::infinity()};
        QTest::newRow("NaN") << SettingsValue{std::numeric_limits<double>::quiet_NaN()};
        QTest::newRow("true") << SettingsValue{true};
        QTest::newRow("false") << SettingsValue{false};
        QTest::newRow("bytes with zeros") << SettingsValue{QByteArray("\x00\xff\x00z", 4)};
        QTest::newRow("empty bytes") << SettingsValue{QByteArray()};
        QTest::newRow("list of texts") << SettingsValue{QStringList{QStringLiteral("b"), QString(), QStringLiteral("á")}};
        QTest::newRow("empty list") << SettingsValue{QStringList{}};
        QVariantMap inner{{QStringLiteral("bytes"), QByteArray("\x01\x00", 2)},
                          {QStringLiteral("list"), QStringList{QStringLiteral("x")}}};
        // The dictionary mixes every settings type, a text that would parse as a number, and a
        // nested map holding bytes with a zero, so the kept copy must keep each value's type as
        // well as its content.
        QVariantMap dictionary{{QStringLiteral("text"), QStringLiteral("t")},
                               {QStringLiteral("number"), 1.5},
                               {QStringLiteral("number that looks like text"), QStringLiteral("1.5")},
                               {QStringLiteral("flag"), true},
                               {QStringLiteral("nested"), inner}};
        QTest::newRow("dictionary") << SettingsValue{dictionary};
        QTest::newRow("empty dictionary") << SettingsValue{QVariantMap{}};
    }
    void everyTypeSurvivesReopening()
    {
        QFETCH(SettingsValue, value);
        {
            SqliteSettingsStore store(path());
            QVERIFY(store.isOpen());
            QVERIFY(store.setValue(QStringLiteral("key"), value));
            // Reading back on the same store before closing checks the value right after the
            // write, separately from the file.
            QVERIFY(sameValue(store.value(QStringLiteral("key")), value));
        }
        SqliteSettingsStore reopened(path());
        QVERIFY(reopened.isOpen());
        const SettingsValue read = reopened.value(QStringLiteral("key"));
        QCOMPARE(read.type(), value.type());
        QVERIFY(sameValue(read, value));
    }

    // The copied form (kept outside the store) gives back the same value and type.
    void everyTypeSurvivesItsCopiedForm_data() { everyTypeSurvivesReopening_data(); }
    void everyTypeSurvivesItsCopiedForm()
    {
        QFETCH(SettingsValue, value);
        // Encoding and decoding round-trip each row's value without any store or file.
        const std::optional<SettingsValue> read = decodedSettingsValue(encodedSettingsValue(value));
        QVERIFY(read);
        QCOMPARE(read->type(), value.type());
        QVERIFY(sameValue(*read, value));
        // An absent value must also come back as an absent value, not as a failed decode.
        QCOMPARE(decodedSettingsValue(encodedSettingsValue(SettingsValue{})), std::optional<SettingsValue>(SettingsValue{}));
        QByteArray cut = encodedSettingsValue(value);
        // Dropping the last byte must make decoding fail with nullopt rather than give back a
        // shortened value.
        cut.chop(1);
        QCOMPARE(decodedSettingsValue(cut), std::nullopt);
    }

    // A damaged row costs no more memory than its own size, and the rest of the file
    // is still read. The row stays, and its key reads as unreadable, not as never set,
    // until a write replaces it.
    void damagedOrOversizedRowsAreSkipped_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("type of a newer program") << QStringLiteral("colour") << QVariant(QStringLiteral("#ff0000"));
        // The count claims about four billion texts with none following; a reader that reserved
        // room from the count alone would ask for far more memory than the row's few bytes.
        QTest::newRow("list counting billions of texts")
            << QStringLiteral("textList") << QVariant(streamed([](QDataStream &out) { out << quint32(0xfffffff0); }));
        QTest::newRow("list in a dictionary counting billions") << QStringLiteral("dictionary")
                                                                << QVariant(streamed([](QDataStream &out) {
                                                                       // A dictionary of one entry under key k, then a
                                                                       // one-byte tag and a count near two billion; per the
                                                                       // row name this leads the reader into a nested list
                                                                       // whose count the remaining bytes cannot back.
                                                                       out << quint32(1) << QStringLiteral("k")
                                                                           << quint8(5) << quint32(0x7ffffff0);
                                                                   }));
        // The count says 3 but only two texts follow, so the reader runs out of bytes in the
        // middle of the list.
        QTest::newRow("list shorter than its count")
            << QStringLiteral("textList")
            << QVariant(streamed([](QDataStream &out) { out << quint32(3) << QStringLiteral("a") << QStringLiteral("b"); }));
        QTest::newRow("text above the limit")
            << QStringLiteral("text") << QVariant(QString(maxSettingsValueBytes + 1, u'x'));
        // Each č takes two bytes, so limit/2+1 characters make limit+2 bytes: under the limit by
        // characters, over it by bytes. With a limit of 1000, 501 characters give 1002 bytes.
        QTest::newRow("text of fewer characters but more bytes than the limit")
            << QStringLiteral("text") << QVariant(QString(maxSettingsValueBytes / 2 + 1, u'č'));
        QTest::newRow("bytes above the limit")
            << QStringLiteral("bytes") << QVariant(QByteArray(maxSettingsValueBytes + 1, 'x'));
    }
    void damagedOrOversizedRowsAreSkipped()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        {
            SqliteSettingsStore store(path());
            // kept is written by the store itself, so reading it later shows the rest of the file
            // is still read after the damaged row.
            QVERIFY(store.setText(QStringLiteral("kept"), QStringLiteral("hodnota")));
        }
        // insertSettingsRow writes a row with the given type name and value straight into the file
        // while no store is open on it.
        insertSettingsRow(path(), QStringLiteral("damaged"), type, value);
        SqliteSettingsStore store(path());
        QVERIFY(store.isOpen());
        // The damaged key reads as absent through value(), keys() leaves it out, and the store
        // still opens, so one bad row does not cost the others.
        QVERIFY(store.value(QStringLiteral("damaged")).isAbsent());
        QCOMPARE(store.text(QStringLiteral("kept")).value, QStringLiteral("hodnota"));
        QCOMPARE(store.keys(), QStringList{QStringLiteral("kept")});

        // Without a key settingsReadable asks about the whole store, with a key about that one;
        // only the per-key form tells the damaged row apart from a key never set.
        QVERIFY(settingsReadable(store));
        QVERIFY(!settingsReadable(store, QStringLiteral("damaged")));
        QCOMPARE(store.text(QStringLiteral("damaged")).status, SettingsReadStatus::Unreadable);
        QVERIFY(settingsReadable(store, QStringLiteral("kept")));
        QVERIFY(settingsReadable(store, QStringLiteral("never set")));
        QCOMPARE(store.text(QStringLiteral("never set")).status, SettingsReadStatus::Absent);

        // A write over the unreadable key replaces its row, and the new value reads back both here
        // and after reopening.
        QVERIFY(store.setText(QStringLiteral("damaged"), QStringLiteral("nová")));
        QVERIFY(settingsReadable(store, QStringLiteral("damaged")));
        QCOMPARE(store.text(QStringLiteral("damaged")).value, QStringLiteral("nová"));
        SqliteSettingsStore reopened(path());
        QVERIFY(settingsReadable(reopened, QStringLiteral("damaged")));
        QCOMPARE(reopened.text(QStringLiteral("damaged")).value, QStringLiteral("nová"));
    }

    // Removing the key, alone or by its prefix, removes the unreadable row with it.
    void unreadableRowsGoWithTheirKey_data()
    {
        QTest::addColumn<bool>("byPrefix");
        QTest::newRow("the key") << false;
        QTest::newRow("its prefix") << true;
    }
    void unreadableRowsGoWithTheirKey()
    {
        QFETCH(bool, byPrefix);
        // The key starts with the prefix used in the prefix row, so both rows remove the same
        // stored row.
        const QString key = QStringLiteral("zorvik.newer.colour");
        {
            // Opened once only so the file exists before the raw row is inserted into it.
            SqliteSettingsStore store(path());
            QVERIFY(store.isOpen());
        }
        insertSettingsRow(path(), key, QStringLiteral("colour"), QStringLiteral("#ff0000"));
        {
            SqliteSettingsStore store(path());
            QVERIFY(!settingsReadable(store, key));
            QVERIFY(byPrefix ? store.removeWithPrefix(QStringLiteral("zorvik.newer.")) : store.remove(key));
            QVERIFY(settingsReadable(store, key));
            QCOMPARE(store.text(key).status, SettingsReadStatus::Absent);
        }
        SqliteSettingsStore reopened(path());
        QVERIFY(settingsReadable(reopened, key));
    }

    void valuesAboveTheLimitAreRefused()
    {
        SqliteSettingsStore store(path());
        // A value of exactly maxSettingsValueBytes is accepted and one byte more is refused, so
        // the limit itself is allowed.
        QVERIFY(store.setBytes(QStringLiteral("largest"), QByteArray(maxSettingsValueBytes, 'x')));
        QVERIFY(!store.setBytes(QStringLiteral("larger"), QByteArray(maxSettingsValueBytes + 1, 'x')));
        // The batch pairs a valid a with an over-limit b; refusing b must also leave a unwritten,
        // and the reopened file holds only largest.
        QVERIFY(!store.setValues({{QStringLiteral("a"), SettingsValue{QStringLiteral("a")}},
                                  {QStringLiteral("b"), SettingsValue{QString(maxSettingsValueBytes / 2 + 1, u'č')}}}));
        QVERIFY(store.value(QStringLiteral("a")).isAbsent());
        SqliteSettingsStore reopened(path());
        QCOMPARE(reopened.keys(), QStringList{QStringLiteral("largest")});
    }

    void aLinkInPlaceOfTheFileIsRefusedAndItsTargetKept()
    {
        TempFolder dir;
        const QString target = dir.at(QStringLiteral("elsewhere.sqlite"));
        {
            SqliteSettingsStore store(target);
            QVERIFY(store.setText(QStringLiteral("k"), QStringLiteral("v")));
        }
        QFile original(target);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        // settings.sqlite is made a symbolic link to another database; the store must refuse the
        // link rather than follow it.
        QVERIFY(QFile::link(target, dir.at(QStringLiteral("settings.sqlite"))));
        SqliteSettingsStore store(dir.at(QStringLiteral("settings.sqlite")));
        QVERIFY(!store.isOpen());
        QVERIFY(!settingsReadable(store));
        QVERIFY(store.value(QStringLiteral("k")).isAbsent());
        QVERIFY(!store.setText(QStringLiteral("k"), QStringLiteral("jiná")));
        // Comparing the target's raw bytes shows the store neither wrote to nor changed the file
        // behind the link.
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
    }

    void readingAsAnotherTypeIsWrongType()
    {
        SqliteSettingsStore store(path());
        // setNumber(3) stores a number and setText("3") a text; each typed getter reports
        // WrongType for the other type instead of converting.
        QVERIFY(store.setNumber(QStringLiteral("n"), 3));
        QVERIFY(store.setText(QStringLiteral("t"), QStringLiteral("3")));
        QCOMPARE(store.text(QStringLiteral("n")).status, SettingsReadStatus::WrongType);
        QCOMPARE(store.boolean(QStringLiteral("n")).status, SettingsReadStatus::WrongType);
        QCOMPARE(store.number(QStringLiteral("t")).status, SettingsReadStatus::WrongType);
        QCOMPARE(store.number(QStringLiteral("n")).value, 3.0);
        QCOMPARE(store.text(QStringLiteral("missing")).status, SettingsReadStatus::Absent);
    }

    // The in-memory store stands in for this one in tests of other code: both keep a
    // dictionary the same way, or refuse it the same way.
    void dictionaryKeepsOnlySettingsTypes_data()
    {
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<QVariantMap>("given");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariantMap>("kept");

        const QVariantMap settingsTypes{{QStringLiteral("text"), QStringLiteral("7")},
                                        {QStringLiteral("number"), 0.5},
                                        {QStringLiteral("flag"), false},
                                        {QStringLiteral("bytes"), QByteArray("\x00", 1)},
                                        {QStringLiteral("list"), QStringList{QStringLiteral("x")}}};
        // Integers and a float given as QVariant types other than the settings number; both stores
        // must keep them as doubles, as asNumbers shows: 1 << 40 becomes 1099511627776.0 and short
        // -2 becomes -2.0.
        const QVariantMap wholeNumbers{{QStringLiteral("int"), 7},
                                       {QStringLiteral("unsigned"), 3u},
                                       {QStringLiteral("wide"), qint64(1) << 40},
                                       {QStringLiteral("short"), QVariant::fromValue(short(-2))},
                                       {QStringLiteral("float"), 0.25f}};
        const QVariantMap asNumbers{{QStringLiteral("int"), 7.0},
                                    {QStringLiteral("unsigned"), 3.0},
                                    {QStringLiteral("wide"), 1099511627776.0},
                                    {QStringLiteral("short"), -2.0},
                                    {QStringLiteral("float"), 0.25}};
        // Wraps innermost in levels maps, each under key in; nested(2, 4) is {in: {in: 4}}.
        const auto nested = [](int levels, const QVariant &innermost) {
            QVariant v = innermost;
            for (int i = 0; i < levels; ++i)
                v = QVariantMap{{QStringLiteral("in"), v}};
            return v.toMap();
        };

        for (const bool sqlite : {false, true}) {
            const char *store = sqlite ? "sqlite" : "memory";
            // Each row name starts with the store kind and each row's first column is the sqlite
            // flag, so every case runs against both stores.
            const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", store, name) << sqlite; };
            row("settings types as they are") << settingsTypes << true << settingsTypes;
            row("whole numbers become numbers") << wholeNumbers << true << asNumbers;
            row("nested whole number") << nested(2, 4) << true << nested(2, 4.0);
            // maxSettingsNesting + 1 wrapping maps are accepted and one more is refused, which
            // fixes exactly where the depth limit falls.
            row("deepest nesting") << nested(maxSettingsNesting + 1, true) << true
                                   << nested(maxSettingsNesting + 1, true);
            row("nesting too deep") << nested(maxSettingsNesting + 2, true) << false << QVariantMap();
            // A date and a plain QVariantList are not settings types, so the whole dictionary is
            // refused even when they sit inside a nested map.
            row("date") << QVariantMap{{QStringLiteral("when"), QDateTime::currentDateTimeUtc()}} << false
                        << QVariantMap();
            row("nested list of values") << nested(1, QVariantList{1}) << false << QVariantMap();
        }
    }
    void dictionaryKeepsOnlySettingsTypes()
    {
        QFETCH(bool, sqlite);
        QFETCH(QVariantMap, given);
        QFETCH(bool, accepted);
        QFETCH(QVariantMap, kept);
        std::unique_ptr<SettingsStore> store = makeStore(sqlite);
        // The key first holds a text, so a refused dictionary can be shown to leave that old value
        // in place.
        QVERIFY(store->setText(QStringLiteral("d"), QStringLiteral("before")));

        QCOMPARE(store->setDictionary(QStringLiteral("d"), given), accepted);
        if (!accepted) {
            QCOMPARE(store->text(QStringLiteral("d")).value, QStringLiteral("before"));
            return;
        }
        QVERIFY(sameTypesAndValues(store->dictionary(QStringLiteral("d")).value, kept));
        if (sqlite) {
            // Destroying the first store before a second opens the same path makes the second read
            // only what reached the file.
            store.reset();
            SqliteSettingsStore reopened(path());
            QVERIFY(sameTypesAndValues(reopened.dictionary(QStringLiteral("d")).value, kept));
        }
    }

    void removalAndEnumerationSurviveReopening()
    {
        {
            SqliteSettingsStore store(path());
            // Keys placed around the prefix rules: acct.10 also starts with acct.1, Acct.1.x
            // differs only in case, and a%_ contains the LIKE wildcards; acct and Acct.1.x
            // surviving shows prefixes match literally and case-sensitively.
            for (const char *key : {"acct.1.label", "acct.1.token", "acct.10", "acct", "a%_x", "abx", "Acct.1.x", "other"})
                QVERIFY(store.setBoolean(QString::fromLatin1(key), true));
            QVERIFY(store.removeWithPrefix(QStringLiteral("acct.1")));
            QVERIFY(store.removeWithPrefix(QStringLiteral("a%_")));
            QVERIFY(store.remove(QStringLiteral("other")));
            // Removing a key that was never set still reports success.
            QVERIFY(store.remove(QStringLiteral("never-there")));
            QVERIFY(store.setValue(QStringLiteral("abx"), SettingsValue{})); // absent removes
            // keys() comes back ordered with uppercase before lowercase, so Acct.1.x precedes
            // acct.
            QCOMPARE(store.keys(), (QStringList{QStringLiteral("Acct.1.x"), QStringLiteral("acct")}));
        }
        SqliteSettingsStore reopened(path());
        QCOMPARE(reopened.keys(), (QStringList{QStringLiteral("Acct.1.x"), QStringLiteral("acct")}));
        // An empty prefix matches every key, so the store is left with none, also after reopening.
        QVERIFY(reopened.removeWithPrefix(QString()));
        QVERIFY(reopened.keys().isEmpty());
        SqliteSettingsStore again(path());
        QVERIFY(again.keys().isEmpty());
    }

    void fileIsPrivate()
    {
        const QString nested = m_dir.at(QStringLiteral("config/zorvik/settings.sqlite"));
        AppFolders::setConfigRootOverride(m_dir.at(QStringLiteral("config/zorvik")));
        // With the config root overridden, the default path is settings.sqlite directly inside
        // that root.
        QCOMPARE(SqliteSettingsStore::defaultFilePath(), nested);
        const std::unique_ptr<SqliteSettingsStore> store = SqliteSettingsStore::openAtStart();
        QVERIFY(store->isOpen());
        QVERIFY(store->setText(QStringLiteral("k"), QStringLiteral("v")));
        // The file is readable only by its owner, and both the config folder and its parent are
        // closed to others.
        QCOMPARE(fileMode(nested), 0600);
        QCOMPARE(fileMode(m_dir.at(QStringLiteral("config"))), 0700);
        QCOMPARE(fileMode(m_dir.at(QStringLiteral("config/zorvik"))), 0700);
    }

    // Loosened by hand or by an older version: at start the folder and all it holds are
    // closed to others again before the settings are read, and they read as they were.
    void startClosesTheFolderBeforeReading()
    {
        const QString root = m_dir.at(QStringLiteral("config"));
        AppFolders::setConfigRootOverride(root);
        {
            const std::unique_ptr<SqliteSettingsStore> store = SqliteSettingsStore::openAtStart();
            QVERIFY(store->setText(QStringLiteral("k"), QStringLiteral("v")));
        }
        const QString older = root + QStringLiteral("/older");
        QVERIFY(QDir().mkpath(older));
        QFile leftover(older + QStringLiteral("/settings.ini"));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        // 0755 and 0644 let others read both folders and both files before the second start.
        for (const QString &loose : {root, older})
            QVERIFY(::chmod(QFile::encodeName(loose).constData(), 0755) == 0);
        for (const QString &loose : {SqliteSettingsStore::defaultFilePath(), leftover.fileName()})
            QVERIFY(::chmod(QFile::encodeName(loose).constData(), 0644) == 0);

        const std::unique_ptr<SqliteSettingsStore> store = SqliteSettingsStore::openAtStart();
        QVERIFY(store->isOpen());
        // modesAtFirstRead holds the modes as they stood when the store first read the file,
        // showing they were already closed then and not only afterwards.
        QCOMPARE(store->modesAtFirstRead().folder, 0700);
        QCOMPARE(store->modesAtFirstRead().file, 0600);
        QCOMPARE(store->text(QStringLiteral("k")).value, QStringLiteral("v"));
        QCOMPARE(fileMode(root), 0700);
        QCOMPARE(fileMode(older), 0700);
        QCOMPARE(fileMode(SqliteSettingsStore::defaultFilePath()), 0600);
        // The leftover file in the subfolder is closed too, not just the store's own file.
        QCOMPARE(fileMode(leftover.fileName()), 0600);
    }

    // Only the start opens the application's own file, so nothing reads it before its folder
    // is closed to others: opened any other way, also through another spelling of its path,
    // it stays closed, and the file and its folder stay as they were found.
    void theOwnFileOpensOnlyAtStart_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::newRow("its path") << QStringLiteral("config/settings.sqlite");
        QTest::newRow("with dots") << QStringLiteral("config/./../config/settings.sqlite");
        QTest::newRow("through a link") << QStringLiteral("linked/settings.sqlite");
    }
    void theOwnFileOpensOnlyAtStart()
    {
        QFETCH(QString, spelling);
        const QString root = m_dir.at(QStringLiteral("config"));
        AppFolders::setConfigRootOverride(root);
        {
            const std::unique_ptr<SqliteSettingsStore> store = SqliteSettingsStore::openAtStart();
            QVERIFY(store->setText(QStringLiteral("k"), QStringLiteral("v")));
        }
        const QString link = m_dir.at(QStringLiteral("linked"));
        // linked points at the config folder, so linked/settings.sqlite names the real file
        // through a link.
        QVERIFY(QFile::link(root, link));
        // The scope guard removes the link even when a QVERIFY returns early.
        const auto removeLink = qScopeGuard([link] { QFile::remove(link); });
        // The root is loosened before the direct open, so the mode check below shows that open
        // left the folder as found instead of tightening it.
        QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);
        QFile file(SqliteSettingsStore::defaultFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        {
            SqliteSettingsStore store(m_dir.at(spelling));
            QVERIFY(!store.isOpen());
            QVERIFY(store.value(QStringLiteral("k")).isAbsent());
            QVERIFY(!store.setText(QStringLiteral("k"), QStringLiteral("w")));
        }
        QCOMPARE(fileMode(root), 0755);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        // Start still opens the same file afterwards and reads the untouched value.
        const std::unique_ptr<SqliteSettingsStore> store = SqliteSettingsStore::openAtStart();
        QCOMPARE(store->text(QStringLiteral("k")).value, QStringLiteral("v"));
    }

    void defaultLocationIsOutsideTheUsersFolders()
    {
        // With QStandardPaths test mode on, standard locations lie under a .qttest folder, so this
        // shows the default path is built from them.
        QVERIFY(SqliteSettingsStore::defaultFilePath().contains(QLatin1String(".qttest")));
    }

    // Tests run as root, so a read-only mode would not stop a write: these
    // fixtures break the file in ways root cannot write through.
    void unopenableFileFailsEveryWrite_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QByteArray>("blockerContent"); // written at "blocker" first
        QTest::newRow("folder is a regular file") << QStringLiteral("blocker/settings.sqlite") << QByteArray("x");
        QTest::newRow("file is a folder") << QStringLiteral("blocker") << QByteArray();
        // 38 characters repeated 40 times give a 1520-byte file, so it is not empty and the byte
        // check at the end shows it was not replaced.
        QTest::newRow("file is not a database") << QStringLiteral("blocker")
                                                << QByteArray("not a database, and not to be replaced").repeated(40);
    }
    void unopenableFileFailsEveryWrite()
    {
        QFETCH(QString, relativePath);
        QFETCH(QByteArray, blockerContent);
        TempFolder dir;
        const QString blocker = dir.at(QStringLiteral("blocker"));
        // Empty content means blocker is made as a folder; otherwise blocker is a plain file with
        // that content.
        if (blockerContent.isEmpty()) {
            QVERIFY(QDir().mkdir(blocker));
        } else {
            QVERIFY(writePlainFile(blocker, blockerContent));
        }
        SqliteSettingsStore store(dir.at(relativePath));
        QVERIFY(!store.isOpen());
        QVERIFY(!store.setText(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!store.remove(QStringLiteral("k")));
        QVERIFY(!store.removeWithPrefix(QStringLiteral("k")));
        QVERIFY(store.value(QStringLiteral("k")).isAbsent());
        // For the file fixtures the bytes are compared, showing the store did not overwrite a file
        // it could not open.
        if (!blockerContent.isEmpty()) {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), blockerContent);
        }
    }

    // A file SQLite opens but cannot read whole must not come up half-filled with
    // the rest back at defaults, nor be written into.
    void damagedFileIsRefusedAndLeftAsItWas_data()
    {
        QTest::addColumn<int>("page");     // 1-based; 0 = the middle page of the file
        QTest::addColumn<bool>("flipped"); // bytes flipped instead of zeroed
        QTest::newRow("a zeroed page") << 0 << false;
        QTest::newRow("damaged page 2") << 2 << false;
        QTest::newRow("flipped bytes") << 0 << true;
    }
    void damagedFileIsRefusedAndLeftAsItWas()
    {
        QFETCH(int, page);
        QFETCH(bool, flipped);
        {
            // The store creates the file with its first key; the other 1999 rows follow through a
            // raw connection.
            SqliteSettingsStore store(path());
            QVERIFY(store.setText(QStringLiteral("key.0000"), QStringLiteral("první")));
        }
        // The other keys in one transaction: a write per key would take minutes of syncs.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("filler"));
            db.setDatabaseName(path());
            QVERIFY(db.open() && db.transaction());
            QSqlQuery q(db);
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO settings (key, type, value) VALUES (?, 'text', ?)")));
            // Keys key.0001 to key.1999, zero-padded to four digits, each with a 64-character
            // value, so the rows fill many pages.
            for (int i = 1; i < 2000; ++i) {
                q.addBindValue(QStringLiteral("key.%1").arg(i, 4, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("hodnota ").repeated(8));
                QVERIFY(q.exec());
            }
            QVERIFY(db.commit());
            // The query is finished and the connection closed and released before removeDatabase,
            // so the named connection can be dropped while not in use.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("filler"));
        // All 2000 keys read back before any damage, so a failure below comes from the damaged
        // page alone.
        QCOMPARE(SqliteSettingsStore(path()).keys().size(), 2000);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        constexpr int pageSize = 4096;
        // The test takes the page size as 4096 and checks the file length is a whole number of
        // such pages.
        QCOMPARE(bytes.size() % pageSize, 0);
        if (page == 0)
            page = int(bytes.size() / pageSize / 2);
        char *start = bytes.data() + qsizetype(page - 1) * pageSize;
        if (flipped) {
            for (int i = 0; i < 12; ++i) // the page header and the first cell pointers
                start[i] = char(~start[i]);
        } else {
            std::fill(start, start + pageSize, '\0');
        }
        // writePlainFile puts the damaged bytes back over the file outside SQLite.
        QVERIFY(writePlainFile(path(), bytes));

        SqliteSettingsStore store(path());
        // The store stays closed and reads no keys, every write is refused, and the bytes on disk
        // stay exactly the damaged ones.
        QVERIFY(!store.isOpen());
        QVERIFY(store.keys().isEmpty());
        QVERIFY(!store.setText(QStringLiteral("key.0001"), QStringLiteral("nová")));
        QVERIFY(!store.remove(QStringLiteral("key.0002")));
        QVERIFY(!store.removeWithPrefix(QStringLiteral("key.")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == bytes);
    }

    void refusedWriteIsReportedAndChangesNothing()
    {
        {
            SqliteSettingsStore store(path());
            QVERIFY(store.setText(QStringLiteral("name"), QStringLiteral("old")));
            QVERIFY(store.setText(QStringLiteral("prefix.a"), QStringLiteral("kept")));
            // The triggers are added while this store is still open, so its next writes fail on a
            // connection that had opened without trouble.
            makeDatabaseRefuseWrites(path());

            QVERIFY(!store.setText(QStringLiteral("name"), QStringLiteral("new")));
            QVERIFY(!store.setText(QStringLiteral("fresh"), QStringLiteral("new")));
            QVERIFY(!store.remove(QStringLiteral("name")));
            QVERIFY(!store.removeWithPrefix(QStringLiteral("prefix.")));
            // Reads still work and show the old value, and the reopened file below shows the same.
            QCOMPARE(store.text(QStringLiteral("name")).value, QStringLiteral("old"));
            QCOMPARE(store.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("prefix.a")}));
        }
        SqliteSettingsStore reopened(path());
        QCOMPARE(reopened.text(QStringLiteral("name")).value, QStringLiteral("old"));
        QCOMPARE(reopened.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("prefix.a")}));
    }

    void severalKeysAreWrittenTogether_data()
    {
        QTest::addColumn<bool>("sqlite");
        QTest::newRow("sqlite") << true;
        QTest::newRow("memory") << false;
    }
    void severalKeysAreWrittenTogether()
    {
        QFETCH(bool, sqlite);
        std::unique_ptr<SettingsStore> store = makeStore(sqlite);
        QVERIFY(store->setText(QStringLiteral("a"), QStringLiteral("old")));
        QVERIFY(store->setText(QStringLiteral("c"), QStringLiteral("removed")));
        // One batch updates a, adds b and, through an absent value, removes c.
        const QMap<QString, SettingsValue> batch{{QStringLiteral("a"), SettingsValue{QStringLiteral("new")}},
                                                 {QStringLiteral("b"), SettingsValue{2.5}},
                                                 {QStringLiteral("c"), SettingsValue{}}};
        QVERIFY(store->setValues(batch));
        const auto check = [](const SettingsStore &s) {
            QCOMPARE(s.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
            QCOMPARE(s.text(QStringLiteral("a")).value, QStringLiteral("new"));
            QCOMPARE(s.number(QStringLiteral("b")).value, 2.5);
        };
        check(*store);

        // one value of no settings type refuses the whole batch
        QVERIFY(!store->setValues(
            {{QStringLiteral("a"), SettingsValue{QStringLiteral("newer")}},
             {QStringLiteral("z"), SettingsValue{QVariantMap{{QStringLiteral("x"), QDateTime::currentDateTimeUtc()}}}}}));
        // The refused batch leaves the state of the first batch, checked in memory and, for
        // SQLite, again after reopening.
        check(*store);
        if (sqlite) {
            store.reset();
            check(SqliteSettingsStore(path()));
        }
    }

    void batchFailingInTheMiddleChangesNothing()
    {
        {
            SqliteSettingsStore store(path());
            QVERIFY(store.setText(QStringLiteral("a"), QStringLiteral("old")));
            makeDatabaseRefuseKey(path(), QStringLiteral("b"));
            // "a" is written first, then "b" fails: the transaction is rolled back
            QVERIFY(!store.setValues({{QStringLiteral("a"), SettingsValue{QStringLiteral("new")}},
                                      {QStringLiteral("b"), SettingsValue{true}}}));
            // Both the open store and the reopened file keep a as old, so nothing from the
            // rolled-back batch was kept.
            QCOMPARE(store.text(QStringLiteral("a")).value, QStringLiteral("old"));
            QCOMPARE(store.keys(), QStringList{QStringLiteral("a")});
        }
        SqliteSettingsStore reopened(path());
        QCOMPARE(reopened.text(QStringLiteral("a")).value, QStringLiteral("old"));
        QCOMPARE(reopened.keys(), QStringList{QStringLiteral("a")});
    }
};

QTEST_GUILESS_MAIN(SqliteSettingsStoreTest)
#include "tst_sqlite_settings_store.moc"
