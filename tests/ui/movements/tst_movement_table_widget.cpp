/*
 * Tests the interaction of the movements table widget against a fixture's service and browser.
 * init builds the table over the browser, attaches a QAbstractItemModelTester that reports model
 * faults through QtTest, sets a date sort and shows the table. The helpers find a row's cell by
 * id, find a point where the delegate reports a given hit, read the view's selected ids, and send
 * a drag-and-drop sequence. The tests cover sorting from the header, selection kept by id, context
 * menus, double-clicks, link and category clicks, file drops, column customisation and widths,
 * text size and density, how row heights are laid out across resets, tooltips and privacy.
 */
#include "core/movements/movement_table_model.h"
#include "movement_widgets_fixture.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/movements/movement_table.h"
#include "ui/movements/movement_table_delegate.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtMath>

using namespace zorvik;
using namespace zorvik::movementtest;
using Hit = MovementTableDelegate::Hit;
using Column = MovementTableColumn;

// Registers the two types with the meta-type system so that QSignalSpy arguments and QFETCH data
// columns can carry them.
Q_DECLARE_METATYPE(zorvik::MovementSortOrder)
Q_DECLARE_METATYPE(zorvik::MovementTableDensity)

namespace {
// Adds up the visible sections apart from one column. The tests compare the counterparty's width
// with the viewport minus this sum.
int othersWidth(const QHeaderView *header, Column except)
{
    int width = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (section != MovementTableModel::section(except) && !header->isSectionHidden(section))
            width += header->sectionSize(section);
    }
    return width;
}
} // namespace

// Inherits the fixture privately. It supplies the service, the browser, fillBrowser and the menu
// helpers (openMenu, titles, closeMenus) used below.
class MovementTableWidgetTest : public QObject, private MovementWidgetsFixture {
    Q_OBJECT

    std::unique_ptr<MovementTable> table;
    // Watches the table's model for inconsistent signals during every test. cleanup resets it
    // before the table so it never outlives that model.
    std::unique_ptr<QAbstractItemModelTester> modelTester;

    // Searches the model's rows for the id and returns the cell in the given column, or an invalid
    // index when no row has that id.
    QModelIndex cellOf(const QString &id, Column column) const
    {
        const auto &rows = table->model()->rows();
        for (int row = 0; row < rows.size(); ++row)
            if (rows[row].id() == id)
                return table->model()->index(row, MovementTableModel::section(column));
        return {};
    }

    // A point of the cell where the delegate finds `hit`.
    QPoint pointOf(const QModelIndex &index, Hit hit) const
    {
        // Scans the cell in 2-pixel steps until the delegate reports the requested hit. If none is
        // found it returns the centre, so a wrong layout shows up as a failed signal check rather
        // than a crash.
        const QRect rect = table->view()->visualRect(index);
        for (int y = rect.top(); y <= rect.bottom(); y += 2)
            for (int x = rect.left(); x <= rect.right(); x += 2)
                if (table->delegate()->hit(rect, index, QPoint(x, y)) == hit)
                    return {x, y};
        return rect.center();
    }

    // Reads the view's own selection model through the id role, independently of what
    // table->selection() reports.
    QSet<QString> selectedIDs() const
    {
        QSet<QString> ids;
        for (const QModelIndex &index : table->view()->selectionModel()->selectedRows())
            ids.insert(index.data(MovementTableModel::IdRole).toString());
        return ids;
    }

