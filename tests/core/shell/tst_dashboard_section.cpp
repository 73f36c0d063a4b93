/*
 * Checks how each dashboard section maps to its raw text value, title and symbol, and how a
 * comma-separated stored text becomes an ordered list of favourites. The first slot walks every
 * section that allDashboardSections returns. The two data-driven slots pair an input string with
 * its expected result in each row, and QFETCH feeds the rows in one at a time. Adding a case
 * therefore means adding one newRow line.
 */
#include "core/shell/dashboard_section.h"

#include <QTest>

using namespace zorvik;
using S = DashboardSection;


class DashboardSectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everySectionRoundTripsThroughItsRawValue()
    {
        const QList<S> all = allDashboardSections();
        // There are 15 sections, from Overview to Settings. Adding a section means updating this
        // count and the two set sizes below.
        QCOMPARE(all.size(), 15);
        QCOMPARE(all.first(), S::Overview);
        QCOMPARE(all.last(), S::Settings);
        // The sets catch duplicates: if two sections shared a raw value or a title, the set would
        // end up with fewer than 15 entries.
        QSet<QString> raws, titles;
        for (S section : all) {
            raws.insert(dashboardSectionRawValue(section));
            titles.insert(dashboardSectionTitle(section));
            // Converting a section to its raw value and back must give the same section, wrapped
            // in an optional.
            QCOMPARE(dashboardSectionFromRawValue(dashboardSectionRawValue(section)), std::optional(section));
            QVERIFY(!dashboardSectionSymbol(section).isEmpty());
        }
        QCOMPARE(raws.size(), 15);
        QCOMPARE(titles.size(), 15);
        QCOMPARE(dashboardSectionRawValue(S::IoExport), QStringLiteral("ioExport"));
        QCOMPARE(dashboardSectionTitle(S::Forecast), QStringLiteral("Výhled výdajů"));
        QCOMPARE(dashboardSectionTitle(S::Rules), QStringLiteral("Pravidla třídění"));
    }

    void rawValuesMatchExactly_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("known");
        QTest::newRow("ioExport") << "ioExport" << true;
        // Matching is exact and case-sensitive, so lowercased, space-prefixed, capitalised,
        // shortened or empty text yields no section.
        QTest::newRow("lower case") << "ioexport" << false;
        QTest::newRow("leading space") << " taxes" << false;
        QTest::newRow("capital") << "Taxes" << false;
        QTest::newRow("shortened") << "taxe" << false;
        QTest::newRow("empty") << "" << false;
    }
    void rawValuesMatchExactly()
    {
        QFETCH(QString, raw);
        QFETCH(bool, known);
        QCOMPARE(dashboardSectionFromRawValue(raw).has_value(), known);
    }

    void favoritesKeepOrderAndDropWhatCannotBeAFavorite_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<S>>("expected");
        QTest::newRow("empty") << "" << QList<S>{};
        QTest::newRow("default") << "transactions,subscriptions" << QList<S>{S::Transactions, S::Subscriptions};
        // Empty items from a double comma or from outer commas are skipped without rejecting the
        // rest of the text.
        QTest::newRow("double comma") << "transactions,,budgets" << QList<S>{S::Transactions, S::Budgets};
        QTest::newRow("outer commas") << ",rules," << QList<S>{S::Rules};
        // A repeated section keeps only its first position, so "budgets,review,budgets" gives
        // Budgets then Review.
        QTest::newRow("repetition") << "budgets,review,budgets" << QList<S>{S::Budgets, S::Review};
        // Overview and Settings are dropped even when spelled correctly, leaving only Taxes.
        QTest::newRow("fixed places") << "overview,settings,taxes" << QList<S>{S::Taxes};
        QTest::newRow("leading space") << " taxes" << QList<S>{};
        QTest::newRow("capital") << "Taxes" << QList<S>{};
        QTest::newRow("shortened") << "taxe" << QList<S>{};
        QTest::newRow("unknown between") << "reports,nope,qrPayment" << QList<S>{S::Reports, S::QrPayment};
    }
    void favoritesKeepOrderAndDropWhatCannotBeAFavorite()
    {
        QFETCH(QString, stored);
        QFETCH(QList<S>, expected);
        QCOMPARE(dashboardFavorites(stored), expected);
    }
};

QTEST_GUILESS_MAIN(DashboardSectionTest)
#include "tst_dashboard_section.moc"
