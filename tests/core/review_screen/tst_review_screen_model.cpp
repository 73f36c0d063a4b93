/*
 * Tests ReviewScreenModel over an AccountWorkspace backed by an in-memory settings store and a
 * manual clock. The model learns the active account through a callback that reads the fixture's
 * active field. Tests can move that field alone to act like a screen that has not yet heard of an
 * account change, or move it together with the workspace. Cases cover list filters and counts,
 * marking findings, review passes (start, next, finish, pause, resume), account switches, the
 * discard dialog, movement sheets, and loading lists on a worker while PoolHold keeps them from
 * landing. They also cover passes that persist across a restart of the workspace and model over
 * the same store.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/review/review_card_texts.h"
#include "core/review_screen/review_screen_model.h"
#include "core/workspace/account_workspace.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "support/prague_times.h"
#include "support/worker_hold.h"

#include <memory>

using namespace zorvik;

namespace {

using Kind = ReviewFinding::Kind;
using OptKind = std::optional<Kind>;
using Area = ReviewScreenModel::MainArea;

// Fixed ids, so storedFor can rebuild the stored key for account A.
const QUuid accountA = QUuid::fromString(QStringLiteral("{11111111-1111-4111-8111-111111111111}"));
const QUuid accountB = QUuid::fromString(QStringLiteral("{22222222-2222-4222-8222-222222222222}"));

QString hexID(int n) { return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')); }

// Builds one finding with id hexID(n) and one CZK row with id "t<n>" and amount -100 - n. For
// example, finding(3) holds row "t3" of -103. The edit calls use these row ids.
ReviewFinding finding(int n, Kind kind = Kind::uncategorized)
{
    ReviewFinding f;
    f.id = hexID(n);
    f.kind = kind;
    VurTransaction row;
    row.id = QStringLiteral("t%1").arg(n);
    row.amount = Decimal::fromInt(-100 - n);
    row.currency = QStringLiteral("CZK");
    f.rows = {row};
    return f;
}

// Ids run from first to first + count - 1, all uncategorized; openFindings(2, 10) gives hexID(10)
// and hexID(11).
ReviewFindingList openFindings(int count, int first = 0)
{
    ReviewFindingList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(finding(first + i));
    return list;
}

// visibleList returns positions in findings(), so each index is mapped to that finding's id text.
QStringList idsOf(const ReviewScreenModel &model, const QList<int> &indexes)
{
    QStringList ids;
    for (int i : indexes)
        ids.append(model.findings()[i].id.text());
    return ids;
}

// One store, the workspace over it and the model, with an active account the test moves.
struct Fixture {
    // Kept across restart, so a saved pass is still there for the new workspace.
    MemorySettingsStore defaults;
    // The fixed time is both the pass start that tests compare against and the start date shown in
    // the resume line.
    ManualClock clock{pragueAt(QStringLiteral("2025-03-15 10:00"))};
    std::unique_ptr<AccountWorkspace> workspace;
    // What the model's account callback returns. Tests change it directly to simulate a screen
    // that lags behind the workspace.
    std::optional<QUuid> active;
    // Declared after workspace, so it is destroyed first, while the workspace it points to still
    // exists.
    std::unique_ptr<ReviewScreenModel> model;

    explicit Fixture(const ReviewFindingList &findings = {}) { restart(findings); }

    // A new workspace and model over the same store, as after a restart.
    void restart(const ReviewFindingList &findings)
    {
        // The model holds a raw pointer to the workspace, so it is dropped before that workspace
        // is replaced.
        model.reset();
        workspace = std::make_unique<AccountWorkspace>(defaults, clock);
        active = accountA;
        workspace->activate(accountA);
        // The callback captures this, so the model always reads the current value of active rather
        // than a copy.
        model = std::make_unique<ReviewScreenModel>(workspace.get(), &clock, [this] { return active; });
        // With a statement present the main area shows lists; without one it shows the load state
        // instead.
        model->setHasStatement(true);
        model->setFindings(findings);
    }

    // Moves both the model's view of the account and the workspace, unlike tests that set active
    // alone.
    void switchTo(const std::optional<QUuid> &account)
    {
        active = account;
        workspace->activate(account);
    }

    // The active account is passed along because markReviewed refuses marks for any other account.
    void mark(int n, bool resolved = true) { model->markReviewed(hexID(n), resolved, active); }
    std::optional<QString> current() const
    {
        // Gives none when no session is held.
        return workspace->reviewSession() ? workspace->reviewSession()->queue.currentID : std::nullopt;
    }
    bool storedFor(const QUuid &account) const
    {
        // The key is sessionPrefix followed by the account id, upper-case and without braces. An
        // absent value means nothing is stored for that account.
        return !defaults.value(AccountWorkspace::sessionPrefix + account.toString(QUuid::WithoutBraces).toUpper())
                    .isAbsent();
    }
};

// Two of each kind; the second of each kind is marked.
ReviewFindingList everyKind()
{
    // The kinds are taken in allKinds order. With the four kinds used here, ids 0 and 1 are
    // uncategorized, 2 and 3 similarPayments, 4 and 5 staleSplit, and 6 and 7
    // subscriptionPriceIncrease, with id 8 an extra uncategorized one.
    ReviewFindingList list;
    int n = 0;
    for (Kind kind : ReviewFinding::allKinds) {
        list.append(finding(n++, kind));
        list.append(finding(n++, kind));
    }
    list.append(finding(n++, Kind::uncategorized));
    return list;
}

} // namespace

// Lets QTest columns carry an optional kind.
Q_DECLARE_METATYPE(OptKind)

class ReviewScreenModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With ids 1, 3, 5, 6 and 7 marked, the open ids are 0, 2, 4 and 8. That gives open counts of
    // 2, 1, 1 and 0 per kind, and resolved counts of 1, 1, 1 and 2. Kind titles count within the
    // chosen status only, so "all kinds" reads 4 when open and 5 when resolved.
    void countsAndListsFollowTheFilters_data()
    {
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<OptKind>("kind");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QString>("allKinds");
        QTest::addColumn<QStringList>("kindTitles");
        const QStringList openTitles{"Nezařazené pohyby (2)", "Podobné platby (1)", "Rozdělení ke kontrole (1)",
                                     "Možné zdražení (0)"};
        const QStringList resolvedTitles{"Nezařazené pohyby (1)", "Podobné platby (1)", "Rozdělení ke kontrole (1)",
                                         "Možné zdražení (2)"};
        QTest::newRow("open, all kinds") << false << OptKind() << QList<int>{0, 2, 4, 8} << "Všechny typy (4)"
                                         << openTitles;
        QTest::newRow("open, one kind") << false << OptKind(Kind::uncategorized) << QList<int>{0, 8}
                                        << "Všechny typy (4)" << openTitles;
        QTest::newRow("open, a kind without findings")
            << false << OptKind(Kind::subscriptionPriceIncrease) << QList<int>{} << "Všechny typy (4)" << openTitles;
        QTest::newRow("resolved, all kinds") << true << OptKind() << QList<int>{1, 3, 5, 6, 7} << "Všechny typy (5)"
                                             << resolvedTitles;
        QTest::newRow("resolved, one kind") << true << OptKind(Kind::subscriptionPriceIncrease) << QList<int>{6, 7}
                                            << "Všechny typy (5)" << resolvedTitles;
    }
    void countsAndListsFollowTheFilters()
    {
        QFETCH(bool, resolved);
        QFETCH(OptKind, kind);
        QFETCH(QList<int>, visible);
        QFETCH(QString, allKinds);
        QFETCH(QStringList, kindTitles);
        Fixture f(everyKind());
        for (int n : {1, 3, 5, 6, 7})
            f.mark(n);
        f.model->setResolved(resolved);
        f.model->setKind(kind);

        // Status titles count every finding regardless of the status and kind filters.
        QCOMPARE(f.model->statusTitle(false), QStringLiteral("Otevřené (4)"));
        QCOMPARE(f.model->statusTitle(true), QStringLiteral("Vyřešené (5)"));
        QCOMPARE(f.model->openCount() + f.model->resolvedCount(), f.model->findings().size());
        QCOMPARE(f.model->visibleList(), visible);
        QCOMPARE(f.model->kindTitle(std::nullopt), allKinds);
        QStringList titles;
        for (Kind k : ReviewFinding::allKinds)
            titles.append(f.model->kindTitle(k));
        QCOMPARE(titles, kindTitles);
        // Whatever the filters, openIDs holds every open finding.
        QCOMPARE(f.model->openIDs(), (QSet<ReviewFindingID>{hexID(0), hexID(2), hexID(4), hexID(8)}));
        // An empty visible list shows the empty state instead of the list.
        QCOMPARE(f.model->mainArea(), visible.isEmpty() ? Area::empty : Area::list);
    }

    // On a worker: nothing is listed until the first lists land, and then they are the
    // ones made inside the call.
    void listsFromAWorkerEqualTheSynchronousOnes_data()
    {
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<OptKind>("kind");
        QTest::newRow("open, all kinds") << false << OptKind();
        QTest::newRow("open, one kind") << false << OptKind(Kind::uncategorized);
        QTest::newRow("resolved, one kind") << true << OptKind(Kind::subscriptionPriceIncrease);
    }
    // The synchronous fixture is the reference. Both fixtures get the same marks and filters, so
    // their lists must match once the worker's lists land.
    void listsFromAWorkerEqualTheSynchronousOnes()
    {
        QFETCH(bool, resolved);
        QFETCH(OptKind, kind);
        Fixture synchronous(everyKind());
        // Starts with a fixture and no findings, then swaps in a fresh model, so its first lists
        // can only come from the worker.
        Fixture f;
        // A model just made, as a screen makes it.
        f.model = std::make_unique<ReviewScreenModel>(f.workspace.get(), &f.clock, [&f] { return f.active; });
        f.model->setSynchronous(false);
        f.model->setHasStatement(true);
        for (Fixture *each : {&synchronous, &f}) {
            for (int n : {1, 3, 5, 6, 7})
                each->mark(n);
            each->model->setResolved(resolved);
            each->model->setKind(kind);
        }
        {
            PoolHold hold;
            // While the hold lives the worker's lists cannot land. The model reports loading,
            // disables filters and start, and ignores start, so no session is created.
            f.model->setFindings(everyKind());
            QVERIFY(f.model->isLoading());
            QCOMPARE(f.model->mainArea(), Area::loading);
            QVERIFY(!f.model->filtersEnabled());
            QVERIFY(!f.model->startEnabled());
            f.model->start();
            QVERIFY(!f.workspace->reviewSession());
        }
        // Waits for the worker's lists, then compares every derived list and count with the
        // synchronous model.
        QTRY_VERIFY(!f.model->isLoading());
        QCOMPARE(f.model->findings(), synchronous.model->findings());
        QCOMPARE(f.model->statusList(), synchronous.model->statusList());
        QCOMPARE(f.model->visibleList(), synchronous.model->visibleList());
        QCOMPARE(f.model->openIDs(), synchronous.model->openIDs());
        for (Kind k : ReviewFinding::allKinds)
            QCOMPARE(f.model->kindCount(k), synchronous.model->kindCount(k));
        QCOMPARE(f.model->mainArea(), synchronous.model->mainArea());
        QVERIFY(f.model->finding(hexID(8)));
    }

    // A filter changed while its lists are made: the last lists stay, and no pass starts
    // from them under the new filter.
    void aFilterChangeKeepsTheLastListsUntilTheNewLand()
    {
        // Nothing is marked, so the staleSplit lists, once landed, hold ids 4 and 5.
        Fixture f(everyKind());
        f.model->setSynchronous(false);
        const QList<int> before = f.model->visibleList();
        {
            PoolHold hold;
            // The old visible list stays shown while the new one is built. Start is refused so a
            // pass cannot take ids from lists made under the old filter.
            f.model->setKind(Kind::staleSplit);
            QCOMPARE(f.model->visibleList(), before);
            QCOMPARE(f.model->mainArea(), Area::list);
            f.model->start();
            QVERIFY(!f.workspace->reviewSession());
        }
        QTRY_COMPARE(idsOf(*f.model, f.model->visibleList()), (QStringList{hexID(4), hexID(5)}));
        QVERIFY(f.model->startEnabled());
    }

    void theKindFilterSurvivesAStatusSwitch()
    {
        // Switching status to resolved and back must not reset the kind filter.
        Fixture f(everyKind());
        f.model->setKind(Kind::staleSplit);
        f.model->setResolved(true);
        f.model->setResolved(false);
        QCOMPARE(f.model->kind(), OptKind(Kind::staleSplit));
        QCOMPARE(idsOf(*f.model, f.model->visibleList()), (QStringList{hexID(4), hexID(5)}));
    }

    void aMarkMovesAFindingAtOnce()
    {
        Fixture f(openFindings(3));
        // The changed signal is spied on to check it fires within the mark call itself.
        QSignalSpy changed(f.model.get(), &ReviewScreenModel::changed);
        f.mark(1);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(f.model->statusTitle(false), QStringLiteral("Otevřené (2)"));
        QCOMPARE(f.model->statusTitle(true), QStringLiteral("Vyřešené (1)"));
        QCOMPARE(idsOf(*f.model, f.model->visibleList()), (QStringList{hexID(0), hexID(2)}));
        QVERIFY(f.model->isResolved(hexID(1)));
        // Marking false reopens the finding, so the counts return to 3 open and 0 resolved.
        f.mark(1, false);
        QCOMPARE(f.model->statusTitle(false), QStringLiteral("Otevřené (3)"));
        QCOMPARE(f.model->statusTitle(true), QStringLiteral("Vyřešené (0)"));
    }

    // Marks are checked by id only: a mark for another account is refused, and one given
    // without any account does nothing.
    void aMarkNeedsTheActiveAccount()
    {
        Fixture f(openFindings(2));
        f.model->markReviewed(hexID(0), true, accountB);
        f.model->markReviewed(hexID(0), true, std::nullopt);
        QCOMPARE(f.model->openCount(), 2);
        // Neither refused mark was stored in the workspace settings.
        QVERIFY(f.workspace->settings().reviewed.isEmpty());
    }

    void aChangedFindingIsOpenAgain()
    {
        Fixture f(openFindings(2));
        f.mark(0);
        QCOMPARE(f.model->openCount(), 1);
        // Finding 0 gets a new id, so the stored mark for the old id matches nothing and both
        // findings are open again.
        ReviewFindingList changed = openFindings(2);
        changed[0].id = hexID(100);
        f.model->setFindings(changed);
        QCOMPARE(f.model->openCount(), 2);
        QCOMPARE(f.model->resolvedCount(), 0);
    }

    void noFindingsAtAll()
    {
        Fixture f;
        QCOMPARE(f.model->statusTitle(false), QStringLiteral("Otevřené (0)"));
        QCOMPARE(f.model->statusTitle(true), QStringLiteral("Vyřešené (0)"));
        QCOMPARE(f.model->kindTitle(std::nullopt), QStringLiteral("Všechny typy (0)"));
        QCOMPARE(f.model->mainArea(), Area::empty);
        QCOMPARE(f.model->emptyTitle(), QStringLiteral("V tomto typu není další podnět"));
        // The empty title depends on the status filter.
        f.model->setResolved(true);
        QCOMPARE(f.model->emptyTitle(), QStringLiteral("Zatím žádné vyřešené podněty tohoto typu"));
    }

    void twelveThousandOpenFindings()
    {
        // All 12000 open findings are listed, but a pass takes at most 10000, the same limit
        // ReviewSession validation keeps. The queue keeps list order, from hexID(0) to
        // hexID(9999).
        Fixture f(openFindings(12000));
        QCOMPARE(f.model->visibleList().size(), 12000);
        QCOMPARE(f.model->startTitle(), QStringLiteral("Začít kontrolu (10000)"));
        f.model->start();
        QVERIFY(f.model->reviewing());
        const ReviewQueue &queue = f.workspace->reviewSession()->queue;
        QCOMPARE(queue.ids.size(), 10000);
        QCOMPARE(queue.ids.first(), hexID(0));
        QCOMPARE(queue.ids.last(), hexID(9999));
    }

    void aPassWalksThroughTheOpenFindings()
    {
        Fixture f(openFindings(3));
        f.model->setKind(Kind::uncategorized);
        f.model->start();
        QVERIFY(f.model->reviewing());
        // The session stores the kind filter and the clock's time at start.
        QCOMPARE(f.workspace->reviewSession()->kind, OptKind(Kind::uncategorized));
        QCOMPARE(f.workspace->reviewSession()->startedAt, f.clock.now());
        QCOMPARE(f.model->mainArea(), Area::pass);
        QVERIFY(!f.model->filtersEnabled());
        QCOMPARE(f.model->progressText(), QStringLiteral("Zpracováno 0 z 3 · zbývá 3"));
        QCOMPARE(f.model->currentFinding()->id, hexID(0));
        QVERIFY(f.model->keepsOpenHintShown());

        // Marking the current finding resolves it, so no current finding is shown and the progress
        // text moves to 1 of 3 until next is called.
        f.mark(0);
        QCOMPARE(f.model->progressText(), QStringLiteral("Zpracováno 1 z 3 · zbývá 2"));
        QCOMPARE(f.model->currentFinding(), nullptr);
        QCOMPARE(f.model->settledTitle(), QStringLiteral("Tento podnět je vyřešený nebo už není aktuální"));
        QVERIFY(!f.model->keepsOpenHintShown());
        f.model->next();
        QCOMPARE(f.model->currentFinding()->id, hexID(1));
        // The next step writes only the current id.
        QCOMPARE(f.workspace->reviewSession()->queue.ids, (QStringList{hexID(0), hexID(1), hexID(2)}));
    }

    // Two findings: after marking 0 and stepping to 1, finding 1 is the only open one and nextID
    // never returns the current id, so next is disabled. Finish is offered only once the pass has
    // no remaining open ids.
    void theLastOpenFindingOffersTheFinish()
    {
        Fixture f(openFindings(2));
        f.model->start();
        f.mark(0);
        f.model->next();
        QVERIFY(!f.model->nextEnabled());
        QVERIFY(!f.model->finishOffered());
        f.mark(1);
        QCOMPARE(f.model->passRemaining(), 0);
        QVERIFY(f.model->finishOffered());
        QCOMPARE(f.model->settledTitle(), QStringLiteral("Průchod je dokončený"));
        // Finishing removes the session both from the workspace and from the store, and with
        // nothing open the main area is empty.
        f.model->finish();
        QVERIFY(!f.model->reviewing());
        QVERIFY(!f.workspace->reviewSession());
        QVERIFY(!f.storedFor(accountA));
        QCOMPARE(f.model->mainArea(), Area::empty);
    }

    void aSkippedFindingComesBack()
    {
        Fixture f(openFindings(3));
        f.model->start();
        // Skipping 0 leaves it open. Once 1 and 2 are marked, next wraps round to 0, the only open
        // id left.
        f.model->next();
        QCOMPARE(f.current(), std::optional(hexID(1)));
        f.mark(1);
        f.mark(2);
        f.model->next();
        QCOMPARE(f.current(), std::optional(hexID(0)));
        QCOMPARE(f.model->currentFinding()->id, hexID(0));
    }

    void aFindingAfterTheStartIsNotCounted()
    {
        Fixture f(openFindings(2));
        f.model->start();
        // The pass total and remaining are counted over the queue taken at start, 2 ids, even
        // though 3 findings are now listed.
        f.model->setFindings(openFindings(3));
        QCOMPARE(f.model->passTotal(), 2);
        QCOMPARE(f.model->passRemaining(), 2);
        f.model->pause();
        QVERIFY(f.model->resumeCardShown());
        QCOMPARE(f.model->visibleList().size(), 3);
        // Start is disabled while a paused pass exists.
        QVERIFY(!f.model->startEnabled());
        QCOMPARE(f.model->resumeRemainingLine(), QStringLiteral("Zbývá 2 z 2 původních podnětů."));
    }

    // The current finding is looked up among all findings, whatever the list filters.
    void theCurrentFindingIgnoresTheFilters()
    {
        ReviewFindingList findings = openFindings(2);
        findings[1].kind = Kind::similarPayments;
        Fixture f(findings);
        f.model->start();
        f.model->next();
        QCOMPARE(f.model->currentFinding()->id, hexID(1));
    }

    void aPassWithoutAStatementShowsOnlyTheLoadState()
    {
        Fixture f(openFindings(2));
        f.model->start();
        f.model->setHasStatement(false);
        // The load state replaces the pass, and the filters stay disabled.
        QCOMPARE(f.model->mainArea(), Area::loadMovements);
        QVERIFY(!f.model->filtersEnabled());
    }

    void anAccountChangeResetsTheScreenAndWritesNothing()
    {
        Fixture f(openFindings(3));
        f.model->setKind(Kind::uncategorized);
        f.model->start();
        // Opens a movement sheet for row "t0", then opens the discard dialog, so there is state to
        // reset.
        f.model->edit(QStringLiteral("t0"), MovementDetailSection::categories, {QStringLiteral("t0")});
        f.model->askDiscard();
        QVERIFY(f.model->editing());
        QCOMPARE(f.model->discardScope(), std::optional(accountA));
        f.model->setResolved(true);

        // Switching accounts clears the pass, the sheet, the dialog and both filters. Account A's
        // stored pass is kept.
        f.switchTo(accountB);
        QVERIFY(!f.model->reviewing());
        QVERIFY(!f.model->editing());
        QVERIFY(!f.model->resolved());
        QCOMPARE(f.model->kind(), OptKind());
        QVERIFY(!f.model->discardScope());
        QVERIFY(f.storedFor(accountA));
        // Confirming the closed dialog removes nothing.
        f.model->confirmDiscard();
        // Returning to A reloads its stored pass as a paused one, shown on the resume card, not as
        // an active pass.
        f.switchTo(accountA);
        QVERIFY(f.workspace->reviewSession());
        QVERIFY(f.model->resumeCardShown());
    }

    // The findings held belong to the account they were made for: after a switch none is
    // listed until the new account's arrive, so a pass started meanwhile takes no old id.
    void anAccountChangeDropsTheHeldFindings()
    {
        Fixture f(openFindings(3));
        QCOMPARE(f.model->visibleList().size(), 3);

        f.switchTo(accountB);
        QVERIFY(f.model->findings().isEmpty());
        QVERIFY(f.model->visibleList().isEmpty());
        QCOMPARE(f.model->openCount(), 0);
        QVERIFY(!f.model->finding(hexID(0)));
        f.model->start();
        const auto session = f.workspace->reviewSession();
        // Either no session was made or it queued no ids; either way no id of account A leaked
        // into it.
        QVERIFY(!session || session->queue.ids.isEmpty());

        f.model->setFindings(openFindings(2, 10));
        QCOMPARE(idsOf(*f.model, f.model->visibleList()), (QStringList{hexID(10), hexID(11)}));
    }

    // The account moved on before the screen heard of it: pass actions do nothing.
    void actionsForAnAccountNoLongerActiveDoNothing()
    {
        Fixture f(openFindings(2));
        f.model->start();
        f.mark(0);
        f.mark(1);
        // Only the screen's account moves, not the workspace. Finish and next are ignored, so the
        // store and the current id stay as they were.
        f.active = accountB;
        f.model->finish();
        f.model->next();
        QVERIFY(f.storedFor(accountA));
        QCOMPARE(f.current(), std::optional(hexID(0)));

        f.active = accountA;
        f.model->askDiscard();
        f.active = accountB;
        // The dialog opened under A is confirmed under B; nothing is removed, and the dialog's
        // scope is cleared.
        f.model->confirmDiscard();
        QVERIFY(f.storedFor(accountA));
        QVERIFY(!f.model->discardScope());

        // An edit under a non-active account opens no sheet.
        f.model->edit(QStringLiteral("t0"), MovementDetailSection::documents, {});
        QVERIFY(!f.model->editing());
    }

    void theSheetOnlyServesTheActiveAccount()
    {
        Fixture f(openFindings(1));
        f.model->edit(QStringLiteral("t0"), MovementDetailSection::documents, {QStringLiteral("t0")});
        // The sheet request carries the account it was opened for; mayShow compares that with the
        // account the callback returns now, and refuses another account or none.
        const ReviewMovementRequest request = *f.model->editing();
        QCOMPARE(request.scope, accountA);
        QCOMPARE(request.section, MovementDetailSection::documents);
        QVERIFY(f.model->mayShow(request));
        f.active = accountB;
        QVERIFY(!f.model->mayShow(request));
        f.active.reset();
        QVERIFY(!f.model->mayShow(request));
        // Two requests for one movement are distinct sheets.
        f.active = accountA;
        f.model->edit(QStringLiteral("t0"), MovementDetailSection::documents, {QStringLiteral("t0")});
        QVERIFY(f.model->editing()->id != request.id);
    }

    void discardingRemovesOnlyAfterTheConfirmation()
    {
        Fixture f(openFindings(2));
        f.model->start();
        f.model->pause();
        f.model->askDiscard();
        // Closing the dialog removes nothing; only confirming deletes the stored pass and enables
        // start again.
        f.model->closeDiscard();
        QVERIFY(f.storedFor(accountA));
        f.model->askDiscard();
        f.model->confirmDiscard();
        QVERIFY(!f.storedFor(accountA));
        QVERIFY(!f.model->resumeCardShown());
        QVERIFY(f.model->startEnabled());
    }

    void anUnreadableStoredPass()
    {
        Fixture f(openFindings(2));
        // Writes bytes under account A's key that cannot be read as a session, then restarts so
        // the workspace loads them.
        QVERIFY(f.defaults.setBytes(f.workspace->sessionStore().key(accountA), QByteArray("{\"kind\":\"other\"}")));
        f.restart(openFindings(2));
        QVERIFY(!f.workspace->reviewSession());
        // An unreadable pass still blocks a new start and shows the resume card, but with an empty
        // kind line. Start does nothing until the discard clears the error.
        QVERIFY(f.model->resumeCardShown());
        QVERIFY(!f.model->startEnabled());
        QCOMPARE(f.model->resumeKindLine(), QString());
        f.model->start();
        QVERIFY(!f.model->reviewing());
        f.model->askDiscard();
        f.model->confirmDiscard();
        QVERIFY(!f.workspace->reviewSessionError());
        QVERIFY(!f.model->resumeCardShown());
        QVERIFY(f.model->startEnabled());
    }

    void aPassSurvivesARestart()
    {
        ReviewFindingList findings = openFindings(4);
        for (ReviewFinding &finding : findings)
            finding.kind = Kind::subscriptionPriceIncrease;
        Fixture f(findings);
        f.model->setKind(Kind::subscriptionPriceIncrease);
        f.model->start();
        // next makes finding 1 current, and marking 3 leaves 3 of the 4 queued ids open.
        f.model->next();
        f.mark(3);

        f.restart(findings);
        QVERIFY(!f.model->reviewing());
        QVERIFY(f.model->resumeCardShown());
        // After a restart the kind filter starts empty; resume restores the pass's kind and
        // switches the status back to open.
        QCOMPARE(f.model->kind(), OptKind());
        QCOMPARE(f.model->resumeKindLine(), QStringLiteral("Možné zdražení · zahájeno 15. března 2025"));
        QCOMPARE(f.model->resumeRemainingLine(), QStringLiteral("Zbývá 3 z 4 původních podnětů."));
        QCOMPARE(f.model->resumeTitle(), QStringLiteral("Pokračovat v kontrole"));
        f.model->setResolved(true);
        f.model->resume();
        QVERIFY(f.model->reviewing());
        QVERIFY(!f.model->resolved());
        QCOMPARE(f.model->kind(), OptKind(Kind::subscriptionPriceIncrease));
        QCOMPARE(f.model->currentFinding()->id, hexID(1));
    }

    void aFinishedPassIsOfferedForALook()
    {
        Fixture f(openFindings(2));
        f.model->start();
        f.model->pause();
        // With no findings left, 0 of 2 remain and the resume button offers to show the finished
        // pass.
        f.model->setFindings({});
        QCOMPARE(f.model->resumeRemainingLine(), QStringLiteral("Zbývá 0 z 2 původních podnětů."));
        QCOMPARE(f.model->resumeTitle(), QStringLiteral("Zobrazit dokončený průchod"));
    }

    void thePassErrorShowsWhileReviewing()
    {
        Fixture f(openFindings(3));
        f.model->start();
        // A pass for another account is refused; the sentence stays until the next save.
        QVERIFY(!f.workspace->saveReviewSession(*f.workspace->reviewSession(), accountB));
        QVERIFY(f.model->passErrorShown());
        f.model->pause();
        // Pausing hides the error; after resuming, the save made by next succeeds, so the error
        // does not come back.
        QVERIFY(!f.model->passErrorShown());
        f.model->resume();
        f.model->next();
        QCOMPARE(f.current(), std::optional(hexID(1)));
        QVERIFY(!f.model->passErrorShown());
    }
};

QTEST_GUILESS_MAIN(ReviewScreenModelTest)
#include "tst_review_screen_model.moc"
