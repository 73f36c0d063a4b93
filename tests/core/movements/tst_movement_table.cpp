/*
 * Tests the movement table. MovementTableCells turns a MovementTableRow into cell text, tooltip
 * and colour for each column and density, and also builds the context menu and selection ranges.
 * Column metadata, header-click sort order and width customization are checked as plain functions.
 * MovementTableModel reads its rows from a MovementBrowser, and each browser update must reach
 * views as a reset, a dataChanged, or stepped row removals and insertions. The model tests attach
 * QAbstractItemModelTester, so every signal sequence is also checked for consistency, and spy on
 * signals to see which kind of notification an update produced.
 */
#include "core/movements/movement_browser.h"
#include "core/movements/movement_column_customization.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_table_cells.h"
#include "core/movements/movement_table_model.h"
#include "core/notes/movement_note.h"
#include "movement_samples.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::samples;
using Column = MovementTableColumn;
using Density = MovementTableDensity;

Q_DECLARE_METATYPE(zorvik::MovementTableRow)
Q_DECLARE_METATYPE(zorvik::MovementTableColumn)
Q_DECLARE_METATYPE(zorvik::MovementTableDensity)
Q_DECLARE_METATYPE(zorvik::MovementSortOrder)
Q_DECLARE_METATYPE(zorvik::MovementRowKey)

namespace {

// The row's movement has id "7". A documentCount of 0 marks note data as loaded; the "unavailable"
// cases reset it.
MovementTableRow row(const char *amount, const std::function<void(MovementTableRow &)> &change = {})
{
    MovementTableRow r;
    r.transaction = movement(QStringLiteral("7"), amount);
    r.documentCount = 0;
    if (change)
        change(r);
    return r;
}

// Colours are compared by name so that a failing row prints something readable.
QString colour(MovementCellColor color) { return movementCellColorName(color); }

// Rows that carry only an id, enough for the selection-range tests.
QList<MovementTableRow> rowsWithIDs(const QStringList &ids)
{
    QList<MovementTableRow> rows;
    for (const QString &id : ids) {
        MovementTableRow r;
        r.transaction.id = id;
        rows.append(r);
    }
    return rows;
}

} // namespace

class MovementTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cells_data();
    void cells();
    void counterpartyLines_data();
    void counterpartyLines();
    void menuAndPrimaryAction_data();
    void menuAndPrimaryAction();
    void rightClickConcerns();
    void selectionRanges_data();
    void selectionRanges();
    void headerClicks_data();
    void headerClicks();
    void columnsAndWidths();
    void modelReadsBrowserRows();
    void modelChangesRowsInPlace_data();
    void modelChangesRowsInPlace();
    void modelStepsRowsThatComeAndGo_data();
    void modelStepsRowsThatComeAndGo();
};

