#include "app/screen_factory.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/sidebar_attention.h"
#include "core/workspace/account_workspace.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "two_synced_accounts.h"
#include "support/worker_hold.h"
#include "ui/design/vessa_button.h"
#include "ui/review/review_finding_card.h"
#include "ui/review/review_screen.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace zorvik;

namespace {

// The badge of the sidebar's review row, as assistive tools read it; empty while hidden.
QString reviewBadge(const QWidget &window)
{
    const auto *row = window.findChild<QWidget *>(QStringLiteral("nav-review"));
    if (!row)
        return QStringLiteral("no row");
    for (const QWidget *child : row->findChildren<QWidget *>()) {
        if (child->accessibleName().startsWith(QStringLiteral("Otevřené podněty")))
            return child->isVisible() ? child->accessibleName() : QString();
    }
    return QStringLiteral("no badge");
}

// The number on the overview's "Ke kontrole" row; a left screen waiting for its deletion
// is hidden.
QString overviewCount(const QWidget &window)
{
    const QWidget *row = nullptr;
    for (const QWidget *each : window.findChildren<QWidget *>(QStringLiteral("overview-open-review")))
        if (each->isVisible())
            row = each;
    if (!row)
        return QStringLiteral("no row");
    for (const QLabel *label : row->findChildren<QLabel *>()) {
        bool isNumber = false;
        label->text().toInt(&isNumber);
        if (isNumber)
            return label->text();
    }
    return QStringLiteral("no number");
}

// The review screen on view, as the section area built it.
ReviewScreen *shownReviewScreen(const QWidget &window)
{
    for (ReviewScreen *screen : window.findChildren<ReviewScreen *>())
        if (screen->isVisible())
            return screen;
    return nullptr;
}

} // namespace

class ReviewBadgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theReviewRowCountsTheOpenFindings()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        AccountWorkspace *workspace = app.services().workspace();
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        window.environment().navigation->setSelection(DashboardSection::Transactions);
        QCOMPARE(reviewBadge(window), QString());

        QVERIFY(app.runSync());
        // The findings are made on a worker, and again once the price changes are known.
        QTRY_VERIFY(!sync->isComputingSubscriptionValues() && !sync->isComputingReviewFindings());
        const QList<ReviewFinding> findings = sync->reviewFindings();
        QVERIFY(findings.size() > 3);
        // The count runs on a worker too.
        QTRY_COMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: %1").arg(findings.size()));

        // Marks only recount: three findings left, one of them marked.
        const QUuid scope = app.services().accounts()->registry()->active()->id;
        for (qsizetype i = 3; i < findings.size(); ++i)
            QVERIFY(workspace->markReviewed(findings[i].id.text(), true, scope));
        QTRY_COMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: 3"));
        QVERIFY(workspace->markReviewed(findings[1].id.text(), true, scope));
        QTRY_COMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: 2"));
        QCOMPARE(app.services().attention()->count(DashboardSection::Review), 2);

        QVERIFY(workspace->markReviewed(findings[0].id.text(), true, scope));
        QVERIFY(workspace->markReviewed(findings[2].id.text(), true, scope));
        QTRY_COMPARE(reviewBadge(window), QString());
        QCOMPARE(window.environment().navigation->selection(),
                 OptionalDashboardSection(DashboardSection::Transactions));

        // Taking a mark back opens its finding again.
        QVERIFY(workspace->markReviewed(findings[2].id.text(), false, scope));
        QTRY_COMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: 1"));
    }

    // The overview's attention card shows the same count as the sidebar's row.
    void theOverviewCountsAsTheSidebarDoes()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.show();
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        window.environment().navigation->setSelection(DashboardSection::Overview);
        QVERIFY(app.runSync());
        QTRY_VERIFY(!sync->isComputingSubscriptionValues() && !sync->isComputingReviewFindings());
        const QList<ReviewFinding> findings = sync->reviewFindings();
        QVERIFY(findings.size() > 1);
        QTRY_COMPARE(overviewCount(window), QString::number(findings.size()));

        const QUuid scope = app.services().accounts()->registry()->active()->id;
        QVERIFY(app.services().workspace()->markReviewed(findings[0].id.text(), true, scope));
        QTRY_COMPARE(overviewCount(window), QString::number(findings.size() - 1));
        QCOMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: %1").arg(findings.size() - 1));
    }

    void aMarkIsCountedOnAWorker()
    {
        // No window: painting would wait for the held pool too.
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        SidebarAttention *attention = app.services().attention();
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(app.runSync());
        QTRY_VERIFY(!sync->isComputingSubscriptionValues() && !sync->isComputingReviewFindings());
        const QList<ReviewFinding> findings = sync->reviewFindings();
        QVERIFY(!findings.isEmpty());
        QTRY_COMPARE(attention->count(DashboardSection::Review), findings.size());

        // The count walks every finding: the main thread only asks for it, and the row
        // keeps the last count until the worker is done.
        const QUuid scope = app.services().accounts()->registry()->active()->id;
        {
            PoolHold pool;
            QVERIFY(app.services().workspace()->markReviewed(findings[0].id.text(), true, scope));
            QCoreApplication::processEvents();
            QCOMPARE(attention->count(DashboardSection::Review), findings.size());
        }
        QTRY_COMPARE(attention->count(DashboardSection::Review), findings.size() - 1);
    }

    // After a switch, until the new account's findings are made (held here), the window
    // shows none of the previous account's: not on the review screen built for the new
    // account, not in the sidebar's count, not on the overview; and a pass started then
    // takes none of their ids.
    void aSwitchShowsNoneOfThePreviousAccountsFindings()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        const QUuid other = syncTwoAccounts(app);
        QVERIFY(!other.isNull());
        QTRY_VERIFY(!sync->isComputingSubscriptionValues() && !sync->isComputingReviewFindings());
        QSet<QString> previous;
        for (const ReviewFinding &finding : sync->reviewFindings())
            previous.insert(finding.id.text());
        QVERIFY(previous.size() > 1);

        ZorvikMainWindow window(app.environment(), ScreenFactory());
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DashboardNavigation *navigation = window.environment().navigation;
        navigation->setSelection(DashboardSection::Overview);
        QTRY_COMPARE(overviewCount(window), QString::number(previous.size()));
        QCOMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: %1").arg(previous.size()));

        const auto previousShown = [&](ReviewScreen *screen) {
            for (const ReviewFinding &finding : screen->model()->findings())
                if (previous.contains(finding.id.text()))
                    return true;
            for (ReviewFindingCard *card : screen->cards())
                if (card->isVisibleTo(screen) && previous.contains(card->finding().id.text()))
                    return true;
            return false;
        };
        {
            // The new account's findings wait behind the held workers. A failure below
            // returns early, and the holds let go as they end.
            PoolHold holds;
            QVERIFY(app.services().accounts()->select(other));
            // The service asked for them above; what the screens built from here on make
            // themselves is made at once, as by a free worker.
            DerivedValueSignals::setSynchronousEverywhere(true);
            const auto concurrentAgain = qScopeGuard([] { DerivedValueSignals::setSynchronousEverywhere(false); });
            QCoreApplication::processEvents();
            QVERIFY(sync->isComputingReviewFindings());
            QCOMPARE(reviewBadge(window), QString());
            QTRY_VERIFY(overviewCount(window) != QStringLiteral("no row"));
            QCOMPARE(overviewCount(window), QStringLiteral("0"));

            navigation->setSelection(DashboardSection::Review);
            ReviewScreen *screen = shownReviewScreen(window);
            QVERIFY(screen);
            QTRY_VERIFY(!screen->model()->isLoading());
            QVERIFY(!previousShown(screen));
            if (screen->startButton()->isVisibleTo(screen) && screen->startButton()->isEnabled())
                screen->startButton()->click();
            QVERIFY(!app.services().workspace()->reviewSession());
            QVERIFY(sync->isComputingReviewFindings());
        }

        // The new account's own findings come when they are made.
        QTRY_VERIFY(!sync->isComputingSubscriptionValues() && !sync->isComputingReviewFindings()
                    && !sync->reviewFindings().isEmpty());
        ReviewScreen *screen = shownReviewScreen(window);
        QVERIFY(screen);
        QTRY_VERIFY(screen->model()->findings() == sync->reviewFindings());
        QVERIFY(!previousShown(screen));
        QTRY_COMPARE(reviewBadge(window), QStringLiteral("Otevřené podněty: %1").arg(sync->reviewFindings().size()));
    }
};

QTEST_MAIN(ReviewBadgeTest)
#include "tst_review_badge.moc"
