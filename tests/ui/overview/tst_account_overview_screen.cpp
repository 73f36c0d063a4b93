/*
 * Checks that the account overview screen swaps its body as the app's state changes. While no
 * statement is stored it shows a sync empty state, whose title changes once an account with a
 * token exists. After the first synchronisation it shows a live balance summary. The test reads
 * the screen only through its current body widget.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "support/app/test_app_container.h"
#include "foundation/money_format.h"
#include "ui/accounts/live_account_summary.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/overview/account_overview_screen.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace zorvik;

namespace {

// Returns the empty state's title, or an empty string once the body is something else, so QTRY
// macros can poll while bodies are swapped.
QString emptyStateTitle(const AccountOverviewScreen &screen)
{
    auto *state = qobject_cast<VessaSyncEmptyState *>(screen.body());
    return state ? state->emptyState()->titleLabel()->text() : QString();
}

} // namespace

class AccountOverviewScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a stored statement the overview leads to the first synchronisation, worded
    // for whether a token is there; then it shows the stored balance.
    void leadsToTheFirstSynchronisationUntilAStatementIsStored()
    {
        TestAppContainer app;
        AccountOverviewScreen screen(app.environment().withUsesGlobalSync(true));
        QCOMPARE(screen.objectName(), QStringLiteral("screen-overview"));
        QCOMPARE(emptyStateTitle(screen), QStringLiteral("Načti si pohyby"));

        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // Adding the account changes the title asynchronously, hence the polled comparison.
        QTRY_COMPARE(emptyStateTitle(screen), QStringLiteral("Připraveno k prvnímu načtení"));
        // This guarded pointer turns null once the screen deletes its first-load body.
        const QPointer<QWidget> firstLoad = screen.body();

        QVERIFY(app.runSync());
        QVERIFY(app.services().sync()->account());
        QVERIFY(!firstLoad);
        auto *summary = qobject_cast<LiveAccountSummary *>(screen.body());
        QVERIFY(summary);
        // The label shows the synced account's closing balance, formatted as CZK.
        QCOMPARE(summary->balanceLabel()->text(),
                 formatMoney(app.services().sync()->account()->closingBalance, QStringLiteral("CZK")));
        // The balance card, not the compact one, and without period totals.
        QVERIFY(summary->isBalance());
        QVERIFY(!summary->transferLabel());
    }
};

QTEST_MAIN(AccountOverviewScreenTest)
#include "tst_account_overview_screen.moc"
