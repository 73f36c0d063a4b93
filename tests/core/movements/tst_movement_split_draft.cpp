/*
 * Tests MovementSplitDraft, the editable state used to split one payment into category parts. The
 * checks cover parsing typed amounts, the remainder line, turning rows into a MovementSplit
 * candidate, filling the remainder into a row, seeding rows from an existing split, row-count
 * limits, which categories are offered, and how MovementSplitTemplate rows are written. Row texts
 * hold unsigned magnitudes that are compared against the absolute payment amount. Most cases use
 * draftOf on a -1000 CZK payment in "food". The categories list includes one archived expense and
 * one income category so that refusals can be exercised.
 */
#include "core/bank/bank_money.h"
#include "core/movements/movement_split_draft.h"
#include "core/movements/movement_split_template.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QTest>

using namespace zorvik;

namespace {

Decimal dec(const QString &text)
{
    return *Decimal::parse(text);
}

// "old" is the only entry with true in the fourth position; the archived-category tests rely on
// that. "pay" is the only income category.
const QList<CategoryValue> categories = {
    {"food", "Jídlo", CategoryKind::expense, false, 0},
    {"home", "Domácnost", CategoryKind::expense, false, 1},
    {"old", "Staré", CategoryKind::expense, true, 2},
    {"pay", "Mzda", CategoryKind::income, false, 3},
};

// A payment with fixed id "m1", counterpart "Albert" and category "food". Only its amount and
// currency vary between cases.
VurTransaction payment(const QString &amount, const QString &currency = QStringLiteral("CZK"))
{
    VurTransaction t;
    t.id = QStringLiteral("m1");
    t.amount = dec(amount);
    t.currency = currency;
    t.date = Instant(800000000);
    t.counterpart = QStringLiteral("Albert");
    t.categoryID = QStringLiteral("food");
    return t;
}

// Builds a draft for a payment from (category, text) pairs, giving each row a fresh uuid so rows
// can be addressed by id.
MovementSplitDraft draftOf(const VurTransaction &t, const QList<std::pair<QString, QString>> &rows)
{
    MovementSplitDraft draft{t, {}};
    for (const auto &[category, text] : rows)
        draft.rows.append({QUuid::createUuid(), category, text});
    return draft;
}

} // namespace

class MovementSplitDraftTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesTypedAmounts_data();
    void parsesTypedAmounts();
    void remainderLine_data();
    void remainderLine();
    void candidate_data();
    void candidate();
    void fillRemainder_data();
    void fillRemainder();
    void initialRows_data();
    void initialRows();
    void rowLimits();
    void offersArchivedCategoryOnlyWhenUsed();
    void templateRowsAreWrittenWithComma();
};

void MovementSplitDraftTest::parsesTypedAmounts_data()
{
    QTest::addColumn<QString>("text");
    // The accepted examples show spaces used for grouping and a comma or full stop as the decimal
    // mark.
    QTest::addColumn<QString>("amount"); // empty: refused
    QTest::newRow("grouped with comma") << QStringLiteral("1 250,50") << QStringLiteral("1250.50");
    QTest::newRow("full stop") << QStringLiteral("1250.5") << QStringLiteral("1250.5");
    // U+00A0 and U+202F are both dropped as grouping spaces, so the text reads as 12500.
    QTest::newRow("no-break spaces") << QStringLiteral("1\u00a0250\u202f0") << QStringLiteral("12500");
    // A full stop used for grouping together with a decimal comma is refused.
    QTest::newRow("dot grouping") << QStringLiteral("1.000,50") << QString();
    // Signs are refused, so a row can only hold a magnitude.
    QTest::newRow("sign") << QStringLiteral("-100") << QString();
    // Up to six decimals are accepted; the seventh makes the whole text invalid.
    QTest::newRow("seven decimals") << QStringLiteral("12,1234567") << QString();
    QTest::newRow("six decimals") << QStringLiteral("12,123456") << QStringLiteral("12.123456");
    QTest::newRow("empty") << QString() << QString();
}

