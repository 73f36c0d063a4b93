/*
 * Unit tests for the Czech texts and layout numbers behind the currency screens: rate freshness
 * lines, the rate list and its search, the converter, the history chart, the alert editor, and the
 * loops that keep today's ČNB ticket fresh. Each test builds its own fixtures from the fake ČNB
 * sources, a ManualClock and an in-memory settings store. Time moves only when a test advances the
 * clock and drives pending work with finishTask or processEvents. The Rates helper ties one clock,
 * one fake daily source and one cache built on both, and alert, history and refresh objects are
 * then built on that same clock. The times shown to the user depend on the machine's zone, and the
 * expected texts assume Los Angeles.
 */
#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_today_refresh.h"
#include "core/fx/cnb_today_refresh_loop.h"
#include "core/fx/currency_alert_views.h"
#include "core/fx/currency_alerts_model.h"
#include "core/fx/currency_converter_view.h"
#include "core/fx/currency_freshness.h"
#include "core/fx/currency_history_view.h"
#include "core/fx/currency_rate_list.h"
#include "foundation/local_date_time_text.h"
#include "platform/memory_settings_store.h"
#include "support/decimal_text.h"
#include "support/fake_cnb_sources.h"
#include "support/prague_times.h"
#include "support/task_driver.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using Kind = CurrencyConverterView::Kind;
using Point = CurrencyHistorySeries::Point;
using Permission = CurrencyNotificationPermission;

namespace {

using zorvik::testdata::dec;

// Builds a ticket that uses the date key for both of its first two fields and is published at
// 14:40 Prague time that day; for example "2026-03-02" gives 2026-03-02 14:40.
CNBDailyRates currencyScreenViewsTicket(const QString &key, QList<CNBRate> rows)
{
    return CNBDailyRates{key, key, std::move(rows), pragueAt(key + QStringLiteral(" 14:40"))};
}

// One rate row: the code, how many units the rate is quoted for, and the rate parsed from decimal
// text. The JPY rows below are quoted per 100 units.
CNBRate currencyScreenViewsRow(const char *code, qint64 amount, const char *rate)
{
    return CNBRate{QString::fromLatin1(code), amount, dec(rate)};
}

// Turns (day key, rate text) pairs into chart points dated by pragueDay of each key, keeping the
// given order.
QList<Point> points(const QList<QPair<QString, const char *>> &days)
{
    QList<Point> out;
    for (const auto &[key, rate] : days)
        out.append(Point{pragueDay(key), dec(rate)});
    return out;
}

// A daily cache over the fake ČNB's tickets, on a manual clock.
struct Rates {
    // Members are constructed in declaration order. The clock comes first, so it already exists
    // when daily and cache are built from it; moving it below them would hand them an
    // unconstructed clock.
    explicit Rates(const QString &at) : clock(pragueAt(at), 1000) {}
    ManualClock clock;
    FakeCnbDaily daily{clock};
    CNBRateCache cache{daily, std::nullopt, clock};

    // Runs one refresh for the clock's current instant and drives it to completion on the clock.
    // The result is finishTask's flag, so true means the task finished, not that ČNB answered:
    // checks with allFail set still return true below.
    bool check(bool userInitiated = true)
    {
        return finishTask(cache.refresh({clock.now()}, userInitiated), clock);
    }
};

} // namespace

