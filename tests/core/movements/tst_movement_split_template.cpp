/*
 * Tests MovementSplitTemplate. previous() chooses an earlier split payment to reuse for a target,
 * and applying() rescales that payment's split onto the target's amount or throws
 * MovementSplitError. The choosesSource rows cover which candidate wins and which are skipped.
 * rescales checks rounding and that the parts still add up to the target. refusals checks the
 * error kind for each unusable pairing. Payments are CZK with counterpart "Albert" unless stated
 * otherwise, are dated with day(n), and are searched as of day(100) through sourceOf.
 */
#include "core/bank/vur_account.h"
#include "core/bank/movement_split_error.h"
#include "core/movements/movement_split_template.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QTest>

using namespace zorvik;

namespace {

// Dereferences the parse result without a check; every input here is a fixed literal.
Decimal splitTemplateDec(const QString &text)
{
    return *Decimal::parse(text);
}

const Instant day1(800000000);
// day(1) is day1, and each later day adds 86400 seconds: day(10) is 9 × 86400 s after day1.
Instant day(int n)
{
    return day1.addingSeconds(86400.0 * (n - 1));
}

const QList<CategoryValue> splitTemplateCategories = {
    {"food", "Jídlo", CategoryKind::expense, false, 0},
    {"home", "Domácnost", CategoryKind::expense, false, 1},
    {"old", "Staré", CategoryKind::expense, true, 2},
    {"fun", "Zábava", CategoryKind::expense, false, 3},
    {"pay", "Mzda", CategoryKind::income, false, 9},
};

// A split is attached only when parts are given. Its originalAmount equals the payment amount, so
// the split starts out current.
VurTransaction splitTemplatePayment(const QString &id, const QString &amount, Instant date, const QString &counterpart = "Albert",
                       QList<MovementSplit::Part> parts = {})
{
    VurTransaction t;
    t.id = id;
    t.amount = splitTemplateDec(amount);
    t.currency = QStringLiteral("CZK");
    t.date = date;
    t.counterpart = counterpart;
    if (!parts.isEmpty())
        t.split = MovementSplit{t.amount, t.currency, parts};
    return t;
}

// Builds split parts from pairs of literal category ids and amounts.
QList<MovementSplit::Part> parts(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<MovementSplit::Part> out;
    for (const auto &[category, amount] : list)
        out.append({QString::fromLatin1(category), splitTemplateDec(QString::fromLatin1(amount))});
    return out;
}

const TransferExclusionSet noExclusions;

// Returns the id of the chosen source, or nullopt when previous() finds none.
std::optional<QString> sourceOf(const VurTransaction &target, const QList<VurTransaction> &rows,
                                Instant now = day(100))
{
    const auto t = MovementSplitTemplate::previous(target, rows, splitTemplateCategories, noExclusions, now);
    return t ? std::optional<QString>(t->source.id) : std::nullopt;
}

} // namespace

class MovementSplitTemplateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choosesSource_data();
    void choosesSource();
    void ownTransfersHaveNoTemplate();
    void rescales_data();
    void rescales();
    void refusals_data();
    void refusals();
};

