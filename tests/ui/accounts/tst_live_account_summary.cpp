/*
 * Qt Test cases for LiveAccountSummary, the card that shows a stored account's balance, the count
 * of locally stored transactions, when the data was saved and an optional transfer line. Each case
 * builds an AccountsUiFixture and constructs the card directly from a VurAccount, a count, a flag,
 * optional DashboardTotals and the fixture's environment. Expected texts come from the same
 * formatting helpers, formatMoney and SyncDateTexts, so the card is checked against the rest of
 * the app, not against fixed dates.
 */
#include "accounts_ui_fixture.h"

#include "core/accounts/sync_status_text.h"
#include "foundation/money_format.h"
#include "support/run_sync.h"
#include "ui/accounts/live_account_summary.h"
#include "ui/design/vessa_sensitive.h"

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// Worked numbers: 1000 in and 400 out over 2 transfers, which the card shows as 1 400,00 Kč, the
// sum of both directions. The parsed values are dereferenced directly, so the literals must stay
// parseable.
DashboardTotals transfers()
{
    DashboardTotals totals;
    totals.transferIn = *Decimal::parse(u"1000");
    totals.transferOut = *Decimal::parse(u"400");
    totals.transferCount = 2;
    return totals;
}

} // namespace

class LiveAccountSummaryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheStoredAccountAndFollowsTheLastSuccess()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        VurSyncService *sync = f.app.services().sync();
        const VurAccount account = *sync->account();
        LiveAccountSummary card(account, sync->transactions().size(), false, transfers(), f.environment());
        card.resize(900, 200);
        card.show();
        QCOMPARE(card.balanceLabel()->text(), formatMoney(account.closingBalance, account.currency));
        QCOMPARE(card.countLabel()->text(),
                 QStringLiteral("Pohyby v místní historii: ") + QString::number(sync->transactions().size()));
        // The same time as the status line gives for the same sync.
        QVERIFY(sync->lastSuccess());
        QCOMPARE(card.savedLabel()->text(),
                 QStringLiteral("Z Vur · uloženo ") + SyncDateTexts::localDateTime(*sync->lastSuccess()));
        // The separators inside the amount are non-breaking spaces (U+00A0), which keep the figure
        // and its currency on one line.
        QCOMPARE(card.transferLabel()->text(), QStringLiteral("Převody v období: 1\u00A0400,00\u00A0Kč"));
        QCOMPARE(card.transferLabel()->toolTip(),
                 QStringLiteral("Převody podle nastavených účtů · orientační · mimo příjmy, výdaje a odklad"));
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("balance-transfer-summary")));
    }

    void noTransferLineWithoutTransfers()
    {
        AccountsUiFixture f;
        VurAccount account;
        account.accountID = QStringLiteral("2001234567");
        account.currency = QStringLiteral("CZK");
        // Without totals there is no transfer label at all, and an account that has no last
        // success gets the generic stored-data text instead of a timestamp.
        LiveAccountSummary without(account, 0, false, std::nullopt, f.environment());
        QVERIFY(!without.transferLabel());
        QCOMPARE(without.savedLabel()->text(), QStringLiteral("Uložený údaj z Vur"));
        // Default DashboardTotals, with no transfers, also yield no transfer label, exactly as
        // std::nullopt does.
        LiveAccountSummary empty(account, 0, false, DashboardTotals{}, f.environment());
        QVERIFY(!empty.transferLabel());
    }

    void oneRowWhenWideStackedWhenNarrow()
    {
        AccountsUiFixture f;
        VurAccount account;
        account.accountID = QStringLiteral("2001234567");
        account.bankID = QStringLiteral("2010");
        account.currency = QStringLiteral("CZK");
        account.closingBalance = *Decimal::parse(u"184250.5");
        LiveAccountSummary card(account, 3, false, transfers(), f.environment());
        card.resize(900, 200);
        card.show();
        // QTRY_VERIFY waits for the layout to react to the resize. At 900 px the card is one row
        // with the account label right-aligned; at 360 px it stacks and the label aligns left.
        QTRY_VERIFY(card.isOneRow());
        QCOMPARE(card.accountLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        card.resize(360, 300);
        QTRY_VERIFY(!card.isOneRow());
        QCOMPARE(card.accountLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void privacyMasksExactlyBalanceAccountAndTransfers()
    {
        AccountsUiFixture f;
        VurAccount account;
        account.accountID = QStringLiteral("2001234567");
        account.currency = QStringLiteral("EUR");
        LiveAccountSummary card(account, 3, false, transfers(), f.environment());
        card.show();
        // After this look is applied, the covers that are masking are collected by their content;
        // the set must be exactly the balance, account and transfer labels, with the count and
        // saved labels left readable.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        QSet<QWidget *> masked;
        for (VessaSensitive *cover : card.findChildren<VessaSensitive *>()) {
            if (cover->isMasking())
                masked << cover->content();
        }
        QCOMPARE(masked, (QSet<QWidget *>{card.balanceLabel(), card.accountLabel(), card.transferLabel()}));
    }

    void screenshots()
    {
        for (const Look &look : screenshotLooks()) {
            AccountsUiFixture f;
            f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
            f.setLook(look);
            VurSyncService *sync = f.app.services().sync();
            // A year of history, as a user who imported it sees the card, once the bank
            // allows the next request.
            f.app.clock.advance(31);
            QVERIFY(runSyncToEnd(*sync, f.app.clock, HistoryImportPeriod::twelveMonths));
            // QVERIFY2 prints the actual transaction count when there are too few to make the
            // screenshot representative.
            QVERIFY2(sync->transactions().size() > 200, qPrintable(QString::number(sync->transactions().size())));
            // Each look is captured at both widths, one wide and one narrow.
            for (int width : {900, 420}) {
                LiveAccountSummary card(*sync->account(), sync->transactions().size(), false, transfers(),
                                        f.environment());
                card.show();
                fitToWidth(&card, width);
                test::saveScreenshot(&card, QStringLiteral("live-account-summary-%1-%2").arg(width).arg(look.name));
            }
        }
    }
};

QTEST_MAIN(LiveAccountSummaryTest)
#include "tst_live_account_summary.moc"
