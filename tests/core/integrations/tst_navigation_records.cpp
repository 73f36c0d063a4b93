/*
 * Checks two navigation records. The first test checks that the settings panes come in a fixed
 * order of six, that each survives a round trip through its raw string, and that each carries a
 * title, a symbol and a subtitle. The second checks that inbound routes compare equal only when
 * both their case and their payload match. The pane test walks every pane that allSettingsPanes()
 * returns, so a new pane there also needs a raw value, a title, a symbol and a subtitle ending
 * with a full stop. The route test runs a table of pairs and fails with the row's name at the
 * first mismatch.
 */
#include "core/integrations/inbound_route.h"
#include "core/integrations/settings_pane.h"

#include <QTest>

using namespace zorvik;

class NavigationRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsPanesRoundTripInChooserOrder()
    {
        const QList<SettingsPane> all = allSettingsPanes();
        QCOMPARE(all.size(), 6);
        QCOMPARE(all.first(), SettingsPane::Accounts);
        QCOMPARE(all.last(), SettingsPane::Integrations);
        for (SettingsPane pane : all) {
            // Parsing each pane's raw value must give back that same pane; std::optional(pane)
            // wraps it so it compares against the parser's optional result.
            QCOMPARE(settingsPaneFromRawValue(settingsPaneRawValue(pane)), std::optional(pane));
            QVERIFY(!settingsPaneTitle(pane).isEmpty());
            QVERIFY(!settingsPaneSymbol(pane).isEmpty());
            QVERIFY(settingsPaneSubtitle(pane).endsWith(QLatin1Char('.')));
        }
        QCOMPARE(settingsPaneRawValue(SettingsPane::Synchronization), QStringLiteral("synchronization"));
        QCOMPARE(settingsPaneSubtitle(SettingsPane::Data),
                 QStringLiteral("Zálohování, obnova a správa dat uložených na tomto počítači."));
        // Parsing is exact: a capitalised name or one with a trailing space gives no pane, so raw
        // values are neither case-folded nor trimmed.
        QCOMPARE(settingsPaneFromRawValue(QStringLiteral("Accounts")), std::nullopt);
        QCOMPARE(settingsPaneFromRawValue(QStringLiteral("data ")), std::nullopt);
    }

    void routesAreEqualByCaseAndPayload()
    {
        struct Case {
            const char *name;
            InboundRoute a, b;
            bool equal;
        };
        // Builds a Decimal from text; the first two rows show that amounts compare as numbers, so
        // 1.5 equals 1.50 but not 1.51.
        const auto amount = [](const char16_t *text) { return Decimal::parse(text); };
        const QString rent = QStringLiteral("Nájem");
        // An absent amount or name is unequal to a present one, even zero, and transaction symbols
        // compare as text, so 007 differs from 7.
        const Case cases[] = {
            {"amounts as numbers", InboundRoute::qrTemplate(rent, amount(u"1.5")),
             InboundRoute::qrTemplate(rent, amount(u"1.50")), true},
            {"other amount", InboundRoute::qrTemplate(std::nullopt, amount(u"1.5")),
             InboundRoute::qrTemplate(std::nullopt, amount(u"1.51")), false},
            {"amount or none", InboundRoute::qrTemplate(std::nullopt, std::nullopt),
             InboundRoute::qrTemplate(std::nullopt, amount(u"0")), false},
            {"name or none", InboundRoute::qrTemplate(rent, std::nullopt),
             InboundRoute::qrTemplate(std::nullopt, std::nullopt), false},
            {"leading zeros matter", InboundRoute::transactions(QStringLiteral("007")),
             InboundRoute::transactions(QStringLiteral("7")), false},
            {"same symbol", InboundRoute::transactions(QStringLiteral("007")),
             InboundRoute::transactions(QStringLiteral("007")), true},
            {"other case", InboundRoute::taxes(), InboundRoute::calendar(), false},
            {"no payload", InboundRoute::calendar(), InboundRoute::calendar(), true},
        };
        for (const Case &c : cases) {
            // QFAIL reports the row's name, so the failure says which rule broke.
            if ((c.a == c.b) != c.equal)
                QFAIL(c.name);
        }
    }
};

QTEST_GUILESS_MAIN(NavigationRecordsTest)
#include "tst_navigation_records.moc"
