/*
 * Checks the Czech display texts built for the overview: a currency tile and its source line from
 * a daily exchange-rate ticket, the data-disclosure lines for the tax set-aside, and the tray's
 * status, saved-data and tax lines. Each text function is called directly with small built inputs
 * and compared to exact strings, mostly through data-driven tables. ticket and summary build just
 * the fields those functions read, so each row varies only the case it checks.
 */
#include "core/overview/menu_bar_summary.h"
#include "core/overview/overview_texts.h"
#include "core/tax/set_aside_summary.h"
#include "foundation/money_format.h"
#include "support/history_test_data.h"

#include <QTest>
#include <QTimeZone>

using namespace zorvik;
using testdata::dec;

namespace {

// The requested day differs from the rate day, so the tests can tell which of the two a text
// shows; the source line is expected to show rateDate.
CNBDailyRates ticket(const QList<CNBRate> &rates, const QString &rateDate = QStringLiteral("2026-03-06"))
{
    CNBDailyRates t;
    t.requestedDate = QStringLiteral("2026-03-08");
    t.rateDate = rateDate;
    t.rates = rates;
    return t;
}

// Starts from a zero-percent net-flow summary and overwrites it to 20 % of income. The three
// counts drive the empty-month branches: czk becomes transactionCount, foreign becomes
// excludedCurrencyCount, and transfers becomes excludedTransferCount. The target stays at its
// default.
SetAsideSummary summary(int czk, int foreign, int transfers)
{
    SetAsideSummary s{ReserveMonth(testdata::day(2026, 3, 10)), 0, SetAsideBasis::netFlow, {}, {}, {}, {}, {}};
    s.percent = 20;
    s.basis = SetAsideBasis::income;
    s.transactionCount = czk;
    s.excludedCurrencyCount = foreign;
    s.excludedTransferCount = transfers;
    return s;
}

} // namespace

class OverviewTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tileValue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<std::optional<CNBDailyRates>>("rates");
        QTest::addColumn<QString>("expected");
        // EUR is quoted per one unit, so its rate is shown unscaled.
        const CNBRate eur{QStringLiteral("EUR"), 1, dec("25.125")};
        QTest::newRow("no ticket") << "EUR" << std::optional<CNBDailyRates>() << "kurz chybí";
        QTest::newRow("no USD row") << "USD" << std::optional(ticket({eur})) << "kurz chybí";
        QTest::newRow("three fraction digits") << "EUR" << std::optional(ticket({eur})) << "25,125 Kč";
        // 24.5 is padded to 24,50, so at least two fraction digits are shown, with a comma as the
        // decimal sign.
        QTest::newRow("padded to two digits")
            << "USD" << std::optional(ticket({eur, {QStringLiteral("USD"), 1, dec("24.5")}})) << "24,50 Kč";
        // The rate is quoted per 100 units and divided down: 15.531 / 100 = 0.15531, shown whole
        // because it has fewer than eight digits.
        QTest::newRow("quoted per 100 units")
            << "JPY" << std::optional(ticket({{QStringLiteral("JPY"), 100, dec("15.531")}})) << "0,15531 Kč";
        // 6.123456789 / 100 = 0.06123456789, which rounds at eight fraction digits to 0.06123457.
        QTest::newRow("rounded to eight digits")
            << "HUF" << std::optional(ticket({{QStringLiteral("HUF"), 100, dec("6.123456789")}})) << "0,06123457 Kč";
        // The lowercase code finds no row because codes are matched case-sensitively.
        QTest::newRow("code compared exactly") << "eur" << std::optional(ticket({eur})) << "kurz chybí";
    }

    void tileValue()
    {
        QFETCH(QString, code);
        QFETCH(std::optional<CNBDailyRates>, rates);
        QFETCH(QString, expected);
        QCOMPARE(CurrenciesCardTexts::tileValue(code, rates), expected);
    }

    void sourceLine_data()
    {
        QTest::addColumn<std::optional<CNBDailyRates>>("rates");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no ticket") << std::optional<CNBDailyRates>()
                                   << "Chybí kurz ČNB — otevři Měny a zkus Obnovit kurzy.";
        // A weekend ticket carries the Friday it was published on.
        QTest::newRow("publication day") << std::optional(ticket({}, QStringLiteral("2026-03-06")))
                                         << "Kurz ČNB · 06.03.2026 · místní cache";
        // A rate day that does not read as year-month-day is passed through unchanged, not
        // reformatted.
        QTest::newRow("unreadable day shown as stored") << std::optional(ticket({}, QStringLiteral("2026-3-6")))
                                                        << "Kurz ČNB · 2026-3-6 · místní cache";
    }

    void sourceLine()
    {
        QFETCH(std::optional<CNBDailyRates>, rates);
        QFETCH(QString, expected);
        QCOMPARE(CurrenciesCardTexts::sourceLine(rates), expected);
    }

    void disclosureSetAside()
    {
        // The month, the 20 % and the income basis all come from summary; the counts 3, 0, 0 do
        // not affect this line.
        QCOMPARE(DataDisclosureTexts::setAsideLine(summary(3, 0, 0)),
                 QStringLiteral("Vybraný odklad · březen 2026 · 20 % z příjmů · orientační"));
    }

    void disclosureEmptyMonth_data()
    {
        QTest::addColumn<int>("czk");
        QTest::addColumn<int>("foreign");
        QTest::addColumn<int>("transfers");
        QTest::addColumn<QString>("expected");
        // Foreign movements alone give the no-conversion line, and nothing at all asks for a sync.
        // Any own transfers, even alongside foreign ones, or any crown movement suppress the line
        // entirely.
        QTest::newRow("only foreign") << 0 << 2 << 0 << "V tomhle měsíci nemáš korunové pohyby. Měny nepřevádíme.";
        QTest::newRow("nothing") << 0 << 0 << 0 << "Pro tenhle měsíc nemáš uložené pohyby. Nejdřív je synchronizuj.";
        QTest::newRow("only own transfers") << 0 << 1 << 2 << "";
        QTest::newRow("czk movements") << 1 << 0 << 0 << "";
    }

    void disclosureEmptyMonth()
    {
        QFETCH(int, czk);
        QFETCH(int, foreign);
        QFETCH(int, transfers);
        QFETCH(QString, expected);
        QCOMPARE(DataDisclosureTexts::emptyMonthLine(summary(czk, foreign, transfers)), expected);
    }

    void trayStatus_data()
    {
        QTest::addColumn<VurSyncState>("state");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failure");
        // Throttling is not flagged as a failure, and its text does not show the countdown
        // instant.
        QTest::newRow("throttled") << VurSyncState::throttled(Instant(100)) << true << true
                                   << "Počkej na konec odpočtu a zkus to znovu." << false;
        // A failed state shows its own message verbatim and is the only row flagged as a failure.
        QTest::newRow("failed") << VurSyncState::failed(QStringLiteral("Vur neodpovídá.")) << true << true
                                << "Vur neodpovídá." << true;
        QTest::newRow("success") << VurSyncState::success(Instant(100)) << true << true
                                 << "Zůstatek je z Vur. Pohyby najdeš v hlavním okně." << false;
        // Syncing wins over the account and token flags; here there is no account, yet the loading
        // text is shown.
        QTest::newRow("syncing") << VurSyncState::syncing() << false << true << "Načítám data z Vur…" << false;
        // When idle, a stored account gives the local-balance text and a token alone gives the
        // ready text. With neither, the user is pointed to Settings.
        QTest::newRow("idle with account") << VurSyncState::idle() << true << false
                                           << "Zobrazuješ lokálně uložený zůstatek." << false;
        QTest::newRow("idle with token") << VurSyncState::idle() << false << true
                                         << "Token je připravený k synchronizaci." << false;
        QTest::newRow("idle, nothing") << VurSyncState::idle() << false << false
                                       << "Pro skutečná data si ulož token v Nastavení." << false;
    }

    void trayStatus()
    {
        QFETCH(VurSyncState, state);
        QFETCH(bool, account);
        QFETCH(bool, token);
        QFETCH(QString, text);
        QFETCH(bool, failure);
        QCOMPARE(MenuBarTexts::status(state, account, token), (MenuBarTexts::Status{text, failure}));
    }

    // The time of the last download is the machine's, not Prague's.
    void traySavedDataLine()
    {
        // At this instant New York is four hours behind UTC, so 23:30 UTC reads 19:30 on the same
        // day there, while Prague, one hour ahead, already reads 0:30 on the next day.
        const Instant at = Instant::fromDateTime(QDateTime(QDate(2026, 3, 9), QTime(23, 30), QTimeZone::utc()));
        const QTimeZone newYork("America/New_York");
        const QString line = *MenuBarTexts::savedDataLine(true, at, newYork);
        // Only the prefix and suffix are pinned, so the month wording in between may vary with the
        // locale.
        QVERIFY2(line.startsWith(QStringLiteral("Uložená data · načteno 9. ")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("2026 19:30")), qPrintable(line));
        QVERIFY(MenuBarTexts::savedDataLine(true, at, QTimeZone("Europe/Prague"))->endsWith(QStringLiteral("0:30")));
        // The line exists only when there is saved data and a known download time; missing either
        // gives nullopt.
        QCOMPARE(MenuBarTexts::savedDataLine(true, std::nullopt, newYork), std::nullopt);
        QCOMPARE(MenuBarTexts::savedDataLine(false, at, newYork), std::nullopt);
    }

    void trayTaxLines()
    {
        QCOMPARE(MenuBarTexts::taxTitle(summary(1, 0, 0)), QStringLiteral("Odložit na daně · březen 2026"));
        // With no crown movements but some foreign ones, the amount is replaced by a request to
        // sync.
        QCOMPARE(MenuBarTexts::taxAmount(summary(0, 3, 0)), QStringLiteral("Nejdřív synchronizuj pohyby za tento měsíc"));
        SetAsideSummary transfersOnly = summary(0, 0, 2);
        // With transfers only, a zero amount is formatted in crowns rather than any sync request.
        QCOMPARE(MenuBarTexts::taxAmount(transfersOnly), formatMoney(Decimal(), QStringLiteral("CZK")));
        SetAsideSummary counted = summary(4, 0, 0);
        counted.target = dec("1250");
        // With counted movements, the summary's target is formatted as money in crowns.
        QCOMPARE(MenuBarTexts::taxAmount(counted), formatMoney(dec("1250"), QStringLiteral("CZK")));
    }
};

QTEST_GUILESS_MAIN(OverviewTextsTest)
#include "tst_overview_texts.moc"