void MovementTableTest::cells_data()
{
    QTest::addColumn<MovementTableRow>("shown");
    QTest::addColumn<MovementTableColumn>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("color");

    // The expected amounts use no-break spaces for digit grouping and before the currency symbol.
    const QString nbsp = QStringLiteral("\u00A0");
    QTest::newRow("date in Prague") << row("-1", [](auto &r) { r.transaction.date = pragueTime(2025, 3, 5); })
                                    << Column::date << QStringLiteral("5. 3. 2025") << QString() << colour(MovementCellColor::text);
    // 00:30 in Prague on 1 January is still 31 December in UTC; the cell must show the Prague
    // date.
    QTest::newRow("date just before Prague midnight in UTC")
        << row("-1", [](auto &r) { r.transaction.date = pragueTime(2025, 1, 1, 0, 30); }) << Column::date
        << QStringLiteral("1. 1. 2025") << QString() << colour(MovementCellColor::text);
    // Income gets a leading plus, two decimals with a comma, and the income colour.
    QTest::newRow("income gets a plus") << row("1234.5") << Column::amount
                                        << QStringLiteral("+1") + nbsp + QStringLiteral("234,50") + nbsp + QStringLiteral("Kč")
                                        << QString() << colour(MovementCellColor::income);
    QTest::newRow("expense keeps its minus") << row("-99.9") << Column::amount
                                             << QStringLiteral("-99,90") + nbsp + QStringLiteral("Kč") << QString()
                                             << colour(MovementCellColor::expense);
    // Zero gets no plus sign but still takes the income colour.
    QTest::newRow("zero: no plus, income colour") << row("0") << Column::amount
                                                  << QStringLiteral("0,00") + nbsp + QStringLiteral("Kč") << QString()
                                                  << colour(MovementCellColor::income);
    // An own transfer is painted steel whatever its sign.
    QTest::newRow("own transfer in steel") << row("-500", [](auto &r) { r.isTransfer = true; }) << Column::amount
                                           << QStringLiteral("-500,00") + nbsp + QStringLiteral("Kč") << QString()
                                           << colour(MovementCellColor::steel);
    // The currency's own digit count applies, so yen shows no fraction digits.
    QTest::newRow("yen has no fraction digits")
        << row("1500", [](auto &r) { r.transaction.currency = QStringLiteral("JPY"); }) << Column::amount
        << QStringLiteral("+1") + nbsp + QStringLiteral("500") + nbsp + QStringLiteral("JP¥") << QString()
        << colour(MovementCellColor::income);
    QTest::newRow("variable symbol") << row("-1", [](auto &r) { r.transaction.variableSymbol = QStringLiteral("0042"); })
                                     << Column::vs << QStringLiteral("0042") << QString() << colour(MovementCellColor::text);
    // An empty variable symbol and an absent one (next row) both show a dash.
    QTest::newRow("empty variable symbol") << row("-1", [](auto &r) { r.transaction.variableSymbol = QString(); })
                                           << Column::vs << QStringLiteral("—") << QString() << colour(MovementCellColor::text);
    QTest::newRow("no variable symbol") << row("-1") << Column::vs << QStringLiteral("—") << QString()
                                        << colour(MovementCellColor::text);
    // Tags repeat their text as the tooltip; with no tags there is no tooltip.
    QTest::newRow("tags") << row("-1", [](auto &r) { r.tagsText = QStringLiteral("dovolená, auto"); }) << Column::tags
                          << QStringLiteral("dovolená, auto") << QStringLiteral("dovolená, auto") << colour(MovementCellColor::text);
    QTest::newRow("no tags") << row("-1") << Column::tags << QStringLiteral("—") << QString() << colour(MovementCellColor::text);
    // A reset documentCount makes the tags, note and documents cells show "Nedostupné".
    QTest::newRow("tags unavailable") << row("-1", [](auto &r) { r.documentCount.reset(); }) << Column::tags
                                      << QStringLiteral("Nedostupné") << QString() << colour(MovementCellColor::text);
    QTest::newRow("note") << row("-1", [](auto &r) { r.noteText = QStringLiteral("Oběd s klientem"); }) << Column::note
                          << QStringLiteral("Oběd s klientem") << QStringLiteral("Oběd s klientem") << colour(MovementCellColor::link);
    QTest::newRow("no note") << row("-1") << Column::note << QStringLiteral("Přidat poznámku…") << QString()
                             << colour(MovementCellColor::link);
    QTest::newRow("note unavailable") << row("-1", [](auto &r) { r.documentCount.reset(); }) << Column::note
                                      << QStringLiteral("Nedostupné") << QString() << colour(MovementCellColor::link);
    QTest::newRow("three documents") << row("-1", [](auto &r) { r.documentCount = 3; }) << Column::documents
                                     << QStringLiteral("Doklady: 3") << QString() << colour(MovementCellColor::link);
    QTest::newRow("no document") << row("-1") << Column::documents << QStringLiteral("Bez dokladu") << QString()
                                 << colour(MovementCellColor::link);
    QTest::newRow("documents unavailable") << row("-1", [](auto &r) { r.documentCount.reset(); }) << Column::documents
                                           << QStringLiteral("Nedostupné") << QString() << colour(MovementCellColor::link);
    // The alias replaces the counterparty text, and the tooltip names the bank's own title for
    // that counterparty.
    QTest::newRow("counterparty shows the alias, tooltip the bank title")
        << row("-1", [](auto &r) { r.alias = QStringLiteral("Pekárna"); }) << Column::counterparty
        << QStringLiteral("Pekárna") << QStringLiteral("Přehled protistrany · Obchod 7") << colour(MovementCellColor::link);
    QTest::newRow("category") << row("-1", [](auto &r) { r.transaction.categoryID = QStringLiteral("food"); })
                              << Column::category << QStringLiteral("Jídlo") << QString() << colour(MovementCellColor::text);
    // The split covers 100 but the amount was changed to -120, so the category cell shows a
    // warning instead of a category name.
    QTest::newRow("stale split warns")
        << row("-100", [](auto &r) {
               splitOver(r.transaction, {{QStringLiteral("food"), "60"}, {QStringLiteral("rent"), "40"}});
               r.transaction.amount = money("-120");
           })
        << Column::category << QStringLiteral("Rozdělení vyžaduje kontrolu")
        << QStringLiteral("Rozdělení upravíš v detailu pohybu.") << colour(MovementCellColor::warning);
}

