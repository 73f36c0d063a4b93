/*
 * Tests ScopedPresentationStore, which keeps one JSON value per UUID under a fixed key prefix in a
 * SettingsStore. Every test runs twice through initTestCase_data: once over an in-memory store and
 * once over a SQLite settings file in a temporary folder. init builds the backing store for the
 * current row and cleanup releases it before the folder that holds its file. The tests cover key
 * form, compact sorted encoding, the inclusive size limit, how unusable or refused values surface
 * as PresentationPreferenceError kinds, and which keys remove and clearAll touch.
 */
#include <QTest>

#include "core/views/presentation_preference_error.h"
#include "core/views/scoped_presentation_store.h"
#include "foundation/json/json_value.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"
#include "support/caught.h"
#include "support/temp_folder.h"

#include <memory>

using namespace zorvik;

// Lets QTest data columns hold raw SettingsValue entries.
Q_DECLARE_METATYPE(zorvik::SettingsValue)

namespace {

using Kind = PresentationPreferenceError::Kind;

// Two distinct prefixes let the tests show that one store's clearAll leaves the other prefix's
// keys alone.
const QString views = QStringLiteral("zorvik.movement.views.v1.");
const QString review = QStringLiteral("zorvik.review.session.v1.");
// Fixed UUIDs so the expected key text can be written out literally.
const QUuid first(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
const QUuid second(QStringLiteral("0b8c4e2a-1f3d-4c5b-9a7e-2d6f8e1c3b4a"));

JsonValue textValue(const QString &text)
{
    JsonObject object;
    object.insert(QStringLiteral("text"), JsonValue(text));
    return JsonValue(object);
}

// A stored value of exactly `bytes` bytes: {"text":"xxx…"}.
JsonValue valueOfSize(qsizetype bytes)
{
    // The frame is the encoded size of {"text":""}, 11 bytes in compact form, and each x adds one
    // byte; so valueOfSize(20) pads with 9 x characters.
    const qsizetype frame = ScopedPresentationStore::encode(textValue(QString())).size();
    return textValue(QString(bytes - frame, u'x'));
}

std::optional<Kind> readError(const ScopedPresentationStore &store, const QUuid &scope)
{
    // caughtKind yields the kind of a thrown PresentationPreferenceError, or nullopt when the call
    // finishes without one.
    return caughtKind<PresentationPreferenceError>([&] { (void)store.read(scope); });
}

std::optional<Kind> writeError(ScopedPresentationStore &store, const JsonValue &value, const QUuid &scope)
{
    return caughtKind<PresentationPreferenceError>([&] { store.write(value, scope); });
}

} // namespace

class ScopedPresentationStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> m_folder;
    // Backing store chosen per global data row: memory or SQLite file.
    std::unique_ptr<SettingsStore> m_defaults;

