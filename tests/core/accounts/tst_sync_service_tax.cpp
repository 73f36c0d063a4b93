// The tax set-aside as the synchronisation service answers it: one month of the shown
// history with its reserve and the own accounts, and the signal that says when to ask
// again; and the container re-scoping the tax settings with the active account.
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/tax/tax_set_aside_engine.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "support/app/test_app_container.h"
#include "support/prague_times.h"
#include "support/sync_service_fixture.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace zorvik;
using namespace zorvik::synctest;

namespace {

const QString ownTransferIBAN = QStringLiteral("CZ43 0800 0000 1900 0012 3456"); // 19-123456/0800

// Two years of movements a few days apart, newest first as the store keeps them: every
// seventh in EUR, every fifth to the own account, and at each month's edges.
QList<VurTransaction> twoYears()
{
    // Ids are 1000 plus the row's index at append time, so every row has its own id.
    QList<VurTransaction> rows;
    const Instant end = pragueDay(QStringLiteral("2026-01-01"));
    // The amount is 2000 + i when i is a multiple of 3, and -150 - i otherwise. For example, i = 3
    // gives 2003, i = 5 gives -155 paid to the own account, and i = 7 gives -157 in EUR.
    const auto add = [&rows](Instant date, int i) {
        VurTransaction t = TransactionBuilder(QString::number(1000 + rows.size()))
                               .date(date)
                               .amount(QString::number(i % 3 == 0 ? 2000 + i : -150 - i))
                               .currency(i % 7 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK"));
        if (i % 5 == 0) {
            t.contraAccount = QStringLiteral("19-123456");
            t.contraBankCode = QStringLiteral("0800");
        }
        rows.append(t);
    };
    Instant date = pragueDay(QStringLiteral("2024-01-01"));
    for (int i = 1; date < end; ++i) {
        add(date, i);
        // Steps go 1 to 4 days forward, cycling with i, so the gaps vary.
        date = PragueCalendar::addingDays(date, 1 + i % 4);
    }
    // The first and the last second of every month.
    for (ReserveMonth month(pragueDay(QStringLiteral("2024-01-01"))); month.start() < end; month = month.shifted(1)) {
        // Both edge rows use i = 1 and 2, so they are -151 and -152 in CZK and not to the own
        // account.
        add(month.start(), 1);
        add(month.end().addingSeconds(-1), 2);
    }
    // Sorted newest first, since the store keeps its rows in that order.
    std::sort(rows.begin(), rows.end(), [](const VurTransaction &a, const VurTransaction &b) { return a.date > b.date; });
    return rows;
}

} // namespace

class SyncServiceTaxTest : public QObject, private FakeStoreServiceFixture {
    Q_OBJECT

private:
    LocalVurAccount account;
    QStringList ownAccounts;
    QList<VurTransaction> rows;

    std::unique_ptr<VurSyncService> makeService()
    {
        VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
            StoredVurHistory h = storedHistory(account, QStringLiteral("111111"));
            h.transactions = rows;
            // Only March 2025 has a manual reserve, of 450; every other month expects 0.
            h.reserves = {{QStringLiteral("2025-03"), Decimal::fromInt(450)}};
            fake.byScope.insert(accountScope(account.id), h);
        });
        d.activeAccount = [this] { return std::optional(account); };
        d.transferAccounts = [this] { return ownAccounts; };
        return std::make_unique<VurSyncService>(std::move(d));
    }

