/*
 * Checks the listing helpers behind the counterparty profile. These are paging that shows fifty
 * rows at a time, the currencies offered for the chart, and whether a typed alias differs from the
 * stored one. Paging state lives in the listing object and grows with each showMore until reset,
 * while the other two helpers are static.
 */
#include "core/movements/counterparty_profile_listing.h"

#include <QTest>

using namespace zorvik;

class CounterpartyProfileListingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pagesByFifty_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("shown"); // after 0, 1 and 2 clicks
        QTest::addColumn<QList<bool>>("more");
        QTest::newRow("120") << 120 << QList<int>{50, 100, 120} << QList<bool>{true, true, false};
        // Exactly fifty leaves nothing more to show, so extra clicks change nothing.
        QTest::newRow("exactly 50") << 50 << QList<int>{50, 50, 50} << QList<bool>{false, false, false};
        QTest::newRow("none") << 0 << QList<int>{0, 0, 0} << QList<bool>{false, false, false};
    }
    void pagesByFifty()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, shown);
        QFETCH(QList<bool>, more);
        CounterpartyProfileListing listing;
        for (int click = 0; click < 3; ++click) {
            // The shown count is min(count, 50 × (clicks + 1)), so 120 gives 50, 100 and then 120.
            QCOMPARE(listing.shown(count), shown[click]);
            QCOMPARE(listing.hasMore(count), more[click]);
            listing.showMore();
        }
        listing.reset();
        // Reset returns to the first page whatever was clicked before.
        QCOMPARE(listing.shown(count), qMin(count, 50));
    }

    void chartCurrenciesKeepTheChosenOne()
    {
        VurTransaction eur;
        eur.currency = QStringLiteral("EUR");
        VurTransaction czk;
        czk.currency = QStringLiteral("CZK");
        // The currencies come out distinct and sorted, and the chosen one is added even when no
        // movement uses it.
        QCOMPARE(CounterpartyProfileListing::chartCurrencies({eur, czk, eur}, QStringLiteral("USD")),
                 (QStringList{"CZK", "EUR", "USD"}));
        QCOMPARE(CounterpartyProfileListing::chartCurrencies({}, QStringLiteral("CZK")), QStringList{"CZK"});
    }

    void aliasUnsavedComparesExactly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "-" for none
        QTest::addColumn<bool>("unsaved");
        // With nothing stored, an empty field is not unsaved; any other difference is, even a
        // trailing space.
        QTest::newRow("both empty") << "" << "-" << false;
        QTest::newRow("same") << "Chata" << "Chata" << false;
        QTest::newRow("trailing space") << "Chata " << "Chata" << true;
        QTest::newRow("typed without stored") << "Chata" << "-" << true;
        QTest::newRow("cleared") << "" << "Chata" << true;
    }
    void aliasUnsavedComparesExactly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, unsaved);
        QCOMPARE(CounterpartyProfileListing::aliasIsUnsaved(
                     typed, stored == QLatin1String("-") ? std::nullopt : std::optional(stored)),
                 unsaved);
    }
};

QTEST_GUILESS_MAIN(CounterpartyProfileListingTest)
#include "tst_counterparty_profile_listing.moc"