void MovementTableTest::cells()
{
    QFETCH(MovementTableRow, shown);
    QFETCH(MovementTableColumn, column);
    const MovementTableCell cell = MovementTableCells::cell(shown, column, Density::comfortable, categories());
    QTEST(cell.text, "text");
    QTEST(cell.toolTip, "toolTip");
    QTEST(colour(cell.color), "color");
}

void MovementTableTest::counterpartyLines_data()
{
    QTest::addColumn<MovementTableRow>("shown");
    QTest::addColumn<MovementTableDensity>("density");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("detailToolTip");
    QTest::addColumn<QString>("match");

    const auto messaged = [](auto &r) { r.transaction.message = QStringLiteral("Faktura 12"); };
    // Compact density has no detail line.
    QTest::newRow("compact has one line") << row("-1", messaged) << Density::compact << QString() << QString() << QString();
    // The transfer line takes precedence over the variable symbol and message, while the tooltip
    // still carries the message.
    QTest::newRow("own transfer wins over VS and message")
        << row("-1", [&](auto &r) {
               messaged(r);
               r.isTransfer = true;
               r.transaction.variableSymbol = QStringLiteral("11");
           })
        << Density::comfortable << QStringLiteral("Převod · mimo příjmy a výdaje") << QStringLiteral("Faktura 12") << QString();
    QTest::newRow("VS before message") << row("-1", [&](auto &r) {
        messaged(r);
        r.transaction.variableSymbol = QStringLiteral("2024001");
    }) << Density::comfortable << QStringLiteral("VS 2024001") << QStringLiteral("Faktura 12") << QString();
    // An empty variable symbol that is still set produces the "VS " detail; the default row below,
    // with no symbol, falls through to "Bez zprávy".
    QTest::newRow("empty VS still reads VS") << row("-1", [](auto &r) { r.transaction.variableSymbol = QString(); })
                                             << Density::comfortable << QStringLiteral("VS ") << QString() << QString();
    QTest::newRow("message") << row("-1", messaged) << Density::comfortable << QStringLiteral("Faktura 12")
                             << QStringLiteral("Faktura 12") << QString();
    QTest::newRow("nothing to say") << row("-1") << Density::comfortable << QStringLiteral("Bez zprávy") << QString()
                                    << QString();
    // The match label is shown even in compact density.
    QTest::newRow("search match in both densities")
        << row("-1", [](auto &r) { r.searchFields = {MovementSearchQuery::Field::note}; }) << Density::compact << QString()
        << QString() << *MovementSearchQuery::label({MovementSearchQuery::Field::note});
}

void MovementTableTest::counterpartyLines()
{
    QFETCH(MovementTableRow, shown);
    QFETCH(MovementTableDensity, density);
    const MovementTableCell cell = MovementTableCells::cell(shown, Column::counterparty, density, {});
    QTEST(cell.detail, "detail");
    QTEST(cell.detailToolTip, "detailToolTip");
    QTEST(cell.match, "match");
}