void MovementSplitDraftTest::parsesTypedAmounts()
{
    QFETCH(QString, text);
    QFETCH(QString, amount);
    const auto parsed = MovementSplitDraft::parsedAmount(text);
    // An empty expected amount marks a row whose text must be refused.
    if (amount.isEmpty())
        QVERIFY(!parsed);
    else
        QCOMPARE(parsed, std::optional(dec(amount)));
}

void MovementSplitDraftTest::remainderLine_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("balance");
    QTest::addColumn<QString>("text");
    const QString cur = QStringLiteral("CZK");
    // With both rows blank nothing is allocated, so the remainder is the full 1000 magnitude of
    // the -1000 payment, written after remainingPrefix.
    QTest::newRow("empty rows") << QString() << QString() << int(MovementSplitDraft::Balance::remaining)
                                << MovementSplitDraft::remainingPrefix + BankMoney::preciseString(dec("1000"), cur);
    // 600 + 400,00 = 1000, which equals the payment's magnitude, so the balance matches.
    QTest::newRow("exact") << "600" << "400,00" << int(MovementSplitDraft::Balance::matches)
                           << MovementSplitDraft::matchesText;
    // The unparsable "1.000,50" counts as zero: 1000 − 600 leaves 400 remaining.
    QTest::newRow("unparsed counts zero") << "600" << "1.000,50" << int(MovementSplitDraft::Balance::remaining)
                                          << MovementSplitDraft::remainingPrefix + BankMoney::preciseString(dec("400"), cur);
    // 600 + 400,01 = 1000.01, which is 0.01 over the payment, so the exceeding prefix is shown
    // with 0.01 CZK.
    QTest::newRow("one hundredth over") << "600" << "400,01" << int(MovementSplitDraft::Balance::exceeding)
                                        << MovementSplitDraft::exceedingPrefix + BankMoney::preciseString(dec("0.01"), cur);
}

void MovementSplitDraftTest::remainderLine()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, balance);
    QFETCH(QString, text);
    const auto draft = draftOf(payment("-1000"), {{"food", first}, {"home", second}});
    QCOMPARE(int(draft.balance()), balance);
    QCOMPARE(draft.remainderText(), text);
}

void MovementSplitDraftTest::candidate_data()
{
    QTest::addColumn<QString>("secondCategory");
    QTest::addColumn<QString>("secondText");
    QTest::addColumn<bool>("valid");
    // The only fully valid pairing: distinct expense categories summing exactly to 1000.
    QTest::newRow("two categories") << "home" << "400,00" << true;
    // Each category may appear only once among the rows.
    QTest::newRow("same category twice") << "food" << "400" << false;
    QTest::newRow("no category") << "" << "400" << false;
    // The candidate needs an exact sum; being one hundredth over is refused.
    QTest::newRow("sum over") << "home" << "400,01" << false;
    // An income category cannot take part in splitting an expense.
    QTest::newRow("income category on expense") << "pay" << "400" << false;
    // An archived category is still accepted in a candidate, even though selectableCategories does
    // not offer it by default.
    QTest::newRow("archived category passes") << "old" << "400" << true;
    // "-400" fails parsing, so the row cannot become a part.
    QTest::newRow("unparsed amount") << "home" << "-400" << false;
}

void MovementSplitDraftTest::candidate()
{
    QFETCH(QString, secondCategory);
    QFETCH(QString, secondText);
    QFETCH(bool, valid);
    const auto draft = draftOf(payment("-1000"), {{"food", "600"}, {secondCategory, secondText}});
    const auto split = draft.candidate(categories);
    QCOMPARE(bool(split), valid);
    if (split) {
        // A valid candidate keeps the signed payment amount as originalAmount, while the parts
        // hold positive magnitudes in row order.
        QCOMPARE(split->originalAmount, dec("-1000"));
        QCOMPARE(split->parts.at(0).amount, dec("600"));
        QCOMPARE(split->parts.at(1).amount, dec("400"));
    }
}

