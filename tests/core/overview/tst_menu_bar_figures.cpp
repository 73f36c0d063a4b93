// The tray's figures are made on a worker: a run superseded by newer inputs gives up
// between movements, letting go of the history it reads at once.
#include "core/bank/vur_account.h"
#include "core/kit/derived_run.h"
#include "core/overview/menu_bar_summary.h"
#include "core/subscriptions/subscription_snapshot.h"
#include "foundation/prague_calendar.h"
#include "support/transaction_builder.h"

#include <QTest>
#include <atomic>

using namespace zorvik;

namespace {

// Three months of a monthly service and of daily shopping, newest first.
MenuBarInputs trayInputs()
{
    // The history runs from now back 89 days, one step of 86400 s per day, and is appended newest
    // first, as each later day lies further back.
    MenuBarInputs inputs;
    VurAccount account;
    account.accountID = QStringLiteral("2345678901");
    account.bankID = QStringLiteral("2010");
    account.currency = QStringLiteral("CZK");
    inputs.account = account;
    inputs.scope = QStringLiteral("key-A");
    inputs.now = *PragueCalendar::dayStart(2026, 3, 20);
    // Day % 30 == 25 picks days 25, 55 and 85, so three charges 30 days apart; the newest is 25
    // days old, leaving 5 days until the next one is due.
    for (int day = 0; day < 90; ++day) {
        const Instant date = inputs.now.addingSeconds(-86400.0 * day);
        // Due again within the week: a renewal alert.
        if (day % 30 == 25)
            inputs.transactions.append(TransactionBuilder(QStringLiteral("s%1").arg(day))
                                           .date(date)
                                           .amount("-259")
                                           .counterpart(QStringLiteral("Netflix")));
        // Each day adds one movement. Days with day % 7 == 0 (0, 7, …, 84, so 13 of them) are a
        // 4200 credit and every other day is a 120 debit, with the counterpart cycling through
        // five names by day % 5.
        inputs.transactions.append(TransactionBuilder(QString::number(day))
                                       .date(date)
                                       .amount(day % 7 == 0 ? "4200" : "-120")
                                       .counterpart(QStringLiteral("Obchod %1").arg(day % 5)));
    }
    return inputs;
}

} // namespace

class MenuBarFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSupersededRunGivesUp_data()
    {
        QTest::addColumn<int>("alerts"); // 0 none, 1 named here, 2 read from the subscription values
        QTest::addColumn<bool>("superseded");
        // Each alert mode runs once with a current flag and once with a superseded one, which
        // makes six rows.
        for (const bool superseded : {false, true}) {
            const char *const run = superseded ? "superseded" : "current";
            QTest::addRow("the month only, %s", run) << 0 << superseded;
            QTest::addRow("with the alerts, %s", run) << 1 << superseded;
            QTest::addRow("with the alerts the values named, %s", run) << 2 << superseded;
        }
    }

    void aSupersededRunGivesUp()
    {
        QFETCH(int, alerts);
        QFETCH(bool, superseded);
        MenuBarInputs inputs = trayInputs();
        inputs.withAlerts = alerts > 0;
        if (alerts == 2) {
            SubscriptionSnapshot::Inputs values;
            values.transactions = inputs.transactions;
            values.account = inputs.account;
            values.scope = inputs.scope;
            inputs.subscriptions = std::make_shared<const SubscriptionSnapshot>(
                SubscriptionSnapshot::make(values, inputs.now));
        }
        // This run is made outside any DerivedRun::Scope, so it finishes and serves as the
        // reference result; only mode 0 is expected to yield no alerts.
        const MenuBarFigures plain = MenuBarFigures::make(inputs);
        QCOMPARE(plain.alertSet.alerts.isEmpty(), alerts == 0);
        // While the scope lives, make must check this flag. When it is set, make throws
        // DerivedRun::Superseded; when it is clear, the scoped run must equal the unscoped one.
        const std::atomic<bool> flag(superseded);
        const DerivedRun::Scope run(&flag);
        try {
            const MenuBarFigures made = MenuBarFigures::make(inputs);
            QVERIFY2(!superseded, "a superseded run went on to the end");
            QCOMPARE(made, plain);
        } catch (const DerivedRun::Superseded &) {
            QVERIFY(superseded);
        }
    }
};

QTEST_GUILESS_MAIN(MenuBarFiguresTest)
#include "tst_menu_bar_figures.moc"