void MovementTableTest::menuAndPrimaryAction_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("primary");

    // No target means no menu items and no primary target.
    QTest::newRow("none") << QStringList() << QStringList() << QString();
    // Exactly one target gets four items and becomes the primary target.
    QTest::newRow("one") << QStringList{QStringLiteral("5")}
                         << QStringList{QStringLiteral("Otevřít detail"), QStringLiteral("Přehled protistrany…"),
                                        QStringLiteral("Doklady…"), QStringLiteral("Vytvořit pravidlo…")}
                         << QStringLiteral("5");
    // Two targets get no items and no primary target.
    QTest::newRow("two") << QStringList{QStringLiteral("5"), QStringLiteral("6")} << QStringList() << QString();
}

void MovementTableTest::menuAndPrimaryAction()
{
    QFETCH(QStringList, ids);
    const QSet<QString> set(ids.begin(), ids.end());
    QStringList titles;
    for (const auto &item : MovementTableCells::menu(set))
        titles.append(item.title);
    QTEST(titles, "titles");
    QTEST(MovementTableCells::primaryTarget(set).value_or(QString()), "primary");
    if (!titles.isEmpty()) {
        const QList<MovementTableCells::Action> actions{
            MovementTableCells::Action::open, MovementTableCells::Action::showCounterparty,
            MovementTableCells::Action::openDocuments, MovementTableCells::Action::createRule};
        // Pins the action order to match the titles above.
        for (int i = 0; i < actions.size(); ++i)
            QCOMPARE(MovementTableCells::menu(set)[i].action, actions[i]);
    }
}

// Right-clicking a selected row acts on the whole selection, an unselected row acts alone, and
// clicking outside any row targets nothing.
void MovementTableTest::rightClickConcerns()
{
    const QSet<QString> selection{QStringLiteral("1"), QStringLiteral("2")};
    QCOMPARE(MovementTableCells::menuTargets(QStringLiteral("2"), selection), selection);
    QCOMPARE(MovementTableCells::menuTargets(QStringLiteral("3"), selection), QSet<QString>{QStringLiteral("3")});
    QCOMPARE(MovementTableCells::menuTargets(std::nullopt, selection), QSet<QString>());
}

void MovementTableTest::selectionRanges_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<std::pair<int, int>>>("ranges");

    using Ranges = QList<std::pair<int, int>>;
    // Ranges are inclusive (first, last) pairs of runs of adjacent selected rows, in table order.
    QTest::newRow("nothing") << QStringList() << Ranges();
    QTest::newRow("everything is one range") << QStringList{"a", "b", "c", "d", "e"} << Ranges{{0, 4}};
    QTest::newRow("runs") << QStringList{"a", "b", "d"} << Ranges{{0, 1}, {3, 3}};
    QTest::newRow("last row") << QStringList{"e"} << Ranges{{4, 4}};
    // Ids not present in the table are ignored.
    QTest::newRow("ids not shown are skipped") << QStringList{"x", "c"} << Ranges{{2, 2}};
}

void MovementTableTest::selectionRanges()
{
    QFETCH(QStringList, ids);
    const auto rows = rowsWithIDs({"a", "b", "c", "d", "e"});
    QTEST(MovementTableCells::rowRanges(rows, QSet<QString>(ids.begin(), ids.end())), "ranges");
}

void MovementTableTest::headerClicks_data()
{
    QTest::addColumn<MovementSortOrder>("before");
    QTest::addColumn<MovementRowKey>("clicked");
    QTest::addColumn<MovementSortOrder>("after");

    using K = MovementRowKey;
    const MovementSortOrder newestFirst{{K::date, true}};
    // Clicking the key that is already first flips its direction.
    QTest::newRow("second click reverses") << newestFirst << K::date << MovementSortOrder{{K::date, false}};
    // A new key goes to the front with false, and the previous keys follow in their old order.
    QTest::newRow("another column goes first")
        << newestFirst << K::amount << MovementSortOrder{{K::amount, false}, {K::date, true}};
    // A key already in the order moves to the front with false and is removed from its old place,
    // so it appears only once.
    QTest::newRow("a key further back moves forward, not twice")
        << MovementSortOrder{{K::amount, false}, {K::date, true}, {K::title, true}} << K::title
        << MovementSortOrder{{K::title, false}, {K::amount, false}, {K::date, true}};
    QTest::newRow("from nothing") << MovementSortOrder() << K::noteText << MovementSortOrder{{K::noteText, false}};
}

