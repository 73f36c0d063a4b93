#include "app/zorvik_main_window.h"
#include "app/screen_factory.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/reserve_month.h"
#include "core/workspace/account_workspace.h"
#include "support/app/test_app_container.h"
#include "support/loop_pass.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/worker_hold.h"
#include "support/ui/retired_screens.h"
#include "ui/design/vessa_card.h"
#include "ui/review/review_screen.h"
#include "ui/shell/dashboard_sidebar.h"
#include "ui/shell/dashboard_sidebar_row.h"
#include "ui/shell/section_area.h"
#include "ui/workspace/budget_sources.h"
#include "ui/workspace/budgets_screen.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

using namespace zorvik;
using S = DashboardSection;

namespace {

// A synchronised account with findings and a budget, in the window as the application
// builds it.
struct OpeningFixture {
    TestAppContainer app;
    std::unique_ptr<ZorvikMainWindow> window;

    bool start()
    {
        if (!app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            return false;
        VurSyncService *sync = app.services().sync();
        if (!runSyncToEnd(*sync, app.clock))
            return false;
        if (!QTest::qWaitFor([sync] { return !sync->isComputingReviewFindings() && !sync->reviewFindings().isEmpty(); }))
            return false;
        for (const CategoryValue &category : sync->categories()) {
            if (category.kind == CategoryKind::expense && !category.isArchived) {
                AccountWorkspace *workspace = app.services().workspace();
                if (!workspace->saveBudget({QUuid::createUuid(), category.id, QStringLiteral("CZK"),
                                            Decimal::fromInt(5000)},
                                           *workspace->accountID()))
                    return false;
                break;
            }
        }
        window = std::make_unique<ZorvikMainWindow>(app.environment(), ScreenFactory());
        window->resize(1200, 800);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    void open(S section) { window->sidebar()->row(section)->click(); }
    QWidget *screen() const { return window->sectionArea()->currentScreen(); }
};

// The loading state of each screen, and whether its figures are those made at once.
bool loadingShown(S section, QWidget *screen)
{
    if (section == S::Review) {
        auto *review = qobject_cast<ReviewScreen *>(screen);
        return review && review->loadingState()->isVisibleTo(review) && !review->list()->isVisibleTo(review)
               && !review->emptyCard()->isVisibleTo(review);
    }
    auto *budgets = qobject_cast<BudgetsScreen *>(screen);
    return budgets && budgets->loadingState()->isVisibleTo(budgets) && budgets->budgetCards().isEmpty();
}

bool figuresShown(S section, QWidget *screen, TestAppContainer &app)
{
    if (section == S::Review) {
        auto *review = qobject_cast<ReviewScreen *>(screen);
        if (!review || review->model()->isLoading() || !review->list()->isVisibleTo(review))
            return false;
        const auto made = ReviewScreenModel::Lists::make(app.services().sync()->reviewFindings(),
                                                         app.services().workspace()->settings().reviewed, false,
                                                         std::nullopt);
        return !review->loadingState()->isVisibleTo(review) && review->model()->visibleList() == made.visibleList
               && review->model()->findings() == made.findings && !review->cards().isEmpty();
    }
    auto *budgets = qobject_cast<BudgetsScreen *>(screen);
    return budgets && !budgets->loadingState()->isVisibleTo(budgets) && budgets->budgetCards().size() == 1
           && budgets->progress() == budgetProgressOf(app.environment(), budgets->month());
}

} // namespace

// Screens whose figures run over the whole history open with their loading state while
// the worker is held, and show the figures made at once when it lands.
class SectionOpeningTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A request a test's window left running ends from the loop once its client is gone:
    // let it, so its frames finish before the next test or the end of the run.
    void cleanup() { settleLoopAndWorkers(); }