    SettingsStore &defaults() { return *m_defaults; }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("memory") << false;
        QTest::newRow("settings file") << true;
    }

    void init()
    {
        // The global row decides which backing store this test function runs against.
        QFETCH_GLOBAL(bool, onDisk);
        if (onDisk) {
            m_folder = std::make_unique<TempFolder>();
            auto store = std::make_unique<SqliteSettingsStore>(m_folder->at(QStringLiteral("settings.sqlite")));
            // A failed open stops the test here instead of surfacing as confusing read or write
            // errors later.
            QVERIFY(store->isOpen());
            m_defaults = std::move(store);
        } else {
            m_defaults = std::make_unique<MemorySettingsStore>();
        }
    }

    void cleanup()
    {
        m_defaults.reset();
        m_folder.reset();
    }

    void keysUseTheUpperCaseScope()
    {
        ScopedPresentationStore store(defaults(), views);
        // The key is the prefix followed by the UUID without braces, in upper case.
        QCOMPARE(store.key(first), views + QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    }

    void absentKeyIsNothing()
    {
        ScopedPresentationStore store(defaults(), views);
        // An absent key is not an error; read simply returns no value.
        QCOMPARE(readError(store, first), std::nullopt);
        QVERIFY(!store.read(first).has_value());
    }

    void writesCompactSortedBytes()
    {
        ScopedPresentationStore store(defaults(), views);
        JsonObject object;
        object.insert(QStringLiteral("b"), JsonValue(QStringLiteral("a/b")));
        object.insert(QStringLiteral("a"), JsonValue(true));
        store.write(JsonValue(object), first);
        const SettingsRead<QByteArray> stored = defaults().bytes(store.key(first));
        QVERIFY(stored.ok());
        // Keys come out sorted with no whitespace, and the slash is escaped as \/.
        QCOMPARE(stored.value, QByteArray(R"({"a":true,"b":"a\/b"})"));
        QCOMPARE(store.read(first)->toObject().string(u"b").value(), QStringLiteral("a/b"));
    }

    void unusableValueIsInvalidAndKept_data()
    {
        // Each row is a stored value read cannot use: a string instead of bytes, a number,
        // truncated JSON, and bytes one over maximumBytes.
        QTest::addColumn<SettingsValue>("stored");
        QTest::newRow("text") << SettingsValue{QStringLiteral("{\"text\":\"x\"}")};
        QTest::newRow("number") << SettingsValue{4.0};
        QTest::newRow("not json") << SettingsValue{QByteArray("{\"text\":")};
        QTest::newRow("too large") << SettingsValue{QByteArray(ScopedPresentationStore::maximumBytes + 1, ' ')};
    }

    void unusableValueIsInvalidAndKept()
    {
        QFETCH(SettingsValue, stored);
        ScopedPresentationStore store(defaults(), views);
        QVERIFY(defaults().setValue(store.key(first), stored));
        // Read reports invalid but must not delete or rewrite the stored value, as the next line
        // checks.
        QCOMPARE(readError(store, first), Kind::invalid);
        QCOMPARE(defaults().value(store.key(first)), stored);
    }

    void decodingFailureIsInvalid()
    {
        ScopedPresentationStore store(defaults(), views);
        store.write(textValue(QStringLiteral("x")), first);
        // A decoder returning an empty optional makes read throw invalid even though the stored
        // bytes are valid JSON.
        const auto error = caughtKind<PresentationPreferenceError>([&] {
            (void)store.read(first, [](const JsonValue &) { return std::optional<int>(); });
        });
        QCOMPARE(error, Kind::invalid);
        const auto decoded = store.read(first, [](const JsonValue &json) {
            return std::optional<QString>(json.toObject().string(u"text").value());
        });
        QCOMPARE(decoded, std::optional<QString>(QStringLiteral("x")));
    }

    void sizeLimitIsInclusive()
    {
        ScopedPresentationStore store(defaults(), views);
        // A value encoding to exactly maximumBytes must be accepted and read back whole.
        const JsonValue largest = valueOfSize(ScopedPresentationStore::maximumBytes);
        QCOMPARE(ScopedPresentationStore::encode(largest).size(), ScopedPresentationStore::maximumBytes);
        store.write(largest, first);
        QCOMPARE(readError(store, first), std::nullopt);
        QCOMPARE(store.read(first)->toObject().string(u"text").value().size(),
                 largest.toObject().string(u"text").value().size());

        const JsonValue tooLarge = valueOfSize(ScopedPresentationStore::maximumBytes + 1);
        // One byte over the limit throws invalid on write, and the earlier value stays stored byte
        // for byte.
        QCOMPARE(writeError(store, tooLarge, first), Kind::invalid);
        QCOMPARE(defaults().bytes(store.key(first)).value, ScopedPresentationStore::encode(largest));
    }

    void refusedWriteIsUnavailable()
    {
        QFETCH_GLOBAL(bool, onDisk);
        // Only the in-memory store exposes failWrites, so the disk row is skipped.
        if (onDisk)
            QSKIP("Only the in-memory store can be told to refuse.");
        // The static_cast is valid only because the memory row was checked above.
        auto &memory = static_cast<MemorySettingsStore &>(defaults());
        ScopedPresentationStore store(defaults(), views);
        store.write(textValue(QStringLiteral("old")), first);
        memory.failWrites = true;
        // A refused write throws unavailable, while remove and clearAll report the refusal by
        // returning false instead of throwing.
        QCOMPARE(writeError(store, textValue(QStringLiteral("new")), first), Kind::unavailable);
        QVERIFY(!store.remove(first));
        QVERIFY(!store.clearAll());
        memory.failWrites = false;
        // Once writes are allowed again, the value written before the refusal is intact.
        QCOMPARE(store.read(first)->toObject().string(u"text").value(), QStringLiteral("old"));
    }

    void accountsAreIndependent()
    {
        ScopedPresentationStore store(defaults(), views);
        store.write(textValue(QStringLiteral("one")), first);
        store.write(textValue(QStringLiteral("two")), second);
        QVERIFY(store.remove(first));
        QVERIFY(!store.read(first).has_value());
        QCOMPARE(store.read(second)->toObject().string(u"text").value(), QStringLiteral("two"));
        // Removing a key that is already absent still returns true.
        QVERIFY(store.remove(first));
    }

    void lowerCaseKeyIsNotReadButCleared()
    {
        ScopedPresentationStore sessions(defaults(), review);
        // The same UUID in lower case, a key form the store itself never writes.
        const QString lower = review + first.toString(QUuid::WithoutBraces).toLower();
        QVERIFY(defaults().setBytes(lower, QByteArray(R"({"text":"lower"})")));
        // Read looks up only the upper-case key, so the lower-case entry is not found.
        QVERIFY(!sessions.read(first).has_value());
        // clearAll still removes the lower-case key, so it matches UUID keys regardless of case.
        QVERIFY(sessions.clearAll());
        QVERIFY(defaults().value(lower).isAbsent());
    }

    void clearAllTakesOnlyAccountKeysOfItsPrefix()
    {
        ScopedPresentationStore sessions(defaults(), review);
        ScopedPresentationStore workViews(defaults(), views);
        sessions.write(textValue(QStringLiteral("a")), first);
        sessions.write(textValue(QStringLiteral("b")), second);
        workViews.write(textValue(QStringLiteral("c")), first);
        // A key under the prefix whose suffix is not a UUID must survive clearAll.
        const QString notAccount = review + QStringLiteral("not-a-uuid");
        QVERIFY(defaults().setBytes(notAccount, QByteArray("{}")));

        QVERIFY(sessions.clearAll());
        QVERIFY(!sessions.read(first).has_value());
        QVERIFY(!sessions.read(second).has_value());
        QVERIFY(!defaults().value(notAccount).isAbsent());
        QCOMPARE(workViews.read(first)->toObject().string(u"text").value(), QStringLiteral("c"));
    }
};

// QTEST_GUILESS_MAIN creates a non-GUI application object for the test run.
QTEST_GUILESS_MAIN(ScopedPresentationStoreTest)
#include "tst_scoped_presentation_store.moc"