void MovementTableTest::headerClicks()
{
    QFETCH(MovementSortOrder, before);
    QFETCH(MovementRowKey, clicked);
    QTEST(movementSortOrderAfterHeaderClick(before, clicked), "after");
}

void MovementTableTest::columnsAndWidths()
{
    // The documents column has no sort key; every other column must round-trip through its id and
    // sort key.
    QCOMPARE(movementTableColumnInfo(Column::documents).sortKey, std::nullopt);
    for (MovementTableColumn column : allMovementTableColumns) {
        const auto &info = movementTableColumnInfo(column);
        QCOMPARE(movementTableColumnFromID(info.id), column);
        if (info.sortKey)
            QCOMPARE(movementTableColumnSortingBy(*info.sortKey), column);
    }
    QCOMPARE(movementTableColumnFromID(QStringLiteral("balance")), std::nullopt);
    // The date column at the largest text size.
    const MovementColumnCustomization none;
    // The default date width at text scale 1.5 is 150.
    QCOMPARE(none.width(Column::date, 1.5), 150);
    MovementColumnCustomization narrow;
    // Widths are clamped at both ends, and the limits scale with the text factor: 135 = 90 × 1.5,
    // 360 = 240 × 1.5, and 240 at scale 1.0.
    narrow.setWidth(Column::date, 10);
    QCOMPARE(narrow.width(Column::date, 1.5), 135);
    narrow.setWidth(Column::date, 5000);
    QCOMPARE(narrow.width(Column::date, 1.5), 360);
    QCOMPARE(narrow.width(Column::date, 1.0), 240);
}

void MovementTableTest::modelReadsBrowserRows()
{
    MovementBrowser browser;
    MovementTableModel model(&browser);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    const QList<VurTransaction> movements{movement(QStringLiteral("1"), "-10"), movement(QStringLiteral("2"), "20"),
                                          movement(QStringLiteral("3"), "-30")};
    MovementFilter filter;
    filter.usesDates = false;
    // Sorting by amount with false puts the smallest amount first, so row 0 is id 3 (-30).
    browser.update(movements, categories(), ownAccounts(), filter, {{MovementRowKey::amount, false}}, {}, std::nullopt, {});
    // A full update always resets the model once.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.data(model.index(0, 0), MovementTableModel::IdRole).toString(), QStringLiteral("3"));
    // The model returns the browser's own row object, not a copy.
    QCOMPARE(&model.rows().movement(0), &browser.rows().movement(0)); // read in place
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("VS"));
    QCOMPARE(model.data(model.index(0, 6)).toString(), QStringLiteral("Nedostupné"));
    QVERIFY(!model.data(model.index(0, 4), Qt::ToolTipRole).isValid());
    QVERIFY(!model.searchActive());
    // ids() takes inclusive row ranges: rows 0 to 1 are ids 3 and 1.
    QCOMPARE(model.ids({{0, 1}}), (QSet<QString>{QStringLiteral("3"), QStringLiteral("1")}));

    // Reversing the sort puts +20 first and again resets the model.
    browser.sort({{MovementRowKey::amount, true}});
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.data(model.index(0, 0), MovementTableModel::IdRole).toString(), QStringLiteral("2"));

    // A search term turns on searchActive, fills the match line and resets once more.
    filter.searchText = QStringLiteral("obchod");
    browser.update(movements, categories(), ownAccounts(), filter, {{MovementRowKey::amount, true}}, {}, std::nullopt, {});
    QVERIFY(model.searchActive());
    QVERIFY(!model.data(model.index(0, 1), MovementTableModel::MatchRole).toString().isEmpty());
    QCOMPARE(resets.count(), 3);

    // A letter more that keeps every row and its match line leaves the views alone; one
    // that drops rows resets them.
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // The trailing space adds no term and keeps every row, so it sends no signal at all.
    filter.searchText = QStringLiteral("obchod ");
    browser.update(movements, categories(), ownAccounts(), filter, {{MovementRowKey::amount, true}}, {}, std::nullopt, {});
    // Adding "3" drops rows, which causes exactly one further reset and no dataChanged.
    filter.searchText = QStringLiteral("obchod 3");
    browser.update(movements, categories(), ownAccounts(), filter, {{MovementRowKey::amount, true}}, {}, std::nullopt, {});
    QCOMPARE(resets.count(), 4);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(model.rowCount(), 1);
}