    void aScreenOpensWithItsLoadingState_data()
    {
        QTest::addColumn<int>("raw");
        QTest::newRow("review") << int(S::Review);
        QTest::newRow("budgets") << int(S::Budgets);
    }
    void aScreenOpensWithItsLoadingState()
    {
        QFETCH(int, raw);
        const S section = S(raw);
        OpeningFixture f;
        QVERIFY(f.start());
        {
            PoolHold hold;
            f.open(section);
            QVERIFY(loadingShown(section, f.screen()));
        }
        QTRY_VERIFY(figuresShown(section, f.screen(), f.app));
    }

    // Left for another section while its worker is held: the screen is gone when the
    // worker lands, and nothing follows.
    void aScreenClosedBeforeItsWorkerLands_data() { aScreenOpensWithItsLoadingState_data(); }
    void aScreenClosedBeforeItsWorkerLands()
    {
        QFETCH(int, raw);
        const S section = S(raw);
        OpeningFixture f;
        QVERIFY(f.start());
        const S other = section == S::Review ? S::Budgets : S::Review;
        {
            PoolHold hold;
            f.open(section);
            QPointer<QWidget> left = f.screen();
            QVERIFY(left);
            f.open(other);
            deleteRetiredScreens();
            QVERIFY(!left);
        }
        waitForWorkers();
        QTRY_VERIFY(figuresShown(other, f.screen(), f.app));
    }

    // The window shows the next screen before the left one is deleted: its deletion waits
    // behind the update that shows the next one, in the same turn of the loop.
    void aLeftScreenGoesOnceTheNextIsPainted_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("overview to currencies") << int(S::Overview) << int(S::Currencies);
        QTest::newRow("transactions to overview") << int(S::Transactions) << int(S::Overview);
    }
    void aLeftScreenGoesOnceTheNextIsPainted()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        OpeningFixture f;
        QVERIFY(f.start());
        f.open(S(from == int(S::Overview) ? S::Categories : S::Overview));
        f.open(S(from));
        runOneLoopPass();
        QPointer<QWidget> left = f.screen();
        f.open(S(to));
        QWidget *next = f.screen();
        QVERIFY(left && next != left);