void MovementSplitDraftTest::fillRemainder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("filled");
    // The empty second row takes 1000 − 750 = 250.
    QTest::newRow("empty row takes the rest") << "750" << "" << true << "250";
    // A row that already holds 100 gets the 250 left over by 650 + 100, becoming 350.
    QTest::newRow("row adds the rest") << "650" << "100" << true << "350";
    // 1000 − 749,5 = 250,5, written back with a decimal comma.
    QTest::newRow("decimal rest") << "749,5" << "" << true << "250,5";
    // When nothing is left, filling is disabled and the row text stays as it was.
    QTest::newRow("nothing left, empty row") << "1000" << "" << false << "";
    QTest::newRow("nothing left, zero row") << "1000" << "0" << false << "0";
    // Filling can also lower a row: 900 + 150 is 50 over, so the row becomes 150 − 50 = 100.
    QTest::newRow("over with the row") << "900" << "150" << true << "100";
}

void MovementSplitDraftTest::fillRemainder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, enabled);
    QFETCH(QString, filled);
    auto draft = draftOf(payment("-1000"), {{"food", first}, {"home", second}});
    const QUuid id = draft.rows.at(1).id;
    // canFillRemainder and fillRemainder must agree; fillRemainder reports whether it changed the
    // row.
    QCOMPARE(draft.canFillRemainder(id), enabled);
    QCOMPARE(draft.fillRemainder(id), enabled);
    QCOMPARE(draft.rows.at(1).text, filled);
    if (enabled)
        QCOMPARE(draft.remainderText(), MovementSplitDraft::matchesText);
    // An id that belongs to no row changes nothing and returns false.
    QVERIFY(!draft.fillRemainder(QUuid::createUuid()));
}

void MovementSplitDraftTest::initialRows_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("splitAmount");
    QTest::addColumn<QString>("splitCurrency");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("stale");
    // With no split, the draft starts with two blank rows, and the first takes the payment's
    // category (checked below).
    QTest::newRow("none") << "-1000" << QString() << QString() << QStringList{QString(), QString()} << false;
    QTest::newRow("current") << "-1000" << "-1000" << "CZK" << QStringList{"700", "300"} << false;
    // A split recorded for -1200 on a -1000 payment is still shown (840 and 360, 70/30 of 1200)
    // but is flagged stale.
    QTest::newRow("stale amount keeps rows") << "-1000" << "-1200" << "CZK" << QStringList{"840", "360"} << true;
    // A split in another currency is not shown as rows but is still flagged stale.
    QTest::newRow("foreign currency") << "-1000" << "-1000" << "EUR" << QStringList{QString(), QString()} << true;
    // A split of the opposite sign is likewise dropped from the rows and flagged.
    QTest::newRow("other sign") << "1000" << "-1000" << "CZK" << QStringList{QString(), QString()} << true;
}

void MovementSplitDraftTest::initialRows()
{
    QFETCH(QString, amount);
    QFETCH(QString, splitAmount);
    QFETCH(QString, splitCurrency);
    QFETCH(QStringList, texts);
    QFETCH(bool, stale);
    VurTransaction t = payment(amount);
    if (!splitAmount.isEmpty()) {
        // Parts are built from the split's magnitude, 70% and the rest: -1200 gives 840 and 360.
        const Decimal magnitude = dec(splitAmount).abs();
        const Decimal first = magnitude * dec("0.7");
        t.split = MovementSplit{dec(splitAmount), splitCurrency, {{"food", first}, {"home", magnitude - first}}};
    }
    const auto draft = MovementSplitDraft::initial(t);
    QStringList shown;
    for (const auto &row : draft.rows)
        shown << row.text;
    QCOMPARE(shown, texts);
    QCOMPARE(MovementSplitDraft::showsStaleWarning(t), stale);
    if (texts.first().isEmpty())
        QCOMPARE(draft.rows.first().categoryID, QStringLiteral("food"));
    // The stale rows 840 + 360 = 1200 exceed the 1000 payment by 200.
    if (splitAmount == QStringLiteral("-1200"))
        QCOMPARE(draft.remainderText(),
                 MovementSplitDraft::exceedingPrefix + BankMoney::preciseString(dec("200"), QStringLiteral("CZK")));
}

