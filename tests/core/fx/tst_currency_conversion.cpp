/*
 * Exercises currency parsing, conversion, rate formatting and stored preferences through Qt Test
 * slots, several of them data-driven. A shared three-row ticket, built by the row and ticket
 * helpers, feeds the CurrencyConversion and CurrencyCatalog checks. ForeignAmountConverter gets
 * its own small tickets plus an instant taken from a Prague day key. The preference slots each
 * start from a fresh in-memory settings store, then pin what is read back, what gets written and
 * which change signals fire.
 */
#include "core/fx/currency_catalog.h"
#include "core/fx/currency_conversion.h"
#include "core/fx/currency_preferences.h"
#include "core/fx/foreign_amount_converter.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"
#include "support/decimal_text.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

using zorvik::testdata::dec;

// Builds one rate row whose amount is the quantity the rate is quoted for, so JPY with 100 and
// 15.5 means 15.5 CZK per 100 yen.
CNBRate row(const char *code, qint64 amount, const char *rate)
{
    return CNBRate{QString::fromLatin1(code), amount, dec(rate)};
}

// Both dates default to the same day; the date-check tests override one of them afterwards. The
// trailing Instant is left default-constructed.
CNBDailyRates currencyConversionTicket(QList<CNBRate> rows, const char *requested = "2024-05-03", const char *rateDate = "2024-05-03")
{
    return CNBDailyRates{QString::fromLatin1(requested), QString::fromLatin1(rateDate), std::move(rows), Instant()};
}

// Shared ticket with unit values EUR 25.285, USD 23.5 and JPY 15.5 / 100 = 0.155. Tests copy it
// before changing any field.
const CNBDailyRates standard = currencyConversionTicket({row("EUR", 1, "25.285"), row("USD", 1, "23.5"), row("JPY", 100, "15.5")});

// The parse result is dereferenced unchecked, so only well-formed day keys may be passed.
Instant currencyConversionDay(const char *key)
{
    return *PragueCalendar::parseDayKey(QString::fromLatin1(key));
}

} // namespace

