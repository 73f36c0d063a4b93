/*
 * Tests the table model that shows the export screen model's rows with one switch column and
 * formatted cells. The fixture wires a synchronous screen model that includes income and one EUR
 * rate for 3 May, a table on top of it, and a Qt model tester that checks every signal and index
 * the table gives out. The switch column writes through to the screen model, and changes made on
 * the screen model show up in the table.
 */
#include "core/reports/io_export_screen_model.h"
#include "core/reports/io_export_table_model.h"
#include "report_test_data.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using namespace zorvik::reporttest;

namespace {

// Every payment falls on 3 May at noon, the only day with a rate; the counterpart may be given
// empty.
VurTransaction ioTablePayment(const QString &id, const char *amount, const QString &currency,
                              std::optional<QString> counterpart)
{
    return TransactionBuilder(id).amount(amount).currency(currency).date(pragueAt("2026-05-03 12:00"))
        .counterpart(std::move(counterpart));
}

CNBDailyRates ioTableTicket()
{
    CNBDailyRates ticket;
    ticket.requestedDate = ticket.rateDate = QStringLiteral("2026-05-03");
    ticket.rates = {{QStringLiteral("EUR"), 1, dec("25")}};
    return ticket;
}

// The members are declared in dependency order, so the table is built after the screen model it
// wraps and the tester after the table.
struct IOTable {
    explicit IOTable(const QList<VurTransaction> &payments) : model(pragueAt("2026-05-20 09:00"))
    {
        model.setSynchronous(true);
        model.setIncludeIncome(true);
        // Income is switched on before the inputs, so the income row in the cells test is listed
        // rather than filtered out.
        model.setInputs(payments, categories(), {{QStringLiteral("2026-05-03"), ioTableTicket()}});
    }
    IOExportScreenModel model;
    IOExportTableModel table{&model};
    // The tester reports any breach of the item model contract as a QtTest failure during the
    // test.
    QAbstractItemModelTester tester{&table, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestIOExportTableModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The supplier and CZK cells have two lines; the supplier's own line breaks never add a third.
    void cells_data()
    {
        QTest::addColumn<QString>("counterpart");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("czk");

        // The CZK cell shows the converted amount, 10 × 25 = 250, above the day of the rate used.
        QTest::newRow("EUR candidate") << "Acme" << "-10" << "EUR" << "Acme\nkandidát" << true
                                       << "250,00\u00A0Kč\n2026-05-03";
        QTest::newRow("line break in the supplier") << "Acme\nIreland Ltd" << "-10" << "EUR"
                                                    << "Acme Ireland Ltd\nkandidát" << true << "250,00\u00A0Kč\n2026-05-03";
        // CR LF and U+2028 are each turned into one space, as a plain line feed is.
        QTest::newRow("CR LF and a line separator") << "Acme\r\nIreland\u2028Ltd" << "-10" << "EUR"
                                                    << "Acme Ireland Ltd\nkandidát" << true
                                                    << "250,00\u00A0Kč\n2026-05-03";
        // An empty counterpart shows the placeholder name instead of a blank line.
        QTest::newRow("no supplier") << "" << "-10" << "EUR" << "Bez názvu\nkandidát" << true
                                     << "250,00\u00A0Kč\n2026-05-03";
        // USD has no rate, so the CZK cell shows the missing-rate text and a dash in place of the
        // day; the positive amount adds the income mark to the second line.
        QTest::newRow("income without a rate") << "Klient" << "7" << "USD" << "Klient\nkandidát · příjem" << true
                                               << "kurz chybí\n—";
    }
    void cells()
    {
        QFETCH(QString, counterpart);
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(QString, supplier);
        QFETCH(bool, warning);
        QFETCH(QString, czk);
        // The builder takes the amount as a C string, so the QString test data is converted first.
        IOTable f({ioTablePayment(QStringLiteral("1"), amount.toLatin1().constData(), currency, counterpart)});
        QCOMPARE(f.table.rowCount(), 1);
        QCOMPARE(f.table.columnCount(), int(IOExportTableModel::ColumnCount));
        const QModelIndex cell = f.table.index(0, IOExportTableModel::SupplierColumn);
        QCOMPARE(cell.data().toString(), supplier);
        QCOMPARE(cell.data(IOExportTableModel::WarningRole).toBool(), warning);
        QCOMPARE(f.table.index(0, IOExportTableModel::CZKColumn).data().toString(), czk);
        QCOMPARE(f.table.index(0, IOExportTableModel::DateColumn).data().toString(), QStringLiteral("2026-05-03"));
    }

    // The first column's check state is the row's switch, both ways; other columns take no edits.
    void switchColumn()
    {
        // Two rows are needed so the switch is checked on the second row, not only the first.
        IOTable f({ioTablePayment(QStringLiteral("1"), "-10", QStringLiteral("EUR"), QStringLiteral("A")),
                   ioTablePayment(QStringLiteral("2"), "-4", QStringLiteral("EUR"), QStringLiteral("B"))});
        QSignalSpy changed(&f.table, &QAbstractItemModel::dataChanged);
        const QModelIndex second = f.table.index(1, IOExportTableModel::SwitchColumn);
        QCOMPARE(second.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QVERIFY(f.table.flags(second) & Qt::ItemIsUserCheckable);
        // Unchecking through the table turns the row off in the screen model and emits exactly one
        // dataChanged.
        QVERIFY(f.table.setData(second, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!f.model.isIncluded(QStringLiteral("2")));
        QCOMPARE(second.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QCOMPARE(changed.size(), 1);
        // A switch changed on the screen model directly must also be reflected in the table's
        // check state.
        f.model.setIncluded(QStringLiteral("2"), true);
        QCOMPARE(second.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        // Other columns reject edits and carry no checkbox.
        QVERIFY(!f.table.setData(f.table.index(1, IOExportTableModel::DateColumn), QStringLiteral("x"), Qt::EditRole));
        QVERIFY(!(f.table.flags(f.table.index(1, IOExportTableModel::DateColumn)) & Qt::ItemIsUserCheckable));
    }

    // New rows reset the table; no rows leave it empty.
    void rowsFollowThePeriod()
    {
        // The only payment is on 3 May, so a period from 10 May leaves the table empty.
        IOTable f({ioTablePayment(QStringLiteral("1"), "-10", QStringLiteral("EUR"), QStringLiteral("A"))});
        QSignalSpy reset(&f.table, &QAbstractItemModel::modelReset);
        // A new period brings new rows, which reach the table as one model reset rather than row
        // removals.
        f.model.setFrom(pragueDay("2026-05-10"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(f.table.rowCount(), 0);
        f.model.setFrom(pragueDay("2026-05-01"));
        QCOMPARE(f.table.rowCount(), 1);
        QCOMPARE(f.table.headerData(IOExportTableModel::CZKColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("CZK / kurz"));
    }
};

QTEST_GUILESS_MAIN(TestIOExportTableModel)
#include "tst_io_export_table_model.moc"
