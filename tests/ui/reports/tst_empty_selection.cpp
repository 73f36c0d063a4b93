/*
 * Tests that three report tables (the foreign-spending card, the monthly category report and the
 * comparison change table) let a Ctrl+click on the chosen row take the choice back, and that a
 * chosen row's title link takes the selected-text colour. Each maker builds one table and returns
 * a ChoosingTable: the widget to show, its view, its open button, a question put to the owner
 * about its chosen item, and the column of title links. The makers reach the two test slots
 * through data rows. clickRow clicks the centre of a cell, and linkOf finds the ReportLinkButton
 * inside a cell's index widget.
 */
#include "core/reports/comparison_changes_model.h"
#include "core/reports/monthly_report_table_models.h"
#include "report_screen_fixture.h"
#include "support/prague_times.h"
#include "support/ui/looks.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_theme.h"
#include "ui/fx/foreign_currency_spending_card.h"
#include "ui/reports/comparison_change_table.h"
#include "ui/reports/monthly_category_report.h"
#include "ui/reports/report_link_button.h"

#include <QLabel>
#include <functional>
#include <QTableView>
#include <QTest>

using namespace zorvik;

namespace {

// One of the tables whose chosen row a button opens.
struct ChoosingTable {
    // The top-level widget that the fixture shows; each maker creates it with new.
    QWidget *widget = nullptr;
    QTableView *table = nullptr;
    QAbstractButton *open = nullptr;
    // Asks the owning widget, not the view, so each test checks that the owner's chosen item
    // follows the view's selection.
    std::function<bool()> hasChoice;
    // The column holding the row titles drawn as links, or -1.
    int linkColumn = -1;
};

using Maker = std::function<ChoosingTable(reportui::Fixture &)>;

// Builds a CZK expense change that grows from 100 to 150; the id and category come from `i`, so
// two values of `i` give two distinct rows.
PeriodComparison::Change categoryChange(int i)
{
    PeriodComparison::Change row;
    row.id = QStringLiteral("CZK|c%1").arg(i);
    row.title = QStringLiteral("Kategorie %1").arg(i);
    row.currency = QStringLiteral("CZK");
    row.kind = CategoryKind::expense;
    // Dereferences the parse result directly, so it relies on these literals parsing.
    row.previous = *Decimal::parse(QStringLiteral("100"));
    row.current = *Decimal::parse(QStringLiteral("150"));
    row.categoryID = QStringLiteral("c%1").arg(i);
    return row;
}

ChoosingTable foreignSpending(reportui::Fixture &f)
{
    auto *card = new ForeignCurrencySpendingCard(f.app.environment());
    // Synchronous mode makes refresh() compute the figures at once, so the totals table has rows
    // before the test reads it.
    card->derivedFigures().setMode(DerivedValue<ForeignCurrencySpendingCard::Figures>::Mode::synchronous);
    card->refresh();
    // The braced list leaves linkColumn at -1, which is why the colour test builds its data
    // without the card.
    return {card, card->totalsTable(), card->movementsButton(), [card] { return card->selectedCurrency().has_value(); }};
}

ChoosingTable monthlyCategories(reportui::Fixture &f)
{
    auto *report = new MonthlyCategoryReport(f.app.environment());
    // Two rows, because both tests click row 1 as well as row 0.
    report->setRows({reportui::categoryRow(0), reportui::categoryRow(1)}, {pragueDay("2026-05-01"), pragueDay("2026-06-01")},
                    f.app.clock.now());
    return {report, report->table(), report->openSelectedButton(),
            [report] { return report->selectedID().has_value(); }, MonthlyCategoryTableModel::nameColumn};
}

ChoosingTable comparisonChanges(reportui::Fixture &)
{
    // The callback is empty because the tests only look at the selection and never activate a row.
    auto *table = new ComparisonChangeTable(false, [](const PeriodComparison::Change &) {}, QStringLiteral("changes"));
    table->setChanges({categoryChange(0), categoryChange(1)});
    return {table, table->table(), table->openSelectedButton(), [table] { return table->selectedID().has_value(); },
            ComparisonChangesModel::itemColumn};
}

void clickRow(QTableView *table, int row, Qt::KeyboardModifiers modifiers)
{
    // The second column: the first and the last may hold a button that takes the click.
    const QModelIndex index = table->model()->index(row, 1);
    // visualRect is in viewport coordinates, so the click is sent to the viewport and not to the
    // view itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, table->visualRect(index).center());
}

ReportLinkButton *linkOf(const ChoosingTable &t, int row)
{
    // indexWidget gives null when no widget sits in that cell, and then no link is returned.
    QWidget *cell = t.table->indexWidget(t.table->model()->index(row, t.linkColumn));
    return cell ? cell->findChild<ReportLinkButton *>() : nullptr;
}

} // namespace

