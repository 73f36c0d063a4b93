/*
 * Checks the text-size, appearance and privacy preferences against an in-memory settings store,
 * plus the helper that keeps a widget in step with a preference signal. Each test builds a
 * MemorySettingsStore, seeds it or makes its writes fail, then constructs the preference object
 * over it, so the object takes its starting value from the store at construction. Writes are
 * checked two ways: in the raw text or boolean left in the store, and in the count of change
 * signals, which fire only when the held value moves. The scaling tests pin the exact pixel sizes
 * each text step gives from a base size.
 */
#include "platform/memory_settings_store.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_text_preferences.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace zorvik;

// Registering SettingsValue as a metatype lets it travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(zorvik::SettingsValue)

class VessaPreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only an exact lowercase known word is read. Missing, capitalised, unknown and non-text
    // values all fall back to Standard.
    void textSizeStartsFromTheStoredValue_data()
    {
        QTest::addColumn<SettingsValue>("stored");
        QTest::addColumn<VessaTextSize>("expected");
        QTest::newRow("missing") << SettingsValue{} << VessaTextSize::Standard;
        QTest::newRow("standard") << SettingsValue{QStringLiteral("standard")} << VessaTextSize::Standard;
        QTest::newRow("larger") << SettingsValue{QStringLiteral("larger")} << VessaTextSize::Larger;
        QTest::newRow("largest") << SettingsValue{QStringLiteral("largest")} << VessaTextSize::Largest;
        QTest::newRow("capitalised") << SettingsValue{QStringLiteral("Larger")} << VessaTextSize::Standard;
        QTest::newRow("unknown") << SettingsValue{QStringLiteral("huge")} << VessaTextSize::Standard;
        // A number under the key is not taken as a step index: 2.0 still gives Standard.
        QTest::newRow("wrong type") << SettingsValue{2.0} << VessaTextSize::Standard;
    }

    void textSizeStartsFromTheStoredValue()
    {
        QFETCH(SettingsValue, stored);
        QFETCH(VessaTextSize, expected);
        MemorySettingsStore store;
        // The value is seeded before construction because the preferences read the store when they
        // are built. Setting an empty SettingsValue must also succeed for the "missing" row.
        QVERIFY(store.setValue(VessaTextPreferences::settingsKey, stored));
        VessaTextPreferences prefs(&store);
        QCOMPARE(prefs.size(), expected);
    }

    // The store is written on every setSize, while sizeChanged fires only when the held size
    // differs from the new one.
    void textSizeWritesAlwaysButNotifiesOnlyOnChange()
    {
        MemorySettingsStore store;
        VessaTextPreferences prefs(&store);
        QSignalSpy spy(&prefs, &VessaTextPreferences::sizeChanged);
        prefs.setSize(VessaTextSize::Larger);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(store.text(VessaTextPreferences::settingsKey).value, QStringLiteral("larger"));
        // An unknown stored text is replaced at the next write, even an equal one.
        QVERIFY(store.setText(VessaTextPreferences::settingsKey, QStringLiteral("garbage")));
        // The object still holds Larger, so no signal fires, yet the garbage text in the store is
        // overwritten with "larger".
        prefs.setSize(VessaTextSize::Larger);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(store.text(VessaTextPreferences::settingsKey).value, QStringLiteral("larger"));
    }

    // A failed write raises writeFailed once, but the object still takes the new size.
    void textSizeReportsAWriteThatFailed()
    {
        MemorySettingsStore store;
        VessaTextPreferences prefs(&store);
        QSignalSpy failed(&prefs, &VessaTextPreferences::writeFailed);
        // From here on the store reports failure for every write.
        store.failWrites = true;
        prefs.setSize(VessaTextSize::Largest);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(prefs.size(), VessaTextSize::Largest);
    }

    // Larger multiplies the base by 1.25 and Largest by 1.5, so 14 gives 17.5 and 21, and 26 gives
    // 32.5 and 39. Exact comparisons show there is no rounding to whole pixels.
    void scaledSizesAreExact_data()
    {
        QTest::addColumn<VessaTextSize>("size");
        QTest::addColumn<qreal>("base");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("14 standard") << VessaTextSize::Standard << 14.0 << 14.0;
        QTest::newRow("14 larger") << VessaTextSize::Larger << 14.0 << 17.5;
        QTest::newRow("14 largest") << VessaTextSize::Largest << 14.0 << 21.0;
        QTest::newRow("26 larger") << VessaTextSize::Larger << 26.0 << 32.5;
        QTest::newRow("26 largest") << VessaTextSize::Largest << 26.0 << 39.0;
        // 1150 × 1.25 = 1437.5, so large bases stay exact too.
        QTest::newRow("1150 larger") << VessaTextSize::Larger << 1150.0 << 1437.5;
    }

    void scaledSizesAreExact()
    {
        QFETCH(VessaTextSize, size);
        QFETCH(qreal, base);
        QFETCH(qreal, expected);
        QCOMPARE(VessaTextPreferences::scaled(base, size), expected);
        // A font built for a base and size must report the same pixel size back, so fractional
        // sizes survive the round trip through QFont.
        QCOMPARE(VessaTextPreferences::pixelSize(VessaTextPreferences::font(base, size)), expected);
    }

    // With a base of 740, standard gives 740, larger 925 and largest 1110. Only largest passes a
    // 1000 width.
    void breakpointFollowsTheStep()
    {
        // 1000 wide: paired rows at standard and larger, single rows at largest.
        QVERIFY(1000 >= VessaTextPreferences::scaled(740, VessaTextSize::Standard));
        QVERIFY(1000 >= VessaTextPreferences::scaled(740, VessaTextSize::Larger));
        QVERIFY(1000 < VessaTextPreferences::scaled(740, VessaTextSize::Largest));
    }

    // Reading is case-sensitive: "Dark" and an empty string both fall back to System.
    void appearanceStartsFromTheStoredValue_data()
    {
        QTest::addColumn<SettingsValue>("stored");
        QTest::addColumn<VessaAppearance>("expected");
        QTest::newRow("missing") << SettingsValue{} << VessaAppearance::System;
        QTest::newRow("empty") << SettingsValue{QString()} << VessaAppearance::System;
        QTest::newRow("Dark") << SettingsValue{QStringLiteral("Dark")} << VessaAppearance::System;
        QTest::newRow("dark") << SettingsValue{QStringLiteral("dark")} << VessaAppearance::Dark;
        QTest::newRow("light") << SettingsValue{QStringLiteral("light")} << VessaAppearance::Light;
    }

    void appearanceStartsFromTheStoredValue()
    {
        QFETCH(SettingsValue, stored);
        QFETCH(VessaAppearance, expected);
        MemorySettingsStore store;
        QVERIFY(store.setValue(VessaAppearancePreferences::settingsKey, stored));
        VessaAppearancePreferences prefs(&store);
        QCOMPARE(prefs.appearance(), expected);
    }

    void appearanceStoresItsRawValue()
    {
        MemorySettingsStore store;
        VessaAppearancePreferences prefs(&store);
        QSignalSpy spy(&prefs, &VessaAppearancePreferences::appearanceChanged);
        // The repeated Dark emits nothing, and the store keeps the raw lowercase "dark".
        prefs.setAppearance(VessaAppearance::Dark);
        prefs.setAppearance(VessaAppearance::Dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(store.text(VessaAppearancePreferences::settingsKey).value, QStringLiteral("dark"));
        // The raw-value parser matches exactly: "system" gives System, while "System" gives an
        // empty result.
        QCOMPARE(vessaAppearanceFromRawValue(QStringLiteral("system")), VessaAppearance::System);
        QVERIFY(!vessaAppearanceFromRawValue(QStringLiteral("System")));
    }

    void privacyStartsOffAndIsStored()
    {
        MemorySettingsStore store;
        PrivacyPreferences prefs(&store);
        QVERIFY(!prefs.isEnabled());
        QSignalSpy spy(&prefs, &PrivacyPreferences::isEnabledChanged);
        prefs.setEnabled(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(store.boolean(PrivacyPreferences::settingsKey).value, true);
        // With the key removed, setEnabled(true) on a value already true emits nothing but still
        // writes the key back, so the boolean read succeeds again.
        QVERIFY(store.remove(PrivacyPreferences::settingsKey));
        prefs.setEnabled(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(store.boolean(PrivacyPreferences::settingsKey).ok());
        // A restart finds the mode where it was left.
        PrivacyPreferences again(&store);
        QVERIFY(again.isEnabled());
    }

    // A binding applies at once and on every change, a second one under its key replaces
    // it, and it ends with its widget; it adds no object to the widget.
    void bindingsFollowTheirSenderForTheirWidgetsLife()
    {
        MemorySettingsStore store;
        VessaTextPreferences prefs(&store);
        auto widget = std::make_unique<QWidget>();
        int first = 0;
        int second = 0;
        int other = 0;
        // The callback runs once at binding time, before any change, so first is 1 straight away.
        vessaKeepInStep(widget.get(), "_size", &prefs, &VessaTextPreferences::sizeChanged, [&first] { ++first; });
        vessaKeepInStep(widget.get(), "_other", &prefs, &VessaTextPreferences::sizeChanged, [&other] { ++other; });
        QCOMPARE(first, 1);
        // Binding creates no child QObject on the widget.
        QVERIFY(widget->children().isEmpty());
        prefs.setSize(VessaTextSize::Larger);
        QCOMPARE(first, 2);
        // Rebinding under "_size" drops the first callback. The new one runs once now and once on
        // Largest, giving 2, while "_other" counts bind, Larger and Largest for 3.
        vessaKeepInStep(widget.get(), "_size", &prefs, &VessaTextPreferences::sizeChanged, [&second] { ++second; });
        prefs.setSize(VessaTextSize::Largest);
        QCOMPARE(first, 2);
        QCOMPARE(second, 2);
        QCOMPARE(other, 3);
        QVERIFY(widget->children().isEmpty());
        // Destroying the widget ends both bindings, so the Standard change after it reaches
        // neither counter.
        widget.reset();
        prefs.setSize(VessaTextSize::Standard);
        QCOMPARE(second, 2);
        QCOMPARE(other, 3);
    }
};

QTEST_MAIN(VessaPreferencesTest)
#include "tst_vessa_preferences.moc"
