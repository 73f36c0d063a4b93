/*
 * Tests WorkspaceSettingsStore, which keeps each workspace's settings as compact JSON text in a
 * SettingsStore under a key built from the workspace UUID. The tests cover the key format, the
 * sorted compact text that prepare produces and reading back stored values of every kind. They
 * also cover the inclusive byte-size limit and clearing review marks across all workspace keys.
 * Most tests run on a MemorySettingsStore. KeyRefusingSettingsStore makes one key unwritable to
 * show that clearing either writes every key or changes nothing.
 */
#include <QTest>

#include "support/caught.h"
#include "core/workspace/workspace_settings_store.h"
#include "foundation/workspace_settings_error.h"
#include "platform/memory_settings_store.h"
#include "workspace_test_data.h"

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

using Kind = WorkspaceSettingsError::Kind;

const QUuid settingsScope(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
// The expected key is the prefix zorvik.workspace. followed by the UUID in upper case without
// braces, although the UUID is given in lower case.
const QString scopeKey = QStringLiteral("zorvik.workspace.6F9619FF-8B86-D011-B42D-00C04FC964FF");

// Defaults to the scope that scopeKey belongs to, so tests that store under scopeKey can call it
// without an id.
std::optional<Kind> readError(const WorkspaceSettingsStore &store, const QUuid &id = settingsScope)
{
    return caughtKind<WorkspaceSettingsError>([&] { (void)store.read(id); });
}

std::optional<Kind> prepareError(const WorkspaceSettings &settings)
{
    return caughtKind<WorkspaceSettingsError>([&] { (void)WorkspaceSettingsStore::prepare(settings); });
}

// Takes the store as non-const because clearing writes to it.
std::optional<Kind> clearError(WorkspaceSettingsStore &store)
{
    return caughtKind<WorkspaceSettingsError>([&] { store.clearAllReviewMarks(); });
}

// Every key and value, to show that nothing changed.
QMap<QString, SettingsValue> snapshot(const SettingsStore &defaults)
{
    QMap<QString, SettingsValue> all;
    // Reads every value through the store's own interface, so comparing two snapshots shows any
    // key added, removed or changed.
    for (const QString &key : defaults.keys())
        all.insert(key, defaults.value(key));
    return all;
}

// A document whose prepared text has exactly `bytes` bytes: 100 filters of 1000
// ids each, with as many ids one character longer as the size needs.
WorkspaceSettings documentOfSize(qsizetype bytes)
{
    // Each id is a 3-digit filter number, a 4-digit index and 29 x's, 38 ASCII characters in all,
    // so every id has the same length and the base size is fixed.
    WorkspaceSettings s;
    for (int f = 0; f < 100; ++f) {
        SavedMovementFilter saved = savedFilter(f, QStringLiteral("filtr %1").arg(f));
        QSet<QString> ids;
        for (int i = 0; i < 1000; ++i)
            ids.insert(QStringLiteral("%1-%2-%3").arg(f, 3, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0')).arg(QString(29, u'x')));
        saved.filter.transactionIDs = ids;
        s.filters.append(saved);
    }
    // The caller's size check fails when `bytes` lies outside what this can reach.
    qsizetype missing = bytes - WorkspaceSettingsStore::prepare(s).toUtf8().size();
    // Appends y to the first missing ids met, one ASCII byte each; which ids get one does not
    // change the size. Lengthened ids stay distinct because all ids were distinct to begin with.
    // When missing is zero or negative, nothing grows.
    for (SavedMovementFilter &saved : s.filters) {
        QSet<QString> longer;
        for (const QString &id : *saved.filter.transactionIDs)
            longer.insert(missing-- > 0 ? id + u'y' : id);
        saved.filter.transactionIDs = longer;
    }
    return s;
}

// User defaults that refuse to store one key, as a full disk would in the middle of
// several writes; a write of several keys that holds it changes nothing.
class KeyRefusingSettingsStore final : public SettingsStore {
public:
    // The store that holds every accepted write; reads and keys pass straight through to it.
    MemorySettingsStore inner;
    // Key whose writes and removals fail; when it is empty, every write reaches inner.
    QString refusedKey;

    SettingsValue value(const QString &key) const override { return inner.value(key); }
    bool setValue(const QString &key, const SettingsValue &value) override
    {
        // A refused key returns false before inner is touched, so a refused write leaves nothing
        // half-written.
        return key != refusedKey && inner.setValue(key, value);
    }
    bool remove(const QString &key) override { return key != refusedKey && inner.remove(key); }
    // Prefix removal is never refused, even when it would remove the refused key.
    bool removeWithPrefix(const QString &prefix) override { return inner.removeWithPrefix(prefix); }
    bool setValues(const QMap<QString, SettingsValue> &values) override
    {
        // A batch that contains the refused key fails whole and leaves inner untouched, which lets
        // the all-or-nothing test see a single failing write.
        return !values.contains(refusedKey) && inner.setValues(values);
    }
    QStringList keys() const override { return inner.keys(); }
};

} // namespace

// Registers SettingsValue so it can serve as a data column in refusedValues.
Q_DECLARE_METATYPE(SettingsValue)

class WorkspaceSettingsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void key()
    {
        QCOMPARE(WorkspaceSettingsStore::key(settingsScope), scopeKey);
    }

    void nothingStoredReadsEmpty()
    {
        MemorySettingsStore defaults;
        QCOMPARE(WorkspaceSettingsStore(defaults).read(settingsScope), WorkspaceSettings());
    }

    // Members appear in sorted key order with no white space, the slash is written as \/ and the
    // limit 12.50 is written as 12.5.
    void preparesAllKeysSortedAndCompact()
    {
        QCOMPARE(WorkspaceSettingsStore::prepare(WorkspaceSettings()),
                 QStringLiteral("{\"budgets\":[],\"counterpartyAliases\":{},\"expenseMatches\":{},\"filters\":[],"
                                "\"recurring\":[],\"reviewed\":{}}"));
        WorkspaceSettings s;
        s.budgets = {budget(1, QStringLiteral("a/b"), "12.50")};
        QCOMPARE(WorkspaceSettingsStore::prepare(s),
                 QStringLiteral("{\"budgets\":[{\"categoryID\":\"a\\/b\",\"currency\":\"CZK\","
                                "\"id\":\"00000000-0000-4000-8000-000000000001\",\"limit\":12.5}],"
                                "\"counterpartyAliases\":{},\"expenseMatches\":{},\"filters\":[],"
                                "\"recurring\":[],\"reviewed\":{}}"));
    }

    // Preparing twice gives the same text, and that text survives a read and a second prepare, so
    // the stored form is deterministic.
    void roundTripIsStable()
    {
        MemorySettingsStore defaults;
        const WorkspaceSettings s = sampleSettings();
        const QString text = WorkspaceSettingsStore::prepare(s);
        QCOMPARE(WorkspaceSettingsStore::prepare(s), text);
        QVERIFY(defaults.setText(scopeKey, text));
        const WorkspaceSettings read = WorkspaceSettingsStore(defaults).read(settingsScope);
        QCOMPARE(read, s);
        QCOMPARE(WorkspaceSettingsStore::prepare(read), text);
    }

    void emptyObjectReadsEmpty()
    {
        MemorySettingsStore defaults;
        // White space around the object is accepted in stored text.
        QVERIFY(defaults.setText(scopeKey, QStringLiteral(" { } ")));
        QCOMPARE(WorkspaceSettingsStore(defaults).read(settingsScope), WorkspaceSettings());
    }

    // Any stored value that is not text holding a JSON object is refused with invalid. Documents
    // that parse but fail validation keep their own kind, such as invalidBudget or invalidName.
    void refusedValues_data()
    {
        QTest::addColumn<SettingsValue>("value");
        QTest::addColumn<std::optional<Kind>>("error");
        const auto text = [](const char *t) { return SettingsValue{QString::fromUtf8(t)}; };
        QTest::newRow("number") << SettingsValue{1.0} << std::optional(Kind::invalid);
        QTest::newRow("boolean") << SettingsValue{true} << std::optional(Kind::invalid);
        QTest::newRow("bytes") << SettingsValue{QByteArray("{}")} << std::optional(Kind::invalid);
        QTest::newRow("list") << SettingsValue{QStringList{"{}"}} << std::optional(Kind::invalid);
        QTest::newRow("dictionary") << SettingsValue{QVariantMap{{"budgets", QStringLiteral("[]")}}} << std::optional(Kind::invalid);
        QTest::newRow("empty text") << text("") << std::optional(Kind::invalid);
        QTest::newRow("not JSON") << text("{budgets:[]}") << std::optional(Kind::invalid);
        QTest::newRow("array") << text("[]") << std::optional(Kind::invalid);
        QTest::newRow("wrong member type") << text("{\"reviewed\":[]}") << std::optional(Kind::invalid);
        QTest::newRow("negative limit")
            << text("{\"budgets\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"categoryID\":\"a\","
                    "\"currency\":\"CZK\",\"limit\":-5}]}")
            << std::optional(Kind::invalidBudget);
        QTest::newRow("bad alias key") << text("{\"counterpartyAliases\":{\"x\":\"Jan\"}}") << std::optional(Kind::invalidName);
    }
    // A failed read leaves the stored value exactly as it was.
    void refusedValues()
    {
        QFETCH(SettingsValue, value);
        QFETCH(std::optional<Kind>, error);
        MemorySettingsStore defaults;
        QVERIFY(defaults.setValue(scopeKey, value));
        QCOMPARE(readError(WorkspaceSettingsStore(defaults)), error);
        QCOMPARE(defaults.value(scopeKey), value); // never deleted or repaired
    }

    void prepareRefusesInvalidDocument()
    {
        WorkspaceSettings s;
        s.budgets = {budget(1, "a", "0")};
        QCOMPARE(prepareError(s), std::optional(Kind::invalidBudget));
    }

    // The limit counts UTF-8 bytes, not characters. Text of exactly the limit passes both prepare
    // and read, while one byte more fails both.
    void sizeLimitIsInclusive()
    {
        const qsizetype limit = 4194304;
        const QString exact = WorkspaceSettingsStore::prepare(documentOfSize(limit));
        QCOMPARE(exact.toUtf8().size(), limit);
        QCOMPARE(prepareError(documentOfSize(limit + 1)), std::optional(Kind::invalid));

        MemorySettingsStore defaults;
        const WorkspaceSettingsStore store(defaults);
        QVERIFY(defaults.setText(scopeKey, exact));
        QCOMPARE(store.read(settingsScope).filters.size(), 100);
        // The extra space keeps the text valid JSON, so only its size can make the read fail.
        QVERIFY(defaults.setText(scopeKey, exact + u' ')); // still JSON, one byte too many
        QCOMPARE(readError(store), std::optional(Kind::invalid));
    }

    // Clearing empties the review marks of every workspace key, rewrites each document in place
    // and leaves keys outside the prefix untouched.
    void clearAllReviewMarks()
    {
        MemorySettingsStore defaults;
        WorkspaceSettings first = sampleSettings();
        WorkspaceSettings second;
        second.reviewed = {{hexKey(5), unix(10)}, {hexKey(6), unix(11)}};
        const QUuid other = uuid(77);
        const QString lowerKey = QStringLiteral("zorvik.workspace.") + uuid(78).toString(QUuid::WithoutBraces).toLower();
        QVERIFY(defaults.setText(scopeKey, WorkspaceSettingsStore::prepare(first)));
        QVERIFY(defaults.setText(WorkspaceSettingsStore::key(other), WorkspaceSettingsStore::prepare(second)));
        QVERIFY(defaults.setText(lowerKey, WorkspaceSettingsStore::prepare(second)));
        QVERIFY(defaults.setText(QStringLiteral("zorvik.other"), QStringLiteral("kept")));

        WorkspaceSettingsStore store(defaults);
        store.clearAllReviewMarks();
        first.reviewed.clear();
        QCOMPARE(store.read(settingsScope), first);
        QCOMPARE(store.read(other), WorkspaceSettings());
        // a key in other letter case is cleared where it is, not copied
        QCOMPARE(defaults.text(lowerKey).value, WorkspaceSettingsStore::prepare(WorkspaceSettings()));
        // Four keys are the three workspace keys plus zorvik.other; a copy under an upper-case key
        // would make five.
        QCOMPARE(defaults.keys().size(), 4);
        QCOMPARE(defaults.text(QStringLiteral("zorvik.other")).value, QStringLiteral("kept"));
    }

    void clearAllReviewMarksIsAllOrNothing_data()
    {
        // Rows cover damaged text, an invalid document, a prefixed key with no UUID and a refused
        // write. Each must leave every key as it was.
        QTest::addColumn<QString>("damagedKey"); // empty = none
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("refusedKey"); // empty = every write works
        QTest::addColumn<std::optional<Kind>>("error");
        const QString otherKey = WorkspaceSettingsStore::key(uuid(77));
        QTest::newRow("one damaged text") << otherKey << QStringLiteral("{\"budgets\":") << QString()
                                          << std::optional(Kind::invalid);
        QTest::newRow("one invalid document")
            << otherKey
            << QStringLiteral("{\"budgets\":[{\"id\":\"00000000-0000-4000-8000-000000000001\",\"categoryID\":\"a\","
                              "\"currency\":\"CZK\",\"limit\":-5}]}")
            << QString() << std::optional(Kind::invalidBudget);
        // A key with the workspace prefix but no UUID after it is refused rather than skipped.
        QTest::newRow("prefixed key without UUID") << QStringLiteral("zorvik.workspace.backup") << QStringLiteral("{}")
                                                   << QString() << std::optional(Kind::invalid);
        // the last key in order is refused, after the other account's write would have worked
        QTest::newRow("failing write") << QString() << QString() << scopeKey
                                       << std::optional(Kind::unavailable);
    }
    // Two documents with marks are stored first. Clearing must then throw the expected kind and
    // leave a snapshot equal to the one taken before.
    void clearAllReviewMarksIsAllOrNothing()
    {
        QFETCH(QString, damagedKey);
        QFETCH(QString, damage);
        QFETCH(QString, refusedKey);
        QFETCH(std::optional<Kind>, error);
        KeyRefusingSettingsStore defaults;
        WorkspaceSettings marked;
        marked.reviewed = {{hexKey(5), unix(10)}};
        QVERIFY(defaults.setText(scopeKey, WorkspaceSettingsStore::prepare(marked)));
        QVERIFY(defaults.setText(WorkspaceSettingsStore::key(uuid(76)), WorkspaceSettingsStore::prepare(marked)));
        if (!damagedKey.isEmpty())
            QVERIFY(defaults.setText(damagedKey, damage));
        const auto before = snapshot(defaults);
        // Set only after seeding, so the setup writes themselves are not refused.
        defaults.refusedKey = refusedKey;

        WorkspaceSettingsStore store(defaults);
        QCOMPARE(clearError(store), error);
        QCOMPARE(snapshot(defaults), before);
    }

    // With no workspace keys, clearing succeeds without writing anything, because failWrites would
    // otherwise cause an error.
    void clearAllReviewMarksWithoutKeysWritesNothing()
    {
        MemorySettingsStore defaults;
        defaults.failWrites = true;
        WorkspaceSettingsStore store(defaults);
        QCOMPARE(clearError(store), std::nullopt);
        QVERIFY(defaults.keys().isEmpty());
    }
};

QTEST_GUILESS_MAIN(WorkspaceSettingsStoreTest)
#include "tst_workspace_settings_store.moc"