private Q_SLOTS:
    void init()
    {
        resetService();
        account = LocalVurAccount();
        // A 64-character key, so the account is not in the demo scope.
        account.accountKey = QString(64, QLatin1Char('a'));
        ownAccounts = {ownTransferIBAN};
        rows = twoYears();
    }

    void monthEqualsTheWholeCalculation_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("shuffled");
        QTest::addColumn<QString>("reserve");
        QTest::newRow("month with a reserve") << "2025-03-15" << false << "450";
        QTest::newRow("daylight-saving month") << "2025-10-01" << false << "0";
        QTest::newRow("first month") << "2024-01-20" << false << "0";
        QTest::newRow("after the last movement") << "2026-02-01" << false << "0";
        QTest::newRow("before the first movement") << "2023-12-31" << false << "0";
        QTest::newRow("in no order") << "2025-03-15" << true << "450";
    }

    void monthEqualsTheWholeCalculation()
    {
        QFETCH(QString, day);
        QFETCH(bool, shuffled);
        QFETCH(QString, reserve);
        if (shuffled) {
            // The fixed seed gives the same order on every run; shuffling before makeService puts
            // the unordered rows into the store as well.
            QRandomGenerator random(7);
            std::shuffle(rows.begin(), rows.end(), random);
        }
        auto service = makeService();
        ManualClock settingsClock(now);
        MemorySettingsStore defaults;
        // The settings live in their own memory store and clock, apart from the service's.
        TaxSetAsideSettings settings(defaults, settingsClock);
        settings.setPercent(20);
        settings.setBasis(SetAsideBasis::income);

        const ReserveMonth month(pragueDay(day));
        const SetAsideSummary summary = service->setAside(month, settings);
        QCOMPARE(summary.manualSaved, *Decimal::parse(reserve));
        // The service must give exactly what the engine gives when run over the whole history,
        // with the same percent, basis, reserve and own-account exclusions.
        QCOMPARE(summary, TaxSetAsideEngine::calculate(rows, month, 20, SetAsideBasis::income,
                                                       *Decimal::parse(reserve),
                                                       TransferExclusionSet({ownTransferIBAN}, service->account())));
        // Asking for a month must leave the published rows, and their order, untouched.
        QCOMPARE(service->transactions(), rows); // nothing changed
    }

    void ownAccountsAreLeftOut()
    {
        ownAccounts.clear();
        auto service = makeService();
        ManualClock settingsClock(now);
        MemorySettingsStore defaults;
        TaxSetAsideSettings settings(defaults, settingsClock);
        const ReserveMonth month(pragueDay(QStringLiteral("2025-03-15")));
        // The settings here are left at their defaults; only the own-account list differs between
        // the two calls.
        const SetAsideSummary before = service->setAside(month, settings);
        QCOMPARE(before.excludedTransferCount, 0);

        ownAccounts = {ownTransferIBAN};
        const SetAsideSummary after = service->setAside(month, settings);
        QVERIFY(after.excludedTransferCount > 0);
        // Every row that becomes an excluded transfer leaves the counted rows, so the two counts
        // add up to the earlier total.
        QCOMPARE(after.transactionCount + after.excludedTransferCount, before.transactionCount);
        QVERIFY(after.income != before.income || after.expenses != before.expenses);
    }

    void inputsChangedWithTheHistory()
    {
        auto service = makeService();
        QSignalSpy inputs(service.get(), &VurSyncService::setAsideInputsChanged);
        // A saved reserve changes the set-aside inputs once.
        QVERIFY(service->saveManualReserve(ReserveMonth(pragueDay(QStringLiteral("2025-04-02"))), "300"));
        QCOMPARE(inputs.count(), 1);
        // Re-activating the same account announces the inputs again.
        service->activateAccount();
        QCOMPARE(inputs.count(), 2);
    }

    void containerForwardsOwnAccountsAndRescopesTheSettings()
    {
        TestAppContainer app;
        VurAppServices &services = app.start();
        TaxSetAsideSettings *tax = app.environment().taxSettings;
        QVERIFY(tax);
        QCOMPARE(tax, services.taxSettings());
        // Before any account is added, the tax settings have no scope.
        QCOMPARE(tax->scope(), std::nullopt);

        VurAccountsModel *accounts = services.accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        const QUuid a = accounts->registry()->active()->id;
        // Adding the first account makes it active, and the tax settings take its scope.
        QCOMPARE(tax->scope(), std::optional(accountScope(a)));
        tax->setPercent(25);

        QSignalSpy inputs(services.sync(), &VurSyncService::setAsideInputsChanged);
        // Adding an own-account exclusion reaches the sync service as a change of set-aside
        // inputs.
        QVERIFY(services.transferExclusions()->add(ownTransferIBAN, QStringLiteral("Spoření")));
        QCOMPARE(inputs.count(), 1);

        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        // The second account becomes active, with its own settings, where the percent is 15.
        QCOMPARE(tax->percent(), 15);
        // Back to the first account, a month later: its percent, and the current month.
        tax->setMonth(tax->month().shifted(-5));
        app.clock.advance(31 * 86400.0);
        QVERIFY(accounts->select(a));
        QCOMPARE(tax->percent(), 25);
        QCOMPARE(tax->month(), ReserveMonth(app.clock.now()));
    }
};

QTEST_GUILESS_MAIN(SyncServiceTaxTest)
#include "tst_sync_service_tax.moc"