    // Sends enter, move and drop in that order, as a real drag would. The move counts as accepted
    // only if the enter was accepted too.
    void dropOn(const QPoint &pos, const QList<QUrl> &urls, bool &moveAccepted, bool &dropAccepted)
    {
        QMimeData mime;
        mime.setUrls(urls);
        QWidget *viewport = table->view()->viewport();
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        moveAccepted = enter.isAccepted() && move.isAccepted();
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        dropAccepted = drop.isAccepted();
    }

private Q_SLOTS:
    // The sort and the show come after the tester is attached, so it also checks the resets they
    // cause.
    void init()
    {
        startService();
        fillBrowser();
        table = std::make_unique<MovementTable>(&browser, service.get());
        table->resize(1100, 400);
        modelTester = std::make_unique<QAbstractItemModelTester>(
            table->view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        table->setSortOrder({{MovementRowKey::date, true}});
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    }
    void cleanup()
    {
        closeMenus();
        modelTester.reset();
        table.reset();
    }

    // Clicks near the left edge of a section to hit that section's header.
    void headerClicksWriteTheSortOrder()
    {
        QSignalSpy spy(table.get(), &MovementTable::sortOrderChanged);
        QHeaderView *header = table->view()->horizontalHeader();
        const auto click = [&](Column column) {
            const int section = MovementTableModel::section(column);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
        };
        using K = MovementRowKey;
        click(Column::amount);
        // The first click on amount makes it the leading key with false and keeps date behind it;
        // the second click flips it to true.
        QCOMPARE(spy.last().first().value<MovementSortOrder>(), (MovementSortOrder{{K::amount, false}, {K::date, true}}));
        click(Column::amount);
        QCOMPARE(table->sortOrder(), (MovementSortOrder{{K::amount, true}, {K::date, true}}));
        QCOMPARE(header->sortIndicatorSection(), MovementTableModel::section(Column::amount));
        // Documents is not sortable: the click emits no third change, and the indicator stays on
        // amount.
        click(Column::documents);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(header->sortIndicatorSection(), MovementTableModel::section(Column::amount));
    }

    // Selection is kept by id. A re-sort and a full refill keep rows 1 and 3 selected without
    // emitting any change.
    void selectionFollowsIDsThroughResortAndReset()
    {
        QSignalSpy spy(table.get(), &MovementTable::selectionChanged);
        table->setSelection({QStringLiteral("1"), QStringLiteral("3")});
        QCOMPARE(selectedIDs(), (QSet<QString>{QStringLiteral("1"), QStringLiteral("3")}));
        browser.sort({{MovementRowKey::amount, false}});
        QCOMPARE(selectedIDs(), (QSet<QString>{QStringLiteral("1"), QStringLiteral("3")}));
        fillBrowser();
        QCOMPARE(selectedIDs(), (QSet<QString>{QStringLiteral("1"), QStringLiteral("3")}));
        QCOMPARE(spy.count(), 0);

        // Selecting all four rows emits once and forms one range; setting the same ids again emits
        // nothing.
        table->view()->selectAll();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(table->selection().size(), 4);
        QCOMPARE(table->view()->selectionModel()->selection().size(), 1);
        table->setSelection(table->selection());
        QCOMPARE(spy.count(), 1);

        // A click on a row replaces the selection by that row's id.
        const QModelIndex date = cellOf(QStringLiteral("2"), Column::date);
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->view()->visualRect(date).center());
        QCOMPARE(spy.last().first().value<QSet<QString>>(), QSet<QString>{QStringLiteral("2")});
    }

    // An empty clicked id means the menu is requested below the last row.
    void contextMenuAndDoubleClick_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("clicked"); // empty: below the rows
        QTest::addColumn<bool>("hasItems");

