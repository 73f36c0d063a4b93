/*
 * Checks two Qt item models. CategoryBatchChangesModel shows each change of a CategoryBatch as a
 * row with movement, old assignment and new assignment columns. RuleMatchListModel lists the
 * movements a sorting-rule preview matched. Each model is watched by a QAbstractItemModelTester,
 * so structural inconsistencies fail the test while it runs.
 */
#include "core/categories/category_batch_changes_model.h"
#include "core/categories/rule_match_list_model.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

using Outcome = SortingRulePreview::Match::Outcome;

VurTransaction itemModelRow(const QString &id, const char *amount, const QString &counterpart)
{
    // A fixed Prague-time date keeps the detail texts stable.
    return TransactionBuilder(id).amount(amount).counterpart(counterpart).date(pragueAt("2026-03-05 10:00"));
}

QList<CategoryValue> itemModelCategories()
{
    return {{QStringLiteral("ads"), QStringLiteral("Reklama"), CategoryKind::expense, false, 0},
            {QStringLiteral("soft"), QStringLiteral("Software"), CategoryKind::expense, false, 1}};
}

// Change 0 goes from no assignment to ads by hand. Change 1 goes from ads by rule r1 to "gone",
// which is absent from the batch's expectedCategories.
CategoryBatch itemModelBatch()
{
    using Assignment = CategoryBatch::Assignment;
    CategoryBatch batch;
    batch.expectedCategories = itemModelCategories();
    batch.changes = {
        {itemModelRow(QStringLiteral("1"), "-120", QStringLiteral("Tiskárna")), Assignment{},
         Assignment{QStringLiteral("ads"), true, std::nullopt}},
        {itemModelRow(QStringLiteral("2"), "-99", QStringLiteral("Licence")),
         Assignment{QStringLiteral("ads"), false, QStringLiteral("r1")},
         Assignment{QStringLiteral("gone"), false, std::nullopt}},
    };
    return batch;
}

} // namespace

class CategoryItemModelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Pohyb", "Původní", "Nová" per change; names from the batch's own snapshot.
    void batchChanges_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("to a manual category")
            << 0 << QStringList{QStringLiteral("Tiskárna"), QStringLiteral("Nezařazeno · bez shody"), QStringLiteral("Reklama · ručně")};
        QTest::newRow("from a rule to a missing category")
            << 1 << QStringList{QStringLiteral("Licence"), QStringLiteral("Reklama · pravidlo"), QStringLiteral("Nezařazeno · bez shody")};
    }
    void batchChanges()
    {
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        CategoryBatchChangesModel model(itemModelBatch());
        // The tester watches the model for its whole scope and reports problems through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QStringList shown;
        for (int column = 0; column < 3; ++column)
            shown.append(model.index(row, column).data().toString());
        QCOMPARE(shown, cells);
        // The movement column's tooltip repeats its display text.
        QCOMPARE(model.index(row, 0).data(Qt::ToolTipRole).toString(), cells.first());
        // The movement's detail starts with the formatted date and then the amount, which is
        // negative in both rows; the assignment columns carry no detail.
        QVERIFY(model.index(row, 0).data(CategoryBatchChangesModel::DetailRole).toString().startsWith(
            QStringLiteral("5. 3. 2026 · -")));
        QVERIFY(!model.index(row, 1).data(CategoryBatchChangesModel::DetailRole).isValid());
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Původní"));
    }

    void emptyBatch()
    {
        // A default batch gives an empty but valid model.
        CategoryBatchChangesModel model(CategoryBatch{});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
    }

    // The preview's matches: title, amount and "date · outcome", replaced whole on every preview.
    void ruleMatches()
    {
        RuleMatchListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        // Each setMatches resets the model exactly once, clearing included.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setMatches({{itemModelRow(QStringLiteral("1"), "-120", QStringLiteral("Tiskárna")), Outcome::eligible},
                          {itemModelRow(QStringLiteral("2"), "-99.5", QStringLiteral("Licence")), Outcome::manual}});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex second = model.index(1, 0);
        QCOMPARE(second.data().toString(), QStringLiteral("Licence"));
        // Amounts use a decimal comma, two decimals and a non-breaking space before the currency.
        QCOMPARE(second.data(RuleMatchListModel::AmountRole).toString(), QStringLiteral("-99,50\u00A0Kč"));
        QCOMPARE(second.data(RuleMatchListModel::DetailRole).toString(),
                 QStringLiteral("5. března 2026 · Ruční zařazení se zachová"));
        // The accessible text joins title, amount and detail with commas.
        QCOMPARE(second.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Licence, -99,50\u00A0Kč, 5. března 2026 · Ruční zařazení se zachová"));
        model.setMatches({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(reset.size(), 2);
    }
};

QTEST_GUILESS_MAIN(CategoryItemModelsTest)
#include "tst_category_item_models.moc"
