/*
 * Checks the movement browser, which filters, sorts and annotates movements into table rows and
 * keeps the matching transactions and per-currency totals, with a separate signal for each. Large
 * inputs are indexed on a worker while the earlier result stays visible. A newer update supersedes
 * a pending index, and one browser can take an index that another then adopts. Many tests compare
 * a browser updated step by step, with changed ids named or found by comparison, against one built
 * fresh from the same list.
 */
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>

#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/notes/movement_note.h"
#include "movement_samples.h"
#include "support/worker_hold.h"

using namespace zorvik;
using namespace zorvik::samples;

namespace {

using Movements = QList<VurTransaction>;
using Key = MovementRowKey;

// One fixed moment serves every filter, so date filtering does not depend on when the tests run.
const Instant browserNow = pragueTime(2025, 3, 15, 10, 30);

QStringList rowIDs(const MovementBrowser &browser)
{
    QStringList result;
    for (const auto &row : browser.rows())
        result.append(row.id());
    return result;
}

// The defaults mean an unsorted view with the default filter, no aliases, no document counts and
// no notes. Tests that name changed ids call the nine-argument update directly.
void update(MovementBrowser &browser, const Movements &movements, const MovementSortOrder &order = {},
            const MovementFilter &filter = MovementFilter(browserNow), const QHash<QString, QString> &aliases = {},
            const std::optional<QHash<QString, int>> &counts = std::nullopt,
            const QHash<QString, MovementNote> &notes = {})
{
    browser.update(movements, categories(), ownAccounts(), filter, order, aliases, counts, notes);
}

// Movements with varied amounts, categories and dates, numbered from `first`.
Movements varied(int first, int count, QRandomGenerator &random)
{
    static const QStringList categoryIDs{"food", "rent", "salary", "gone"};
    Movements made;
    for (int i = first; i < first + count; ++i) {
        // Amounts run from -900 to 399, so both directions occur. The category pool includes
        // "gone", which the sample categories lack.
        const QByteArray amount = QByteArray::number(int(random.bounded(-900, 400)));
        made.append(movement(QStringLiteral("m%1").arg(i), amount.constData(), [&](VurTransaction &m) {
            // Dates fall from January to March 2025 on days 1 to 28, so every day exists in every
            // month.
            m.date = pragueTime(2025, 1 + int(random.bounded(3)), 1 + int(random.bounded(28)));
            m.categoryID = categoryIDs[int(random.bounded(categoryIDs.size()))];
        }));
    }
    return made;
}

// Adds, changes or removes a few movements; the ids it touched.
QSet<QString> changeSome(Movements &movements, int &next, QRandomGenerator &random)
{
    QSet<QString> touched;
    // Case 0 adds, case 1 removes, and cases 2 and 3 both edit in place, so about half the rounds
    // edit.
    switch (random.bounded(4)) {
    case 0:
        for (const VurTransaction &m : varied(next, 1 + int(random.bounded(20)), random)) {
            // New movements go to the front, which shifts every existing position.
            movements.prepend(m);
            touched.insert(m.id);
        }
        // At most twenty are added, so stepping by twenty keeps ids unique whatever count was
        // drawn.
        next += 20;
        break;
    case 1:
        // Removal stops early once the list is empty.
        for (int n = 1 + int(random.bounded(10)); n > 0 && !movements.isEmpty(); --n)
            touched.insert(movements.takeAt(random.bounded(movements.size())).id);
        break;
    default:
        for (int n = 1 + int(random.bounded(3)); n > 0 && !movements.isEmpty(); --n) {
            VurTransaction &m = movements[random.bounded(movements.size())];
            m.categoryID = random.bounded(2) ? QStringLiteral("rent") : QStringLiteral("food");
            // Flipping the sign moves a movement between expense and income, which changes what an
            // expenses-only filter keeps.
            if (random.bounded(4) == 0)
                m.amount = -m.amount;
            touched.insert(m.id);
        }
    }
    return touched;
}

bool holds(const Movements &list, const VurTransaction &movement)
{
    // True when the movement lies inside the list's own buffer, meaning the browser returned a
    // reference into that list rather than a copy.
    return &movement >= list.constData() && &movement < list.constData() + list.size();
}

} // namespace

