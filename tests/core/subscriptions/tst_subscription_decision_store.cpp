/*
 * Exercises SubscriptionDecisionStore against an in-memory settings store and a manual clock,
 * saving and reading per-scope decisions, cadences and details. It also reads and seeds the raw
 * dictionaries under the prefix-plus-scope keys, to check exactly what the store writes. QTest
 * runs init before each test function, so every test starts with fresh objects. The tests cover
 * deletion when a default value is saved, tolerance of unreadable or wrongly typed stored data,
 * and reporting of failed writes. They also cover the JSON form of details, validation against a
 * fixed time, clearing one scope or all scopes, and snapshots that replace a whole scope.
 */
#include "core/subscriptions/subscription_decision_store.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"

#include <QTest>

using namespace zorvik;

namespace {
const QString subscriptionDecisionStoreScope = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
// The raw keys are the store's public prefixes joined to the scope, so a test can read or seed
// exactly what the store uses for that scope.
const QString decisionsKey = SubscriptionDecisionStore::decisionsPrefix + subscriptionDecisionStoreScope;
const QString cadencesKey = SubscriptionDecisionStore::cadencesPrefix + subscriptionDecisionStoreScope;
const QString detailsKey = SubscriptionDecisionStore::detailsPrefix + subscriptionDecisionStoreScope;
// Fixed reference time for the manual clock and for validation. Details saved with this end date
// read back equal, so the half-second fraction survives storage.
const Instant now(760000000.5);

// Builds details from a lifecycle, with the end date and the note both left empty unless given.
SubscriptionDetails details(SubscriptionDetails::Lifecycle lifecycle, std::optional<Instant> endedAt = {},
                            const QString &note = {})
{
    return SubscriptionDetails{lifecycle, endedAt, note};
}
} // namespace

class SubscriptionDecisionStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets an empty settings store and a clock stopped at now, so no saved state
        // leaks from one test into the next.
        prefs = std::make_unique<MemorySettingsStore>();
        clock = std::make_unique<ManualClock>(now);
    }

    // Decisions and cadences

    void automaticRemovesTheIdAndLeavesAnEmptyDictionary()
    {
        // Saving the default value (Automatic decision, Unknown cadence) must delete the id rather
        // than store it. The key must stay a readable dictionary with no entries, not vanish or
        // change type.
        SubscriptionDecisionStore store(*prefs, *clock);
        QVERIFY(store.save(SubscriptionDecision::Confirmed, "svc", subscriptionDecisionStoreScope));
        QCOMPARE(store.read(subscriptionDecisionStoreScope), (SubscriptionDecisionMap{{"svc", SubscriptionDecision::Confirmed}}));
        QVERIFY(store.save(SubscriptionDecision::Automatic, "svc", subscriptionDecisionStoreScope));
        const auto stored = prefs->dictionary(decisionsKey);
        QVERIFY(stored.ok());
        QVERIFY(stored.value.isEmpty());

        QVERIFY(store.saveCadence(SubscriptionCadence::Yearly, "svc", subscriptionDecisionStoreScope));
        QVERIFY(store.saveCadence(SubscriptionCadence::Unknown, "svc", subscriptionDecisionStoreScope));
        QVERIFY(prefs->dictionary(cadencesKey).ok());
        QVERIFY(prefs->dictionary(cadencesKey).value.isEmpty());
    }

    void unreadableEntriesAreSkippedAndDroppedAtTheNextSave()
    {
        // Each map is seeded with one readable entry, one unknown word and one value of the wrong
        // type. Reading keeps only entry a. The next save rewrites from that filtered view, so b
        // and c are dropped and a and d remain.
        QVERIFY(prefs->setDictionary(decisionsKey, {{"a", "confirmed"}, {"b", "maybe"}, {"c", 3.0}}));
        QVERIFY(prefs->setDictionary(cadencesKey, {{"a", "unknown"}, {"b", "weekly"}, {"c", true}}));
        SubscriptionDecisionStore store(*prefs, *clock);
        QCOMPARE(store.read(subscriptionDecisionStoreScope), (SubscriptionDecisionMap{{"a", SubscriptionDecision::Confirmed}}));
        QCOMPARE(store.readCadences(subscriptionDecisionStoreScope), (SubscriptionCadenceMap{{"a", SubscriptionCadence::Unknown}}));

        QVERIFY(store.save(SubscriptionDecision::Excluded, "d", subscriptionDecisionStoreScope));
        QCOMPARE(prefs->dictionary(decisionsKey).value, (QVariantMap{{"a", "confirmed"}, {"d", "excluded"}}));
    }

    void keysOfAnotherTypeReadAsEmpty()
    {
        // A key holding text or a text list instead of a dictionary reads as an empty map rather
        // than as an error.
        QVERIFY(prefs->setText(decisionsKey, "confirmed"));
        QVERIFY(prefs->setTextList(detailsKey, {"x"}));
        SubscriptionDecisionStore store(*prefs, *clock);
        QVERIFY(store.read(subscriptionDecisionStoreScope).isEmpty());
        QVERIFY(store.readDetails(subscriptionDecisionStoreScope).isEmpty());
    }

    void failedWritesAreReported()
    {
        SubscriptionDecisionStore store(*prefs, *clock);
        // With writes failing, each mutating call reports false instead of throwing, and clear
        // does the same.
        prefs->failWrites = true;
        QVERIFY(!store.save(SubscriptionDecision::Confirmed, "svc", subscriptionDecisionStoreScope));
        QVERIFY(!store.saveCadence(SubscriptionCadence::Monthly, "svc", subscriptionDecisionStoreScope));
        QVERIFY(!store.saveDetails(SubscriptionDetails{}, "svc", subscriptionDecisionStoreScope));
        QVERIFY(!store.clear(subscriptionDecisionStoreScope));
    }

    // Details: stored form

    void detailsDecode_data()
    {
        QTest::addColumn<QString>("json");
        // Each row pairs stored JSON with the details it must decode to, or nullopt when the whole
        // value must be rejected.
        QTest::addColumn<std::optional<SubscriptionDetails>>("expected");
        using L = SubscriptionDetails::Lifecycle;
        QTest::newRow("paused, empty note")
            << R"({"lifecycle":"paused","note":""})" << std::optional(details(L::Paused));
        // Key order does not matter, unknown keys are ignored, and a fractional end date is kept
        // exactly.
        QTest::newRow("ended with fraction, extra key")
            << R"({"note":"pryč","endedAt":759999999.25,"lifecycle":"ended","colour":1})"
            << std::optional(details(L::Ended, Instant(759999999.25), "pryč"));
        // A JSON null end date decodes as no date, the same as leaving the key out.
        QTest::newRow("null end date") << R"({"lifecycle":"active","endedAt":null,"note":"x"})"
                                       << std::optional(details(L::Active, {}, "x"));
        // Unlike endedAt, note and lifecycle are both required. An unknown lifecycle word, an end
        // date stored as a string, or malformed JSON each reject the whole value.
        QTest::newRow("no note") << R"({"lifecycle":"paused"})" << std::optional<SubscriptionDetails>();
        QTest::newRow("no lifecycle") << R"({"note":""})" << std::optional<SubscriptionDetails>();
        QTest::newRow("unknown lifecycle") << R"({"lifecycle":"gone","note":""})"
                                           << std::optional<SubscriptionDetails>();
        QTest::newRow("end date as text") << R"({"lifecycle":"ended","endedAt":"2024","note":""})"
                                          << std::optional<SubscriptionDetails>();
        QTest::newRow("not JSON") << "{lifecycle" << std::optional<SubscriptionDetails>();
    }
    void detailsDecode()
    {
        QFETCH(QString, json);
        QFETCH(std::optional<SubscriptionDetails>, expected);
        QCOMPARE(SubscriptionDetails::decodeJson(json.toUtf8()), expected);
    }

    void savedDetailsReadBackExactly()
    {
        SubscriptionDecisionStore store(*prefs, *clock);
        // 0.1 + 0.2 is not exactly 0.3 in binary floating point, so reading it back equal shows
        // the end date is stored without rounding. The note keeps non-ASCII letters and a line
        // break.
        const auto ended = details(SubscriptionDetails::Lifecycle::Ended, Instant(0.1 + 0.2), "řádek\nnový");
        QVERIFY(store.saveDetails(ended, "a", subscriptionDecisionStoreScope));
        QVERIFY(store.saveDetails(SubscriptionDetails{}, "b", subscriptionDecisionStoreScope));
        QCOMPARE(store.readDetails(subscriptionDecisionStoreScope), (SubscriptionDetailsMap{{"a", ended}, {"b", SubscriptionDetails{}}}));
        // Default details encode as active with an empty note and no endedAt key at all.
        QCOMPARE(prefs->dictionary(detailsKey).value.value("b").toString(),
                 QStringLiteral(R"({"lifecycle":"active","note":""})"));
    }

    void savingDetailsKeepsUndecodableTexts()
    {
        // A text value that is not valid details JSON survives the next save untouched but is left
        // out of readDetails.
        QVERIFY(prefs->setDictionary(detailsKey, {{"old", "{broken"}}));
        SubscriptionDecisionStore store(*prefs, *clock);
        QVERIFY(store.saveDetails(SubscriptionDetails{}, "new", subscriptionDecisionStoreScope));
        const auto stored = prefs->dictionary(detailsKey).value;
        QCOMPARE(stored.value("old").toString(), QStringLiteral("{broken"));
        QCOMPARE(store.readDetails(subscriptionDecisionStoreScope).keys(), QStringList{"new"});
    }

    void aDetailsDictionaryWithANonTextReadsAsEmpty()
    {
        // A single non-text value makes the entire details dictionary read as empty, not just that
        // one entry.
        QVERIFY(prefs->setDictionary(detailsKey, {{"a", R"({"lifecycle":"paused","note":""})"}, {"b", 1.0}}));
        SubscriptionDecisionStore store(*prefs, *clock);
        QVERIFY(store.readDetails(subscriptionDecisionStoreScope).isEmpty());
    }

    void savingDetailsDropsOnlyTheNonTextValues()
    {
        const QString paused = R"({"lifecycle":"paused","note":"do jara"})";
        // The seed mixes valid JSON, a number, broken JSON text and a text list. Saving e drops
        // the number and the list, keeps the broken text stored, and reading then yields only a
        // and e.
        QVERIFY(prefs->setDictionary(detailsKey,
                                     {{"a", paused}, {"b", 1.0}, {"c", "{broken"}, {"d", QStringList{"x"}}}));
        SubscriptionDecisionStore store(*prefs, *clock);
        const auto ended = details(SubscriptionDetails::Lifecycle::Ended, now, "zrušeno");
        QVERIFY(store.saveDetails(ended, "e", subscriptionDecisionStoreScope));

        const auto stored = prefs->dictionary(detailsKey).value;
        QCOMPARE(stored.keys(), (QStringList{"a", "c", "e"}));
        QCOMPARE(stored.value("c").toString(), QStringLiteral("{broken"));
        QCOMPARE(store.readDetails(subscriptionDecisionStoreScope),
                 (SubscriptionDetailsMap{{"a", details(SubscriptionDetails::Lifecycle::Paused, {}, "do jara")},
                                         {"e", ended}}));
    }

    // Details: validation

    void validation_data()
    {
        QTest::addColumn<SubscriptionDetails>("value");
        QTest::addColumn<QString>("message");
        using L = SubscriptionDetails::Lifecycle;
        // An empty expected message means validationMessage returned nullopt, because of the
        // value_or in the test body.
        const QString noteMessage = SubscriptionDetails::noteMessage;
        const QString dateMessage = SubscriptionDetails::endDateMessage;
        // "e" + combining acute is one character for the user.
        const QString e = QStringLiteral("e\u0301");
        // The limit counts user-visible characters. 500 copies of the two-code-unit cluster (1000
        // UTF-16 units) pass, while 501 copies fail.
        QTest::newRow("500 characters") << details(L::Active, {}, e.repeated(500)) << QString();
        QTest::newRow("501 characters") << details(L::Active, {}, e.repeated(501)) << noteMessage;
        // Tabs and invisible format characters such as the zero-width joiner are refused, while
        // the line-break row shows that LF, CRLF and NEL are allowed.
        QTest::newRow("tab") << details(L::Active, {}, "a\tb") << noteMessage;
        QTest::newRow("zero-width joiner") << details(L::Active, {}, "a\u200Db") << noteMessage;
        // An unbroken run of 64 letters is refused even after a normal word, while a run of 63
        // letters is accepted.
        QTest::newRow("token run") << details(L::Active, {}, "x " + QString(64, 'A')) << noteMessage;
        QTest::newRow("63 letters") << details(L::Active, {}, QString(63, 'A')) << QString();
        QTest::newRow("line breaks") << details(L::Active, {}, "a\nb\r\nc\u0085d") << QString();
        // Ended needs a finite end date no later than now: missing, one day after now, or NaN all
        // fail. Exactly now or any earlier instant passes, and Paused ignores a future date.
        QTest::newRow("ended without date") << details(L::Ended) << dateMessage;
        QTest::newRow("ended tomorrow") << details(L::Ended, now.addingSeconds(86400)) << dateMessage;
        QTest::newRow("ended not finite") << details(L::Ended, Instant(qQNaN())) << dateMessage;
        QTest::newRow("ended now") << details(L::Ended, now) << QString();
        QTest::newRow("ended earlier") << details(L::Ended, Instant(0)) << QString();
        QTest::newRow("paused with future date") << details(L::Paused, now.addingSeconds(86400)) << QString();
        // When both the note and the date are invalid, the note message is reported, so the note
        // is checked first.
        QTest::newRow("note checked before date") << details(L::Ended, {}, "\t") << noteMessage;
    }
    void validation()
    {
        QFETCH(SubscriptionDetails, value);
        QFETCH(QString, message);
        QCOMPARE(value.validationMessage(now).value_or(QString()), message);
    }

    void invalidDetailsAreRefusedWithoutWriting()
    {
        SubscriptionDecisionStore store(*prefs, *clock);
        QVERIFY(store.saveDetails(details(SubscriptionDetails::Lifecycle::Paused), "a", subscriptionDecisionStoreScope));
        const auto before = prefs->dictionary(detailsKey).value;
        // Invalid details make saveDetails throw SubscriptionDetailsError rather than return
        // false, and the stored dictionary stays as it was. Even an Active entry with an infinite
        // end date is refused.
        QVERIFY_THROWS_EXCEPTION(SubscriptionDetailsError,
                                 (void)store.saveDetails(details(SubscriptionDetails::Lifecycle::Ended), "a", subscriptionDecisionStoreScope));
        QVERIFY_THROWS_EXCEPTION(SubscriptionDetailsError,
                                 (void)store.saveDetails(details(SubscriptionDetails::Lifecycle::Active,
                                                                 Instant(qInf())), "a", subscriptionDecisionStoreScope));
        QCOMPARE(prefs->dictionary(detailsKey).value, before);
    }

    // Clearing

    void clearingOneScopeLeavesTheOthers()
    {
        SubscriptionDecisionStore store(*prefs, *clock);
        // Two scopes each get a decision, a cadence and a details entry, which is three keys per
        // scope, and one unrelated boolean key is added.
        for (const QString &s : {subscriptionDecisionStoreScope, QStringLiteral("demo")}) {
            QVERIFY(store.save(SubscriptionDecision::Confirmed, "a", s));
            QVERIFY(store.saveCadence(SubscriptionCadence::Monthly, "a", s));
            QVERIFY(store.saveDetails(SubscriptionDetails{}, "a", s));
        }
        QVERIFY(prefs->setBoolean("zorvik.autoSyncEveryFiveMinutes", true));

        QVERIFY(store.clear(subscriptionDecisionStoreScope));
        QVERIFY(store.read(subscriptionDecisionStoreScope).isEmpty());
        // After clearing one scope, four keys remain: the other scope's three keys and the
        // unrelated boolean.
        QCOMPARE(prefs->keys().size(), 4);
        QCOMPARE(store.read("demo").size(), 1);

        // clearAll also removes a prefixed key for a scope never written through the store, but
        // keeps keys that carry no store prefix.
        QVERIFY(prefs->setDictionary(SubscriptionDecisionStore::detailsPrefix + "ORPHAN", {}));
        QVERIFY(store.clearAll());
        QCOMPARE(prefs->keys(), QStringList{"zorvik.autoSyncEveryFiveMinutes"});
    }

    // Snapshots

    void snapshotKeepsEveryValueAndReplacesTheScope()
    {
        using L = SubscriptionDetails::Lifecycle;
        const SubscriptionDecisionMap decisions{{"a", SubscriptionDecision::Automatic},
                                                {"b", SubscriptionDecision::Excluded}};
        const SubscriptionCadenceMap cadences{{"a", SubscriptionCadence::Unknown}};
        const SubscriptionDetailsMap detailMap{{"b", details(L::Ended, now, "konec")}};
        // prepareSnapshot converts the typed maps to their stored text form. Automatic is kept in
        // the snapshot even though a single save of it would delete the entry.
        const auto snapshot = SubscriptionDecisionStore::prepareSnapshot(decisions, cadences, detailMap, now);
        QCOMPARE(snapshot.decisions, (QMap<QString, QString>{{"a", "automatic"}, {"b", "excluded"}}));

        SubscriptionDecisionStore store(*prefs, *clock);
        // This entry is absent after the snapshot is applied, which shows that a snapshot replaces
        // the scope rather than merging into it.
        QVERIFY(store.save(SubscriptionDecision::Confirmed, "old", subscriptionDecisionStoreScope));
        QVERIFY(store.applySnapshot(snapshot, subscriptionDecisionStoreScope));
        QCOMPARE(store.read(subscriptionDecisionStoreScope), decisions);
        QCOMPARE(store.readCadences(subscriptionDecisionStoreScope), cadences);
        QCOMPARE(store.readDetails(subscriptionDecisionStoreScope), detailMap);

        // An empty snapshot leaves all three keys as readable, empty dictionaries rather than
        // removing them.
        QVERIFY(store.applySnapshot({}, subscriptionDecisionStoreScope));
        for (const QString &key : {decisionsKey, cadencesKey, detailsKey}) {
            QVERIFY(prefs->dictionary(key).ok());
            QVERIFY(prefs->dictionary(key).value.isEmpty());
        }
    }

    void oneInvalidDetailsValueFailsTheWholeSnapshot()
    {
        SubscriptionDetailsMap detailMap;
        for (int i = 0; i < 5; ++i)
            detailMap.insert(QString::number(i), SubscriptionDetails{});
        // Replacing entry 3 with undated Ended details makes prepareSnapshot throw for the whole
        // map instead of skipping the bad entry.
        detailMap.insert("3", details(SubscriptionDetails::Lifecycle::Ended));
        QVERIFY_THROWS_EXCEPTION(SubscriptionDetailsError,
                                 SubscriptionDecisionStore::prepareSnapshot({}, {}, detailMap, now));
    }

private:
    // Recreated by init before each test and passed by reference to every store that test builds.
    std::unique_ptr<MemorySettingsStore> prefs;
    std::unique_ptr<ManualClock> clock;
};

QTEST_GUILESS_MAIN(SubscriptionDecisionStoreTest)
#include "tst_subscription_decision_store.moc"
