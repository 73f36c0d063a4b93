/*
 * Exercises MovementsScreenModel against one TestAppContainer with two fake-bank accounts,
 * synchronised once for the whole case. Account A is left active and its movement IDs are stored
 * in ids, in published order. Each test builds a fresh model through makeModel, which wires in the
 * app's navigation, services, settings and clock and calls screenShown. init switches back to
 * account A, clears transient navigation requests and selects the Transactions section, so state
 * set by one test does not reach the next. Data-driven tests cover the inspector guard (clean
 * runs, dirty holds until discardAndContinue or keepEditing, busy drops), navigation requests,
 * filter removal, the layout breakpoint, saved views and their modified marker, the account reset,
 * search over notes and aliases, note-hash upkeep and attachments.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/movement_screen/movements_screen_model.h"
#include "core/movements/movement_batch_choices.h"
#include "core/movements/counterparty_identity.h"
#include "core/notes/movement_notes_model.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/workspace/account_workspace.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/task_driver.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

using namespace zorvik;
using Kind = MovementFilterToken::Kind;

namespace {

// The inspector state a test sets before a change. As guard_data pairs them, clean lets the change
// run, dirty holds it for a decision and busy drops it.
enum class Inspector { clean, dirty, busy };
// Changes that guard sends through the transition guard; sectionChange is asked of navigation
// rather than of the model.
enum class Change { selection, showDetail, loadFilter, escape, inspectorToggle, sectionChange };
// What the guard did with a change: ran it at once, held it as a pending inspector action, or
// dropped it.
enum class Outcome { ran, held, dropped };
// Edits modifiedMarker makes to an applied custom view; widenThenUpdate widens a column and then
// stores the view, which must clear the marker.
enum class LayoutChange { none, widenColumn, moveColumn, density, sort, inboundSymbol, widenThenUpdate };
// Operations of eachChangeSignalsOnlyWhatItChanged, each paired in its data with the exact set of
// signals it may emit.
enum class Operation { search, sort, select, section, dirty, showDocument, narrowDetail, wideDetail, rule, resetViews,
                       loadFilter, closeInspector };

} // namespace

// These registrations let the enums and the filter token kind be used as QTest data columns.
Q_DECLARE_METATYPE(Inspector)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(LayoutChange)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(MovementFilterToken::Kind)

// The movements screen's state over a synchronised fake-bank account and a real
// navigation: the guard, requests, refreshes, the account reset and attachments.
class MovementsScreenModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppContainer> app;
    // Captured in initTestCase as each account is added and becomes active.
    QUuid accountA;
    QUuid accountB;
    // Filled once from the published list right after the first sync and never refreshed; tests
    // index into it up to ids[4].
    QStringList ids; // movements of account A

    // With withAccounts false, sources.accounts is left null; newViewNeedsAValidLayout uses this
    // for a screen without an active account. screenShown is called here, so a request already
    // waiting in navigation is taken as soon as the model exists.
    std::unique_ptr<MovementsScreenModel> makeModel(bool withAccounts = true)
    {
        VurAppServices &services = app->services();
        MovementsScreenModel::Sources sources;
        sources.navigation = &app->navigation;
        sources.accounts = withAccounts ? services.accounts() : nullptr;
        sources.sync = services.sync();
        sources.transferExclusions = services.transferExclusions();
        sources.notes = services.notes();
        sources.workspace = services.workspace();
        sources.settings = &app->settings;
        sources.clock = &app->clock;
        auto model = std::make_unique<MovementsScreenModel>(sources);
        model->screenShown();
        return model;
    }

    // Sets both flags from one state: busy leaves dirty false, and dirty leaves busy false.
    static void setInspector(MovementsScreenModel &model, Inspector state)
    {
        model.setInspectorDirty(state == Inspector::dirty);
        model.setInspectorBusy(state == Inspector::busy);
    }

    // Selects the first two movements, then, with unsaved edits, filters down to the second.
    void hideFirstOfTwoSelectedWhileDirty(MovementsScreenModel &model)
    {
        // The rows are selected before the inspector is marked dirty, so the selection itself is
        // not held. The filter then hides ids[0], but the dirty inspector keeps it selected until
        // a refresh runs with a clean inspector.
        model.requestSelection({ids[0], ids[1]});
        MovementFilter hiding = model.filter();
        hiding.transactionIDs = QSet<QString>{ids[1]};
        model.setInspectorDirty(true);
        model.setFilter(hiding);
    }

    // Writes a 40 by 30 white PNG under the app's data path and returns that path, giving the
    // attachment tests a readable image.
    QString receipt(const QString &name) const
    {
        const QString path = app->dataPath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.save(path, "PNG");
        return path;
    }

    // Stores the model's current layout as a custom view of account A.
    MovementViewProfile storeView(MovementsScreenModel &model, const QString &name)
    {
        // Each call makes a fresh UUID, so every stored view is new. A refusal aborts the run
        // because the caller depends on the view existing.
        MovementViewProfile profile;
        profile.id = QUuid::createUuid();
        profile.name = name;
        profile.snapshot = model.currentViewSnapshot().value();
        if (!app->services().workspace()->saveMovementView(profile, accountA))
            qFatal("the workspace refused a view");
        return profile;
    }

    // Switches the active account and runs a sync so the model sees that account's movements. A
    // failing QVERIFY here only returns from this helper; the calling test goes on.
    void selectAccount(const QUuid &id)
    {
        QVERIFY(app->services().accounts()->select(id));
        QVERIFY(app->runSync());
    }

private Q_SLOTS:
    void initTestCase()
    {
        app = std::make_unique<TestAppContainer>();
        VurAccountsModel *accounts = app->services().accounts();
        // Each add makes the new account active, as the captured IDs show. B is added first and A
        // second, so A is active for the first sync and ids holds A's movements.
        QVERIFY(accounts->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        accountB = accounts->registry()->active()->id;
        QVERIFY(accounts->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        accountA = accounts->registry()->active()->id;
        QVERIFY(app->runSync());
        for (const VurTransaction &movement : app->services().sync()->transactions())
            ids.append(movement.id);
        // Tests index up to ids[4] and assume a list of some length. The actual count is printed
        // if there are fewer than ten.
        QVERIFY2(ids.size() >= 10, qPrintable(QString::number(ids.size())));
    }

    void init()
    {
        // Tests that switch to B leave it active, and switching back also runs a sync for A.
        if (app->services().accounts()->registry()->active()->id != accountA)
            selectAccount(accountA);
        // Without this, requests or symbol filters left in navigation by an earlier test would be
        // taken by the next screenShown.
        app->navigation.clearTransientRequests();
        app->navigation.setSelection(DashboardSection::Transactions);
    }

    void freshStateHoldsTheInitialValues()
    {
        auto model = makeModel();
        // Initial state: a filter built from the clock's now, a single date sort key, nothing
        // selected, the inspector on its data section, every movement shown, and no guard because
        // the inspector is clean.
        QCOMPARE(model->filter(), MovementFilter(app->clock.now()));
        QCOMPARE(model->sortOrder(), MovementSortOrder({MovementSortKey{MovementRowKey::date, true}}));
        QVERIFY(model->selectedIDs().isEmpty());
        QVERIFY(model->inspectorEnabled());
        QCOMPARE(model->inspectorSection(), MovementDetailSection::data);
        QCOMPARE(model->viewMembership(), MovementViewSnapshot::Membership::all);
        QVERIFY(!model->transitionOwner().isNull());
        QCOMPARE(model->browser().rows().size(), ids.size());
        QVERIFY(!app->navigation.hasTransitionGuard());
    }

    void eachChangeSignalsOnlyWhatItChanged_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("expected");
        // Turns the C-string names into the QStringList used by the expected column.
        const auto names = [](std::initializer_list<const char *> list) {
            QStringList result;
            for (const char *name : list)
                result << QString::fromLatin1(name);
            return result;
        };
        // The search hides the selected rows, so they leave the selection.
        QTest::newRow("search") << Operation::search << names({"filter", "selection"});
        QTest::newRow("sort") << Operation::sort << names({"sortOrder"});
        QTest::newRow("select") << Operation::select << names({"selection"});
        QTest::newRow("section") << Operation::section << names({"inspector"});
        QTest::newRow("dirty") << Operation::dirty << names({"inspector"});
        QTest::newRow("show document") << Operation::showDocument << names({"inspector"});
        // In both layouts, showing detail selects the movement, sets the section and opens a
        // sheet, so exactly three signals fire.
        QTest::newRow("narrow detail") << Operation::narrowDetail << names({"selection", "inspector", "sheets"});
        QTest::newRow("wide detail") << Operation::wideDetail << names({"selection", "inspector", "sheets"});
        // Starting a rule only opens a sheet; the selection and the inspector are not told.
        QTest::newRow("rule") << Operation::rule << names({"sheets"});
        QTest::newRow("reset views") << Operation::resetViews << names({"sheets"});
        // Loading a filter empties the selection, so it fires the same two signals as the search.
        QTest::newRow("load filter") << Operation::loadFilter << names({"filter", "selection"});
        QTest::newRow("close inspector") << Operation::closeInspector << names({"inspector"});
    }

    void eachChangeSignalsOnlyWhatItChanged()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, expected);
        auto model = makeModel();
        // Two rows are selected before recording starts, so the set-up's own selection change is
        // not counted.
        model->requestSelection({ids[0], ids[1]});
        QStringList fired;
        // Connects a signal to a recorder that adds its name only once. Repeated emissions count
        // as one, and only the set of names is compared.
        const auto record = [&](void (MovementsScreenModel::*signal)(), const char *name) {
            connect(model.get(), signal, model.get(), [&fired, name] {
                if (!fired.contains(QString::fromLatin1(name)))
                    fired << QString::fromLatin1(name);
            });
        };
        record(&MovementsScreenModel::filterChanged, "filter");
        record(&MovementsScreenModel::sortOrderChanged, "sortOrder");
        record(&MovementsScreenModel::selectionChanged, "selection");
        record(&MovementsScreenModel::inspectorChanged, "inspector");
        record(&MovementsScreenModel::sheetsChanged, "sheets");
        record(&MovementsScreenModel::noticesChanged, "notices");

        // Copied before the switch because the search case builds on the current filter.
        MovementFilter searching = model->filter();
        switch (operation) {
        case Operation::search:
            searching.searchText = QStringLiteral("nájem");
            model->setFilter(searching);
            break;
        case Operation::sort:
            model->setSortOrder(MovementSortOrder({MovementSortKey{MovementRowKey::amount, false}}));
            break;
        case Operation::select:
            model->requestSelection({ids[2]});
            break;
        case Operation::section:
            model->setInspectorSection(MovementDetailSection::documents);
            break;
        case Operation::dirty:
            model->setInspectorDirty(true);
            break;
        case Operation::showDocument:
            model->setShowsDocument(true);
            break;
        case Operation::narrowDetail:
            model->showDetail(ids[3], MovementDetailSection::data, false);
            break;
        case Operation::wideDetail:
            model->showDetail(ids[3], MovementDetailSection::counterparty, true);
            break;
        case Operation::rule:
            model->createRule(ids[0]);
            break;
        case Operation::resetViews:
            model->setResetsViews(true);
            break;
        case Operation::loadFilter:
            model->loadFilter(model->defaultFilter());
            break;
        case Operation::closeInspector:
            // Both selected rows stay shown, so the selection is not told.
            model->closeInspector();
            break;
        }
        // The order of emission is not asserted; both lists are sorted before they are compared.
        fired.sort();
        expected.sort();
        QCOMPARE(fired, expected);
    }

    void layoutRules_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("wide");
        // The breakpoint is 1150 times the text factor, and a width equal to it counts as wide:
        // factor 1.5 gives 1725, so 1724 is narrow; factor 1.25 gives 1437.5, which is wide.
        QTest::newRow("exactly the breakpoint") << 1150.0 << 1.0 << true;
        QTest::newRow("just below") << 1149.9 << 1.0 << false;
        QTest::newRow("largest text below") << 1724.0 << 1.5 << false;
        QTest::newRow("largest text at") << 1725.0 << 1.5 << true;
        QTest::newRow("larger text") << 1437.5 << 1.25 << true;
    }

    void layoutRules()
    {
        QFETCH(double, width);
        QFETCH(double, factor);
        QFETCH(bool, wide);
        QCOMPARE(MovementsScreenModel::isWide(width, factor), wide);
    }

    void inspectorPaneRules()
    {
        auto model = makeModel();
        model->requestSelection({ids.first()});
        // With a single selection, the wide layout shows the inspector beside the table, and the
        // pane width asked for with text factor 1.5 is 645.
        QVERIFY(model->showsInspector(true));
        QVERIFY(!model->hidesTable(true));
        QCOMPARE(model->inspectorPaneWidth(true, 1.5), std::optional<double>(645.0));
        // Narrow: a clean pane is not shown, an edited one takes the row.
        QVERIFY(!model->showsInspector(false));
        model->setInspectorDirty(true);
        QVERIFY(model->showsInspector(false));
        QVERIFY(model->hidesTable(false));
        QCOMPARE(model->inspectorPaneWidth(false, 1.0), std::nullopt);
        model->setInspectorDirty(false);
        // A document in the wide layout hides the table and frees the width.
        model->setShowsDocument(true);
        QVERIFY(model->hidesTable(true));
        QCOMPARE(model->inspectorPaneWidth(true, 1.0), std::nullopt);
    }

    void guard_data()
    {
        QTest::addColumn<Inspector>("inspector");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Outcome>("outcome");
        // Each inspector state fixes the outcome of every change, which gives 18 rows named like
        // "dirty selection".
        const std::pair<Inspector, Outcome> states[]{{Inspector::clean, Outcome::ran},
                                                     {Inspector::dirty, Outcome::held},
                                                     {Inspector::busy, Outcome::dropped}};
        const std::pair<Change, const char *> changes[]{
            {Change::selection, "selection"},          {Change::showDetail, "showDetail"},
            {Change::loadFilter, "loadFilter"},        {Change::escape, "escape"},
            {Change::inspectorToggle, "inspector toggle"}, {Change::sectionChange, "section change"}};
        for (const auto &[state, outcome] : states) {
            for (const auto &[change, name] : changes) {
                const char *stateName = state == Inspector::clean ? "clean" : state == Inspector::dirty ? "dirty" : "busy";
                QTest::addRow("%s %s", stateName, name) << state << change << outcome;
            }
        }
    }

    void guard()
    {
        QFETCH(Inspector, inspector);
        QFETCH(Change, change);
        QFETCH(Outcome, outcome);
        auto model = makeModel();
        model->requestSelection({ids[0]});
        // A filter searching for zzz-nic is prepared before the inspector state is set; loading it
        // must leave nothing selected, as happened checks.
        MovementFilter searched = model->filter();
        searched.searchText = QStringLiteral("zzz-nic");
        setInspector(*model, inspector);
        // A dirty or busy inspector registers a transition guard with navigation; a clean one
        // registers none.
        QCOMPARE(app->navigation.hasTransitionGuard(), inspector != Inspector::clean);

        // Captures by reference, so it can be evaluated again after discardAndContinue replays the
        // held change.
        std::function<bool()> happened;
        switch (change) {
        case Change::selection:
            model->requestSelection({ids[1]});
            happened = [&] { return model->selectedIDs() == QSet<QString>{ids[1]}; };
            break;
        case Change::showDetail:
            model->showDetail(ids[2], MovementDetailSection::counterparty, true);
            happened = [&] {
                return model->selectedIDs() == QSet<QString>{ids[2]}
                    && model->inspectorSection() == MovementDetailSection::counterparty;
            };
            break;
        case Change::loadFilter:
            model->loadFilter(searched);
            happened = [&] { return model->filter() == searched && model->selectedIDs().isEmpty(); };
            break;
        case Change::escape:
            model->clearSelection();
            happened = [&] { return model->selectedIDs().isEmpty(); };
            break;
        case Change::inspectorToggle:
            model->detailCommand(true);
            happened = [&] { return !model->inspectorEnabled(); };
            break;
        case Change::sectionChange:
            // The section change is asked of navigation, not of the model, and still passes
            // through the model's guard.
            app->navigation.setSelection(DashboardSection::Budgets);
            happened = [&] { return app->navigation.selection() == DashboardSection::Budgets; };
            break;
        }
        // A held change and a dropped change both leave the change undone; only a held one leaves
        // a pending action.
        QCOMPARE(happened(), outcome == Outcome::ran);
        QCOMPARE(model->hasPendingInspectorAction(), outcome == Outcome::held);
        if (outcome != Outcome::held)
            return;
        // Discarding the edits replays the held change, clears dirty and releases the navigation
        // guard.
        model->discardAndContinue();
        QVERIFY(happened());
        QVERIFY(!model->inspectorDirty());
        QVERIFY(!model->hasPendingInspectorAction());
        QVERIFY(!app->navigation.hasTransitionGuard());
    }

    void keepEditingDropsTheHeldChange()
    {
        auto model = makeModel();
        model->requestSelection({ids[0]});
        model->setInspectorDirty(true);
        model->requestSelection({ids[1]});
        // keepEditing forgets the held selection but keeps the edits and the guard; only a clean
        // inspector releases the guard.
        model->keepEditing();
        QVERIFY(!model->hasPendingInspectorAction());
        QCOMPARE(model->selectedIDs(), QSet<QString>{ids[0]});
        QVERIFY(model->inspectorDirty());
        QVERIFY(app->navigation.hasTransitionGuard());
        model->setInspectorDirty(false);
        QVERIFY(!app->navigation.hasTransitionGuard());
    }

    void leavingTheWindowReleasesTheGuard()
    {
        auto model = makeModel();
        model->setInspectorBusy(true);
        // A busy inspector makes the model's transitionOwner the owner of the navigation guard,
        // and hiding the screen removes that guard.
        QCOMPARE(app->navigation.transitionOwner(), std::optional<QUuid>(model->transitionOwner()));
        model->screenHidden();
        QVERIFY(!app->navigation.hasTransitionGuard());
    }

    void requests_data()
    {
        QTest::addColumn<int>("account"); // 0 none, 1 active, 2 the other
        QTest::addColumn<Inspector>("inspector");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("no account") << 0 << Inspector::clean << Outcome::ran;
        QTest::newRow("active account") << 1 << Inspector::clean << Outcome::ran;
        // A request for an account other than the active one is dropped, even with a clean
        // inspector.
        QTest::newRow("other account") << 2 << Inspector::clean << Outcome::dropped;
        QTest::newRow("while dirty") << 1 << Inspector::dirty << Outcome::held;
        QTest::newRow("while busy") << 1 << Inspector::busy << Outcome::dropped;
    }

    void requests()
    {
        QFETCH(int, account);
        QFETCH(Inspector, inspector);
        QFETCH(Outcome, outcome);
        auto model = makeModel();
        model->requestSelection({ids[0]});
        setInspector(*model, inspector);
        // A symbol filter set before the request; a request that runs clears it.
        app->navigation.setTransactionVSFilter(QStringLiteral("123"));
        MovementFilter requested(app->clock.now());
        requested.searchText = QStringLiteral("nájem");
        const std::optional<QUuid> accountID =
            account == 0 ? std::nullopt : std::optional<QUuid>(account == 1 ? accountA : accountB);
        // The screen is shown, so the model takes the request as soon as it is set, and navigation
        // holds no request afterwards in every outcome.
        app->navigation.setPendingMovementRequest(MovementRequest{QUuid::createUuid(), requested, accountID});

        QVERIFY(!app->navigation.pendingMovementRequest());
        QCOMPARE(model->filter() == requested, outcome == Outcome::ran);
        QCOMPARE(model->hasPendingInspectorAction(), outcome == Outcome::held);
        if (outcome == Outcome::ran) {
            QVERIFY(model->selectedIDs().isEmpty());
            QCOMPARE(app->navigation.transactionVSFilter(), std::nullopt);
        }
        if (outcome == Outcome::held) {
            model->discardAndContinue();
            QCOMPARE(model->filter(), requested);
        }
    }

    void requestWaitingWhileHiddenIsTakenWhenShown()
    {
        // Set before the model exists: the screenShown call in makeModel takes the waiting
        // request, so the model's first filter is the requested one.
        MovementFilter requested(app->clock.now());
        requested.direction = MovementFilter::Direction::income;
        app->navigation.setPendingMovementRequest(MovementRequest{QUuid::createUuid(), requested, std::nullopt});
        auto model = makeModel();
        QCOMPARE(model->filter(), requested);
        QVERIFY(!app->navigation.pendingMovementRequest());
    }

    void removeFilter_data()
    {
        QTest::addColumn<Kind>("kind");
        // One row per token kind, named by the enum's integer value.
        for (Kind kind : MovementFilterToken::allKinds)
            QTest::addRow("%d", int(kind)) << kind;
    }

    void removeFilter()
    {
        QFETCH(Kind, kind);
        auto model = makeModel();
        // Every part of the filter is set, so a removal must change only its own part and match
        // MovementFilterToken::removing applied to the same filter.
        MovementFilter full(app->clock.now());
        full.searchText = QStringLiteral("x");
        full.category = MovementFilter::Category::uncategorized();
        full.direction = MovementFilter::Direction::expense;
        full.currency = QStringLiteral("EUR");
        full.usesDates = true;
        full.from = app->clock.now().addingSeconds(-86400 * 40);
        full.minimumAmount = QStringLiteral("10");
        full.maximumAmount = QStringLiteral("20");
        full.exactVS = QStringLiteral("77");
        full.transactionIDs = QSet<QString>{ids[0]};
        full.documents = MovementFilter::Documents::missing;
        model->setFilter(full);
        model->requestSelection({ids[0]});
        model->setInspectorBusy(true); // not guarded
        // A navigation symbol filter that only removing the variable-symbol token clears.
        app->navigation.setTransactionVSFilter(QStringLiteral("99"));

        model->removeFilter(kind);
        QCOMPARE(model->filter(), MovementFilterToken::removing(full, kind));
        QCOMPARE(app->navigation.transactionVSFilter().has_value(), kind != Kind::variableSymbol);
        // Removing the dates token only switches usesDates off; the from and through bounds stay
        // as they were.
        if (kind == Kind::dates) {
            QVERIFY(!model->filter().usesDates);
            QCOMPARE(model->filter().from, full.from);
            QCOMPARE(model->filter().through, full.through);
        }
    }

    void navigationSymbolReplacesTheFiltersOwn()
    {
        auto model = makeModel();
        // The model's own symbol and navigation's symbol are kept apart: the effective filter uses
        // navigation's 2 while filter() still holds 1, and no row matches the result.
        MovementFilter own = model->filter();
        own.exactVS = QStringLiteral("1");
        model->setFilter(own);
        app->navigation.setTransactionVSFilter(QStringLiteral("2"));
        QCOMPARE(model->effectiveFilter().exactVS, std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(model->filter().exactVS, std::optional<QString>(QStringLiteral("1")));
        QVERIFY(model->browser().rows().isEmpty());
    }

    void refreshPrunesOnlyWithACleanInspector()
    {
        auto model = makeModel();
        // With the inspector dirty, the hidden ids[0] stays selected even though only one row is
        // shown.
        hideFirstOfTwoSelectedWhileDirty(*model);
        QCOMPARE(model->browser().rows().size(), 1);
        QCOMPARE(model->selectedIDs(), (QSet<QString>{ids[0], ids[1]}));
        model->setInspectorDirty(false);
        // Setting an equal filter starts no refresh, so both rows stay selected even though the
        // inspector is now clean.
        model->setFilter(model->filter()); // nothing new: no refresh
        QCOMPARE(model->selectedIDs().size(), 2);
        // Any refresh source, here a categories signal, prunes the selection to the shown row once
        // the inspector is clean.
        Q_EMIT app->services().sync()->categoriesChanged();
        QCOMPARE(model->selectedIDs(), QSet<QString>{ids[1]});
    }

    // The selected rows the selection bar adds up follow the selection, the rows shown and
    // the movements' values, whichever changed since they were last asked for.
    void selectedRowsFollowTheirSources_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("another selection") << 0;
        QTest::newRow("a filter hides one selected") << 1;
        QTest::newRow("a selected movement recategorised") << 2;
    }

    void selectedRowsFollowTheirSources()
    {
        QFETCH(int, step);
        auto model = makeModel();
        VurSyncService *sync = app->services().sync();
        model->requestSelection({ids[0], ids[1]});
        QCOMPARE(model->selectedRows().size(), 2);
        std::optional<QString> category;
        switch (step) {
        case 0:
            model->requestSelection({ids[2], ids[3], ids[4]});
            break;
        case 1: {
            MovementFilter hiding = model->filter();
            hiding.transactionIDs = QSet<QString>{ids[1]};
            model->setFilter(hiding);
            break;
        }
        case 2: {
            // Picks the last unarchived category that accepts the movement's amount and differs
            // from its current one.
            const VurTransaction movement = *sync->movement(ids[0]);
            for (const CategoryValue &c : sync->categories())
                if (!c.isArchived && accepts(c.kind, movement.amount) && c.id != movement.categoryID)
                    category = c.id;
            QVERIFY(category);
            sync->assignCategory(ids[0], category, true);
            break;
        }
        }
        // The browser may still be indexing after a change, so the test waits until it stops
        // before comparing rows.
        QTRY_VERIFY(!model->browser().isIndexing());
        // The expected rows come from the same helper applied to the browser's current
        // transactions; the steps give 3, 1 and 2 rows.
        const QList<VurTransaction> expected =
            MovementBatchChoices::selectedRows(model->browser().transactions(), model->selectedIDs());
        QCOMPARE(model->selectedRows(), expected);
        // Step 0 selects three rows, step 1 hides one of the two selected, and step 2 keeps both
        // with one recategorised.
        QCOMPARE(expected.size(), QList<int>({3, 1, 2}).at(step));
        if (category) {
            QVERIFY(std::any_of(expected.cbegin(), expected.cend(), [&](const VurTransaction &row) {
                return row.id == ids[0] && row.categoryID == category;
            }));
        }
    }

    void sortKeepsSelectionAndRows()
    {
        auto model = makeModel();
        model->requestSelection({ids[0], ids[3]});
        const qsizetype count = model->browser().rows().size();
        // An amount key with the flag false must give non-decreasing amounts, checked pair by pair
        // below, and must leave the row count and the selection unchanged.
        model->setSortOrder({MovementSortKey{MovementRowKey::amount, false}});
        QCOMPARE(model->selectedIDs(), (QSet<QString>{ids[0], ids[3]}));
        QCOMPARE(model->browser().rows().size(), count);
        const auto rows = model->browser().rows();
        for (qsizetype i = 1; i < rows.size(); ++i)
            QVERIFY(!(rows[i].transaction.amount < rows[i - 1].transaction.amount));
    }

    void detailOpensInTheSheetWhenNarrow()
    {
        auto model = makeModel();
        // A narrow showDetail opens the sheet on the documents section, while the inspector's own
        // section stays on data.
        model->showDetail(ids[4], MovementDetailSection::documents, false);
        QVERIFY(model->selectedMovement());
        QCOMPARE(model->selectedMovement()->id, ids[4]);
        QCOMPARE(model->detailSection(), MovementDetailSection::documents);
        QCOMPARE(model->inspectorSection(), MovementDetailSection::data);
        // An unknown ID leaves the previously shown movement in place.
        model->showDetail(QStringLiteral("neexistuje"), MovementDetailSection::data, false);
        QCOMPARE(model->selectedMovement()->id, ids[4]);
        // Return opens only a single selection.
        model->requestSelection({ids[0], ids[1]});
        QVERIFY(!model->openSelection(true));
        model->requestSelection({ids[1]});
        QVERIFY(model->openSelection(true));
    }

    void closingTheInspectorDiscardsItsEdits()
    {
        auto model = makeModel();
        // closeInspector discards the edits, and the now clean refresh prunes the selection to the
        // one row that is shown.
        hideFirstOfTwoSelectedWhileDirty(*model);
        model->closeInspector();
        QVERIFY(!model->inspectorEnabled());
        QVERIFY(!model->inspectorDirty());
        QCOMPARE(model->selectedIDs(), QSet<QString>{ids[1]});
    }

    void modifiedMarker_data()
    {
        QTest::addColumn<LayoutChange>("change");
        QTest::addColumn<bool>("modified");
        QTest::newRow("fresh view") << LayoutChange::none << false;
        QTest::newRow("widened column") << LayoutChange::widenColumn << true;
        QTest::newRow("moved column") << LayoutChange::moveColumn << true;
        QTest::newRow("density") << LayoutChange::density << true;
        QTest::newRow("sort") << LayoutChange::sort << true;
        QTest::newRow("inbound variable symbol") << LayoutChange::inboundSymbol << true;
        QTest::newRow("update clears it") << LayoutChange::widenThenUpdate << false;
    }

    void modifiedMarker()
    {
        QFETCH(LayoutChange, change);
        QFETCH(bool, modified);
        // Each row starts with no stored views for account A, so the view made by storeView is the
        // only one, which the update row counts on.
        QVERIFY(app->services().workspace()->resetMovementViews(accountA));
        auto model = makeModel();
        QVERIFY(!model->isModified()); // no view in use
        const MovementViewProfile view = storeView(*model, QStringLiteral("Moje"));
        model->applyView(MovementViewProfile::Choice::custom(view.id));
        QCOMPARE(model->viewChoice(), std::optional(MovementViewProfile::Choice::custom(view.id)));

        MovementTablePreferences &preferences = model->tablePreferences();
        // columns is a local copy; it has no effect until it is passed to setCustomization.
        MovementColumnCustomization columns = preferences.customization();
        switch (change) {
        case LayoutChange::none:
            break;
        case LayoutChange::widenColumn:
        case LayoutChange::widenThenUpdate:
            columns.setWidth(MovementTableColumn::counterparty,
                             columns.width(MovementTableColumn::counterparty).value_or(200) + 37);
            preferences.setCustomization(columns);
            break;
        case LayoutChange::moveColumn: {
            QList<MovementTableColumn> order = columns.order();
            // Moves the first column to index 3.
            order.move(0, 3);
            columns.setOrder(order);
            preferences.setCustomization(columns);
            break;
        }
        case LayoutChange::density:
            preferences.setDensity(preferences.density() == MovementTableDensity::compact
                                       ? MovementTableDensity::comfortable
                                       : MovementTableDensity::compact);
            break;
        case LayoutChange::sort:
            model->setSortOrder(MovementSortOrder({MovementSortKey{MovementRowKey::amount, false}}));
            break;
        case LayoutChange::inboundSymbol:
            // A symbol filter from navigation also counts as a change to the view.
            app->navigation.setTransactionVSFilter(QStringLiteral("4242"));
            break;
        }
        if (change == LayoutChange::widenThenUpdate) {
            QVERIFY(model->isModified());
            // updateView writes the current snapshot over the chosen view: one view stays stored,
            // it holds the snapshot, and the marker clears.
            model->updateView();
            QCOMPARE(model->viewNotice(), std::optional<QString>(QStringLiteral("Změny pracovního pohledu jsou uložené.")));
            const auto stored = app->services().workspace()->movementViews();
            QCOMPARE(stored.size(), 1);
            QCOMPARE(stored.first().snapshot, model->currentViewSnapshot().value());
        }
        QCOMPARE(model->isModified(), modified);
    }

    void appliedViewShowsTheFixedColumns()
    {
        QVERIFY(app->services().workspace()->resetMovementViews(accountA));
        auto model = makeModel();
        // The stored view hides the date, counterparty and amount columns, and applying it must
        // still show all three.
        MovementColumnCustomization hiding;
        for (MovementTableColumn column :
             {MovementTableColumn::date, MovementTableColumn::counterparty, MovementTableColumn::amount})
            hiding.setVisibility(column, MovementColumnVisibility::hidden);
        model->tablePreferences().setCustomization(hiding);
        const MovementViewProfile view = storeView(*model, QStringLiteral("Skryté"));
        // The on-screen columns are reset before applying, so only the view could bring back the
        // hidden state.
        model->tablePreferences().setCustomization({});
        model->requestSelection({ids[0]});
        // A selection and a navigation symbol filter are set to show that applying a view clears
        // both.
        app->navigation.setTransactionVSFilter(QStringLiteral("77"));

        model->applyView(MovementViewProfile::Choice::custom(view.id));
        const MovementColumnCustomization shown = model->tablePreferences().customization();
        for (MovementTableColumn column :
             {MovementTableColumn::date, MovementTableColumn::counterparty, MovementTableColumn::amount})
            QCOMPARE(shown.visibility(column), MovementColumnVisibility::visible);
        // The baseline records the columns as shown, with the three columns visible, so the view
        // does not read as modified right after it is applied.
        QCOMPARE(model->viewBaseline()->columns, shown.toJson());
        QVERIFY(!model->isModified());
        QVERIFY(model->selectedIDs().isEmpty());
        QVERIFY(!app->navigation.transactionVSFilter());
    }

    void applyGoesThroughTheGuard_data()
    {
        QTest::addColumn<Inspector>("inspector");
        QTest::addColumn<bool>("discard");
        QTest::addColumn<bool>("applied");
        QTest::newRow("clean") << Inspector::clean << false << true;
        QTest::newRow("dirty, keep editing") << Inspector::dirty << false << false;
        QTest::newRow("dirty, discard") << Inspector::dirty << true << true;
        QTest::newRow("busy") << Inspector::busy << false << false;
    }

    void applyGoesThroughTheGuard()
    {
        QFETCH(Inspector, inspector);
        QFETCH(bool, discard);
        QFETCH(bool, applied);
        auto model = makeModel();
        // A manual sort, with the filter beside it, is compared after a blocked apply to show that
        // neither changed.
        const MovementSortOrder manualSort({MovementSortKey{MovementRowKey::title, false}});
        model->setSortOrder(manualSort);
        const MovementFilter manualFilter = model->filter();
        setInspector(*model, inspector);

        const auto accounting = MovementViewProfile::Choice::builtin(MovementViewProfile::Builtin::accounting);
        model->applyView(accounting);
        // A dirty inspector holds the apply: no view is chosen until the pending action is
        // decided.
        if (inspector == Inspector::dirty) {
            QVERIFY(model->hasPendingInspectorAction());
            QVERIFY(!model->viewChoice());
            if (discard)
                model->discardAndContinue();
            else
                model->keepEditing();
        }
        // A busy inspector drops the apply, with the same result as keepEditing; only the clean
        // row and the discard row apply it.
        QCOMPARE(model->viewChoice().has_value(), applied);
        if (applied) {
            QCOMPARE(*model->viewChoice(), accounting);
            QVERIFY(!model->isModified());
        } else {
            QCOMPARE(model->sortOrder(), manualSort);
            QCOMPARE(model->filter(), manualFilter);
        }
    }

    void goneCustomViewAndNoChoice()
    {
        QVERIFY(app->services().workspace()->resetMovementViews(accountA));
        auto model = makeModel();
        // A custom view ID that the workspace does not have chooses nothing and sets no notice.
        model->applyView(MovementViewProfile::Choice::custom(QUuid::createUuid()));
        QVERIFY(!model->viewChoice());
        QVERIFY(!model->viewNotice());

        model->applyView(MovementViewProfile::Choice::builtin(MovementViewProfile::Builtin::everyday));
        QVERIFY(model->viewChoice());
        const MovementFilter filter = model->filter();
        model->setInspectorBusy(true); // leaving a view is not guarded
        // Passing nullopt leaves the view and its baseline but keeps the filter on screen, even
        // with a busy inspector.
        model->applyView(std::nullopt);
        QVERIFY(!model->viewChoice());
        QVERIFY(!model->viewBaseline());
        QCOMPARE(model->filter(), filter);
    }

    void newViewNeedsAValidLayout()
    {
        auto model = makeModel();
        MovementFilter invalid = model->filter();
        // A minimum amount that is not a number makes the layout invalid, so newView refuses with
        // a notice and opens no editor.
        invalid.minimumAmount = QStringLiteral("abc");
        model->setFilter(invalid);
        model->newView();
        QCOMPARE(model->viewNotice(),
                 std::optional<QString>(QStringLiteral("Nejprve oprav neplatné filtry, potom pohled ulož.")));
        QVERIFY(!model->editingView());

        model->setFilter(model->defaultFilter());
        model->newView();
        QVERIFY(model->editingView());
        // A new view starts pinned and unnamed, scoped to the active account and holding the
        // current snapshot.
        QVERIFY(model->editingView()->isNew);
        QVERIFY(model->editingView()->profile.isPinned);
        QVERIFY(model->editingView()->profile.name.isEmpty());
        QCOMPARE(model->editingView()->scope, accountA);
        QCOMPARE(model->editingView()->profile.snapshot, model->currentViewSnapshot().value());

        // Without an active account the filters are not to blame.
        auto noAccount = makeModel(false);
        noAccount->newView();
        QCOMPARE(noAccount->viewNotice(),
                 std::optional<QString>(QStringLiteral(
                     "Aktivní účet se změnil nebo místní nastavení není dostupné. Nic jsme nepřepsali.")));
        QVERIFY(!noAccount->editingView());
    }

    void editorReportsAndReset()
    {
        QVERIFY(app->services().workspace()->resetMovementViews(accountA));
        auto model = makeModel();
        model->newView();
        // The editor's profile is named and saved directly through the workspace; viewSaved then
        // tells the model, which chooses the saved view and sets its notice.
        MovementViewProfile created = model->editingView()->profile;
        created.name = QStringLiteral("Nový");
        QVERIFY(app->services().workspace()->saveMovementView(created, accountA));
        model->viewSaved(created);
        model->closeViewEditor();
        QVERIFY(!model->editingView());
        QCOMPARE(model->viewChoice(), std::optional(MovementViewProfile::Choice::custom(created.id)));
        QVERIFY(!model->isModified());
        QCOMPARE(model->viewNotice(), std::optional<QString>(QStringLiteral("Pracovní pohled je uložený.")));

        // Deleting another ID leaves the choice; deleting the chosen view drops both the choice
        // and the baseline.
        model->viewDeleted(QUuid::createUuid()); // another view
        QVERIFY(model->viewChoice());
        model->viewDeleted(created.id);
        QVERIFY(!model->viewChoice());
        QVERIFY(!model->viewBaseline());

        // The reset keeps the layout on screen, in the manual mode.
        model->applyView(MovementViewProfile::Choice::custom(created.id));
        model->tablePreferences().setDensity(MovementTableDensity::compact);
        const MovementColumnCustomization columns = model->tablePreferences().customization();
        const MovementFilter filter = model->filter();
        // resetViews runs while the resetsViews sheet state is on. It removes every stored view
        // but keeps the filter, columns and density on screen.
        model->setResetsViews(true);
        model->resetViews();
        model->setResetsViews(false);
        QVERIFY(app->services().workspace()->movementViews().isEmpty());
        QVERIFY(!model->viewChoice());
        QVERIFY(!model->viewBaseline());
        QCOMPARE(model->filter(), filter);
        QCOMPARE(model->tablePreferences().customization(), columns);
        QCOMPARE(model->tablePreferences().density(), MovementTableDensity::compact);
    }

    void filtersWithAViewInUse()
    {
        auto model = makeModel();
        const auto subscriptions = MovementViewProfile::Choice::builtin(MovementViewProfile::Builtin::subscriptions);
        model->applyView(subscriptions);
        // The built-in subscriptions view turns on subscription membership, and the effective
        // filter then lists exactly the IDs built below.
        QCOMPARE(model->viewMembership(), MovementViewSnapshot::Membership::subscriptions);
        // Exactly the movements of the services still running, own transfers never.
        VurSyncService *sync = app->services().sync();
        // Waits until the subscription values are computed before reading their entries.
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        QSet<QString> services;
        for (const SubscriptionEntry &entry : sync->subscriptionEntries())
            if (entry.isActive())
                services.insert(entry.id);
        // Own transfers are recognised from the sync service's transfer accounts and its own
        // account; those movements never enter the expected set.
        const TransferExclusionSet own(sync->transferAccounts(), sync->account());
        QSet<QString> listed;
        for (const VurTransaction &t : sync->transactions())
            if (!own.isTransfer(t)
                && services.contains(SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(t),
                                                                     sync->subscriptionScope())))
                listed.insert(t.id);
        QVERIFY(!listed.isEmpty());
        QCOMPARE(model->effectiveFilter().transactionIDs, std::optional(listed));
        QTRY_COMPARE(model->browser().rows().size(), listed.size());

        // An excluded service leaves the view as soon as the new values are published.
        const auto entries = sync->subscriptionEntries();
        const auto running = std::find_if(entries.cbegin(), entries.cend(), [&](const SubscriptionEntry &e) {
            return services.contains(e.id);
        });
        // Excluding one running service shrinks the ID set; setting it back to automatic restores
        // the state that later tests share.
        sync->decideSubscription(*running, SubscriptionDecision::Excluded);
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());
        const auto kept = model->effectiveFilter().transactionIDs.value_or(QSet<QString>());
        QVERIFY(kept.size() < listed.size());
        QTRY_COMPARE(model->browser().rows().size(), kept.size());
        sync->decideSubscription(*running, SubscriptionDecision::Automatic);
        QTRY_VERIFY(!sync->isComputingSubscriptionValues());

        // Removing the ID token ends subscription membership and marks the still-chosen view as
        // modified.
        model->removeFilter(Kind::transactionIDs);
        QCOMPARE(model->viewMembership(), MovementViewSnapshot::Membership::all);
        QCOMPARE(model->viewChoice(), std::optional(subscriptions));
        QVERIFY(model->isModified());

        model->applyView(subscriptions);
        const MovementSortOrder sort = model->sortOrder();
        const MovementColumnCustomization columns = model->tablePreferences().customization();
        const MovementTableDensity density = model->tablePreferences().density();
        // Loading a filter leaves the view entirely but keeps the sort, columns and density on
        // screen.
        model->loadFilter(model->defaultFilter());
        QVERIFY(!model->viewChoice());
        QVERIFY(!model->viewBaseline());
        QCOMPARE(model->viewMembership(), MovementViewSnapshot::Membership::all);
        QCOMPARE(model->sortOrder(), sort);
        QCOMPARE(model->tablePreferences().customization(), columns);
        QCOMPARE(model->tablePreferences().density(), density);
    }

    void accountResetForgetsTheAccountsState()
    {
        auto model = makeModel();
        // Screen state (sort, inspector section and enabled) and account state (filter, detail,
        // rule, batch, document, dirty edits and a held selection) are all set before the switch.
        model->setSortOrder({MovementSortKey{MovementRowKey::title, false}});
        model->setInspectorSection(MovementDetailSection::categories);
        model->setInspectorEnabledGuarded(false);
        MovementFilter searched = model->filter();
        searched.searchText = QStringLiteral("x");
        model->setFilter(searched);
        model->showDetail(ids[0], MovementDetailSection::data, false);
        model->createRule(ids[0]);
        model->setShowsBatch(true);
        model->previewDocument(QUuid::createUuid());
        model->setInspectorDirty(true);
        model->requestSelection({ids[1]});
        QVERIFY(model->hasPendingInspectorAction());

        // The account switch drops the held action and the guard without any decision being made.
        selectAccount(accountB);
        QVERIFY(!model->selectedMovement());
        QVERIFY(!model->editingRule());
        QVERIFY(!model->batch());
        QVERIFY(model->selectedIDs().isEmpty());
        QCOMPARE(model->filter(), MovementFilter(app->clock.now()));
        QVERIFY(!model->showsBatch());
        QVERIFY(!model->inspectorDirty());
        QVERIFY(!model->inspectorBusy());
        QVERIFY(!model->hasPendingInspectorAction());
        QVERIFY(!model->attachmentNotice());
        QVERIFY(!model->viewChoice());
        QCOMPARE(model->viewMembership(), MovementViewSnapshot::Membership::all);
        QVERIFY(!model->showsDocument());
        QVERIFY(!model->selectedDocumentID());
        QVERIFY(!app->navigation.hasTransitionGuard());
        // What belongs to the screen, not the account, stays.
        QCOMPARE(model->sortOrder(), MovementSortOrder({MovementSortKey{MovementRowKey::title, false}}));
        QCOMPARE(model->inspectorSection(), MovementDetailSection::categories);
        QVERIFY(!model->inspectorEnabled());
    }

    // The search reads the notes and aliases as they are after every edit, also when
    // a refresh before found them unchanged.
    void searchFollowsNotesAndAliases()
    {
        auto model = makeModel();
        MovementFilter searching = model->filter();
        // The search ignores case and diacritics: "pekarna u mlyna" finds the note "Pekárna u
        // Mlýna" once it is saved.
        searching.searchText = QStringLiteral("pekarna u mlyna");
        model->setFilter(searching);
        QCOMPARE(model->rowIDs(), QStringList());
        MovementNotesModel *notes = app->services().notes();
        QVERIFY(notes->save(QStringLiteral("Pekárna u Mlýna"), {}, ids[2], accountA));
        QCOMPARE(model->rowIDs(), QStringList{ids[2]});
        // Refreshes with the notes unchanged.
        for (const char *text : {"pekarna", "pekarna u mlyna"}) {
            searching.searchText = QString::fromLatin1(text);
            model->setFilter(searching);
            QCOMPARE(model->rowIDs(), QStringList{ids[2]});
        }
        // Replacing the note's text removes the match at once.
        QVERIFY(notes->save(QStringLiteral("Trh"), {}, ids[2], accountA));
        QCOMPARE(model->rowIDs(), QStringList());

        const VurTransaction third = app->services().sync()->transactions().at(3);
        // An alias saved for the counterparty of movement 3 makes that row match, and saving an
        // empty alias removes the match.
        QVERIFY(app->services().workspace()->saveAlias(QStringLiteral("Pekárna u Mlýna"), CounterpartyIdentity(third),
                                                       accountA));
        QVERIFY(model->rowIDs().contains(third.id));
        QVERIFY(app->services().workspace()->saveAlias(QString(), CounterpartyIdentity(third), accountA));
        QVERIFY(!model->rowIDs().contains(third.id));
        // Clears the note so that later tests, which share the app, see ids[2] without it.
        QVERIFY(notes->save(QString(), {}, ids[2], accountA));
    }

    // The hashes the index reads follow the note records through notes saved, changed
    // and removed as a rebuild of them would be made (fixed seeds).
    void noteHashesFollowRecords_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("ids"); // how many movements the notes belong to
        // The fixed seeds make every run the same. With 4 IDs, most edits touch notes already
        // present; with 400, most add new ones.
        QTest::newRow("a few movements, often the same one") << 3u << 4;
        QTest::newRow("more movements") << 4u << 40;
        QTest::newRow("many movements, a few notes each round") << 5u << 400;
    }

    void noteHashesFollowRecords()
    {
        QFETCH(quint32, seed);
        QFETCH(int, ids);
        QRandomGenerator random(seed);
        // A random note: one of five texts, sometimes one of three tags, and zero to two empty
        // documents, so the document counts change as well.
        const auto note = [&random] {
            MovementNote made;
            made.text = QStringLiteral("poznámka %1").arg(random.bounded(5));
            if (random.bounded(2))
                made.tags = {QStringLiteral("štítek %1").arg(random.bounded(3))};
            for (int d = int(random.bounded(3)); d > 0; --d)
                made.documents.append(MovementDocument{});
            return made;
        };
        MovementNotesBackup::Records records;
        QHash<QString, int> counts;
        QHash<QString, MovementNote> annotations;
        for (int round = 0; round < 200 && !QTest::currentTestFailed(); ++round) {
            // The previous round's records, which followNoteRecords compares with the edited ones.
            const MovementNotesBackup::Records before = records;
            // The hashes are held elsewhere too, as the index holds them.
            const QHash<QString, int> heldCounts = counts;
            const QHash<QString, MovementNote> heldAnnotations = annotations;
            // One to four edits per round; about a third of them remove the ID, and the rest
            // insert or replace a note.
            for (int n = 1 + int(random.bounded(4)); n > 0; --n) {
                const QString id = QStringLiteral("m%1").arg(random.bounded(ids));
                if (random.bounded(3) == 0)
                    records.remove(id);
                else
                    records.insert(id, note());
            }
            // Updates counts and annotations in place from the difference between before and
            // records, while the held copies still share the old data.
            MovementIndexInputs::followNoteRecords(before, records, counts, annotations);
            QHash<QString, int> rebuiltCounts;
            QHash<QString, MovementNote> rebuiltAnnotations;
            // A full rebuild of the document count and note for each record; the incremental
            // result must equal it after every round.
            for (auto it = records.cbegin(); it != records.cend(); ++it) {
                rebuiltCounts.insert(it.key(), int(it.value().documents.size()));
                rebuiltAnnotations.insert(it.key(), it.value());
            }
            QCOMPARE(counts, rebuiltCounts);
            QCOMPARE(annotations, rebuiltAnnotations);
        }
    }

    void attachmentSetsTheNotice()
    {
        auto model = makeModel();
        const QString file = receipt(QStringLiteral("uctenka.png"));
        // finishTask drives the attach task to completion with the app clock, after which the
        // notes record holds one document.
        QVERIFY(finishTask(model->attach(ids[0], {QUrl::fromLocalFile(file)}), app->clock));
        QCOMPARE(model->attachmentNotice(),
                 std::optional<QString>(QStringLiteral("Doklady jsou přiložené k platbě jako místní kopie.")));
        QCOMPARE(app->services().notes()->records().value(ids[0]).documents.size(), 1);
        // A failed import shows the notes model's own message.
        const QString broken = app->dataPath(QStringLiteral("rozbite.png"));
        // A .png file that holds three bytes of text, so the import fails.
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("nic");
        out.close();
        QVERIFY(finishTask(model->attach(ids[0], {QUrl::fromLocalFile(broken)}), app->clock));
        QVERIFY(model->attachmentNotice());
        // The failed import reports through the notes model's errorMessage, and the notice repeats
        // that message.
        QCOMPARE(model->attachmentNotice(), app->services().notes()->errorMessage());
    }

    void attachmentDuringAnAccountSwitchAttachesNothing()
    {
        auto model = makeModel();
        const QString file = receipt(QStringLiteral("faktura.png"));
        // The task is started but not driven, so the account switch happens while the attach is
        // still in flight.
        const auto done = launchTask(model->attach(ids[1], {QUrl::fromLocalFile(file)}));
        QVERIFY(app->services().accounts()->select(accountB));
        QTRY_VERIFY(*done);
        // After the switch, the finished task sets no notice and no record in the notes model has
        // a document.
        QVERIFY(!model->attachmentNotice());
        const auto &records = app->services().notes()->records();
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            QVERIFY(it.value().documents.isEmpty());
    }
};

QTEST_MAIN(MovementsScreenModelTest)
#include "tst_movements_screen_model.moc"