// A new draft starts with two rows, which is also the minimum. addRow stops at maximumRows, and
// removeRow works once there are more than two rows.
void MovementSplitDraftTest::rowLimits()
{
    auto draft = MovementSplitDraft::initial(payment("-1000"));
    QVERIFY(!draft.canRemoveRow());
    // Removing a row at the two-row minimum is expected to do nothing.
    draft.removeRow(draft.rows.first().id);
    QCOMPARE(draft.rows.size(), 2);
    while (draft.canAddRow())
        draft.addRow();
    QCOMPARE(draft.rows.size(), MovementSplitDraft::maximumRows);
    // Adding beyond maximumRows is expected to be ignored.
    draft.addRow();
    QCOMPARE(draft.rows.size(), MovementSplitDraft::maximumRows);
    const QUuid third = draft.rows.at(2).id;
    draft.removeRow(third);
    QCOMPARE(draft.rows.size(), MovementSplitDraft::maximumRows - 1);
}

// Checks that archived categories are offered only when the current split already uses one, that
// income categories are never offered for an expense, and that a zero payment is offered none.
void MovementSplitDraftTest::offersArchivedCategoryOnlyWhenUsed()
{
    VurTransaction t = payment("-1000");
    auto ids = [](const QList<CategoryValue> &list) {
        QStringList out;
        for (const auto &c : list)
            out << c.id;
        return out;
    };
    QCOMPARE(ids(MovementSplitDraft{t, {}}.selectableCategories(categories)), (QStringList{"food", "home"}));
    // Using "old" in the split makes it selectable, so an existing split can still be edited.
    t.split = MovementSplit{t.amount, t.currency, {{"old", dec("500")}, {"food", dec("500")}}};
    QCOMPARE(ids(MovementSplitDraft{t, {}}.selectableCategories(categories)), (QStringList{"food", "home", "old"}));
    // A zero amount has no expense or income direction, so no category is offered.
    QVERIFY((MovementSplitDraft{payment("0"), {}}.selectableCategories(categories).isEmpty()));
}

// A 200/100 split of a 300 payment is rescaled onto 1000 as 666,67 and 333,33. The rows are
// written with a decimal comma, and the candidate built from them is accepted.
void MovementSplitDraftTest::templateRowsAreWrittenWithComma()
{
    VurTransaction source = payment("-300");
    source.id = QStringLiteral("m0");
    source.date = Instant(700000000);
    source.split = MovementSplit{source.amount, source.currency, {{"food", dec("200")}, {"home", dec("100")}}};
    const VurTransaction target = payment("-1000");
    // The older source, same counterparty and an earlier date, is searched as of an instant after
    // both payments.
    const auto found = MovementSplitTemplate::previous(target, {source, target}, categories, TransferExclusionSet(),
                                                       Instant(900000000));
    QVERIFY(found);
    MovementSplitDraft draft = MovementSplitDraft::initial(target);
    draft.setRows(found->applying(target, categories));
    QCOMPARE(draft.rows.at(0).text, QStringLiteral("666,67"));
    QCOMPARE(draft.rows.at(1).text, QStringLiteral("333,33"));
    QVERIFY(draft.candidate(categories));
}

QTEST_GUILESS_MAIN(MovementSplitDraftTest)
#include "tst_movement_split_draft.moc"