Q_DECLARE_METATYPE(MovementSortOrder)

class MovementBrowserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyAndInvalid()
    {
        MovementBrowser browser;
        update(browser, {});
        QVERIFY(browser.rows().isEmpty() && browser.transactions().isEmpty() && browser.totals().isEmpty());
        MovementFilter invalid(browserNow);
        // An amount that does not parse makes the filter invalid, and the browser then shows
        // nothing rather than everything.
        invalid.maximumAmount = QStringLiteral("x");
        update(browser, {movement("1", "-1")}, {}, invalid);
        QVERIFY(browser.rows().isEmpty() && browser.transactions().isEmpty() && browser.totals().isEmpty());
    }

    void order_data()
    {
        QTest::addColumn<Movements>("movements");
        QTest::addColumn<MovementSortOrder>("order");
        QTest::addColumn<QStringList>("expected");

        const auto titled = [](const QString &id, const QString &title, const char *amount = "-1") {
            return movement(id, amount, [title](auto &m) { m.counterpart = title; });
        };
        const Movements ties{titled("9", "A"), titled("100", "A"), titled("10", "A")};
        // Ids compare as text, so 10 < 100 < 9.
        QTest::newRow("no keys: id as text") << ties << MovementSortOrder() << QStringList{"10", "100", "9"};
        // Descending applies to the title only; ties still fall back to ascending id.
        QTest::newRow("ties by id as text") << ties << MovementSortOrder{{Key::title, true}}
                                            << QStringList{"10", "100", "9"};
        const Movements czech{titled("1", "Ivan"), titled("2", "Chata"), titled("3", "Hrad"), titled("4", "čaj"),
                              titled("5", "Cukr")};
        // Czech collation puts č after c and ch after h, giving Cukr, čaj, Hrad, Chata, Ivan.
        QTest::newRow("ch after h") << czech << MovementSortOrder{{Key::title, false}}
                                    << QStringList{"5", "4", "3", "2", "1"};
        QTest::newRow("descending") << czech << MovementSortOrder{{Key::title, true}}
                                    << QStringList{"1", "2", "3", "4", "5"};
        const Movements amounts{titled("1", "B", "-5"), titled("2", "A", "10"), titled("3", "A", "-5"),
                                titled("4", "C", "2.50")};
        // Ascending amount has -5 twice, and the title breaks the tie: A (3) before B (1).
        QTest::newRow("amount then title") << amounts << MovementSortOrder{{Key::amount, false}, {Key::title, false}}
                                           << QStringList{"3", "1", "4", "2"};
        QTest::newRow("amount descending, title descending")
            << amounts << MovementSortOrder{{Key::amount, true}, {Key::title, true}} << QStringList{"2", "4", "1", "3"};
        const Movements dated{movement("1", "-1", [](auto &m) { m.date = pragueTime(2025, 1, 2); }),
                              movement("2", "-1", [](auto &m) { m.date = pragueTime(2025, 1, 1); }),
                              movement("3", "-1", [](auto &m) { m.date = pragueTime(2025, 1, 3); })};
        QTest::newRow("date descending") << dated << MovementSortOrder{{Key::date, true}}
                                         << QStringList{"3", "1", "2"};
        QTest::newRow("category names") << Movements{movement("1", "-1", [](auto &m) { m.categoryID = "rent"; }),
                                                     movement("2", "-1", [](auto &m) { m.categoryID = "food"; }),
                                                     movement("3", "-1")}
                                        << MovementSortOrder{{Key::categoryName, false}}
                                        << QStringList{"2", "1", "3"}; // Jídlo, Nájem (archiv), Nezařazeno
        // A missing symbol sorts first, and text order then puts 10 before 9.
        QTest::newRow("variable symbol as text")
            << Movements{movement("1", "-1", [](auto &m) { m.variableSymbol = "9"; }),
                         movement("2", "-1", [](auto &m) { m.variableSymbol = "10"; }), movement("3", "-1")}
            << MovementSortOrder{{Key::variableSymbol, false}} << QStringList{"3", "2", "1"};
    }

    void order()
    {
        QFETCH(Movements, movements);
        QFETCH(MovementSortOrder, order);
        QFETCH(QStringList, expected);
        MovementBrowser browser;
        update(browser, movements, order);
        QCOMPARE(rowIDs(browser), expected);
        // Transactions keep the input order whatever the row order is.
        QCOMPARE(ids(browser.transactions().toList()), ids(movements)); // input order
        // Clearing the sort, updating unsorted and then sorting must give the same rows as passing
        // the order in the update.
        browser.sort({});
        update(browser, movements, {});
        browser.sort(order);
        QCOMPARE(rowIDs(browser), expected);
    }

    void rowContents()
    {
        const Movements movements{
            movement("1", "-10", [](auto &m) { m.categoryID = "rent"; }),
            movement("2", "-10", [](auto &m) { m.counterpart = "123456789/0800"; }),
            movement("3", "-10", [](auto &m) { m.counterpart.reset(); }),
            movement("4", "-10", [](auto &m) {
                m.counterpart.reset();
                m.kind = QStringLiteral("Poplatek");
            }),
            movement("5", "-10", toOwnAccount),
            movement("6", "-10", [](auto &m) { m.counterpart = "Kavárna"; }),
        };
        // Movement 1 gets an empty alias, which still counts as set.
        const QHash<QString, QString> aliases{{CounterpartyIdentity(movements[0]).id, QString()},
                                              {CounterpartyIdentity(movements[5]).id, QStringLiteral("Ranní káva")}};
        const QHash<QString, MovementNote> notes{{"1", MovementNote{QStringLiteral("Poznámka"), {"a", "b"}, {}}}};
        MovementFilter filter(browserNow);
        filter.searchText = QStringLiteral("ka");
        MovementBrowser browser;
        // Counts are given only for movement 2, which the search drops, so listed rows with no
        // entry get 0.
        update(browser, movements, {}, filter, aliases, QHash<QString, int>{{"2", 3}}, notes);
        // The search matches 1 only through its note and 6 through its bank name and alias; the
        // other movements' text lacks it.
        QCOMPARE(rowIDs(browser), (QStringList{"1", "6"}));

        const auto &annotated = browser.rows()[0];
        QCOMPARE(annotated.categoryName, QStringLiteral("Nájem (archiv)"));
        QCOMPARE(annotated.title(), QString()); // an empty alias is still the title
        QVERIFY(annotated.alias.has_value());
        QCOMPARE(annotated.noteText, QStringLiteral("Poznámka"));
        QCOMPARE(annotated.tagsText, QStringLiteral("a, b"));
        QCOMPARE(annotated.documentCount, std::optional<int>(0));
        // searchFields records which fields matched the query, here only the note.
        QCOMPARE(annotated.searchFields, QList<MovementSearchQuery::Field>{MovementSearchQuery::Field::note});
        QCOMPARE(browser.rows()[1].title(), QStringLiteral("Ranní káva"));
        QCOMPARE(browser.rows()[1].searchFields,
                 (QList<MovementSearchQuery::Field>{MovementSearchQuery::Field::bank, MovementSearchQuery::Field::alias}));

        // Without a search every row is listed and no search fields are recorded.
        update(browser, movements, {}, MovementFilter(browserNow), aliases);
        const auto &rows = browser.rows();
        // A counterpart that is an account number shows masked down to its bank code.
        QCOMPARE(rows[1].title(), QStringLiteral("••••0800"));
        // With no counterpart, the title falls back to the movement kind, or to a fixed text when
        // the kind is missing too.
        QCOMPARE(rows[2].title(), QStringLiteral("Pohyb na účtu"));
        QCOMPARE(rows[3].title(), QStringLiteral("Poplatek"));
        QVERIFY(rows[4].isTransfer && !rows[3].isTransfer);
        // No counts were passed this time, so document counts are absent rather than zero.
        QVERIFY(std::none_of(rows.begin(), rows.end(), [](const auto &row) { return row.documentCount.has_value(); }));
        QVERIFY(rows[0].searchFields.isEmpty());
        QCOMPARE(browser.totals().size(), 1);
        // The own-account payment counts as a transfer of 10.
        QCOMPARE(browser.totals()[0].transfers, money("10"));
    }

    void aliasesFollowChangedMovements()
    {
        // Aliases are looked up by the identity of the movement's current data. Renaming the
        // counterpart therefore switches the alias even though the movement id stays the same.
        VurTransaction m = movement("1", "-1", [](auto &m) { m.counterpart = "Pekárna"; });
        VurTransaction renamed = m;
        renamed.counterpart = QStringLiteral("Cukrárna");
        const QHash<QString, QString> aliases{{CounterpartyIdentity(m).id, QStringLiteral("Pekař")},
                                              {CounterpartyIdentity(renamed).id, QStringLiteral("Cukrář")}};
        MovementBrowser browser;
        update(browser, {m}, {}, MovementFilter(browserNow), aliases);
        QCOMPARE(browser.rows()[0].title(), QStringLiteral("Pekař"));
        update(browser, {renamed}, {}, MovementFilter(browserNow), aliases);
        QCOMPARE(browser.rows()[0].title(), QStringLiteral("Cukrář"));
        update(browser, {renamed}, {}, MovementFilter(browserNow), {{CounterpartyIdentity(renamed).id, "Jiný"}});
        QCOMPARE(browser.rows()[0].title(), QStringLiteral("Jiný"));
    }

    // One movement of rows ordered by amount changes its amount: its row changes in place
    // while it stays between its neighbours, and moves where a fresh build puts it when not.
    void aChangedRowStaysOrMoves_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("stays between its neighbours") << "-3.5" << QStringList{"m5", "m4", "m3", "m2", "m1"} << true;
        QTest::newRow("moves to the end") << "0" << QStringList{"m5", "m4", "m2", "m1", "m3"} << false;
        QTest::newRow("moves to the front") << "-100" << QStringList{"m3", "m5", "m4", "m2", "m1"} << false;
        QTest::newRow("moves one place") << "-1.5" << QStringList{"m5", "m4", "m2", "m3", "m1"} << false;
    }

    void aChangedRowStaysOrMoves()
    {
        QFETCH(QString, amount);
        QFETCH(QStringList, rows);
        QFETCH(bool, inPlace);
        Movements movements;
        // Amounts run from -1 to -5, so ascending order lists m5 first and m3 sits at index 2.
        for (int i = 1; i <= 5; ++i)
            movements.append(movement(QStringLiteral("m%1").arg(i), QByteArray::number(-i).constData()));
        const MovementSortOrder byAmount{{Key::amount, false}};
        MovementBrowser browser;
        update(browser, movements, byAmount);
        QCOMPARE(rowIDs(browser), (QStringList{"m5", "m4", "m3", "m2", "m1"}));
        movements[2].amount = money(amount.toUtf8().constData());
        // The last argument names m3 as the only changed movement.
        browser.update(movements, categories(), ownAccounts(), MovementFilter(browserNow), byAmount, {}, std::nullopt,
                       {}, QSet<QString>{QStringLiteral("m3")});
        QCOMPARE(rowIDs(browser), rows);
        // changedRows is set only when the rows keep their order, and it then lists the positions
        // updated in place. -3.5 stays between -4 and -2, so the list is {2}.
        QCOMPARE(browser.changedRows().has_value(), inPlace);
        if (inPlace)
            QCOMPARE(*browser.changedRows(), QList<int>{2});
    }

    void totalsFollowTheCategoryForTheSameMovements()
    {
        // One expense of 100, split into 60 for food and 40 for rent.
        const Movements split{movement("1", "-100", [](auto &m) { splitOver(m, {{"food", "60"}, {"rent", "40"}}); })};
        MovementBrowser browser;
        update(browser, split);
        QCOMPARE(browser.totals()[0].expenses, money("100"));
        MovementFilter food(browserNow);
        food.category = MovementFilter::Category::selected(QStringLiteral("food"));
        update(browser, split, {}, food);
        QCOMPARE(ids(browser.transactions().toList()), QStringList{"1"});
        // Filtered to food, the whole movement is listed, but only its food part of 60 counts in
        // the totals.
        QCOMPARE(browser.totals()[0].expenses, money("60"));
    }

    void indexesManyMovementsOnAWorker()
    {
        Movements many;
        // 6000 movements send indexing to a worker, and half of them are expenses of -1.
        for (int i = 0; i < 6000; ++i)
            many.append(movement(QString::number(i), i % 2 ? "-1" : "2"));
        MovementBrowser browser;
        update(browser, {movement("x", "-1")});
        QSignalSpy transactions(&browser, &MovementBrowser::transactionsChanged);
        update(browser, many);
        QVERIFY(browser.isIndexing());
        QCOMPARE(rowIDs(browser), QStringList{"x"}); // the earlier result stays meanwhile
        // The same movements again: the index on its way lands with these arguments.
        MovementFilter spending(browserNow);
        spending.direction = MovementFilter::Direction::expense;
        // An update made while indexing is pending does not restart visibly. The result that lands
        // uses this filter and order, and transactionsChanged fires once.
        update(browser, many, {{Key::title, true}}, spending);
        QVERIFY(browser.isIndexing());
        QTRY_VERIFY(!browser.isIndexing());
        QCOMPARE(transactions.size(), 1);
        // The expected ids come from applying the same filter directly.
        QCOMPARE(ids(browser.transactions().toList()),
                 ids(spending.apply(many, ownAccounts(), std::nullopt, categories(), {}, std::nullopt, {})));
        QCOMPARE(browser.rows().size(), 3000);
        // Titles compare as text, so Obchod 999 leads a descending order; compared as numbers,
        // 5999 would lead.
        QCOMPARE(browser.rows().first().title(), QStringLiteral("Obchod 999")); // the order given last
    }

    void anIndexLandsWithItsSignals()
    {
        Movements many;
        for (int i = 0; i < 6000; ++i)
            many.append(movement(QString::number(i), "-1"));
        MovementBrowser browser;
        QSignalSpy rows(&browser, &MovementBrowser::rowsChanged);
        QSignalSpy transactions(&browser, &MovementBrowser::transactionsChanged);
        QSignalSpy totals(&browser, &MovementBrowser::totalsChanged);
        update(browser, many);
        QTRY_VERIFY(!browser.isIndexing());
        // When the index lands, each signal fires exactly once.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(transactions.size(), 1);
        QCOMPARE(totals.size(), 1);
        QCOMPARE(browser.transactions().size(), 6000);
        QCOMPARE(browser.totals()[0].expenses, money("6000"));
    }

    // Whoever waits for the index (the selection prune) finds the rows it brought.
    void indexingEndsAfterItsRowsAreShown()
    {
        Movements many;
        for (int i = 0; i < 6000; ++i)
            many.append(movement(QString::number(i), "-1"));
        MovementBrowser browser;
        update(browser, {movement("x", "-1")});
        qsizetype rowsWhenDone = -1;
        // Reads the rows at the moment indexing reports done, which shows they are already in
        // place by then.
        connect(&browser, &MovementBrowser::indexingChanged, this, [&] {
            if (!browser.isIndexing())
                rowsWhenDone = browser.rows().size();
        });
        update(browser, many);
        QVERIFY(browser.isIndexing());
        QTRY_VERIFY(!browser.isIndexing());
        QCOMPARE(rowsWhenDone, qsizetype(6000));
    }

    // An index kept from a closed screen: the next browser makes its rows from it on a
    // worker and shows what a browser building its own would.
    void anAdoptedIndexShowsWhatAFreshOneWould_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("copied"); // the movements come in a list of their own
        QTest::newRow("the list it was made of") << 0 << false;
        QTest::newRow("the same movements in another list") << 0 << true;
        QTest::newRow("some more since") << 40 << false;
    }

    void anAdoptedIndexShowsWhatAFreshOneWould()
    {
        QFETCH(int, added);
        QFETCH(bool, copied);
        Movements many;
        // Every third movement is income, so 4000 of the 6000 are expenses.
        for (int i = 0; i < 6000; ++i)
            many.append(movement(QString::number(i), i % 3 ? "-1" : "5"));
        MovementBrowser closed;
        update(closed, many);
        QTRY_VERIFY(!closed.isIndexing());
        // takeIndex hands over the finished index, and the closed browser no longer has it.
        std::unique_ptr<MovementIndex> kept = closed.takeIndex();
        QVERIFY(kept);
        QCOMPARE(kept->entries().size(), size_t(6000));

        Movements now = many;
        // detach gives the same movements a buffer of their own, and the kept index must not treat
        // that as its own list.
        if (copied)
            now.detach();
        // Movements added at the front shift every old position.
        for (int i = 0; i < added; ++i)
            now.prepend(movement(QStringLiteral("n%1").arg(i), "-7"));
        MovementFilter spending(browserNow);
        spending.direction = MovementFilter::Direction::expense;
        const MovementSortOrder order{{Key::amount, false}};
        MovementBrowser opened;
        opened.adoptIndex(std::move(kept));
        update(opened, now, order, spending);
        // Kept for the very list given, it is shown at once; else synced on a worker, not
        // inside update() on the main thread.
        const bool current = added == 0 && !copied;
        QCOMPARE(opened.isIndexing(), !current);
        // Matched to its own list, the index gives the rows at once: the 4000 expenses.
        if (current)
            QCOMPARE(rowIDs(opened).size(), 4000);
        QTRY_VERIFY(!opened.isIndexing());
        MovementBrowser fresh;
        update(fresh, now, order, spending);
        QTRY_VERIFY(!fresh.isIndexing());
        // Whatever path the adopted index took, rows, totals and transactions must match a fresh
        // build.
        QCOMPARE(rowIDs(opened), rowIDs(fresh));
        QCOMPARE(opened.totals(), fresh.totals());
        QCOMPARE(ids(opened.transactions().toList()), ids(fresh.transactions().toList()));
    }

    void anIndexOnAWorkerIsNotHandedOver()
    {
        Movements many;
        for (int i = 0; i < 6000; ++i)
            many.append(movement(QString::number(i), "-1"));
        MovementBrowser browser;
        update(browser, many);
        QVERIFY(browser.isIndexing());
        // While a worker still builds the index, takeIndex hands nothing over and building carries
        // on.
        QVERIFY(!browser.takeIndex());
        QTRY_VERIFY(!browser.isIndexing());
        QCOMPARE(browser.rows().size(), 6000);
    }

    void aSupersededIndexNeverLands()
    {
        Movements many;
        for (int i = 0; i < 6000; ++i)
            many.append(movement(QString::number(i), "-1"));
        MovementBrowser browser;
        update(browser, many);
        QVERIFY(browser.isIndexing());
        // A small update replaces the pending index at once, and indexing stops.
        update(browser, {movement("1", "-1")});
        QVERIFY(!browser.isIndexing());
        QSignalSpy rows(&browser, &MovementBrowser::rowsChanged);
        // Waiting for the workers and then briefly for events lets any finished job deliver, and
        // still no rowsChanged may follow.
        waitForWorkers();
        QTest::qWait(20);
        QCOMPARE(rows.size(), 0);
        QCOMPARE(rowIDs(browser), QStringList{"1"});
    }

    // Views taken once read what a browser made afresh shows after every change, on
    // each path an update takes (rows changed in place, come and gone, rebuilt).
    void heldViewsFollowEveryChange_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("expensesOnly");
        QTest::addColumn<MovementSortOrder>("order");
        QTest::addColumn<bool>("named"); // the caller names what changed
        const MovementSortOrder byDate{{Key::date, true}};
        const MovementSortOrder byAmount{{Key::amount, false}};
        QTest::newRow("everything by date, named") << 5u << 300 << false << byDate << true;
        QTest::newRow("everything by date, compared") << 6u << 300 << false << byDate << false;
        QTest::newRow("expenses by amount, named") << 7u << 300 << true << byAmount << true;
        QTest::newRow("expenses by amount, compared") << 8u << 300 << true << byAmount << false;
        QTest::newRow("first indexed on a worker") << 9u << 6000 << true << byDate << true;
    }

    void heldViewsFollowEveryChange()
    {
        QFETCH(quint32, seed);
        QFETCH(int, count);
        QFETCH(bool, expensesOnly);
        QFETCH(MovementSortOrder, order);
        QFETCH(bool, named);
        QRandomGenerator random(seed);
        MovementFilter filter(browserNow);
        filter.usesDates = false;
        if (expensesOnly)
            filter.direction = MovementFilter::Direction::expense;
        Movements movements = varied(0, count, random);
        int next = count;
        MovementBrowser browser;
        // Views taken before the first update must keep reading the current state afterwards.
        const MovementRowsView rows = browser.rows();
        const MovementTransactionsView transactions = browser.transactions();
        update(browser, movements, order, filter);
        QTRY_VERIFY(!browser.isIndexing());
        // The large case runs six rounds and the others forty. The loop stops at the first failure
        // so that later rounds do not bury it.
        for (int round = 0; round < (count > 1000 ? 6 : 40) && !QTest::currentTestFailed(); ++round) {
            const QSet<QString> touched = changeSome(movements, next, random);
            // Changed ids are either named or left out, in which case the browser must find them
            // by comparison.
            browser.update(movements, categories(), ownAccounts(), filter, order, {}, std::nullopt, {},
                           named ? std::optional<QSet<QString>>(touched) : std::nullopt);
            QTRY_VERIFY(!browser.isIndexing());
            MovementBrowser fresh;
            update(fresh, movements, order, filter);
            QTRY_VERIFY(!fresh.isIndexing());
            QCOMPARE(rows.ids(), fresh.rows().ids());
            // Whole rows must match, not only ids, so stale annotations or amounts fail.
            QVERIFY(rows.toList() == fresh.rows().toList());
            QCOMPARE(ids(transactions.toList()), ids(fresh.transactions().toList()));
            QVERIFY(transactions == fresh.transactions().toList());
            QCOMPARE(browser.totals(), fresh.totals());
        }
    }

    // The lists read the movements given, in place: the browser keeps no copy of them,
    // and lets go of a list once a newer one replaced it.
    void holdsNoCopyOfTheMovements_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("change"); // 0 in place, 1 at the front, 2 removed, 3 a filter change
        QTest::newRow("changed in place") << 300 << 0;
        QTest::newRow("added at the front") << 300 << 1;
        QTest::newRow("removed") << 300 << 2;
        QTest::newRow("another filter") << 300 << 3;
        QTest::newRow("indexed on a worker") << 6000 << 0;
    }

    void holdsNoCopyOfTheMovements()
    {
        QFETCH(int, count);
        QFETCH(int, change);
        QRandomGenerator random(31);
        Movements movements = varied(0, count, random);
        MovementFilter filter(browserNow);
        filter.usesDates = false;
        MovementBrowser browser;
        update(browser, movements, {}, filter);
        QTRY_VERIFY(!browser.isIndexing());
        const auto readInPlace = [&] {
            for (qsizetype i = 0; i < browser.transactions().size(); ++i) {
                // Every listed transaction and every row's movement must point into the caller's
                // list.
                if (!holds(movements, browser.transactions()[i]) || !holds(movements, browser.rows().movement(i)))
                    return false;
            }
            return true;
        };
        QVERIFY(readInPlace());

        Movements before = movements; // shared, until the change below makes a new list
        QSet<QString> touched;
        switch (change) {
        case 0:
            movements[3].categoryID = QStringLiteral("rent");
            touched.insert(movements[3].id);
            break;
        case 1:
            movements.prepend(movement(QStringLiteral("new"), "-4"));
            touched.insert(QStringLiteral("new"));
            break;
        case 2:
            touched.insert(movements.takeAt(3).id);
            break;
        case 3:
            movements.detach();
            filter.direction = MovementFilter::Direction::expense;
            break;
        }
        // Each change separates movements from before; case 3 calls detach explicitly because a
        // filter change alone leaves the list untouched.
        QVERIFY(!before.isSharedWith(movements));
        browser.update(movements, categories(), ownAccounts(), filter, {}, {}, std::nullopt, {}, touched);
        QVERIFY(!browser.isIndexing());
        QVERIFY(!browser.rows().isEmpty());
        QVERIFY(readInPlace());
        // before is again the list's only holder, so the browser released the older list once it
        // was given the newer one.
        QVERIFY(before.isDetached()); // nothing else holds the list before
    }

    // A position the lists do not hold, or one of an index since handed over, reads
    // as an empty movement.
    void stalePositionsReadEmpty()
    {
        const Movements movements{movement("1", "-1"), movement("2", "-2"), movement("3", "-3")};
        MovementBrowser browser;
        update(browser, movements);
        const MovementRowsView rows = browser.rows();
        // Negative and past-the-end positions read as empty ids and default rows.
        QVERIFY(rows.id(-1).isEmpty());
        QVERIFY(rows.id(3).isEmpty());
        QVERIFY(rows.row(3) == MovementTableRow());
        QVERIFY(browser.transactions()[7].id.isEmpty());

        const std::unique_ptr<MovementIndex> index = browser.takeIndex();
        // After takeIndex the view still reports three rows, but each one reads empty because its
        // index is gone.
        QCOMPARE(rows.size(), 3);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QVERIFY(rows.id(i).isEmpty());
            QVERIFY(rows.row(i) == MovementTableRow());
            QVERIFY(browser.transactions()[i].id.isEmpty());
        }
        browser.sort({{Key::amount, true}});
        update(browser, movements, {{Key::amount, true}});
        // The update gives the browser a new index, and the view taken earlier reads from it.
        QCOMPARE(rows.ids(), (QStringList{"1", "2", "3"}));
    }

    void notifiesOnlyRealChanges()
    {
        MovementBrowser browser;
        QSignalSpy rows(&browser, &MovementBrowser::rowsChanged);
        QSignalSpy transactions(&browser, &MovementBrowser::transactionsChanged);
        QSignalSpy totals(&browser, &MovementBrowser::totalsChanged);
        const Movements movements{movement("1", "-1"), movement("2", "5")};
        update(browser, movements);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(transactions.size(), 1);
        QCOMPARE(totals.size(), 1);
        // A new sort order changes the rows only; movements and totals stay the same.
        update(browser, movements, {{Key::amount, true}});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(transactions.size(), 1);
        QCOMPARE(totals.size(), 1);
        // Same totals, different movements.
        update(browser, {movement("3", "-1"), movement("2", "5")});
        QCOMPARE(transactions.size(), 2);
        QCOMPARE(totals.size(), 1);
        browser.sort({});
        // The count reaches 4 with one signal from the last update and one from this sort.
        QCOMPARE(rows.size(), 4);
        // A new note changes a row, not the movements nor their totals.
        const Movements same{movement("3", "-1"), movement("2", "5")};
        update(browser, same, {}, MovementFilter(browserNow), {}, std::nullopt, {{"2", MovementNote{"Nová", {}, {}}}});
        // A new note changes the rows only.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(transactions.size(), 2);
        QCOMPARE(totals.size(), 1);
        QCOMPARE(browser.rows()[0].noteText, QStringLiteral("Nová"));
    }
};

QTEST_GUILESS_MAIN(MovementBrowserTest)
#include "tst_movement_browser.moc"
