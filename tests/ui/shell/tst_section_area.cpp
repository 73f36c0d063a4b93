/*
 * Tests SectionArea, which shows one screen for the navigation's selected section and swaps it
 * when the selection changes. Screens come from a ScreenFactory, and the tests replace single
 * entries with builders that count builds or misbehave. A screen that is left must disappear from
 * view and from the layout at once, but it is only deleted later: by deleteRetiredScreens or on a
 * later pass of the event loop. The tests check that a left screen's running handler can finish on
 * a live object. After that it must hear no navigation, sheet or model signal. Only a change of
 * which account is active may rebuild the screen.
 */
#include "app/screen_factory.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_today_refresh.h"
#include "core/movement_screen/movement_index_shelf.h"
#include "core/shell/dashboard_navigation.h"
#include "support/app/test_app_container.h"
#include "support/loop_pass.h"
#include "support/ui/retired_screens.h"
#include "ui/design/vessa_theme.h"
#include "ui/shell/section_area.h"

#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// A factory whose transactions screen counts its builds and remembers what it was given.
struct CountingFactory {
    // Counts every call of the Transactions builder; the account test expects it to grow by
    // exactly one per switch of active account.
    int builds = 0;
    // Copy of the environment passed to the latest build, compared against the app's own
    // navigation and sync service.
    ViewEnvironment lastEnvironment;
    // Whether the sync service already had a token at build time, which tells whether the screen
    // was built after the account switch had completed.
    bool tokenKnownWhenBuilt = false;

    // The builder captures this, so the CountingFactory must outlive every area using the factory;
    // each test declares it before the area so it is destroyed after.
    ScreenFactory make()
    {
        ScreenFactory factory;
        // Only Transactions is replaced; the other sections keep default screens, named
        // "screen-<section>" as the assertions show.
        factory.setEntry(DashboardSection::Transactions, [this](const ViewEnvironment &environment, QWidget *parent) {
            ++builds;
            lastEnvironment = environment;
            tokenKnownWhenBuilt = environment.sync->hasToken();
            auto *screen = new QLabel(QStringLiteral("Pohyby"), parent);
            // The name lets tests find these screens, live or retired, with findChildren.
            screen->setObjectName(QStringLiteral("counted-screen"));
            return screen;
        });
        return factory;
    }
};

// A screen whose button leaves the section and then keeps using itself, with a sheet
// of its own open and an ear for the navigation.
class LeavingScreen : public QWidget {
public:
    LeavingScreen(DashboardNavigation *navigation, QWidget *parent) : QWidget(parent), m_navigation(navigation)
    {
        setObjectName(QStringLiteral("leaving-screen"));
        auto *layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Pryč"));
        layout->addWidget(button);
        // The handler first leaves the section, then reads its own button and name and accepts its
        // sheet, so the test can see that the object was still alive for the rest of the handler.
        connect(button, &QPushButton::clicked, this, [this] {
            m_navigation->setSelection(DashboardSection::Transactions);
            m_leftFrom = button->text() + objectName();
            sheet->accept();
        });
        // The test expects this to stay 0, even for the change made by the screen's own click.
        connect(navigation, &DashboardNavigation::selectionChanged, this, [this] { ++heard; });
        // A child dialog of the screen; accepting it emits finished, yet sheetsFinished is
        // expected to stay 0 once the screen is retired.
        sheet = new QDialog(this);
        connect(sheet, &QDialog::finished, this, [this] { ++sheetsFinished; });
    }

    // Public, so the test reads the controls and counters directly.
    QPushButton *button;
    QDialog *sheet;
    int heard = 0;
    int sheetsFinished = 0;
    QString m_leftFrom;

private:
    DashboardNavigation *m_navigation;
};

} // namespace

class SectionAreaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheSelectedSectionAndDeletesThePreviousScreen()
    {
        TestAppContainer app;
        CountingFactory counting;
        // With no selection made, the area opens on the overview screen.
        SectionArea area(app.environment(), counting.make());
        area.resize(800, 600);
        area.show();
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-overview"));
        // QPointer becomes null when the widget is deleted, which is how the test observes the
        // deferred deletion.
        const QPointer<QWidget> overview = area.currentScreen();

        app.navigation.setSelection(DashboardSection::Transactions);
        // Gone from view at once, deleted once the event that left it is over.
        QVERIFY(overview && !overview->isVisible());
        QCOMPARE(area.layout()->indexOf(overview), -1);
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("counted-screen"));
        QVERIFY(area.currentScreen()->isVisible());
        // Runs the deferred deletions that leaving a section queued.
        deleteRetiredScreens();
        QVERIFY(!overview);
        QCOMPARE(counting.builds, 1);
        QCOMPARE(counting.lastEnvironment.navigation, &app.navigation);
        QCOMPARE(counting.lastEnvironment.sync, app.services().sync());

        app.navigation.setSelection(DashboardSection::QrPayment);
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-qrPayment"));
        // A null selection maps back to the overview screen.
        app.navigation.setSelection(std::nullopt);
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-overview"));
        app.navigation.setSelection(DashboardSection::QrPayment);
        QVERIFY(area.currentScreen()->isVisible());
        deleteRetiredScreens();
        // After the second round of retirement, no Transactions screen is left anywhere under the
        // area.
        QCOMPARE(area.findChildren<QWidget *>(QStringLiteral("counted-screen")).size(), 0);

        // A screenshot is saved only when the environment variable names a directory.
        if (const QByteArray dir = qgetenv("ZORVIK_SCREENSHOT_DIR"); !dir.isEmpty())
            area.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/section-area.png"));
    }

    void aScreenThatLeavesItsSectionFinishesItsHandlerAndThenGoes()
    {
        TestAppContainer app;
        ScreenFactory factory;
        factory.setEntry(DashboardSection::Taxes, [&app](const ViewEnvironment &, QWidget *parent) {
            return new LeavingScreen(&app.navigation, parent);
        });
        // Selected before the area exists, so the area starts on Taxes.
        app.navigation.setSelection(DashboardSection::Taxes);
        SectionArea area(app.environment(), factory);
        area.resize(800, 600);
        area.show();
        QPointer<LeavingScreen> screen = dynamic_cast<LeavingScreen *>(area.currentScreen());
        QVERIFY(screen);
        // open() does not block, unlike exec(), so the test goes on with the sheet showing.
        screen->sheet->open();
        QVERIFY(screen->sheet->isVisible());

        // The click runs the handler synchronously, including its setSelection call.
        screen->button->click();
        // Still alive right after its handler: deletion is deferred.
        QVERIFY(screen);
        // "Pryč" plus "leaving-screen" proves the handler's lines after setSelection ran on the
        // live screen.
        QCOMPARE(screen->m_leftFrom, QStringLiteral("Pryčleaving-screen"));
        QVERIFY(!screen->isVisible());
        QVERIFY(!screen->sheet->isVisible());
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-transactions"));
        // Retired: neither the navigation nor its own sheet reaches it any more.
        QCOMPARE(screen->heard, 0);
        QCOMPARE(screen->sheetsFinished, 0);
        // A further change of section also does not reach it.
        app.navigation.setSelection(DashboardSection::Budgets);
        QCOMPARE(screen->heard, 0);
        // Its controls do nothing any more, whoever presses them.
        screen->m_leftFrom.clear();
        // Both a mouse click and the space key are tried, because either can trigger a button.
        screen->button->click();
        QTest::keyClick(screen->button, Qt::Key_Space);
        QVERIFY(screen->m_leftFrom.isEmpty());
        // Had the retired button worked, its handler would have moved the selection back to
        // Transactions.
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-budgets"));

        deleteRetiredScreens();
        QVERIFY(!screen);
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-budgets"));
        // The Transactions screen made by the first switch was retired too when Budgets was
        // selected.
        QCOMPARE(area.findChildren<QWidget *>(QStringLiteral("screen-transactions")).size(), 0);
    }

    // A handler that leaves and then runs an event loop of its own (a dialog's exec) still
    // has its screen when that loop ends; the screen goes once the outer loop turns again.
    void aScreenOutlivesALoopItsLeavingHandlerRuns()
    {
        TestAppContainer app;
        ScreenFactory factory;
        QPointer<QPushButton> button;
        factory.setEntry(DashboardSection::Taxes, [&button](const ViewEnvironment &, QWidget *parent) {
            auto *screen = new QWidget(parent);
            button = new QPushButton(QStringLiteral("Pryč"), screen);
            return screen;
        });
        app.navigation.setSelection(DashboardSection::Taxes);
        SectionArea area(app.environment(), factory);
        area.show();
        const QPointer<QWidget> screen = area.currentScreen();
        bool survivedItsLoop = false;
        // The screen is the context object, so the connection dies with the screen.
        connect(button, &QPushButton::clicked, screen, [&] {
            app.navigation.setSelection(DashboardSection::Budgets);
            // Two passes inside the handler stand in for a nested loop such as a dialog's exec.
            runOneLoopPass();
            runOneLoopPass();
            // Records whether the screen outlived the inner loop; it is read after the handler
            // returns.
            survivedItsLoop = !screen.isNull();
        });
        // Pressed from the loop, as a user's click is.
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        // This pass runs the click, the handler and its inner passes.
        runOneLoopPass();
        QVERIFY(survivedItsLoop);
        // Only the next outer pass deletes the screen.
        runOneLoopPass();
        QVERIFY(!screen);
        QCOMPARE(area.currentScreen()->objectName(), QStringLiteral("screen-budgets"));
    }

    // However deep inside it listens, a left screen hears none of the long-lived objects of
    // its environment, up to the moment it is deleted.
    void aLeftScreenHearsNoModelOfItsEnvironment()
    {
        TestAppContainer app;
        // Counts signals heard per model, keyed by the emitting object.
        QHash<const QObject *, int> heard;
        ScreenFactory factory;
        factory.setEntry(DashboardSection::Taxes, [&heard](const ViewEnvironment &environment, QWidget *parent) {
            auto *screen = new QWidget(parent);
            auto *inner = new QLabel(screen);
            (new QVBoxLayout(screen))->addWidget(inner);
            // Connected from an inner child, not the screen itself, so cutting only the screen's
            // own connections would not be enough.
            for (QObject *model : environment.models())
                connect(model, &QObject::objectNameChanged, inner, [&heard, model] { ++heard[model]; });
            return screen;
        });
        app.navigation.setSelection(DashboardSection::Taxes);
        // Kept so that the models listed here are the ones the area was built with.
        const ViewEnvironment environment = app.environment();
        SectionArea area(environment, factory);
        const QPointer<QWidget> left = area.currentScreen();
        const QList<QObject *> models = environment.models();
        // The ones a hand-kept list once left out are among them.
        QVERIFY(models.contains(environment.movementIndexShelf));
        QVERIFY(models.contains(environment.cnbTodayRefresh));
        QVERIFY(models.contains(&VessaTheme::changes()));
        QHash<QObject *, QString> names;
        for (QObject *model : models)
            names.insert(model, model->objectName());
        // Renaming emits objectNameChanged from each model; the original names are kept to add
        // suffixes to.
        const auto renameAll = [&names](const QString &suffix) {
            for (auto it = names.cbegin(); it != names.cend(); ++it)
                it.key()->setObjectName(it.value() + suffix);
        };
        renameAll(QStringLiteral("-shown"));
        // The shown screen heard each model once, one hash entry per model.
        QCOMPARE(heard.size(), models.size());

        app.navigation.setSelection(DashboardSection::Budgets);
        QVERIFY(left);
        heard.clear();
        renameAll(QStringLiteral("-left"));
        QStringList heardBy;
        for (auto it = heard.cbegin(); it != heard.cend(); ++it)
            heardBy.append(QString::fromLatin1(it.key()->metaObject()->className()));
        // An empty suffix puts back the original names.
        renameAll(QString());
        QVERIFY2(heardBy.isEmpty(), qPrintable(heardBy.join(QStringLiteral(", "))));
        // Even while retired, right up to deletion, nothing was heard.
        deleteRetiredScreens();
        QVERIFY(!left);
    }

    void anotherActiveAccountRebuildsTheScreenButASyncDoesNot()
    {
        TestAppContainer app;
        CountingFactory counting;
        app.navigation.setSelection(DashboardSection::Transactions);
        SectionArea area(app.environment(), counting.make());
        // Building the area built the Transactions screen once.
        QCOMPARE(counting.builds, 1);

        VurAccountsModel *accounts = app.services().accounts();
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        // The rebuild does not happen inside add, so the count is polled while events run.
        QTRY_COMPARE(counting.builds, 2);
        // Built after the whole switch: the service already speaks of the new account.
        QVERIFY(counting.tokenKnownWhenBuilt);
        // The id of the Firma account, selected again further down.
        const QUuid first = accounts->registry()->active()->id;

        // Binding the bank account changes the active account's fields, not which it is.
        QVERIFY(app.runSync());
        // The sync set the account key on the same active account.
        QVERIFY(accounts->registry()->active()->accountKey);
        // Gives any deferred rebuild 50 ms to show up before the count is checked.
        QTest::qWait(50);
        QCOMPARE(counting.builds, 2);

        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QTRY_COMPARE(counting.builds, 3);
        QVERIFY(accounts->select(first));
        // Going back to an existing account also counts as a switch.
        QTRY_COMPARE(counting.builds, 4);
        deleteRetiredScreens();
        // Only the current screen remains once the three retired ones are deleted.
        QCOMPARE(area.findChildren<QWidget *>(QStringLiteral("counted-screen")).size(), 1);
    }
};

QTEST_MAIN(SectionAreaTest)
#include "tst_section_area.moc"