// QTest data columns and QFETCH can only hold types known to the meta-type system; this registers
// the std::function alias.
Q_DECLARE_METATYPE(Maker)

// The tables in rows of a data table; the foreign-spending card only with `withCard`.
static void addChoosingTables(bool withCard)
{
    // The column name has to match the name read by QFETCH(Maker, make).
    QTest::addColumn<Maker>("make");
    if (withCard)
        QTest::newRow("foreign spending") << Maker(foreignSpending);
    QTest::newRow("monthly categories") << Maker(monthlyCategories);
    QTest::newRow("comparison") << Maker(comparisonChanges);
}

class EmptySelectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ctrlClickOnTheChosenRowClearsTheChoice_data() { addChoosingTables(true); }

    // Ctrl+click on the chosen row takes the choice back: the button no longer opens it.
    void ctrlClickOnTheChosenRowClearsTheChoice()
    {
        QFETCH(Maker, make);
        reportui::Fixture f;
        const ChoosingTable t = make(f);
        f.show(t.widget);
        // Waits until the window is mapped, so the mouse clicks land on a visible viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&f.host));
        QVERIFY(t.table->model()->rowCount() >= 2);
        // Nothing is chosen yet, so the open button starts out disabled.
        QVERIFY(!t.open->isEnabled());

        clickRow(t.table, 1, Qt::NoModifier);
        QVERIFY(t.hasChoice());
        QVERIFY(t.open->isEnabled());

        // The same row again with Ctrl held: the selection, the owner's choice and the button must
        // all drop back together.
        clickRow(t.table, 1, Qt::ControlModifier);
        QVERIFY(t.table->selectionModel()->selectedRows().isEmpty());
        QVERIFY(!t.hasChoice());
        QVERIFY(!t.open->isEnabled());
    }

    // The card's table has no title links.
    void selectedTitlesTakeTheSelectedTextColour_data() { addChoosingTables(false); }

    // The selection is brand-coloured like the title links: a selected row's title takes
    // the selected-text colour, and the brand colour again once the row is left.
    void selectedTitlesTakeTheSelectedTextColour()
    {
        QFETCH(Maker, make);
        reportui::Fixture f;
        const ChoosingTable t = make(f);
        f.show(t.widget);
        // Reads the text colour from the palette of the link's label, the colour the link is drawn
        // in.
        const auto colorOf = [&](int row) { return linkOf(t, row)->label()->palette().color(QPalette::WindowText); };
        // The body runs once for each look, and the selected-text colour is read again each time
        // because every look has its own palette.
        test::inEveryLook([&](const QString &look) {
            clickRow(t.table, 0, Qt::NoModifier);
            const QColor selectedText = t.table->palette().color(QPalette::Active, QPalette::HighlightedText);
            // If the two colours were equal, the comparisons below would pass without showing that
            // the colour changes.
            QVERIFY2(selectedText != VessaTheme::brand(), qPrintable(look));
            QCOMPARE(colorOf(0), selectedText);
            QCOMPARE(colorOf(1), VessaTheme::brand());
            clickRow(t.table, 1, Qt::NoModifier);
            QCOMPARE(colorOf(0), VessaTheme::brand());
            QCOMPARE(colorOf(1), selectedText);
            // Clearing the choice with Ctrl must give the row back its brand colour.
            clickRow(t.table, 1, Qt::ControlModifier);
            QCOMPARE(colorOf(1), VessaTheme::brand());
        });
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(EmptySelectionTest)
#include "tst_empty_selection.moc"