void MovementSplitTemplateTest::choosesSource_data()
{
    QTest::addColumn<QList<VurTransaction>>("rows");
    QTest::addColumn<VurTransaction>("target");
    QTest::addColumn<std::optional<QString>>("source");

    const auto split = parts({{"food", "600"}, {"home", "400"}});
    const VurTransaction target = splitTemplatePayment("500", "-1200", day(10));

    // Both candidates qualify, and the later one (day 5) wins. "ALBERT" is expected to match the
    // target's "Albert" regardless of case.
    QTest::newRow("newer source wins")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Albert", split),
                                 splitTemplatePayment("2", "-1000", day(5), "ALBERT", split)}
        << target << std::optional<QString>("2");
    // On the same day, id "10" is expected to win over "9".
    QTest::newRow("same day: 10 before 9")
        << QList<VurTransaction>{splitTemplatePayment("9", "-1000", day(5), "Albert", split),
                                 splitTemplatePayment("10", "-1000", day(5), "Albert", split)}
        << target << std::optional<QString>("10");
    // The newest candidate uses the archived category "old", so it is passed over for the older
    // payment.
    QTest::newRow("archived category skips to the older payment")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Albert", split),
                                 splitTemplatePayment("2", "-1000", day(5), "Albert", parts({{"old", "600"}, {"home", "400"}}))}
        << target << std::optional<QString>("1");
    // Scaling 0.01 of 3000 onto 0.40 gives about 0.0000013, which rounds to zero. The newest split
    // cannot be applied, and the expected result is none rather than a fallback to the older
    // payment.
    QTest::newRow("unrescalable newest gives none")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Albert", split),
                                 splitTemplatePayment("2", "-3000", day(5), "Albert",
                                         parts({{"food", "2999.99"}, {"home", "0.01"}}))}
        << splitTemplatePayment("500", "-0.40", day(10)) << std::optional<QString>();
    // A source dated the same day as the target does not count as earlier.
    QTest::newRow("same day is not earlier")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(10), "Albert", split)} << target
        << std::optional<QString>();
    // The target at day(200) lies after the query instant day(100), so no source is chosen.
    QTest::newRow("future target")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Albert", split)}
        << splitTemplatePayment("500", "-1200", day(200)) << std::optional<QString>();
    // An income target does not take a split from an expense.
    QTest::newRow("income never takes an expense split")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Albert", split)} << splitTemplatePayment("500", "1200", day(10))
        << std::optional<QString>();
    // The split still records -1000 while the payment now reads -1100, so the split is no longer
    // current and is skipped.
    QTest::newRow("split no longer current is skipped")
        << QList<VurTransaction>{[&] {
               VurTransaction t = splitTemplatePayment("1", "-1000", day(2), "Albert", split);
               t.amount = splitTemplateDec("-1100");
               return t;
           }()}
        << target << std::optional<QString>();
    QTest::newRow("another counterparty")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Lidl", split)} << target
        << std::optional<QString>();
    // With this counterpart text the target is expected to have no grouping identity, so even an
    // identical counterpart yields nothing.
    QTest::newRow("a target without a grouping identity")
        << QList<VurTransaction>{splitTemplatePayment("1", "-1000", day(2), "Platba kartou", split)}
        << splitTemplatePayment("500", "-1200", day(10), "Platba kartou") << std::optional<QString>();
    // Both the payment and its split are switched to EUR, so the currency no longer matches the
    // CZK target.
    QTest::newRow("other currency")
        << QList<VurTransaction>{[&] {
               VurTransaction t = splitTemplatePayment("1", "-1000", day(2), "Albert", split);
               t.currency = t.split->currency = QStringLiteral("EUR");
               return t;
           }()}
        << target << std::optional<QString>();
}

void MovementSplitTemplateTest::choosesSource()
{
    QFETCH(QList<VurTransaction>, rows);
    QFETCH(VurTransaction, target);
    QFETCH(std::optional<QString>, source);
    QCOMPARE(sourceOf(target, rows), source);
}

// Both payments go to the synced account passed into the exclusion set, so they count as own
// transfers and previous() returns nothing.
void MovementSplitTemplateTest::ownTransfersHaveNoTemplate()
{
    VurAccount synced;
    synced.accountID = QStringLiteral("2000145399");
    synced.bankID = QStringLiteral("0800");
    const TransferExclusionSet exclusions({}, synced);
    auto own = [](const QString &id, const QString &amount, Instant date, QList<MovementSplit::Part> p = {}) {
        VurTransaction t = splitTemplatePayment(id, amount, date, "Spoření", p);
        t.contraAccount = QStringLiteral("2000145399");
        t.contraBankCode = QStringLiteral("0800");
        return t;
    };
    const auto split = parts({{"food", "600"}, {"home", "400"}});
    QVERIFY(!MovementSplitTemplate::previous(own("500", "-1200", day(10)), {own("1", "-1000", day(2), split)},
                                             splitTemplateCategories, exclusions, day(100)));
}