// Qt Test runs each private slot as a test case. A slot named X_data supplies the rows for X,
// which reads them with QFETCH.
class CurrencyScreenViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dates and times for the user are Czech and in the machine's own zone.
    void localTimesAreCzechInTheMachineZone()
    {
        // 14:35 in Prague is 5:35 in Los Angeles (summer time on both sides).
        const Instant t = pragueAt(QStringLiteral("2026-06-12 14:35")).addingSeconds(7);
        // Short style is day.month.two-digit year, with the hour written without a leading zero.
        // In June Prague is UTC+2 and Los Angeles UTC−7, nine hours apart, so 14:35 becomes 5:35.
        QCOMPARE(localDateTimeText(t), QStringLiteral("12.06.26 5:35"));
        // Medium style adds the seconds, here the 7 added to the instant.
        QCOMPARE(localDateTimeText(t, LocalTimeStyle::Medium), QStringLiteral("12.06.26 5:35:07"));
        QCOMPARE(localTimeText(t), QStringLiteral("5:35:07"));
    }

    void freshnessLines()
    {
        // Empty cache, nothing checked: the placeholder line and no second line.
        Rates empty(QStringLiteral("2026-12-10 15:00"));
        // With nothing cached, latest() is empty and the date line falls back to the placeholder
        // text.
        QCOMPARE(CurrencyFreshness::rateDateLine(empty.cache.latest()), QStringLiteral("Kurzy ČNB zatím nejsou načtené"));
        QCOMPARE(CurrencyFreshness::statusLine(empty.cache, empty.clock.now()), std::nullopt);
        // The details then hold only the fixed schedule text.
        QCOMPARE(CurrencyFreshness::detailLines(empty.cache, empty.clock.now()),
                 QStringList{CurrencyFreshness::scheduleText});

        empty.daily.allFail = true;
        // A check that finished with every fetch failing, and no ticket stored, gives a status
        // line flagged as a warning.
        QVERIFY(empty.check());
        QCOMPARE(CurrencyFreshness::statusLine(empty.cache, empty.clock.now()),
                 (CurrencyFreshness::StatusLine{QStringLiteral("ČNB není dostupná · chybí uložený lístek"), true}));

        // Yesterday's ticket, today's check failed.
        Rates stale(QStringLiteral("2026-12-09 15:00"));
        QVERIFY(stale.check());
        // One good check on the 9th stores that ticket. A day later every fetch fails, so the
        // stored ticket stays the newest.
        stale.clock.advance(24 * 3600);
        stale.daily.allFail = true;
        QVERIFY(stale.check());
        // The date line names the stored ticket's own date, not today's.
        QCOMPARE(CurrencyFreshness::rateDateLine(stale.cache.latest()), QStringLiteral("ČNB · kurz z 09.12.2026"));
        const CurrencyFreshness::StatusLine failed{QStringLiteral("Kontrola se nepovedla · používáš uložený lístek"), true};
        QCOMPARE(CurrencyFreshness::statusLine(stale.cache, stale.clock.now()), failed);

        // The warning outlasts a new refresh while it runs.
        stale.daily.allFail = false;
        // With hold set, the fake does not answer at once, so the refresh launched below is still
        // loading when the status is read.
        stale.daily.hold = 5;
        stale.clock.advance(120);
        // The refresh is launched rather than finished, so the cache can be inspected while the
        // request is in flight.
        auto running = launchTask(stale.cache.refresh({stale.clock.now()}, true));
        // Three requests: the good check on the 9th, the failed one a day later, and this one.
        QTRY_VERIFY(stale.daily.asked.size() == 3);
        QVERIFY(stale.cache.isLoading());
        QCOMPARE(CurrencyFreshness::statusLine(stale.cache, stale.clock.now()), failed);
        // Up to ten one-second steps, each followed by event processing, let the held request
        // answer. *running turns true once the task has finished.
        for (int i = 0; i < 10 && !*running; ++i) {
            stale.clock.advance(1);
            QCoreApplication::processEvents();
        }
        QVERIFY(*running);
        // After the run the cache gives a packet for the current instant.
        QVERIFY(stale.cache.packet(stale.clock.now()));
    }

    void lastCheckAndManualSpacing()
    {
        Rates rates(QStringLiteral("2026-06-12 15:00"));
        // A successful manual check at 15:00 sets the last-check time and starts the wait before
        // another manual check.
        QVERIFY(rates.check());
        const Instant now = rates.clock.now();
        const auto status = CurrencyFreshness::statusLine(rates.cache, now);
        QVERIFY(status);
        // A good check gives an ordinary status line, not a warning.
        QVERIFY(!status->isWarning);
        // Only the prefix is compared because the time part depends on the machine zone. QVERIFY2
        // prints the actual text if the check fails.
        QVERIFY2(status->text.startsWith(QStringLiteral("Poslední kontrola 12.06.26 ")), qPrintable(status->text));

        // Right after a manual check the next one waits; the details and the button say so.
        QVERIFY(!CurrencyFreshness::canRefreshManually(rates.cache, now));
        QVERIFY(CurrencyFreshness::refreshHelp(rates.cache, now).startsWith(QStringLiteral("Další ruční kontrola: ")));
        const QStringList details = CurrencyFreshness::detailLines(rates.cache, now);
        // The first detail line names the stored ticket with a four-digit year. The next two give
        // the success time and the earliest next manual check in short local form.
        QCOMPARE(details.value(0), QStringLiteral("Uložený lístek: 12.06.2026"));
        QVERIFY(details.value(1).startsWith(QStringLiteral("Úspěšně načteno: 12.06.26 ")));
        QVERIFY(details.value(2).startsWith(QStringLiteral("Další ruční kontrola nejdříve: 12.06.26 ")));

        // 61 seconds later a manual check is allowed again. The help text becomes the plain button
        // label, and the waiting line is gone from the details.
        rates.clock.advance(61);
        const Instant later = rates.clock.now();
        QVERIFY(CurrencyFreshness::canRefreshManually(rates.cache, later));
        QCOMPARE(CurrencyFreshness::refreshHelp(rates.cache, later), QStringLiteral("Zkontrolovat dnešní lístek ČNB"));
        const QStringList after = CurrencyFreshness::detailLines(rates.cache, later);
        QVERIFY(std::none_of(after.cbegin(), after.cend(),
                             [](const QString &l) { return l.startsWith(QStringLiteral("Další ruční")); }));
    }

    void ticketDateTextKeepsWhatDoesNotRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("day") << QStringLiteral("2026-03-02") << QStringLiteral("02.03.2026");
        // A valid key is rewritten as day.month.year. A key naming no real day, or a key in
        // another shape, is shown unchanged rather than dropped.
        QTest::newRow("no such day") << QStringLiteral("2026-02-30") << QStringLiteral("2026-02-30");
        QTest::newRow("not a key") << QStringLiteral("2.3.2026") << QStringLiteral("2.3.2026");
    }
    void ticketDateTextKeepsWhatDoesNotRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(CurrencyFreshness::ticketDateText(stored), shown);
    }

    void searchRows_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");
        const QStringList codes{QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("EUR"),
                                QStringLiteral("JPY"), QStringLiteral("USD")};
        // Empty and blank searches return every code in the order given.
        QTest::newRow("empty") << QString() << codes;
        QTest::newRow("blank") << QStringLiteral("   ") << codes;
        // Search text is trimmed and matched case-insensitively against the code.
        QTest::newRow("code with spaces") << QStringLiteral("  eur ") << QStringList{QStringLiteral("EUR")};
        // A word from the Czech names matches every currency whose name contains it, which here is
        // the three dollars.
        QTest::newRow("shared word") << QStringLiteral("dolar")
                                     << QStringList{QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("USD")};
        QTest::newRow("with diacritics") << QStringLiteral("japonský") << QStringList{QStringLiteral("JPY")};
        // Uppercase text without the accent still finds the name, so matching ignores both case
        // and diacritics.
        QTest::newRow("without diacritics") << QStringLiteral("JAPONSKY") << QStringList{QStringLiteral("JPY")};
        QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
    }
    void searchRows()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        const QStringList codes{QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("EUR"),
                                QStringLiteral("JPY"), QStringLiteral("USD")};
        // The same five codes are passed here as in the data rows. The expected rows keep their
        // order and are only filtered.
        QCOMPARE(CurrencyRateList::rows(codes, search), rows);
    }

    void namesAndRates()
    {
        QCOMPARE(CurrencyRateList::czechName(QStringLiteral("EUR")), QStringLiteral("euro"));
        // A code with no Czech name comes back as the code itself.
        QCOMPARE(CurrencyRateList::czechName(QStringLiteral("QQQ")), QStringLiteral("QQQ"));
        const CNBDailyRates rates = currencyScreenViewsTicket(QStringLiteral("2026-03-02"), {currencyScreenViewsRow("EUR", 1, "24.315"), currencyScreenViewsRow("JPY", 100, "15.5")});
        // Rates are printed with a decimal comma and Kč.
        QCOMPARE(CurrencyRateList::rateText(QStringLiteral("EUR"), rates), QStringLiteral("24,315 Kč"));
        // The JPY row is quoted per 100 units, so the text shows one unit: 15.5 / 100 = 0.155.
        QCOMPARE(CurrencyRateList::rateText(QStringLiteral("JPY"), rates), QStringLiteral("0,155 Kč"));
        // A code missing from the ticket, or no ticket at all, gives the missing-rate text instead
        // of failing.
        QCOMPARE(CurrencyRateList::rateText(QStringLiteral("USD"), rates), QStringLiteral("Kurz chybí"));
        QCOMPARE(CurrencyRateList::rateText(QStringLiteral("EUR"), std::nullopt), QStringLiteral("Kurz chybí"));
    }

    void screenCodesWithoutTicket()
    {
        // The expected list is sorted. It leaves out CZK, drops the lowercase xx, and contains
        // CHF, EUR, GBP, PLN and USD even though no argument names them, so screenCodes adds those
        // when there is no ticket.
        const QStringList codes = CurrencyRateList::screenCodes(
            std::nullopt, {QStringLiteral("NOK")}, QStringLiteral("CZK"), QStringLiteral("SEK"),
            {QStringLiteral("CZK"), QStringLiteral("HUF"), QStringLiteral("xx")});
        QCOMPARE(codes, (QStringList{QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                                     QStringLiteral("HUF"), QStringLiteral("NOK"), QStringLiteral("PLN"),
                                     QStringLiteral("SEK"), QStringLiteral("USD")}));
    }

    void tableHeight_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<qreal>("height");
        // The expected heights fit 36 plus 38 per row at factor 1 (5 rows: 36 + 190 = 226; none:
        // 36). They scale with the factor (226 × 1.25 = 282.5) and stop at an unscaled cap of 330
        // (8 rows would be 340, and 226 × 1.5 = 339).
        QTest::newRow("5 rows") << 5 << 1.0 << 226.0;
        QTest::newRow("7 rows") << 7 << 1.0 << 302.0;
        QTest::newRow("8 rows capped") << 8 << 1.0 << 330.0;
        QTest::newRow("5 rows at 125 %") << 5 << 1.25 << 282.5;
        QTest::newRow("5 rows at 150 % capped") << 5 << 1.5 << 330.0;
        QTest::newRow("none") << 0 << 1.0 << 36.0;
    }
    void tableHeight()
    {
        QFETCH(int, rows);
        QFETCH(qreal, factor);
        QFETCH(qreal, height);
        QCOMPARE(CurrencyRateList::tableHeight(rows, factor), height);
    }

    void wideFromTheTextSize_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("factor");
        QTest::addColumn<bool>("wide");
        // The boundaries fit 48 + 980 × factor: 1028 at 1.0, 48 + 1225 = 1273 at 1.25, and 48 +
        // 1470 = 1518 at 1.5. A width at the boundary counts as wide.
        QTest::newRow("1027") << 1027.0 << 1.0 << false;
        QTest::newRow("1028") << 1028.0 << 1.0 << true;
        QTest::newRow("1272 at 125 %") << 1272.0 << 1.25 << false;
        QTest::newRow("1273 at 125 %") << 1273.0 << 1.25 << true;
        QTest::newRow("1517 at 150 %") << 1517.0 << 1.5 << false;
        QTest::newRow("1518 at 150 %") << 1518.0 << 1.5 << true;
    }
    void wideFromTheTextSize()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, factor);
        QFETCH(bool, wide);
        QCOMPARE(CurrencyRateList::isWide(width, factor), wide);
    }

    void favouriteTilesPutEuroAndDollarFirst()
    {
        // EUR and then USD lead when present, and the rest follow in the order given. A lone USD
        // or an empty list comes back as it is.
        QCOMPARE(CurrencyRateList::favoriteTiles({QStringLiteral("CHF"), QStringLiteral("EUR"), QStringLiteral("JPY"),
                                                  QStringLiteral("USD")}),
                 (QStringList{QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("CHF"), QStringLiteral("JPY")}));
        QCOMPARE(CurrencyRateList::favoriteTiles({QStringLiteral("USD")}), QStringList{QStringLiteral("USD")});
        QCOMPARE(CurrencyRateList::favoriteTiles({}), QStringList{});
    }

    void converterAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        // Qt Test data rows here hold Kind as an int, so it is converted to int here and compared
        // as int in the test.
        const int result = int(Kind::result);
        const int input = int(Kind::inputError);
        // CZK to USD at 24.32 CZK per dollar: 1000.50 / 24.32 = 41.139…, shown as 41,14. Spaces
        // are read as digit grouping and the comma as the decimal mark.
        QTest::newRow("comma and spaces") << QStringLiteral("1 000,50") << result << QStringLiteral("41,14 US$");
        // No-break and narrow no-break spaces group digits too: 1000000.5 / 24.32 = 41118.44.
        QTest::newRow("no-break spaces") << QStringLiteral("1\u00A0000\u202F000,5") << result
                                         << QStringLiteral("41 118,44 US$");
        // A point is also accepted as the decimal mark.
        QTest::newRow("point") << QStringLiteral("1000.50") << result << QStringLiteral("41,14 US$");
        QTest::newRow("zero") << QStringLiteral("0") << result << QStringLiteral("0,00 US$");
        // Negative numbers, exponents, seven decimals, sixteen digits and empty input each give an
        // input error with an empty amount.
        QTest::newRow("minus") << QStringLiteral("-5") << input << QString();
        QTest::newRow("exponent") << QStringLiteral("1e3") << input << QString();
        QTest::newRow("seven decimals") << QStringLiteral("1,1234567") << input << QString();
        QTest::newRow("sixteen digits") << QStringLiteral("1234567890123456") << input << QString();
        QTest::newRow("empty") << QString() << input << QString();
    }
    void converterAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        // The EUR row is present but plays no part in a CZK to USD conversion.
        const CNBDailyRates rates = currencyScreenViewsTicket(QStringLiteral("2026-03-02"), {currencyScreenViewsRow("EUR", 1, "24.315"), currencyScreenViewsRow("USD", 1, "24.32")});
        const CurrencyConverterView view =
            CurrencyConverterView::make(amount, QStringLiteral("CZK"), QStringLiteral("USD"), rates);
        QCOMPARE(int(view.kind), kind);
        // The currency format puts a no-break space before the code.
        QCOMPARE(QString(view.amountText).replace(u'\u00A0', u' '), shown);
        // The rate line is checked only for results, since error rows have no conversion to
        // describe.
        if (view.kind == Kind::result)
            QCOMPARE(view.rateLine, QStringLiteral("Kurz ČNB z 02.03.2026 · 1 CZK = 0,04111842 USD"));
    }

    void converterSameCurrencyAndMissingRate()
    {
        // The same currency converts 1 : 1 even with no ticket at all.
        const CurrencyConverterView same =
            CurrencyConverterView::make(QStringLiteral("12,5"), QStringLiteral("JPY"), QStringLiteral("JPY"), std::nullopt);
        QCOMPARE(same.kind, Kind::result);
        QCOMPARE(same.rateLine, QStringLiteral("Stejná měna · převod 1 : 1"));
        // Yen is shown without decimals, so 12,5 appears as 12 JP¥.
        QCOMPARE(QString(same.amountText).replace(u'\u00A0', u' '), QStringLiteral("12 JP¥"));

        const CNBDailyRates euroOnly = currencyScreenViewsTicket(QStringLiteral("2026-03-02"), {currencyScreenViewsRow("EUR", 1, "24.315")});
        // A ticket without the target's rate gives missingRate. A CZK side needs no row but still
        // needs a ticket.
        QCOMPARE(CurrencyConverterView::make(QStringLiteral("100"), QStringLiteral("EUR"), QStringLiteral("USD"), euroOnly).kind,
                 Kind::missingRate);
        QCOMPARE(CurrencyConverterView::make(QStringLiteral("100"), QStringLiteral("EUR"), QStringLiteral("CZK"), std::nullopt).kind,
                 Kind::missingRate);
    }

    // The converter never takes today's ticket for a past day; an earlier-dated ticket
    // requested for the day is named by its own date.
    void converterTicketOfTheDay()
    {
        // Monday 15 June at 15:00; check() refreshes for that instant only.
        Rates rates(QStringLiteral("2026-06-15 15:00"));
        FakeCnbYears years(rates.clock);
        CNBHistoryModel history(years, std::nullopt, rates.clock);
        QVERIFY(rates.check());
        const Instant saturday = pragueAt(QStringLiteral("2026-06-13 12:00"));
        // Saturday has not been requested, and today's ticket must not stand in for it, so there
        // is no rate.
        const auto missing = history.conversionPacket(saturday, rates.cache);
        QCOMPARE(CurrencyConverterView::make(QStringLiteral("100"), QStringLiteral("EUR"), QStringLiteral("CZK"), missing).kind,
                 Kind::missingRate);

        // Moving on 61 seconds clears the wait after the manual check above before Saturday is
        // requested.
        rates.clock.advance(61);
        QVERIFY(finishTask(rates.cache.refresh({saturday}, true), rates.clock));
        // Once Saturday is requested, its packet carries the ticket dated Friday 12 June.
        const auto friday = history.conversionPacket(saturday, rates.cache);
        const CurrencyConverterView view =
            CurrencyConverterView::make(QStringLiteral("100"), QStringLiteral("EUR"), QStringLiteral("CZK"), friday);
        QCOMPARE(view.kind, Kind::result);
        QVERIFY2(view.rateLine.startsWith(QStringLiteral("Kurz ČNB z 12.06.2026 · 1 EUR = ")), qPrintable(view.rateLine));

        // Today without a ticket requested for today converts with the newest one.
        Rates monday(QStringLiteral("2026-06-15 09:00"));
        // The clock is set back to Friday to store Friday's ticket, then forward to Monday
        // morning. The newest cached ticket is therefore Friday's, and nothing was requested for
        // Monday.
        monday.clock.setNow(pragueAt(QStringLiteral("2026-06-12 15:00")));
        QVERIFY(monday.check());
        monday.clock.setNow(pragueAt(QStringLiteral("2026-06-15 09:00")));
        // A new history model with no years loaded still finds the packet through the cache.
        CNBHistoryModel empty(years, std::nullopt, monday.clock);
        const auto latest = empty.conversionPacket(monday.clock.now(), monday.cache);
        QVERIFY(latest);
        QCOMPARE(latest->rateDate, QStringLiteral("2026-06-12"));
    }

    void converterDays()
    {
        const Instant now = pragueAt(QStringLiteral("2026-06-15 09:00"));
        // The earliest selectable day is 1 January 1991. Earlier days clamp up to it, days after
        // now clamp down to now, and a leap day in range is kept.
        QCOMPARE(CurrencyConverterView::earliestDay(), pragueDay(QStringLiteral("1991-01-01")));
        QCOMPARE(CurrencyConverterView::clampedDay(pragueDay(QStringLiteral("1990-12-31")), now),
                 pragueDay(QStringLiteral("1991-01-01")));
        QCOMPARE(CurrencyConverterView::clampedDay(now.addingSeconds(86400), now), now);
        QCOMPARE(CurrencyConverterView::clampedDay(pragueDay(QStringLiteral("2020-02-29")), now),
                 pragueDay(QStringLiteral("2020-02-29")));
    }

    void converterLoadButton()
    {
        Rates rates(QStringLiteral("2026-06-15 15:00"));
        const Instant pastDay = pragueAt(QStringLiteral("2026-06-10 12:00"));
        // Before any request, a past day can be loaded.
        QVERIFY(CurrencyConverterView::canLoadDay(rates.cache, pastDay, rates.clock.now()));
        QVERIFY(finishTask(rates.cache.refresh({pastDay}, true), rates.clock));
        // A verified past day is never due again.
        QVERIFY(!CurrencyConverterView::canLoadDay(rates.cache, pastDay, rates.clock.now()));
        // Once the day is verified there is no next-attempt line.
        QCOMPARE(CurrencyConverterView::nextAttemptLine(rates.cache, pastDay, rates.clock.now()), std::nullopt);

        rates.daily.allFail = true;
        const Instant failedDay = pragueAt(QStringLiteral("2026-06-11 12:00"));
        // With every fetch failing the request still finishes. The failed day then waits for a
        // retry and is not loadable.
        QVERIFY(finishTask(rates.cache.refresh({failedDay}, true), rates.clock));
        QVERIFY(!CurrencyConverterView::canLoadDay(rates.cache, failedDay, rates.clock.now()));
        const auto next = CurrencyConverterView::nextAttemptLine(rates.cache, failedDay, rates.clock.now());
        // The retry time falls on the same day, 15.06.26.
        QVERIFY(next && next->startsWith(QStringLiteral("Další pokus: 15.06.26 ")));
    }

    void displayedPoint_data()
    {
        QTest::addColumn<std::optional<Instant>>("selected");
        QTest::addColumn<std::optional<qsizetype>>("index");
        // With no selection the newest point, index 2, is shown.
        QTest::newRow("no selection: newest") << std::optional<Instant>() << std::optional<qsizetype>(2);
        QTest::newRow("exact") << std::optional(pragueDay(QStringLiteral("2026-03-02"))) << std::optional<qsizetype>(0);
        // 2026-03-04 13:00 lies 2 days 13 h after the first point and 1 day 11 h before the
        // second, so the nearer later point, index 1, is chosen.
        QTest::newRow("nearer later") << std::optional(pragueAt(QStringLiteral("2026-03-04 13:00")))
                                      << std::optional<qsizetype>(1);
        // pragueDay of 03-04 is two days from both neighbours, and the tie goes to the earlier
        // point.
        QTest::newRow("tie: earlier") << std::optional(pragueDay(QStringLiteral("2026-03-04")))
                                      << std::optional<qsizetype>(0);
        // A day after the whole series clamps to the last point.
        QTest::newRow("after the last") << std::optional(pragueDay(QStringLiteral("2027-01-01")))
                                        << std::optional<qsizetype>(2);
    }
    void displayedPoint()
    {
        QFETCH(std::optional<Instant>, selected);
        QFETCH(std::optional<qsizetype>, index);
        const QList<Point> series = points({{QStringLiteral("2026-03-02"), "25"},
                                            {QStringLiteral("2026-03-06"), "25.1"},
                                            {QStringLiteral("2026-03-09"), "25.2"}});
        QCOMPARE(CurrencyHistoryView::displayedIndex(series, selected), index);
        // An empty series has no index, whatever the selection.
        QCOMPARE(CurrencyHistoryView::displayedIndex({}, selected), std::nullopt);
    }

    void domainHasPositiveHeight()
    {
        const auto equal = CurrencyHistoryView::domain(points({{QStringLiteral("2026-03-02"), "20"},
                                                               {QStringLiteral("2026-03-03"), "20"}}));
        // Equal values still give a positive height: 20 gets ±0.1.
        QCOMPARE(equal.low, 19.9);
        QCOMPARE(equal.high, 20.1);
        const auto spread = CurrencyHistoryView::domain(points({{QStringLiteral("2026-03-02"), "20"},
                                                                {QStringLiteral("2026-03-03"), "30"}}));
        // 20 to 30 gets a tenth of the span of 10 on each side, giving 19 to 31.
        QCOMPARE(spread.low, 19.0);
        QCOMPARE(spread.high, 31.0);
        // A single tiny value gets ±10 % of itself (0.00001), not the 0.1 used at 20.
        const auto tiny = CurrencyHistoryView::domain(points({{QStringLiteral("2026-03-02"), "0.0001"}}));
        QCOMPARE(tiny.low, 0.00009);
        QCOMPARE(tiny.high, 0.00011);
        const auto near0 = CurrencyHistoryView::domain(points({{QStringLiteral("2026-03-02"), "0"},
                                                               {QStringLiteral("2026-03-03"), "10"}}));
        // 0 to 10 would reach −1 with the margin, but the low end stops at 0.
        QCOMPARE(near0.low, 0.0);
        // An empty series gives the fixed range 0 to 1.1.
        QCOMPARE(CurrencyHistoryView::domain({}), (CurrencyHistoryView::Range{0, 1.1}));
    }

    void changeLineSigns_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("line");
        const QString lead = QStringLiteral("Změna mezi prvním a posledním načteným kurzem: ");
        // From 25, +0.50 is +2.00 % and −0.25 is −1.00 %. Positive changes carry a plus sign, and
        // zero carries none.
        QTest::newRow("rising") << QStringLiteral("25.5") << lead + QStringLiteral("+0,50 Kč (+2,00 %)");
        QTest::newRow("falling") << QStringLiteral("24.75") << lead + QStringLiteral("-0,25 Kč (-1,00 %)");
        QTest::newRow("unchanged") << QStringLiteral("25") << lead + QStringLiteral("0,00 Kč (0,00 %)");
    }
    void changeLineSigns()
    {
        QFETCH(QString, last);
        QFETCH(QString, line);
        CurrencyHistorySeries series;
        series.points = {Point{pragueDay(QStringLiteral("2026-03-02")), dec("25")},
                         Point{pragueDay(QStringLiteral("2026-03-03")), *Decimal::parse(last)}};
        QCOMPARE(CurrencyHistoryView::changeLine(series), line);
        series.points.removeLast();
        // With a single point there is no change line.
        QCOMPARE(CurrencyHistoryView::changeLine(series), std::nullopt);
        QCOMPARE(CurrencyHistoryView::countLine(1),
                 QStringLiteral("Záznamů: 1 · pouze zveřejněné lístky ve vybraném období. Chybějící dny neodhadujeme."));
    }

    void historyCodesAndPartialYears()
    {
        CNBHistoryModel::Years years;
        // One loaded year, 2026, holds a single ticket from 5 January with EUR and XDR rows.
        CNBYearRates y2026{2026, {currencyScreenViewsTicket(QStringLiteral("2026-01-05"), {currencyScreenViewsRow("EUR", 1, "25"), currencyScreenViewsRow("XDR", 1, "30")})},
                           pragueAt(QStringLiteral("2026-01-05 15:00"))};
        years.insert(2026, y2026);
        // The result is the sorted union, without duplicates, of the given codes and the codes
        // found in the loaded tickets: EUR, USD, XDR.
        QCOMPARE(CurrencyHistoryView::historyCodes({QStringLiteral("USD"), QStringLiteral("EUR")}, years),
                 (QStringList{QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("XDR")}));
        const Instant january = pragueAt(QStringLiteral("2026-01-20 12:00"));
        // With the same loaded year, a month period at 20 March is not partial, but a quarter
        // period at 20 January is.
        QVERIFY(!CurrencyHistoryView::isPartial(years, CurrencyHistorySeries::Period::month, pragueAt(QStringLiteral("2026-03-20 12:00"))));
        QVERIFY(CurrencyHistoryView::isPartial(years, CurrencyHistorySeries::Period::quarter, january));
    }

    void addButtonAtTheRuleLimit_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("canAdd");
        // With up to 24 saved rules another can be added; at 25 adding is refused.
        QTest::newRow("none") << 0 << true << true;
        QTest::newRow("24") << 24 << true << true;
        QTest::newRow("25") << 25 << true << false;
        QTest::newRow("unavailable") << 0 << false << false;
    }
    void addButtonAtTheRuleLimit()
    {
        QFETCH(int, rules);
        QFETCH(bool, available);
        QFETCH(bool, canAdd);
        ManualClock clock(pragueAt(QStringLiteral("2026-03-09 15:00")));
        MemorySettingsStore store;
        if (!available)
            QVERIFY(store.setText(CurrencyAlertsModel::documentKey, QStringLiteral("{")));
        ScriptedNotifications notifications(clock);
        CurrencyAlertsModel alerts(store, notifications, clock);
        for (int i = 0; i < rules; ++i)
            QVERIFY(alerts.save(CurrencyAlertViews::newRule(std::nullopt)));
        QCOMPARE(CurrencyAlertViews::canAdd(alerts), canAdd);
    }

    void newRuleThreshold()
    {
        // Without a ticket, or without a EUR row, the default threshold is 25.
        QCOMPARE(CurrencyAlertViews::newRule(std::nullopt).threshold, dec("25"));
        const CNBDailyRates noEuro = currencyScreenViewsTicket(QStringLiteral("2026-03-09"), {currencyScreenViewsRow("USD", 1, "21")});
        QCOMPARE(CurrencyAlertViews::newRule(noEuro).threshold, dec("25"));
        const CNBDailyRates euro = currencyScreenViewsTicket(QStringLiteral("2026-03-09"), {currencyScreenViewsRow("EUR", 1, "24.315")});
        // With a EUR rate, a new rule watches EUR, starts at that rate with the below condition,
        // is enabled, is not yet satisfied and has no evaluated date.
        const CurrencyAlertRule rule = CurrencyAlertViews::newRule(euro);
        QCOMPARE(rule.threshold, dec("24.315"));
        QCOMPARE(rule.currency, QStringLiteral("EUR"));
        QCOMPARE(rule.condition, CurrencyAlertRule::Condition::below);
        QVERIFY(rule.isEnabled && !rule.wasSatisfied && !rule.lastRateDate);
        // Each call makes a new id.
        QVERIFY(CurrencyAlertViews::newRule(std::nullopt).id != rule.id);
        // Threshold text uses a decimal comma, keeps whole numbers without decimals and does not
        // group thousands.
        QCOMPARE(CurrencyAlertViews::thresholdText(rule.threshold), QStringLiteral("24,315"));
        QCOMPARE(CurrencyAlertViews::thresholdText(dec("25")), QStringLiteral("25"));
        QCOMPARE(CurrencyAlertViews::thresholdText(dec("1000000000")), QStringLiteral("1000000000"));
        // Six decimals survive the trip from number to text and back.
        QCOMPARE(CurrencyAlertViews::readThreshold(CurrencyAlertViews::thresholdText(dec("0.000001"))), dec("0.000001"));
    }

    void editorThreshold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<Decimal>>("read");
        // Accepted: a comma or point as the decimal mark, spaces between digits, and values up to
        // 1000000000.
        QTest::newRow("25") << QStringLiteral("25") << std::optional(dec("25"));
        QTest::newRow("comma") << QStringLiteral("24,315") << std::optional(dec("24.315"));
        QTest::newRow("point") << QStringLiteral("24.315") << std::optional(dec("24.315"));
        QTest::newRow("space") << QStringLiteral("1 000") << std::optional(dec("1000"));
        QTest::newRow("limit") << QStringLiteral("1000000000") << std::optional(dec("1000000000"));
        QTest::newRow("empty") << QString() << std::optional<Decimal>();
        // Rejected: empty text, zero in any form, negatives, letters, seven decimals, and anything
        // above 1000000000.
        QTest::newRow("zero") << QStringLiteral("0") << std::optional<Decimal>();
        QTest::newRow("zero with decimals") << QStringLiteral("0,0") << std::optional<Decimal>();
        QTest::newRow("negative") << QStringLiteral("-5") << std::optional<Decimal>();
        QTest::newRow("letters") << QStringLiteral("abc") << std::optional<Decimal>();
        QTest::newRow("seven decimals") << QStringLiteral("1,2345678") << std::optional<Decimal>();
        QTest::newRow("over the limit") << QStringLiteral("1000000000,5") << std::optional<Decimal>();
    }
    void editorThreshold()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<Decimal>, read);
        QCOMPARE(CurrencyAlertViews::readThreshold(typed), read);
    }

    void ruleStatusLine_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<std::optional<QString>>("rateDate");
        QTest::addColumn<QString>("status");
        // A rule never evaluated waits for a verified rate. A paused rule reports the pause even
        // when it has a date.
        QTest::newRow("waiting") << true << std::optional<QString>() << QStringLiteral("Čeká na dostupný ověřený kurz.");
        QTest::newRow("paused") << false << std::optional(QStringLiteral("2026-03-09"))
                                << QStringLiteral("Sledování je pozastavené.");
        QTest::newRow("evaluated") << true << std::optional(QStringLiteral("2026-03-09"))
                                   << QStringLiteral("Vyhodnoceno pro kurz z 09.03.2026");
        // A stored date that is not a real day is shown as stored, as in ticketDateText.
        QTest::newRow("no such day") << true << std::optional(QStringLiteral("2026-02-30"))
                                     << QStringLiteral("Vyhodnoceno pro kurz z 2026-02-30");
    }
    void ruleStatusLine()
    {
        QFETCH(bool, enabled);
        QFETCH(std::optional<QString>, rateDate);
        QFETCH(QString, status);
        CurrencyAlertRule rule = CurrencyAlertViews::newRule(std::nullopt);
        rule.isEnabled = enabled;
        rule.lastRateDate = rateDate;
        QCOMPARE(CurrencyAlertViews::ruleStatus(rule), status);
    }

    void eventTexts()
    {
        CurrencyAlertEvent event;
        // On 12 March Prague is still on UTC+1 and Los Angeles on UTC−7, so the gap is eight
        // hours, not the nine of the June test.
        event.createdAt = pragueAt(QStringLiteral("2026-03-12 14:35"));
        // A blocked delivery is described as system notifications not being allowed.
        event.delivery = CurrencyAlertEvent::Delivery::blocked;
        // 14:35 in Prague is 6:35 in Los Angeles (already on summer time there).
        QCOMPARE(CurrencyAlertViews::eventDetail(event),
                 QStringLiteral("12.03.26 6:35 · Systémová oznámení nejsou povolená"));
        QCOMPARE(CurrencyAlertViews::eventCount(0), QStringLiteral("Poslední hlášení · 0"));
        // editorCodes adds the rule's code in sorted position when it is missing, and adds nothing
        // when it is already listed.
        QCOMPARE(CurrencyAlertViews::editorCodes({QStringLiteral("EUR"), QStringLiteral("USD")}, QStringLiteral("AUD")),
                 (QStringList{QStringLiteral("AUD"), QStringLiteral("EUR"), QStringLiteral("USD")}));
        QCOMPARE(CurrencyAlertViews::editorCodes({QStringLiteral("EUR"), QStringLiteral("USD")}, QStringLiteral("USD")),
                 (QStringList{QStringLiteral("EUR"), QStringLiteral("USD")}));
    }

    // Saving evaluates today's cached ticket at once, unless today's check failed.
    void saveEvaluatesOnlyAfterAGoodCheck()
    {
        // One good check at 15:00 on 12 June fills today's ticket.
        Rates rates(QStringLiteral("2026-06-12 15:00"));
        QVERIFY(rates.check());
        MemorySettingsStore store;
        ScriptedNotifications notifications(rates.clock);
        CurrencyAlertsModel alerts(store, notifications, rates.clock);
        const CurrencyAlertRule rule = CurrencyAlertViews::newRule(rates.cache.latest());
        // Threshold 0 fails the editor's reading, so save returns false and stores nothing.
        QVERIFY(!CurrencyAlertViews::save(alerts, rates.cache, rule, QStringLiteral("EUR"),
                                          CurrencyAlertRule::Condition::above, QStringLiteral("0"), rates.clock.now()));
        QVERIFY(alerts.rules().isEmpty());
        // A valid threshold saves the rule and, because today's check was good, evaluates it at
        // once, producing one event.
        QVERIFY(CurrencyAlertViews::save(alerts, rates.cache, rule, QStringLiteral("EUR"),
                                         CurrencyAlertRule::Condition::above, QStringLiteral("1"), rates.clock.now()));
        QCOMPARE(alerts.rules().size(), 1);
        QCOMPARE(alerts.rules().first().threshold, dec("1"));
        QCOMPARE(alerts.events().size(), 1);

        // A good check on the 11th and a failed check on the 12th leave yesterday's ticket as the
        // cached one.
        Rates failed(QStringLiteral("2026-06-11 15:00"));
        QVERIFY(failed.check());
        failed.clock.advance(24 * 3600);
        failed.daily.allFail = true;
        QVERIFY(failed.check());
        CurrencyAlertsModel quiet(store, notifications, failed.clock);
        quiet.reset();
        // The rule is saved but not evaluated, because today's check failed, so no event appears.
        QVERIFY(CurrencyAlertViews::save(quiet, failed.cache, rule, QStringLiteral("EUR"),
                                         CurrencyAlertRule::Condition::above, QStringLiteral("1"), failed.clock.now()));
        QCOMPARE(quiet.rules().size(), 1);
        QVERIFY(quiet.events().isEmpty());
    }

    void permissionCheck_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("warns");
        QTest::addColumn<int>("asked");
        // With system notifications off the permission is never queried, so there is no warning
        // even though the answer would be denied.
        QTest::newRow("off") << false << int(Permission::denied) << false << 0;
        // When notifications are on, exactly one query is made, and any answer other than allowed
        // sets the not-allowed message.
        QTest::newRow("allowed") << true << int(Permission::allowed) << false << 1;
        QTest::newRow("denied") << true << int(Permission::denied) << true << 1;
        QTest::newRow("not determined") << true << int(Permission::notDetermined) << true << 1;
    }
    void permissionCheck()
    {
        QFETCH(bool, on);
        QFETCH(int, answer);
        QFETCH(bool, warns);
        QFETCH(int, asked);
        ManualClock clock(pragueAt(QStringLiteral("2026-03-09 15:00")));
        MemorySettingsStore store;
        ScriptedNotifications notifications(clock);
        CurrencyAlertsModel alerts(store, notifications, clock);
        if (on)
            QVERIFY(finishTask(alerts.setSystemNotifications(true), clock));
        QCOMPARE(alerts.systemNotifications(), on);
        // The counter is zeroed after switching on, so asked counts only the checkPermission call.
        notifications.permissionCalls = 0;
        notifications.answer = Permission(answer);
        QVERIFY(finishTask(alerts.checkPermission(), clock));
        QCOMPARE(notifications.permissionCalls, asked);
        QCOMPARE(alerts.message(), warns ? std::optional(CurrencyAlertsModel::notAllowedMessage) : std::nullopt);
    }

    // The alerts' monitor sleeps on the clock that counts system suspend, not on the wall
    // clock its events are dated by.
    void monitorSleepsOnItsOwnClock()
    {
        Rates rates(QStringLiteral("2026-06-12 09:00"));
        // A separate clock for the monitor, started at the same instant.
        ManualClock steady(rates.clock.now(), 5);
        MemorySettingsStore store;
        ScriptedNotifications notifications(rates.clock);
        auto alerts = std::make_unique<CurrencyAlertsModel>(store, notifications, rates.clock);
        alerts->setMonitorClock(steady);
        alerts->start(rates.cache);
        // start() leaves its sleep only on the monitor clock, none on the wall clock.
        QCOMPARE(rates.clock.pendingSleepCount(), 0);
        QCOMPARE(steady.pendingSleepCount(), 1);
        // Destroying the model removes its pending sleep.
        alerts.reset();
        QCOMPARE(steady.pendingSleepCount(), 0);
    }

    // The screen's loop asks at once, then each minute only while `shouldAsk` agrees.
    void refreshLoopAsksOnlyWhileActive()
    {
        Rates rates(QStringLiteral("2026-06-12 09:00"));
        // Every fetch fails, so the cache's retry timing decides when a second request is due.
        rates.daily.allFail = true;
        bool active = false;
        CancellationSource stop;
        // The loop gets the cache through a QPointer, a 60-second period, the stop token, and a
        // predicate returning active. The first request comes even though active is still false.
        auto done = launchTask(runTodayRefreshLoop(QPointer(&rates.cache), rates.clock, 60, stop.token(),
                                                   [&] { return active; }, true));
        QTRY_COMPARE(rates.daily.asked.size(), 1);
        // Inactive: the minutes pass without a request.
        for (int i = 0; i < 5; ++i) {
            rates.clock.advance(60);
            QCoreApplication::processEvents();
        }
        QCOMPARE(rates.daily.asked.size(), 1);
        active = true;
        // The cache decides when a failed automatic check is due again; the loop asks
        // within a minute of that.
        const std::optional<Instant> due = rates.cache.nextRefresh(rates.clock.now(), false);
        QVERIFY(due);
        // Up to a day of one-minute steps, stopping at the second request.
        for (int i = 0; i < 24 * 60 && rates.daily.asked.size() < 2; ++i) {
            rates.clock.advance(60);
            QCoreApplication::processEvents();
        }
        QCOMPARE(rates.daily.asked.size(), 2);
        QVERIFY(rates.clock.now() >= *due);
        // The second request lands at or after the due time and less than 61 seconds past it.
        QVERIFY(rates.clock.now() < due->addingSeconds(61));
        stop.cancel();
        // Cancelling ends the task and leaves no sleep pending.
        QTRY_VERIFY(*done);
        QCOMPARE(rates.clock.pendingSleepCount(), 0);
    }

    // The shared refresh runs while at least one viewer shows rates: it asks when the
    // first comes, asks on while any viewer's window is in front, and stops with the last.
    void todayRefreshFollowsItsViewers_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("hidden") << false;
        QTest::newRow("destroyed") << true;
    }
    void todayRefreshFollowsItsViewers()
    {
        QFETCH(bool, destroyed);
        Rates rates(QStringLiteral("2026-06-12 09:00"));
        // Failing every fetch keeps the cache due for retries, so whether a request is made
        // depends on which windows are in front.
        rates.daily.allFail = true;
        CNBTodayRefresh refresh(rates.cache, rates.clock);
        // The spy counts running-state changes: one start, then one stop.
        QSignalSpy running(&refresh, &CNBTodayRefresh::isRunningChanged);
        // The first viewer lives in a unique_ptr so that the destroyed row can delete it.
        auto first = std::make_unique<QObject>();
        QObject second;
        bool firstInFront = false;
        bool secondInFront = false;
        refresh.show(first.get(), [&] { return firstInFront; });
        QVERIFY(refresh.isRunning());
        QTRY_COMPARE(rates.daily.asked.size(), 1);
        refresh.show(&second, [&] { return secondInFront; });
        refresh.show(first.get(), [&] { return firstInFront; });
        // Showing a second viewer, or the first again, neither restarts the loop nor adds a sleep.
        QCOMPARE(running.size(), 1);
        QCOMPARE(rates.clock.pendingSleepCount(), 1);

        // Neither window in front: the minutes pass without a request.
        const std::optional<Instant> due = rates.cache.nextRefresh(rates.clock.now(), false);
        QVERIFY(due);
        // Jumps two minutes past the cache's due time in one step. With no window in front,
        // nothing is requested.
        rates.clock.advance(due->secondsSince(rates.clock.now()) + 120);
        QCoreApplication::processEvents();
        QCOMPARE(rates.daily.asked.size(), 1);
        secondInFront = true;
        // With the second window in front, up to two intervals bring the second request.
        for (int i = 0; i < 2 && rates.daily.asked.size() < 2; ++i) {
            rates.clock.advance(CNBTodayRefresh::interval);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(rates.daily.asked.size(), 2);

        refresh.hide(&second);
        // Hiding one viewer keeps the loop running while another is still shown.
        QVERIFY(refresh.isRunning());
        // Destroying the viewer object has the same effect as hiding it.
        if (destroyed)
            first.reset();
        else
            refresh.hide(first.get());
        QVERIFY(!refresh.isRunning());
        QCOMPARE(running.size(), 2);
        // Stopping cancels the loop's sleep and leaves no refresh loading.
        QTRY_COMPARE(rates.clock.pendingSleepCount(), 0);
        QVERIFY(!rates.cache.isLoading());
        // Hiding a viewer that is already hidden changes nothing.
        refresh.hide(&second);
        QCOMPARE(running.size(), 2);

        // Shown again: a new loop that asks at once (the cache decides whether to fetch).
        refresh.show(&second, {});
        QVERIFY(refresh.isRunning());
        QTRY_COMPARE(rates.clock.pendingSleepCount(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI. The .moc include that
// follows is needed because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CurrencyScreenViewsTest)
#include "tst_currency_screen_views.moc"