// A change that keeps every row where it was reaches the views as changed rows, so
// they keep their selection and scrolling; any row that comes, goes or moves resets them.
void MovementTableTest::modelChangesRowsInPlace_data()
{
    QTest::addColumn<MovementSortOrder>("order");
    QTest::addColumn<bool>("onlyFood");   // the filter keeps only category "food"
    QTest::addColumn<QString>("category"); // given to movement "2"
    QTest::addColumn<bool>("named");      // the caller names the changed movement
    QTest::addColumn<int>("changedRow");  // -1: the views are reset
    const MovementSortOrder byAmount{{MovementRowKey::amount, false}};
    const MovementSortOrder byCategory{{MovementRowKey::categoryName, false}};
    // Amount order ignores the category, so row 1 is expected to report dataChanged in place.
    QTest::newRow("stays in place") << byAmount << false << QStringLiteral("rent") << true << 1;
    // Without naming the changed movement, comparing rows must still find it and send dataChanged
    // for row 1.
    QTest::newRow("stays in place, compared") << byAmount << false << QStringLiteral("rent") << false << 1;
    // Sorting by category name, the new name is expected to move the row, which forces a reset.
    QTest::newRow("moves") << byCategory << false << QStringLiteral("salary") << true << -1;
    // With only "food" kept, the changed movement leaves the filter, and the views are reset.
    QTest::newRow("leaves the filter") << byAmount << true << QStringLiteral("rent") << true << -1;
}

void MovementTableTest::modelChangesRowsInPlace()
{
    QFETCH(MovementSortOrder, order);
    QFETCH(bool, onlyFood);
    QFETCH(QString, category);
    QFETCH(bool, named);
    QFETCH(int, changedRow);
    MovementBrowser browser;
    MovementTableModel model(&browser);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<VurTransaction> movements{movement(QStringLiteral("1"), "-10"), movement(QStringLiteral("2"), "-20"),
                                    movement(QStringLiteral("3"), "-30")};
    for (VurTransaction &m : movements)
        m.categoryID = QStringLiteral("food");
    MovementFilter filter;
    filter.usesDates = false;
    if (onlyFood)
        filter.category = MovementFilter::Category::selected(QStringLiteral("food"));
    browser.update(movements, categories(), ownAccounts(), filter, order, {}, std::nullopt, {});
    QCOMPARE(model.data(model.index(1, 0), MovementTableModel::IdRole).toString(), QStringLiteral("2"));
    // The model needs the category list to paint category names.
    model.setCategories(categories());
    const int categorySection = MovementTableModel::section(MovementTableColumn::category);
    const QString shownBefore = model.index(1, categorySection).data().toString(); // the row is made now

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    movements[1].categoryID = category;
    // When named, the set tells the browser which movement ids changed; otherwise it works this
    // out by comparing rows.
    browser.update(movements, categories(), ownAccounts(), filter, order, {}, std::nullopt, {},
                   named ? std::optional<QSet<QString>>(QSet<QString>{QStringLiteral("2")}) : std::nullopt);
    if (changedRow < 0) {
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 0);
        return;
    }
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    // dataChanged must span the whole row, from section 0 to the last section.
    QCOMPARE(changes[0][0].toModelIndex(), model.index(changedRow, 0));
    QCOMPARE(changes[0][1].toModelIndex(), model.index(changedRow, model.columnCount() - 1));
    QCOMPARE(model.data(model.index(changedRow, 0), MovementTableModel::IdRole).toString(), QStringLiteral("2"));
    QCOMPARE(model.rows()[changedRow].transaction.categoryID, std::optional<QString>(category));
    // The row's category name is expected to be rebuilt from the new category's data.
    QCOMPARE(model.rows()[changedRow].categoryName, QStringLiteral("Nájem (archiv)"));
    // The row made for painting is made again.
    const QString shownNow = model.index(changedRow, categorySection).data().toString();
    QVERIFY(shownNow != shownBefore);
    QCOMPARE(shownNow, MovementTableCells::cell(browser.rows()[changedRow], MovementTableColumn::category,
                                                model.density(), categories(), {})
                           .text);
}