void MovementSplitTemplateTest::rescales_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QList<MovementSplit::Part>>("expected");
    // 1200 × 1000/1500 = 800.00 and 1200 × 500/1500 = 400.00.
    QTest::newRow("1 200.00") << "-1200.00" << parts({{"food", "800.00"}, {"home", "400.00"}});
    // Two thirds of 1000.01 rounds to 666.67, and the other part is 333.34, so the parts still sum
    // exactly to 1000.01.
    QTest::newRow("1 000.01") << "-1000.01" << parts({{"food", "666.67"}, {"home", "333.34"}});
    // The target's three decimal places are kept: 666.667 + 333.334 = 1000.001.
    QTest::newRow("three places kept") << "-1000.001" << parts({{"food", "666.667"}, {"home", "333.334"}});
    // An integer target is rounded to two places: 666.67 + 333.33 = 1000.
    QTest::newRow("integer amount uses two places") << "-1000" << parts({{"food", "666.67"}, {"home", "333.33"}});
}

void MovementSplitTemplateTest::rescales()
{
    QFETCH(QString, target);
    QFETCH(QList<MovementSplit::Part>, expected);
    const MovementSplitTemplate t{splitTemplatePayment("1", "-1500.00", day(2), "Albert", parts({{"food", "1000.00"}, {"home", "500.00"}}))};
    const MovementSplit split = t.applying(splitTemplatePayment("2", target, day(3)), splitTemplateCategories);
    QCOMPARE(split.parts, expected);
    QCOMPARE(split.originalAmount, splitTemplateDec(target));
    Decimal sum;
    for (const auto &p : split.parts)
        sum += p.amount;
    // The part magnitudes must add up to the target's absolute amount exactly.
    QCOMPARE(sum, splitTemplateDec(target).abs());
}

void MovementSplitTemplateTest::refusals_data()
{
    QTest::addColumn<VurTransaction>("source");
    QTest::addColumn<VurTransaction>("target");
    QTest::addColumn<MovementSplitError::Kind>("kind");
    const auto three = parts({{"food", "1.00"}, {"home", "1.00"}, {"fun", "1.00"}});
    // 0.02 cannot be split into three positive hundredths, so at least one part would round to
    // zero and the split is invalid.
    QTest::newRow("rounds to zero") << splitTemplatePayment("1", "-3.00", day(2), "Albert", three)
                                    << splitTemplatePayment("2", "-0.02", day(3)) << MovementSplitError::Kind::invalid;
    const auto split = parts({{"food", "600"}, {"home", "400"}});
    // The zero, other-sign, other-counterparty and no-split rows are all expected to be refused
    // with Kind::category.
    QTest::newRow("zero target") << splitTemplatePayment("1", "-1000", day(2), "Albert", split) << splitTemplatePayment("2", "0", day(3))
                                 << MovementSplitError::Kind::category;
    QTest::newRow("other sign") << splitTemplatePayment("1", "-1000", day(2), "Albert", split) << splitTemplatePayment("2", "10", day(3))
                                << MovementSplitError::Kind::category;
    QTest::newRow("other counterparty") << splitTemplatePayment("1", "-1000", day(2), "Albert", split)
                                        << splitTemplatePayment("2", "-10", day(3), "Lidl") << MovementSplitError::Kind::category;
    QTest::newRow("no split") << splitTemplatePayment("1", "-1000", day(2)) << splitTemplatePayment("2", "-10", day(3))
                              << MovementSplitError::Kind::category;
}

void MovementSplitTemplateTest::refusals()
{
    QFETCH(VurTransaction, source);
    QFETCH(VurTransaction, target);
    QFETCH(MovementSplitError::Kind, kind);
    // applying() must throw; returning normally fails the row through QFAIL.
    try {
        MovementSplitTemplate{source}.applying(target, splitTemplateCategories);
        QFAIL("applied");
    } catch (const MovementSplitError &e) {
        QCOMPARE(e.kind(), kind);
    }
}

QTEST_APPLESS_MAIN(MovementSplitTemplateTest)
#include "tst_movement_split_template.moc"