// Each slot builds its own tickets and store, so no slot depends on another having run.
class CurrencyConversionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("space group") << QStringLiteral("1 234,56") << QStringLiteral("1234.56");
        QTest::newRow("no-break group") << QStringLiteral("1\u00A0234,56") << QStringLiteral("1234.56");
        QTest::newRow("narrow no-break group") << QStringLiteral("1\u202F234.56") << QStringLiteral("1234.56");
        QTest::newRow("comma") << QStringLiteral("0,5") << QStringLiteral("0.5");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("leading zeros") << QStringLiteral("000123") << QStringLiteral("123");
        QTest::newRow("surrounding") << QStringLiteral(" \n 12,5 \n") << QStringLiteral("12.5");
        // Upper limit that is still accepted: fifteen integer digits and six decimal places. One
        // more of either is refused further down.
        QTest::newRow("fifteen digits, six places") << QStringLiteral("123456789012345,123456")
                                                    << QStringLiteral("123456789012345.123456");
        // Signs are refused outright, so a typed amount can never be negative.
        QTest::newRow("minus") << QStringLiteral("-5") << QString();
        QTest::newRow("plus") << QStringLiteral("+5") << QString();
        // A dot and a comma together are refused rather than read as a group mark plus a decimal
        // mark.
        QTest::newRow("two marks") << QStringLiteral("1.234,56") << QString();
        QTest::newRow("no integer") << QStringLiteral(",5") << QString();
        QTest::newRow("mark only") << QStringLiteral("5,") << QString();
        QTest::newRow("seven places") << QStringLiteral("1,1234567") << QString();
        QTest::newRow("sixteen digits") << QStringLiteral("1234567890123456") << QString();
        // Only surrounding whitespace is trimmed; a tab between digits is not a group separator.
        QTest::newRow("tab inside") << QStringLiteral("1\t234") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("exponent") << QStringLiteral("1e5") << QString();
        // Only ASCII digits count.
        QTest::newRow("arabic-indic digit") << QStringLiteral("\u0661") << QString();
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Accepted amounts are compared through their canonical text, which is why "000123" is
        // expected as "123".
        const std::optional<Decimal> parsed = CurrencyConversion::parseAmount(text);
        if (expected.isEmpty()) {
            QVERIFY(!parsed);
        } else {
            QVERIFY(parsed);
            QCOMPARE(parsed->toString(), expected);
        }
    }

    void unitValue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withTicket");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quantity 100") << QStringLiteral("JPY") << true << QStringLiteral("0.155");
        // CZK needs no row and is worth 1 even when no ticket is supplied.
        QTest::newRow("CZK without ticket") << QStringLiteral("CZK") << false << QStringLiteral("1");
        QTest::newRow("CZK with ticket") << QStringLiteral("CZK") << true << QStringLiteral("1");
        QTest::newRow("missing code") << QStringLiteral("GBP") << true << QString();
        QTest::newRow("no ticket") << QStringLiteral("EUR") << false << QString();
    }
    void unitValue()
    {
        QFETCH(QString, code);
        QFETCH(bool, withTicket);
        QFETCH(QString, expected);
        // When the row has no ticket, nullopt is passed, so any code other than CZK must yield
        // nothing.
        const auto v = CurrencyConversion::unitValue(code, withTicket ? std::optional(standard) : std::nullopt);
        QCOMPARE(v ? v->toString() : QString(), expected);
    }

    void unitValueTakesOnlyTheFirstRow()
    {
        // Only the first EUR row is consulted: a zero quantity there gives no value, even though
        // the second row is usable.
        const CNBDailyRates t = currencyConversionTicket({row("EUR", 0, "25"), row("EUR", 1, "25")});
        QVERIFY(!CurrencyConversion::unitValue(QStringLiteral("EUR"), t));
        // A zero rate in the first row is refused the same way.
        const CNBDailyRates zero = currencyConversionTicket({row("EUR", 1, "0"), row("EUR", 1, "25")});
        QVERIFY(!CurrencyConversion::unitValue(QStringLiteral("EUR"), zero));
    }

    void convert()
    {
        // 100 EUR × 25.285 = 2528.5 CZK, and the rate date is copied from the ticket.
        const auto eurToCzk = CurrencyConversion::convert(dec("100"), QStringLiteral("EUR"), QStringLiteral("CZK"), standard);
        QVERIFY(eurToCzk);
        QCOMPARE(eurToCzk->amount, dec("2528.5"));
        QCOMPARE(eurToCzk->unitRate, dec("25.285"));
        QCOMPARE(eurToCzk->rateDate, std::optional(QStringLiteral("2024-05-03")));

        // Into EUR the unit rate is the reciprocal 1 / 25.285, and the amount is multiplied by it.
        // The expected values use the same Decimal expressions so that rounding matches exactly.
        const auto czkToEur = CurrencyConversion::convert(dec("100"), QStringLiteral("CZK"), QStringLiteral("EUR"), standard);
        QVERIFY(czkToEur);
        QCOMPARE(czkToEur->unitRate, Decimal::fromInt(1) / dec("25.285"));
        QCOMPARE(czkToEur->amount, dec("100") * (Decimal::fromInt(1) / dec("25.285")));

        // Between two foreign codes the unit rate is the ratio of their CZK values, 23.5 / 25.285.
        const auto usdToEur = CurrencyConversion::convert(dec("10"), QStringLiteral("USD"), QStringLiteral("EUR"), standard);
        QVERIFY(usdToEur);
        QCOMPARE(usdToEur->unitRate, dec("23.5") / dec("25.285"));

        // A zero amount converts to zero instead of being refused.
        const auto zero = CurrencyConversion::convert(dec("0"), QStringLiteral("EUR"), QStringLiteral("CZK"), standard);
        QVERIFY(zero);
        QVERIFY(zero->amount.isZero());
    }

    void convertSameCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("listed") << QStringLiteral("EUR");
        QTest::newRow("in no ticket") << QStringLiteral("XYZ");
    }
    void convertSameCode()
    {
        QFETCH(QString, code);
        // Same source and target needs no ticket, and the code need not appear anywhere. The
        // amount comes back unchanged with rate 1 and no rate date.
        const auto r = CurrencyConversion::convert(dec("12.345"), code, code, std::nullopt);
        QVERIFY(r);
        QCOMPARE(*r, (CurrencyConversion::Result{dec("12.345"), Decimal::fromInt(1), std::nullopt}));
    }

    void convertRefuses_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("rateDate");
        QTest::addColumn<bool>("withTicket");
        const QString eur = QStringLiteral("EUR"), czk = QStringLiteral("CZK"), d = QStringLiteral("2024-05-03");
        QTest::newRow("negative") << "-1" << eur << czk << d << d << true;
        // The sign check comes before the same-code shortcut, so a negative amount is refused even
        // here.
        QTest::newRow("negative same code") << "-1" << eur << eur << d << d << true;
        // Codes are case-sensitive; "eur" does not match the EUR row.
        QTest::newRow("lower-case code") << "1" << QStringLiteral("eur") << czk << d << d << true;
        QTest::newRow("no ticket, CZK side") << "1" << eur << czk << d << d << false;
        // A rate date later than the requested date makes the ticket unusable.
        QTest::newRow("rate date after requested") << "1" << czk << eur << d << QStringLiteral("2024-05-04") << true;
        // Dates must be in the zero-padded yyyy-MM-dd form; "2024-5-03" is refused, not
        // normalised.
        QTest::newRow("sloppy rate date") << "1" << eur << czk << d << QStringLiteral("2024-5-03") << true;
        QTest::newRow("sloppy requested date") << "1" << eur << czk << QStringLiteral("2024-05-3") << d << true;
        QTest::newRow("missing code") << "1" << QStringLiteral("GBP") << czk << d << d << true;
    }
    void convertRefuses()
    {
        QFETCH(QString, amount);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, requested);
        QFETCH(QString, rateDate);
        QFETCH(bool, withTicket);
        // Works on a copy so the shared ticket keeps its dates. Decimal::parse accepts "-1",
        // unlike parseAmount.
        CNBDailyRates t = standard;
        t.requestedDate = requested;
        t.rateDate = rateDate;
        QVERIFY(!CurrencyConversion::convert(*Decimal::parse(amount), from, to,
                                             withTicket ? std::optional(t) : std::nullopt));
    }

    void rateText_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        // Rates are shown with a comma mark, at least two and at most eight decimal places.
        QTest::newRow("three places") << "25.285" << QStringLiteral("25,285");
        QTest::newRow("whole") << "25" << QStringLiteral("25,00");
        // 0.123456785 rounds half to even, keeping the digit 8; 0.123456789 rounds up to …79.
        QTest::newRow("nine places, half to even") << "0.123456785" << QStringLiteral("0,12345678");
        QTest::newRow("nine places, up") << "0.123456789" << QStringLiteral("0,12345679");
        // Thousands are grouped with a no-break space.
        QTest::newRow("grouping") << "12345.5" << QStringLiteral("12\u00A0345,50");
    }
    void rateText()
    {
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        QCOMPARE(CurrencyCatalog::rateText(*Decimal::parse(rate)), expected);
    }

    void codes()
    {
        // Without a ticket a built-in list is merged with the extras. CZK and lower-case "nok" are
        // dropped, and the result is sorted.
        QCOMPARE(CurrencyCatalog::codes(std::nullopt, {QStringLiteral("SEK"), QStringLiteral("CZK"), QStringLiteral("nok")}),
                 (QStringList{"CHF", "EUR", "GBP", "PLN", "SEK", "USD"}));
        // With a ticket, the ticket's codes take the place of the built-in list, so CHF and the
        // others vanish. The duplicate USD appears once, CZK is left out and AUD joins from the
        // extras.
        const CNBDailyRates t = currencyConversionTicket({row("USD", 1, "23"), row("EUR", 1, "25"), row("CZK", 1, "1"), row("USD", 1, "2")});
        QCOMPARE(CurrencyCatalog::codes(t, {QStringLiteral("EUR"), QStringLiteral("AUD")}),
                 (QStringList{"AUD", "EUR", "USD"}));
    }

    void foreignAmount_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected"); // empty: nothing
        // CZK results are rounded to two places half away from zero, so -12.345 becomes -12.35.
        // Negative amounts are accepted here, unlike in CurrencyConversion::convert.
        QTest::newRow("half away from zero") << "-12.345" << "USD" << "-12.35";
        QTest::newRow("below half") << "-12.344" << "USD" << "-12.34";
        QTest::newRow("positive half") << "12.345" << "USD" << "12.35";
        // 1000 × 0.133 / 100 = 1.33 CZK.
        QTest::newRow("quantity divides after") << "1000" << "JPY" << "1.33";
        QTest::newRow("missing row") << "1" << "GBP" << "";
        // CZK passes through without rounding.
        QTest::newRow("CZK unrounded") << "-12.345" << "CZK" << "-12.345";
    }
    void foreignAmount()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        const CNBDailyRates t = currencyConversionTicket({row("USD", 1, "1"), row("JPY", 100, "0.133")});
        // The instant's day matches the ticket's requested date, which this converter requires.
        const auto c = ForeignAmountConverter::convert(*Decimal::parse(amount), currency, currencyConversionDay("2024-05-03"), t);
        QCOMPARE(c ? c->amountCZK.toString() : QString(), expected);
    }

    void foreignAmountUsesOnlyTheDaysOwnTicket()
    {
        // Saturday 4 May: Friday's ticket is not used, the one asked for Saturday is.
        const Instant saturday = currencyConversionDay("2024-05-04").addingSeconds(20 * 3600);
        const CNBDailyRates friday = currencyConversionTicket({row("EUR", 1, "25")}, "2024-05-03", "2024-05-03");
        // The ticket's requested date must equal the instant's day; Friday's ticket is refused.
        QVERIFY(!ForeignAmountConverter::convert(dec("1"), QStringLiteral("EUR"), saturday, friday));
        // A rate date earlier than the requested date is accepted.
        const CNBDailyRates own = currencyConversionTicket({row("EUR", 100, "2500")}, "2024-05-04", "2024-05-03");
        const auto c = ForeignAmountConverter::convert(dec("2"), QStringLiteral("EUR"), saturday, own);
        QVERIFY(c);
        // 2 × 2500 / 100 = 50.00, reported together with the raw rate, the quantity 100 and the
        // ticket's rate date.
        QCOMPARE(*c, (ForeignAmountConverter::Conversion{dec("50.00"), dec("2500"), 100, QStringLiteral("2024-05-03")}));
        // CZK needs no ticket; it gets rate 1, quantity 1 and the instant's own day as its date.
        const auto koruna = ForeignAmountConverter::convert(dec("1.005"), QStringLiteral("CZK"), saturday, std::nullopt);
        QVERIFY(koruna);
        QCOMPARE(*koruna, (ForeignAmountConverter::Conversion{dec("1.005"), dec("1"), 1, QStringLiteral("2024-05-04")}));
        CNBDailyRates late = own;
        // A rate date after the requested date is refused here as well.
        late.rateDate = QStringLiteral("2024-05-05");
        QVERIFY(!ForeignAmountConverter::convert(dec("1"), QStringLiteral("EUR"), saturday, late));
    }

    // Preferences

    void preferencesFirstLaunchWritesNothing()
    {
        MemorySettingsStore store;
        CurrencyPreferences prefs(store);
        QCOMPARE(prefs.favorites(), (QStringList{"EUR", "USD"}));
        QCOMPARE(prefs.source(), QStringLiteral("EUR"));
        QCOMPARE(prefs.target(), QStringLiteral("CZK"));
        // Defaults are served from memory only, and nothing is persisted until an assignment is
        // made.
        QVERIFY(store.keys().isEmpty());
    }

    void preferencesReadBack_data()
    {
        QTest::addColumn<SettingsValue>("favorites");
        QTest::addColumn<SettingsValue>("source");
        QTest::addColumn<SettingsValue>("target");
        QTest::addColumn<QStringList>("expectedFavorites");
        QTest::addColumn<QString>("expectedSource");
        QTest::addColumn<QString>("expectedTarget");
        const QStringList standardFavorites{"EUR", "USD"};
        // Lower-case codes and CZK are dropped and duplicates collapse, leaving EUR and GBP.
        QTest::newRow("cleaned favourites")
            << SettingsValue{QStringList{"usd", "CZK", "EUR", "EUR", "GBP"}} << SettingsValue{} << SettingsValue{}
            << QStringList{"EUR", "GBP"} << "EUR" << "CZK";
        // A stored empty list is honoured, not replaced by the defaults.
        QTest::newRow("empty favourites stay empty") << SettingsValue{QStringList{}} << SettingsValue{} << SettingsValue{}
                                                     << QStringList{} << "EUR" << "CZK";
        // A stored value of the wrong type falls back to the default favourites.
        QTest::newRow("favourites of another type") << SettingsValue{QStringLiteral("EUR")} << SettingsValue{}
                                                    << SettingsValue{} << standardFavorites << "EUR" << "CZK";
        QTest::newRow("lower case") << SettingsValue{} << SettingsValue{QStringLiteral("usd")}
                                    << SettingsValue{QStringLiteral("usd")} << standardFavorites << "EUR" << "CZK";
        QTest::newRow("empty") << SettingsValue{} << SettingsValue{QString()} << SettingsValue{QString()}
                               << standardFavorites << "EUR" << "CZK";
        QTest::newRow("four letters") << SettingsValue{} << SettingsValue{QStringLiteral("EURO")}
                                      << SettingsValue{QStringLiteral("EURO")} << standardFavorites << "EUR" << "CZK";
        // Non-text source and target values fall back to EUR and CZK.
        QTest::newRow("number") << SettingsValue{} << SettingsValue{1.0} << SettingsValue{2.0} << standardFavorites
                                << "EUR" << "CZK";
        // CZK is a valid source, although it is never kept as a favourite.
        QTest::newRow("CZK source kept") << SettingsValue{} << SettingsValue{QStringLiteral("CZK")}
                                         << SettingsValue{QStringLiteral("GBP")} << standardFavorites << "CZK" << "GBP";
    }
    void preferencesReadBack()
    {
        QFETCH(SettingsValue, favorites);
        QFETCH(SettingsValue, source);
        QFETCH(SettingsValue, target);
        QFETCH(QStringList, expectedFavorites);
        QFETCH(QString, expectedSource);
        QFETCH(QString, expectedTarget);
        MemorySettingsStore store;
        // Each write result is checked so that a failed store write fails the row rather than
        // hiding it.
        QVERIFY(store.setValue(CurrencyPreferences::favoritesKey, favorites));
        QVERIFY(store.setValue(CurrencyPreferences::sourceKey, source));
        QVERIFY(store.setValue(CurrencyPreferences::targetKey, target));
        CurrencyPreferences prefs(store);
        QCOMPARE(prefs.favorites(), expectedFavorites);
        QCOMPARE(prefs.source(), expectedSource);
        QCOMPARE(prefs.target(), expectedTarget);
        // Nothing repaired at launch.
        QCOMPARE(store.value(CurrencyPreferences::sourceKey), source);
        QCOMPARE(store.value(CurrencyPreferences::targetKey), target);
        QCOMPARE(store.value(CurrencyPreferences::favoritesKey), favorites);
    }

    void preferencesAssignments()
    {
        MemorySettingsStore store;
        CurrencyPreferences prefs(store);
        QSignalSpy sourceSpy(&prefs, &CurrencyPreferences::sourceChanged);
        // XYZ is stored even though no ticket lists it, so the write rule does not ask whether a
        // rate exists.
        prefs.setSource(QStringLiteral("XYZ"));
        QCOMPARE(store.text(CurrencyPreferences::sourceKey).value, QStringLiteral("XYZ"));
        QCOMPARE(sourceSpy.count(), 1);
        // "gbp" is held in memory and signalled, but the store keeps XYZ, so the lower-case value
        // is never persisted.
        prefs.setSource(QStringLiteral("gbp"));
        QCOMPARE(prefs.source(), QStringLiteral("gbp"));
        QCOMPARE(store.text(CurrencyPreferences::sourceKey).value, QStringLiteral("XYZ"));
        QCOMPARE(sourceSpy.count(), 2);
        // The target key is removed so that the following write can be seen in the store.
        QVERIFY(store.remove(CurrencyPreferences::targetKey));
        QSignalSpy targetSpy(&prefs, &CurrencyPreferences::targetChanged);
        prefs.setTarget(QStringLiteral("CZK")); // unchanged: written again, no redraw
        QCOMPARE(targetSpy.count(), 0);
        QCOMPARE(store.text(CurrencyPreferences::targetKey).value, QStringLiteral("CZK"));
        // A fresh instance reads XYZ back, confirming the rejected value stayed in memory only.
        QCOMPARE(CurrencyPreferences(store).source(), QStringLiteral("XYZ"));
    }

    void preferencesFavorites()
    {
        MemorySettingsStore store;
        CurrencyPreferences prefs(store);
        QSignalSpy spy(&prefs, &CurrencyPreferences::favoritesChanged);
        // CZK and lower-case codes are ignored without writing anything.
        prefs.setFavorite(true, QStringLiteral("CZK"));
        prefs.setFavorite(true, QStringLiteral("gbp"));
        QVERIFY(store.keys().isEmpty());
        // Adding a favourite that is already present emits no signal but still persists the
        // current list.
        prefs.setFavorite(true, QStringLiteral("EUR"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(store.textList(CurrencyPreferences::favoritesKey).value, (QStringList{"EUR", "USD"}));
        prefs.setFavorite(true, QStringLiteral("AUD"));
        // The favourite list is kept sorted.
        QCOMPARE(prefs.favorites(), (QStringList{"AUD", "EUR", "USD"}));
        QCOMPARE(spy.count(), 1);
        // Removing USD a second time is harmless.
        for (const char *code : {"AUD", "EUR", "USD", "USD"})
            prefs.setFavorite(false, QString::fromLatin1(code));
        QCOMPARE(store.textList(CurrencyPreferences::favoritesKey).value, QStringList{});
        // The persisted empty list reads back as empty, not as the defaults.
        QVERIFY(CurrencyPreferences(store).favorites().isEmpty());
        prefs.setFavorites({QStringLiteral("SEK")});
        QCOMPARE(store.textList(CurrencyPreferences::favoritesKey).value, QStringList{});
    }
};

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(CurrencyConversionTest)
#include "tst_currency_conversion.moc"