        class Order final : public QObject {
        public:
            Order(QWidget *left, QWidget *next) : next(next)
            {
                qApp->installEventFilter(this);
                connect(left, &QObject::destroyed, this, [this] { seen.append(QStringLiteral("left deleted")); });
            }
            ~Order() override { qApp->removeEventFilter(this); }
            bool eventFilter(QObject *object, QEvent *event) override
            {
                if (event->type() == QEvent::Paint && !painted && next && object->isWidgetType()
                    && (object == next || next->isAncestorOf(static_cast<QWidget *>(object)))) {
                    painted = true;
                    seen.append(QStringLiteral("next painted"));
                }
                return false;
            }
            QPointer<QWidget> next;
            bool painted = false;
            QStringList seen;
        } order(left, next);
        runOneLoopPass();
        QVERIFY(!left);
        QCOMPARE(order.seen, (QStringList{QStringLiteral("next painted"), QStringLiteral("left deleted")}));
    }

    // A control of a screen whose handler leaves the section and then has the posted
    // events processed, without an event loop of its own, still has its screen to come
    // back to; the screen goes once the handler has returned.
    void aLeavingHandlerThatProcessesEventsKeepsItsScreen()
    {
        OpeningFixture f;
        QVERIFY(f.start());
        f.open(S::Currencies);
        runOneLoopPass();
        QPointer<QWidget> left = f.screen();
        QVERIFY(left);
        auto *button = new QPushButton(QStringLiteral("Pryč"), left);
        bool keptThroughProcessing = false;
        QString touched;
        connect(button, &QPushButton::clicked, left, [&] {
            f.open(S::Overview);
            QCoreApplication::processEvents();
            keptThroughProcessing = !left.isNull();
            if (left)
                touched = left->objectName();
        });
        // Pressed from the loop, as a user's click is.
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        runOneLoopPass();
        QVERIFY(keptThroughProcessing);
        QCOMPARE(touched, QStringLiteral("screen-currencies"));
        QVERIFY(f.screen() != left);
        runOneLoopPass();
        QVERIFY(!left);
    }

    // A screen left from the sidebar hears none of the window's models from then on:
    // neither while it waits for deletion nor, once deleted, through anything it left.
    void aLeftScreenHearsNoModel_data()
    {
        QTest::addColumn<int>("raw");
        QTest::newRow("currencies") << int(S::Currencies);
        QTest::newRow("subscriptions") << int(S::Subscriptions);
        QTest::newRow("transactions") << int(S::Transactions);
        QTest::newRow("overview") << int(S::Overview);
    }
    void aLeftScreenHearsNoModel()
    {
        QFETCH(int, raw);
        const S section = S(raw);
        OpeningFixture f;
        QVERIFY(f.start());
        f.open(section == S::Overview ? S::Categories : S::Overview);
        f.open(section);
        QPointer<QWidget> left = f.screen();
        QVERIFY(left);
        const QList<QWidget *> inside = left->findChildren<QWidget *>();
        QVERIFY(!inside.isEmpty());
        // Listeners as a screen and its deepest control would have them.
        int heard = 0;
        const ViewEnvironment environment = f.app.environment();
        for (QObject *receiver : {static_cast<QObject *>(left.data()), static_cast<QObject *>(inside.last())}) {
            connect(environment.navigation, &DashboardNavigation::selectionChanged, receiver, [&heard] { ++heard; });
            connect(environment.privacy, &PrivacyPreferences::isEnabledChanged, receiver, [&heard] { ++heard; });
            connect(environment.textSize, &VessaTextPreferences::sizeChanged, receiver, [&heard] { ++heard; });
            connect(environment.sync, &VurSyncService::transactionsChanged, receiver, [&heard] { ++heard; });
        }
        const auto changeEverything = [&f, environment](S next) {
            environment.privacy->setEnabled(!environment.privacy->isEnabled());
            environment.textSize->setSize(environment.textSize->size() == VessaTextSize::Standard ? VessaTextSize::Larger
                                                                                                  : VessaTextSize::Standard);
            VurSyncService *sync = environment.sync;
            const VurTransaction first = sync->transactions().first();
            for (const CategoryValue &category : sync->categories())
                if (category.kind == CategoryKind::expense && !category.isArchived && category.id != first.categoryID) {
                    sync->assignCategory(first.id, category.id, true);
                    break;
                }
            f.open(next);
        };

        f.open(S::Categories);
        QVERIFY(left);
        QVERIFY(!left->isVisible());
        changeEverything(S::Budgets);
        QCOMPARE(heard, 0);
        deleteRetiredScreens();
        QVERIFY(!left);
        changeEverything(S::Calendar);
        QCoreApplication::processEvents();
        QCOMPARE(heard, 0);
        environment.privacy->setEnabled(false);
        environment.textSize->setSize(VessaTextSize::Standard);
    }

    // Figures a left screen asked for land while it waits for deletion: it builds nothing
    // with them (that would be the next section's opening time).
    void aLeftScreenBuildsNothingWithLateFigures_data()
    {
        QTest::addColumn<int>("raw");
        QTest::newRow("overview") << int(S::Overview);
        QTest::newRow("budgets") << int(S::Budgets);
        QTest::newRow("currencies") << int(S::Currencies);
    }
    void aLeftScreenBuildsNothingWithLateFigures()
    {
        QFETCH(int, raw);
        const S section = S(raw);
        OpeningFixture f;
        QVERIFY(f.start());
        f.open(section == S::Overview ? S::Categories : S::Overview);
        QPointer<QWidget> left;
        int objectsLeft = 0;
        {
            PoolHold hold;
            f.open(section);
            left = f.screen();
            QVERIFY(left);
            f.open(S::Calendar);
            objectsLeft = left->findChildren<QObject *>().size();
        }
        waitForWorkers();
        // Whatever the workers posted, not the deletion of the left screen.
        QCoreApplication::sendPostedEvents();
        QVERIFY(left);
        QCOMPARE(left->findChildren<QObject *>().size(), objectsLeft);
    }
};

QTEST_MAIN(SectionOpeningTest)
#include "tst_section_opening.moc"
