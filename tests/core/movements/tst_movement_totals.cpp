/*
 * Checks per-currency totals of movements in three forms. MovementResultsSummary::make splits
 * amounts into income, expenses and own-account transfers under a category filter. MovementTotals
 * gathers the same figures in parts that can be merged. MovementSelectionTotal::make sums the
 * movements whose ids are selected. Each result list is flattened to text by totalsDescribed, so
 * one QCOMPARE checks every entry and its order; expected texts list currencies by code.
 */
#include <QTest>

#include "core/movements/movement_results_summary.h"
#include "core/movements/movement_selection_total.h"
#include "movement_samples.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Movements = QList<VurTransaction>;
using Category = MovementFilter::Category;

// "CZK +income -expenses ~transfers" per entry, joined by "; ".
QString totalsDescribed(const QList<MovementResultsSummary> &summaries)
{
    QStringList entries;
    for (const auto &s : summaries)
        entries.append(QStringLiteral("%1 +%2 -%3 ~%4")
                           .arg(s.currency, s.income.toString(), s.expenses.toString(), s.transfers.toString()));
    return entries.join(QStringLiteral("; "));
}

// Same flattening for selection totals, as "CZK 300 ×2": currency, signed sum, then how many
// movements went into it.
QString totalsDescribed(const QList<MovementSelectionTotal> &totals)
{
    QStringList entries;
    for (const auto &t : totals)
        entries.append(QStringLiteral("%1 %2 ×%3").arg(t.currency, t.amount.toString()).arg(t.count));
    return entries.join(QStringLiteral("; "));
}

// Used as the edit callback given to movement(); movements not passed through it carry CZK, as the
// expected texts show.
void inCurrency(VurTransaction &m, const char *code) { m.currency = QString::fromLatin1(code); }

} // namespace

// Needed so QTest::addColumn<Category> and QFETCH can keep the filter in the data table.
Q_DECLARE_METATYPE(Category)

class MovementTotalsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void summaries_data()
    {
        QTest::addColumn<Movements>("movements");
        QTest::addColumn<Category>("category");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << Movements() << Category::all() << QString();
        // The "2" movement is CZK and gives "-5": expenses are shown as a magnitude behind the
        // minus sign, and unused sides print as 0.
        QTest::newRow("currencies by code")
            << Movements{movement("1", "10", [](auto &m) { inCurrency(m, "USD"); }), movement("2", "-5"),
                         movement("3", "7", [](auto &m) { inCurrency(m, "EUR"); })}
            << Category::all() << QStringLiteral("CZK +0 -5 ~0; EUR +7 -0 ~0; USD +10 -0 ~0");
        QTest::newRow("income and expenses") << Movements{movement("1", "1200"), movement("2", "-300")}
                                             << Category::all() << QStringLiteral("CZK +1200 -300 ~0");
        // Both signs of an own-account transfer add their magnitude to transfers (5000 + 200 =
        // 5200) and touch neither income nor expenses; only the plain -1 is an expense.
        QTest::newRow("own transfers of both signs")
            << Movements{movement("1", "-5000", toOwnAccount), movement("2", "200", toOwnAccount), movement("3", "-1")}
            << Category::all() << QStringLiteral("CZK +0 -1 ~5200");
        // A zero amount still creates its currency's entry, while a NaN amount in the next row
        // creates none.
        QTest::newRow("zero makes an entry") << Movements{movement("1", "0")} << Category::all()
                                             << QStringLiteral("CZK +0 -0 ~0");
        QTest::newRow("NaN makes none")
            << Movements{movement("1", "-1", [](auto &m) { m.amount = Decimal::nan(); })} << Category::all() << QString();
        // Only the 600 "food" part of the split -1000 counts as an expense; the EUR movement in
        // "rent" adds nothing but still yields an all-zero EUR entry.
        QTest::newRow("selected counts the split part, others still make an entry")
            << Movements{movement("1", "-1000", [](auto &m) { splitOver(m, {{"food", "600"}, {"rent", "400"}}); }),
                         movement("2", "-50", [](auto &m) {
                             m.categoryID = "rent";
                             inCurrency(m, "EUR");
                         })}
            << Category::selected("food") << QStringLiteral("CZK +0 -600 ~0; EUR +0 -0 ~0");
        // The expected 760 is 250 + 100 + 10 + 400. The +80 "salary" income is not counted, since
        // income stays 0.
        QTest::newRow("uncategorized counts unusable parts")
            << Movements{movement("1", "-250", [](auto &m) { m.categoryID = "salary"; }),
                         movement("2", "-100", [](auto &m) { m.categoryID = "gone"; }), movement("3", "-10"),
                         movement("4", "-1000", [](auto &m) { splitOver(m, {{"food", "600"}, {"rent", "400"}}); }),
                         movement("5", "-1000", [](auto &m) { splitOver(m, {{"food", "600"}, {"gone", "400"}}); }),
                         movement("6", "80", [](auto &m) { m.categoryID = "salary"; })}
            << Category::uncategorized() << QStringLiteral("CZK +0 -760 ~0");
    }

    void summaries()
    {
        QFETCH(Movements, movements);
        QFETCH(Category, category);
        QFETCH(QString, expected);
        // ownAccounts() decides which movements are transfers, and categories() decides which
        // category ids are known.
        QCOMPARE(totalsDescribed(MovementResultsSummary::make(movements, ownAccounts(), category, categories())), expected);
    }

    // Totals gathered in parts and then added up equal those gathered at once,
    // wherever the parts split; a currency seen in one part only keeps its entry.
    void gatheredInParts_data()
    {
        // 0 and 5 put every contribution in one part, so merging into or from an empty total is
        // covered; 1 and 3 split inside the CZK run.
        QTest::addColumn<int>("split");
        for (const int split : {0, 1, 3, 5})
            QTest::addRow("split after %d", split) << split;
    }

    void gatheredInParts()
    {
        QFETCH(int, split);
        struct Contribution {
            const char *currency;
            const char *amount;
            bool isTransfer;
        };
        // The EUR zero sits in a single part and must still give an EUR entry. The -3000 CZK
        // transfer shows up as ~3000, and -10.50 prints as -10.5.
        const Contribution contributions[] = {{"CZK", "-10.50", false}, {"EUR", "0", false}, {"CZK", "200", false},
                                              {"CZK", "-3000", true},   {"USD", "1.25", false}};
        MovementTotals atOnce;
        MovementTotals first;
        MovementTotals second;
        for (int i = 0; i < int(std::size(contributions)); ++i) {
            const Contribution &c = contributions[i];
            // Every literal above parses, so the optional is dereferenced directly.
            const Decimal amount = *Decimal::parse(QString::fromLatin1(c.amount));
            atOnce.add(QString::fromLatin1(c.currency), amount, c.isTransfer);
            (i < split ? first : second).add(QString::fromLatin1(c.currency), amount, c.isTransfer);
        }
        // Merges the second part into the first; result() must then match atOnce exactly, entry
        // order included.
        first.add(second);
        QCOMPARE(totalsDescribed(first.result()), QStringLiteral("CZK +200 -10.5 ~3000; EUR +0 -0 ~0; USD +1.25 -0 ~0"));
        QCOMPARE(first.result(), atOnce.result());
    }

    void emptyExclusionsMarkNoTransfer()
    {
        // With an empty own-account list the toOwnAccount movement is no transfer, so its -5000
        // counts as an expense.
        const auto summaries =
            MovementResultsSummary::make({movement("1", "-5000", toOwnAccount)}, {}, Category::all(), {});
        QCOMPARE(totalsDescribed(summaries), QStringLiteral("CZK +0 -5000 ~0"));
    }

    void selection_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing selected") << QStringList() << QString();
        // Sums keep their sign: 500 + (-200) = 300 over 2 movements.
        QTest::newRow("signed sum") << QStringList{"1", "2"} << QStringLiteral("CZK 300 ×2");
        QTest::newRow("unknown id ignored") << QStringList{"1", "404"} << QStringLiteral("CZK 500 ×1");
        // Id "3" occurs twice; only the EUR -20 counts, and the CZK -999 does not. The NaN id "4"
        // adds nothing. The own-account id "5" is summed as a signed -5000 USD, not kept apart as
        // a transfer.
        QTest::newRow("an id counts once, NaN never")
            << QStringList{"1", "3", "4", "5"} << QStringLiteral("CZK 500 ×1; EUR -20 ×1; USD -5000 ×1");
    }

    void selection()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, expected);
        const Movements movements{
            movement("1", "500"),
            movement("2", "-200"),
            movement("3", "-20", [](auto &m) { inCurrency(m, "EUR"); }),
            movement("3", "-999"),
            movement("4", "-1", [](auto &m) { m.amount = Decimal::nan(); }),
            movement("5", "-5000",
                     [](auto &m) {
                         toOwnAccount(m);
                         inCurrency(m, "USD");
                     }),
        };
        // make takes a set, so the QStringList column is copied into a QSet first.
        QCOMPARE(totalsDescribed(MovementSelectionTotal::make(movements, QSet<QString>(selected.begin(), selected.end()))),
                 expected);
    }
};

// No application object is created; these checks run without an event loop.
QTEST_APPLESS_MAIN(MovementTotalsTest)
#include "tst_movement_totals.moc"