        QTest::newRow("outside the rows") << QStringList() << QString() << false;
        QTest::newRow("one row") << QStringList{QStringLiteral("2")} << QStringLiteral("2") << true;
        QTest::newRow("inside a selection of two") << QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                                   << QStringLiteral("2") << false;
        QTest::newRow("outside a selection of two") << QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                                    << QStringLiteral("3") << true;
    }

    void contextMenuAndDoubleClick()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, clicked);
        QFETCH(bool, hasItems);
        table->setSelection(QSet<QString>(selection.begin(), selection.end()));
        // Row -1 stands for the area below the rows.
        const int row = clicked.isEmpty() ? -1 : cellOf(clicked, Column::date).row();
        QMenu *menu = table->showContextMenu(row, table->mapToGlobal(QPoint(50, 50)));
        // A menu appears only when exactly one row is concerned: the clicked row, or one outside
        // the current selection. A click inside a selection of two, or below the rows, gives no
        // menu.
        QCOMPARE(menu != nullptr, hasItems);

        QSignalSpy open(table.get(), &MovementTable::open);
        QSignalSpy counterparty(table.get(), &MovementTable::showCounterparty);
        QSignalSpy documents(table.get(), &MovementTable::openDocuments);
        QSignalSpy rule(table.get(), &MovementTable::createRule);
        if (menu) {
            QCOMPARE(titles(menu), (QStringList{QStringLiteral("Otevřít detail"), QStringLiteral("Přehled protistrany…"),
                                                QStringLiteral("Doklady…"), QStringLiteral("Vytvořit pravidlo…")}));
            // Triggers each of the four actions; each signal must then carry the clicked row's id,
            // not the ids of the selection.
            for (QAction *action : menu->actions())
                action->trigger();
            for (QSignalSpy *spy : {&open, &counterparty, &documents, &rule})
                QCOMPARE(spy->value(0).first().toString(), clicked);
            menu->close();
        }
    }

    // A plain double-click opens exactly the clicked row.
    void doubleClickOpensOnlyOne()
    {
        QSignalSpy open(table.get(), &MovementTable::open);
        const QPoint at = table->view()->visualRect(cellOf(QStringLiteral("3"), Column::amount)).center();
        QTest::mouseDClick(table->view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.first().first().toString(), QStringLiteral("3"));

        // A double-click inside a selection of two concerns both: nothing opens.
        table->setSelection({QStringLiteral("2"), QStringLiteral("3")});
        // A raw double-click event is sent on its own because QTest's double-click starts with a
        // press, and a press would replace the two-row selection with the clicked row.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, table->view()->viewport()->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->view()->viewport(), &doubleClick);
        QCOMPARE(open.count(), 1);
        // Below the rows nothing is concerned.
        table->setSelection({});
        const QPoint below(20, table->view()->viewport()->height() - 5);
        QMouseEvent outside(QEvent::MouseButtonDblClick, below, table->view()->viewport()->mapToGlobal(below),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->view()->viewport(), &outside);
        QCOMPARE(open.count(), 1);
    }

    // Clicking the counterparty and documents links emits their signals for that row and leaves
    // the selection unchanged.
    void linksAct()
    {
        QSignalSpy counterparty(table.get(), &MovementTable::showCounterparty);
        QSignalSpy documents(table.get(), &MovementTable::openDocuments);
        QSignalSpy selection(table.get(), &MovementTable::selectionChanged);
        QWidget *viewport = table->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(cellOf("2", Column::counterparty), Hit::counterparty));
        QCOMPARE(counterparty.count(), 1);
        QCOMPARE(counterparty.first().first().toString(), QStringLiteral("2"));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(cellOf("4", Column::documents), Hit::documents));
        QCOMPARE(documents.count(), 1);
        QCOMPARE(documents.last().first().toString(), QStringLiteral("4"));
        QCOMPARE(selection.count(), 0);
    }

    // Row 1 starts unassigned, so the first entry is checked. Triggering the second entry must
    // save the Software category on the service as a manual choice.
    void categoryPopupAssignsByHand()
    {
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                          pointOf(cellOf("1", Column::category), Hit::category));
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(titles(menu), (QStringList{QStringLiteral("Nezařazeno"), QStringLiteral("Software"),
                                            QStringLiteral("Cestovné")}));
        QVERIFY(menu->actions().first()->isChecked());
        menu->actions()[1]->trigger();
        menu->close();
        const auto movements = service->transactions();
        const auto it = std::find_if(movements.begin(), movements.end(), [](const auto &m) { return m.id == "1"; });
        QCOMPARE(it->categoryID, QStringLiteral("expense-software"));
        QVERIFY(it->isManualCategory);
    }

    // Only the counterparty cell accepts a drop, and only when at least one URL comes with it.
    void drops_data()
    {
        QTest::addColumn<bool>("onCounterparty");
        QTest::addColumn<int>("urlCount");
        QTest::addColumn<bool>("attached");

        QTest::newRow("counterparty, no URL") << true << 0 << false;
        QTest::newRow("counterparty, one URL") << true << 1 << true;
        QTest::newRow("counterparty, several URLs") << true << 3 << true;
        QTest::newRow("amount cell, one URL") << false << 1 << false;
        QTest::newRow("amount cell, several URLs") << false << 3 << false;
    }

    void drops()
    {
        QFETCH(bool, onCounterparty);
        QFETCH(int, urlCount);
        QSignalSpy attach(table.get(), &MovementTable::attach);
        QList<QUrl> urls;
        // A folder and a file of any type go through unfiltered, in the given order.
        const QStringList paths{QStringLiteral("/tmp/b-účtenka.pdf"), QStringLiteral("/tmp/složka"),
                                QStringLiteral("/tmp/a.exe")};
        for (int i = 0; i < urlCount; ++i)
            urls.append(QUrl::fromLocalFile(paths[i]));
        const QModelIndex cell = cellOf(QStringLiteral("3"), onCounterparty ? Column::counterparty : Column::amount);
        bool moveAccepted = false;
        bool dropAccepted = false;
        // The drop point is kept 2 pixels inside the cell's bottom-right corner so that it lands
        // in the cell.
        dropOn(table->view()->visualRect(cell).bottomRight() - QPoint(2, 2), urls, moveAccepted, dropAccepted);
        QFETCH(bool, attached);
        QCOMPARE(moveAccepted, attached);
        QCOMPARE(dropAccepted, attached);
        QCOMPARE(attach.count(), attached ? 1 : 0);
        if (attached) {
            QCOMPARE(attach.first().first().toString(), QStringLiteral("3"));
            // Every dropped URL arrives in the order given, with the row's id.
            QCOMPARE(attach.first().last().value<QList<QUrl>>(), urls);
        }
    }

    // By default VS is hidden and the date column is 100 wide.
    void customisationDrivesTheHeader()
    {
        QHeaderView *header = table->view()->horizontalHeader();
        const int vs = MovementTableModel::section(Column::vs);
        const int note = MovementTableModel::section(Column::note);
        QVERIFY(header->isSectionHidden(vs));
        QCOMPARE(header->sectionSize(MovementTableModel::section(Column::date)), 100);

        MovementColumnCustomization custom;
        custom.setToggle(Column::note, true);
        custom.setToggle(Column::category, false);
        custom.setWidth(Column::counterparty, 300);
        custom.setOrder({Column::amount, Column::date, Column::counterparty, Column::category, Column::vs,
                         Column::tags, Column::note, Column::documents});
        // Applying a customisation from outside emits no change; only edits made in the header do.
        QSignalSpy changes(table.get(), &MovementTable::customizationChanged);
        table->setCustomization(custom);
        QCOMPARE(changes.count(), 0);
        QVERIFY(!header->isSectionHidden(note));
        QVERIFY(header->isSectionHidden(MovementTableModel::section(Column::category)));
        // The first visual section is amount because the custom order puts it first.
        QCOMPARE(header->logicalIndex(0), MovementTableModel::section(Column::amount));
        // The counterparty keeps its width where the others leave less, and takes what they leave.
        QCOMPARE(header->sectionSize(MovementTableModel::section(Column::counterparty)),
                 std::max(300, table->view()->viewport()->width() - othersWidth(header, Column::counterparty)));

        // Resizing from the header writes a clamped width.
        header->resizeSection(MovementTableModel::section(Column::date), 1000);
        // The 1000-pixel request is clamped to 240, and that clamped width is what gets written.
        QCOMPARE(header->sectionSize(MovementTableModel::section(Column::date)), 240);
        QCOMPARE(changes.last().first().value<MovementColumnCustomization>().width(Column::date), 240);
        // Moving a column writes the whole order.
        header->moveSection(header->visualIndex(MovementTableModel::section(Column::documents)), 0);
        QCOMPARE(table->customization().order().first(), Column::documents);

        // The header's menu offers the five optional columns only.
        QMenu *menu = table->showHeaderMenu(table->mapToGlobal(QPoint(10, 10)));
        QCOMPARE(titles(menu), (QStringList{QStringLiteral("Kategorie"), QStringLiteral("VS"), QStringLiteral("Štítky"),
                                            QStringLiteral("Poznámka"), QStringLiteral("Doklady")}));
        // The second entry is VS. Three changes come from the date resize, the section move and
        // this toggle.
        menu->actions()[1]->trigger();
        QVERIFY(!header->isSectionHidden(vs));
        QCOMPARE(table->customization().visibility(Column::vs), MovementColumnVisibility::visible);
        QCOMPARE(changes.count(), 3);
    }

    // A wide table leaves no empty band: the counterparty takes the rest, shown but never
    // stored; a narrow one gives way down to the columns' least widths, shown but never
    // stored either, and scrolls only below them.
    void theCounterpartyTakesTheRestOfTheWidth()
    {
        QHeaderView *header = table->view()->horizontalHeader();
        const int counterparty = MovementTableModel::section(Column::counterparty);
        QSignalSpy changes(table.get(), &MovementTable::customizationChanged);
        // At 1400 the counterparty fills what the other columns leave, without emitting a change
        // or storing a width.
        table->resize(1400, 400);
        QApplication::processEvents();
        const int viewport = table->view()->viewport()->width();
        QVERIFY(othersWidth(header, Column::counterparty) + 240 < viewport);
        QCOMPARE(header->sectionSize(counterparty) + othersWidth(header, Column::counterparty), viewport);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(table->customization().width(Column::counterparty), std::nullopt);

        // A wider date column takes its width from the counterparty.
        const int before = header->sectionSize(counterparty);
        // The date column goes from 100 to 150, and the counterparty gives up exactly those 50
        // pixels.
        header->resizeSection(MovementTableModel::section(Column::date), 150);
        QCOMPARE(header->sectionSize(counterparty), before - 50);

        // At 500 the counterparty shrinks to 150 and the date to 90, and the header overflows the
        // viewport. The only change is still the one from the date resize, and its stored width
        // stays 150.
        table->resize(500, 400);
        QApplication::processEvents();
        QCOMPARE(header->sectionSize(counterparty), 150);
        QCOMPARE(header->sectionSize(MovementTableModel::section(Column::date)), 90);
        QVERIFY(header->length() > table->view()->viewport()->width());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(table->customization().width(Column::date), 150);
    }

    // At the largest text the columns' ideal widths need more than a 1440-point window
    // leaves beside the sidebar: the counterparty, then the others give way, so nothing
    // scrolls sideways, and the documents column keeps its whole width.
    void largeTextFitsWithoutScrollingSideways_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("room for the counterparty's least") << 1000;
        QTest::newRow("the others give way too") << 900;
    }
    void largeTextFitsWithoutScrollingSideways()
    {
        QFETCH(int, width);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        // The scope guard restores Standard even when a failed comparison returns early.
        const auto standard = qScopeGuard([] { VessaTextPreferences::shared().setSize(VessaTextSize::Standard); });
        QHeaderView *header = table->view()->horizontalHeader();
        QSignalSpy changes(table.get(), &MovementTable::customizationChanged);
        table->resize(width, 500);
        QApplication::processEvents();
        const int viewport = table->view()->viewport()->width();
        QCOMPARE(header->length(), viewport);
        QCOMPARE(table->view()->horizontalScrollBar()->maximum(), 0);
        // The documents column keeps 165 at the largest text while the others give way.
        QCOMPARE(header->sectionSize(MovementTableModel::section(Column::documents)), 165);
        for (Column column : {Column::date, Column::counterparty, Column::category, Column::amount})
            QVERIFY(header->sectionSize(MovementTableModel::section(column))
                    >= qCeil(movementTableColumnInfo(column).minWidth * 1.5));
        QCOMPARE(changes.count(), 0);
        test::saveScreenshot(table.get(), QStringLiteral("movement-table-largest-%1").arg(width));
    }

    void textSizeScalesWidthsAndRows()
    {
        QHeaderView *header = table->view()->horizontalHeader();
        // Compact rows are shorter than comfortable ones but never under 26.
        const int comfortable = table->view()->verticalHeader()->defaultSectionSize();
        table->setDensity(MovementTableDensity::compact);
        QVERIFY(table->view()->verticalHeader()->defaultSectionSize() < comfortable);
        QVERIFY(table->view()->verticalHeader()->defaultSectionSize() >= 26);
        table->setDensity(MovementTableDensity::comfortable);
        VessaTextPreferences::shared().setSize(VessaTextSize::Largest);
        // At the largest text the date column's 100 becomes 150, and comfortable rows are at least
        // 63 high.
        QCOMPARE(header->sectionSize(MovementTableModel::section(Column::date)), 150);
        QVERIFY(table->view()->verticalHeader()->defaultSectionSize() >= 63);
        // A search gives every row its match line.
        const int plain = table->view()->verticalHeader()->defaultSectionSize();
        // A search adds the match line, so rows grow taller.
        fillBrowser(QStringLiteral("obchod"));
        QVERIFY(table->view()->verticalHeader()->defaultSectionSize() > plain);
    }

    // Every row, old or made by a reset, is as tall as the density and the search ask.
    void everyRowTakesTheHeightAskedFor()
    {
        QTableView *view = table->view();
        // Checks the default section size and every row against the delegate's height. An empty
        // model counts as a failure, so the check cannot pass with no rows.
        const auto rowsAre = [this, view](MovementTableDensity density, bool search) {
            const int expected = table->delegate()->rowHeight(density, search);
            if (view->verticalHeader()->defaultSectionSize() != expected || view->model()->rowCount() == 0)
                return false;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                if (view->rowHeight(row) != expected)
                    return false;
            return true;
        };
        using D = MovementTableDensity;
        QVERIFY(rowsAre(D::comfortable, false));
        fillBrowser();
        QVERIFY(rowsAre(D::comfortable, false));
        fillBrowser(QStringLiteral("obchod"));
        QVERIFY(rowsAre(D::comfortable, true));
        fillBrowser();
        QVERIFY(rowsAre(D::comfortable, false));
        table->setDensity(D::compact);
        QVERIFY(rowsAre(D::compact, false));
        fillBrowser();
        QVERIFY(rowsAre(D::compact, false));
        fillBrowser(QStringLiteral("obchod"));
        QVERIFY(rowsAre(D::compact, true));
        fillBrowser();
        QVERIFY(rowsAre(D::compact, false));
        table->setDensity(D::comfortable);
        QVERIFY(rowsAre(D::comfortable, false));
    }

    // A new row height reaches every row without the header reporting each row on its own
    // (a million signals for a long history), and the view still scrolls over the rows as
    // tall as they now are.
    void aNewRowHeightIsLaidOutOnce_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<MovementTableDensity>("density");
        QTest::newRow("a search keeping fewer rows") << QStringLiteral("obchod 2") << MovementTableDensity::comfortable;
        QTest::newRow("a search of one letter") << QStringLiteral("a") << MovementTableDensity::comfortable;
        QTest::newRow("denser rows") << QString() << MovementTableDensity::compact;
        QTest::newRow("denser rows of a search") << QStringLiteral("obchod 2") << MovementTableDensity::compact;
    }
    void aNewRowHeightIsLaidOutOnce()
    {
        QFETCH(QString, search);
        QFETCH(MovementTableDensity, density);
        QTableView *view = table->view();
        QHeaderView *rows = view->verticalHeader();
        // A 120-high table makes the view scroll. The spy on sectionResized must stay at zero
        // through every change, showing that no row was resized on its own.
        table->resize(1100, 120);
        QApplication::processEvents();
        QSignalSpy resized(rows, &QHeaderView::sectionResized);
        const auto laidOut = [&] {
            QApplication::processEvents();
            const int height = table->delegate()->rowHeight(table->density(), table->model()->searchActive());
            QCOMPARE(rows->count(), view->model()->rowCount());
            for (int row = 0; row < rows->count(); ++row)
                QCOMPARE(view->rowHeight(row), height);
            // The scroll range must match the new height: 30 rows of 40 in a 100-high viewport
            // give a maximum of 1100.
            QCOMPARE(view->verticalScrollBar()->maximum(),
                     std::max(0, rows->count() * height - view->viewport()->height()));
        };
        fillBrowser(search);
        laidOut();
        table->setDensity(density);
        laidOut();
        fillBrowser();
        laidOut();
        QCOMPARE(resized.count(), 0);
    }

    // A row height changed by a reset is not set on each row the header holds (a million of
    // them for a long history): the header lets go of its rows while the reset is announced
    // and makes them all anew at the new height, in that one reset.
    void aNewRowHeightRemakesTheRows_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("a search every row holds") << QStringLiteral("obchod");
        QTest::newRow("a search keeping fewer rows") << QStringLiteral("obchod 2");
    }
    void aNewRowHeightRemakesTheRows()
    {
        QFETCH(QString, search);
        QTableView *view = table->view();
        QHeaderView *rows = view->verticalHeader();
        // Runs once with the search and once with it cleared, so the height changes in both
        // directions.
        for (const QString &text : {search, QString()}) {
            const int before = rows->count();
            QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
            QSignalSpy counts(rows, &QHeaderView::sectionCountChanged);
            fillBrowser(text);
            QCOMPARE(resets.count(), 1);
            // The header reports two count changes: first down to 0, then up to the model's new
            // row count, within the single reset.
            QCOMPARE(counts.count(), 2);
            QCOMPARE(counts.at(0), (QVariantList{before, 0}));
            QCOMPARE(counts.at(1), (QVariantList{0, table->model()->rowCount()}));
            const int height = table->delegate()->rowHeight(table->density(), !text.isEmpty());
            QCOMPARE(rows->count(), table->model()->rowCount());
            for (int row = 0; row < rows->count(); ++row)
                QCOMPARE(view->rowHeight(row), height);
        }
    }

    // A reset that keeps the rows' height keeps the header's rows: a re-sort makes none anew.
    void aResortKeepsTheHeaderRows()
    {
        // A re-sort resets the model once, but the row height stays the same, so the header's
        // count never changes.
        QSignalSpy resets(table->model(), &QAbstractItemModel::modelReset);
        QSignalSpy counts(table->view()->verticalHeader(), &QHeaderView::sectionCountChanged);
        browser.sort({{MovementRowKey::amount, false}});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(counts.count(), 0);
        QCOMPARE(table->view()->verticalHeader()->count(), table->model()->rowCount());
    }

    void tooltipsPerLine()
    {
        // Row 1 has no VS, so its cell has no tooltip; row 2's tags tooltip is its tag text.
        const QModelIndex vs = cellOf(QStringLiteral("1"), Column::vs);
        QVERIFY(!vs.data(Qt::ToolTipRole).isValid());
        QCOMPARE(cellOf(QStringLiteral("2"), Column::tags).data(Qt::ToolTipRole).toString(), QStringLiteral("cesty"));

        // Down the counterparty cell: the title's tooltip, then the detail line's (the
        // message: none here), then nothing below the lines.
        fillBrowser(QStringLiteral("obchod"));
        const QModelIndex cell = cellOf(QStringLiteral("2"), Column::counterparty);
        const QRect rect = table->view()->visualRect(cell);
        QStringList seen;
        // Walks down the counterparty cell one pixel at a time and records each tooltip that
        // differs from the previous one. The result is the title's tooltip, a gap, the match
        // line's tooltip, then nothing.
        for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
            const QString tip = table->delegate()->toolTip(rect, cell, QPoint(rect.left() + 12, y));
            if (seen.isEmpty() || seen.last() != tip)
                seen.append(tip);
        }
        const QString match = cell.data(MovementTableModel::MatchRole).toString();
        QVERIFY(!match.isEmpty());
        QCOMPARE(seen, (QStringList{QStringLiteral("Přehled protistrany · Obchod 2"), QString(), match, QString()}));
    }

    // With privacy on, the cover masks the table and cannot be dismissed, and the view is hidden
    // or disabled. Turning privacy off removes the mask.
    void privacyMasksTheWholeTable()
    {
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(table->privacyCover()->isMasking());
        QVERIFY(!table->privacyCover()->canDismiss());
        QVERIFY(!table->view()->isVisibleTo(table.get()) || !table->view()->isEnabled());
        PrivacyPreferences::shared().setEnabled(false);
        QVERIFY(!table->privacyCover()->isMasking());
    }
};

// Provides main and the QApplication that the widgets and popups need.
QTEST_MAIN(MovementTableWidgetTest)
#include "tst_movement_table_widget.moc"