// Rows that come and go reach the views run by run, each step showing the rows as they
// stand then; the rows on their way are kept as a few runs, not one number per row.
void MovementTableTest::modelStepsRowsThatComeAndGo_data()
{
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<int>("added"); // new movements in front
    QTest::newRow("added in front") << QStringList() << 3;
    QTest::newRow("one gone") << QStringList{QStringLiteral("150")} << 0;
    QTest::newRow("runs gone") << QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("90")} << 0;
    QTest::newRow("gone and added")
        << QStringList{QStringLiteral("1"), QStringLiteral("199"), QStringLiteral("200")} << 2;
}

void MovementTableTest::modelStepsRowsThatComeAndGo()
{
    QFETCH(QStringList, gone);
    QFETCH(int, added);
    QList<VurTransaction> movements;
    // Ids run from 200 down to 1 in list order; with an empty sort order the table is expected to
    // keep that order.
    for (int i = 200; i >= 1; --i)
        movements.append(movement(QString::number(i), "-10"));
    MovementBrowser browser;
    MovementTableModel model(&browser);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    MovementFilter filter;
    filter.usesDates = false;
    const MovementSortOrder order;
    browser.update(movements, categories(), ownAccounts(), filter, order, {}, std::nullopt, {});
    const auto shownIDs = [&] {
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids.append(model.data(model.index(row, 0), MovementTableModel::IdRole).toString());
        return ids;
    };
    QStringList expected = shownIDs();
    QCOMPARE(expected.size(), 200);

    // Changed ids include both gone and added movements, so the browser is told exactly which rows
    // differ.
    QSet<QString> changed(gone.cbegin(), gone.cend());
    QList<VurTransaction> now;
    // The added movements (ids 1000 and up) are placed in front of the old ones.
    for (int i = 0; i < added; ++i) {
        now.append(movement(QString::number(1000 + i), "-5"));
        changed.insert(now.constLast().id);
    }
    for (const VurTransaction &m : std::as_const(movements)) {
        if (!gone.contains(m.id))
            now.append(m);
    }
    size_t mostPieces = 0;
    QStringList afterRemovals;
    // Each removal is mirrored into expected and checked against rowCount at once. It also records
    // the largest number of pending pieces seen while stepping.
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex &, int first, int last) {
        mostPieces = std::max(mostPieces, model.steppingPieces());
        expected.remove(first, last - first + 1);
        QCOMPARE(model.rowCount(), expected.size());
        afterRemovals = expected;
    });
    // Insertions take their ids from the browser's final rows at the same indices, then the whole
    // table is compared.
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
        mostPieces = std::max(mostPieces, model.steppingPieces());
        for (int row = first; row <= last; ++row)
            expected.insert(row, browser.rows().id(row));
        QCOMPARE(shownIDs(), expected);
    });
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    browser.update(now, categories(), ownAccounts(), filter, order, {}, std::nullopt, {}, changed);
    // Stepping must never fall back to a reset.
    QCOMPARE(resets.size(), 0);
    QStringList kept = shownIDs();
    // Dropping the added ids from the final table must leave exactly the rows seen after the last
    // removal.
    for (int i = 0; i < added; ++i)
        QVERIFY(kept.removeOne(QString::number(1000 + i)));
    if (!gone.isEmpty())
        QCOMPARE(afterRemovals, kept);
    QCOMPARE(shownIDs(), expected);
    QCOMPARE(model.rowCount(), 200 - int(gone.size()) + added);
    // Pending pieces stay within two per changed id plus one: three gone ids allow at most 7.
    QVERIFY2(mostPieces <= size_t(2 * (gone.size() + added) + 1), qPrintable(QString::number(mostPieces)));
}

QTEST_GUILESS_MAIN(MovementTableTest)
#include "tst_movement_table.moc"
