/*
 * Qt Test cases for the review screen, its model, its finding cards and its resume card, run
 * against a test application container. Most cases build a Fixture, which holds an app with one
 * account and a ReviewScreenModel over its workspace. They feed it findings made by findingOf and
 * movement, then click controls and check labels, enabled states, visibility, workspace settings
 * and the saved review session. Cards look up movements through a lambda over Fixture::movements,
 * so a case changes the history by editing that hash and calling refreshRows. Cases that need real
 * findings sync first and wait with QTRY_VERIFY; PoolHold blocks the thread pool so the state
 * before new findings arrive can be checked.
 */
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_kind.h"
#include "core/movements/movement_filter.h"
#include "core/review/review_card_texts.h"
#include "core/shell/dashboard_navigation.h"
#include "core/workspace/account_workspace.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "two_synced_accounts.h"
#include "support/worker_hold.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/categories/movement_category_picker.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/kit/screen_frame.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_detail_view.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/review/review_finding_card.h"
#include "ui/review/review_resume_card.h"
#include "ui/review/review_screen.h"
#include "ui/workspace/workspace_notice.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <memory>

using namespace zorvik;

namespace {

using Kind = ReviewFinding::Kind;

// Pads n to 64 lowercase hex digits with leading zeros; 10 becomes 63 zeros followed by "a".
// Finding ids come from here, so markReviewed(hexID(i)) hits the finding built by findingOf(i,
// ...).
QString hexID(int n) { return QStringLiteral("%1").arg(n, 64, 16, QLatin1Char('0')); }

// Builds a fixed row from n alone: id "m<n>" and amount -(100 + n), so movement(7) is m7 at -107
// CZK. Every row gets the same instant. Equal n gives equal rows, which the cases rely on when
// they compare rows and when they put back a row they edited.
VurTransaction movement(int n)
{
    VurTransaction row;
    row.id = QStringLiteral("m%1").arg(n);
    row.amount = Decimal::fromInt(-100 - n);
    row.currency = QStringLiteral("CZK");
    row.counterpart = QStringLiteral("Obchod %1").arg(n);
    row.date = Instant::fromUnixSeconds(1'740'000'000);
    return row;
}

// Refuses every write, so a mark cannot be stored.
class RefusingSettingsStore final : public SettingsStore {
public:
    // Reads always go to the inner store, even while refusing, so values stored before the switch
    // stay readable.
    SettingsValue value(const QString &key) const override { return m_inner.value(key); }
    bool setValue(const QString &key, const SettingsValue &value) override
    {
        // While refusing, the write returns false without reaching the inner store. Otherwise the
        // inner store's result is passed back.
        return !refusing && m_inner.setValue(key, value);
    }
    bool remove(const QString &key) override { return !refusing && m_inner.remove(key); }
    bool removeWithPrefix(const QString &prefix) override { return !refusing && m_inner.removeWithPrefix(prefix); }
    bool setValues(const QMap<QString, SettingsValue> &values) override
    {
        return !refusing && m_inner.setValues(values);
    }
    QStringList keys() const override { return m_inner.keys(); }

    // Starts false so a workspace can be set up over the store; a case flips it just before the
    // write it wants to fail.
    bool refusing = false;

private:
    MemorySettingsStore m_inner;
};

// Picks the scope a card gets: the active account's id, a fresh random UUID that matches no
// account, or nullopt.
enum class Scope { active, other, none };

// The application with one account (or none) and a model over its workspace.
struct Fixture {
    TestAppContainer app;
    std::unique_ptr<ReviewScreenModel> model;
    QHash<QString, VurTransaction> movements;

    // With account false no account is added, which cardWithoutAnyAccount needs. If adding the
    // account fails, qFatal stops the whole run rather than letting later cases fail in confusing
    // ways.
    explicit Fixture(bool account = true)
    {
        // The look is reset both here and in the destructor, so a look chosen by one case does not
        // carry into the next.
        test::resetLook();
        app.synchronousFigures = true;
        if (account && !app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            qFatal("No account");
        ViewEnvironment environment = app.environment();
        // The lambda keeps a copy of the environment and asks reviewActiveAccountID on every call,
        // so the model follows account changes instead of fixing the id at construction.
        model = std::make_unique<ReviewScreenModel>(environment.workspace, &app.clock,
                                                    [environment] { return reviewActiveAccountID(environment); });
    }
    ~Fixture() { test::resetLook(); }

    std::optional<QUuid> active() { return reviewActiveAccountID(app.environment()); }

    // The lookup captures this, so changes to movements made after construction are seen on the
    // next refreshRows. An id missing from the hash yields nullopt, which stands for a movement
    // the history no longer holds.
    std::unique_ptr<ReviewFindingCard> card(const ReviewFinding &finding, std::optional<QUuid> scope)
    {
        auto card = std::make_unique<ReviewFindingCard>(
            app.environment(), model.get(),
            [this](const QString &id) -> std::optional<VurTransaction> {
                if (!movements.contains(id))
                    return std::nullopt;
                return movements.value(id);
            },
            finding, scope);
        // The card is sized to its own height at width 700, so checks that depend on layout, such
        // as isVisibleTo, see a laid-out card.
        card->resize(700, card->heightForWidth(700));
        return card;
    }
};

// Rows are movement(0) to movement(rows - 1). With rows 0 the list is empty, and callers fill
// finding.rows themselves.
ReviewFinding findingOf(int id, int rows, Kind kind = Kind::similarPayments)
{
    ReviewFinding finding;
    finding.id = hexID(id);
    finding.kind = kind;
    QList<VurTransaction> movements;
    for (int i = 0; i < rows; ++i)
        movements.append(movement(i));
    finding.rows = movements;
    return finding;
}

// Returns nullptr when no child has that object name. Most callers use the result directly, so a
// wrong name crashes the case instead of failing a check.
VessaButton *buttonNamed(QWidget *within, const QString &name)
{
    return within->findChild<VessaButton *>(name);
}

// Returns false for null. isVisibleTo the top-level window answers whether the widget would show
// once that window is shown, so it also works on screens that were never shown.
bool shown(QWidget *widget) { return widget && widget->isVisibleTo(widget->window()); }

} // namespace

// These declarations let QTest columns and QFETCH carry Scope and Kind values.
Q_DECLARE_METATYPE(Scope)
Q_DECLARE_METATYPE(Kind)

class ReviewScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // While the new account's findings are made on a worker, the screen lists none of the
    // previous account's: a pass started then takes none of their ids.
    void anAccountSwitchDropsTheHeldFindings()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        // Returns the id of the account that is not active; a null id means the two-account setup
        // failed.
        const QUuid other = syncTwoAccounts(app);
        QVERIFY(!other.isNull());
        // Not shown: nothing is painted while the pool is held (painting uses the pool too).
        ReviewScreen screen(app.environment());
        // Waits until the first account's findings are computed and listed, so previous holds a
        // complete set.
        QTRY_VERIFY(!sync->isComputingReviewFindings() && !screen.model()->findings().isEmpty());
        QSet<QString> previous;
        for (const ReviewFinding &finding : screen.model()->findings())
            previous.insert(finding.id.text());

        // Every worker of the pool held: the new account's findings wait. A failure below
        // returns early, and the holds let go as they end.
        PoolHold holds;
        // The switch happens while every worker is held, so the new account's findings cannot be
        // made yet.
        QVERIFY(app.services().accounts()->select(other));
        QApplication::processEvents();
        // Both the findings and the visible list must already be empty, before any worker has run
        // for the new account.
        QVERIFY(screen.model()->findings().isEmpty());
        QVERIFY(screen.model()->visibleList().isEmpty());
        // The pass starts while nothing is listed. Releasing the holds afterwards lets the new
        // findings be computed.
        screen.model()->start();
        holds.letGo();

        QTRY_VERIFY(!sync->isComputingReviewFindings() && !screen.model()->findings().isEmpty());
        const std::optional<ReviewSession> &session = app.services().workspace()->reviewSession();
        // A pass started with no findings may leave no session. When one exists, its queue must
        // hold none of the first account's ids.
        if (session)
            for (const QString &id : session->queue.ids)
                QVERIFY2(!previous.contains(id), qPrintable(id));
    }

    void cardCases_data()
    {
        QTest::addColumn<int>("rows");
        // Rows 0 to gone - 1 are left out of the lookup. The row at index gone is always the split
        // one, and it is always drawn.
        QTest::addColumn<int>("gone"); // rows among the first five without a current movement
        QTest::addColumn<Scope>("scope");
        QTest::addColumn<QString>("more");
        QTest::addColumn<bool>("pickersEnabled");
        QTest::addColumn<bool>("documentsEnabled");
        QTest::addColumn<bool>("checkboxEnabled");
        QTest::newRow("five rows") << 5 << 0 << Scope::active << QString() << true << true << true;
        QTest::newRow("six rows") << 6 << 0 << Scope::active << "A dalších 1 pohybů. Zobraz je v Pohybech." << true
                                  << true << true;
        // Seven rows with the first two missing: m2, m3 and m4 are drawn, yet the extra count
        // stays 7 - 5 = 2, so missing rows still count toward the first five.
        QTest::newRow("gone rows still counted")
            << 7 << 2 << Scope::active << "A dalších 2 pohybů. Zobraz je v Pohybech." << true << true << true;
        // A scope that matches no account disables the pickers, the document button and the
        // checkbox alike.
        QTest::newRow("another account") << 2 << 0 << Scope::other << QString() << false << false << false;
        // An absent scope disables the same controls even with an account active, unlike
        // cardWithoutAnyAccount, which has no account at all.
        QTest::newRow("no scope, an active account") << 2 << 0 << Scope::none << QString() << false << false << false;
    }
    void cardCases()
    {
        QFETCH(int, rows);
        QFETCH(int, gone);
        QFETCH(Scope, scope);
        Fixture f;
        // Only rows from gone onward get a current movement. For gone 2 and rows 7, m2 to m6 go
        // into the lookup.
        for (int i = gone; i < rows; ++i)
            f.movements.insert(movement(i).id, movement(i));
        // The split keeps the row's amount, and its parts add up to the amount's magnitude. For
        // gone 0 the amount is -100 and the parts are 50 and 50; for gone 2 they are 50 and 52.
        VurTransaction split = movement(gone);
        split.split = MovementSplit{split.amount, QStringLiteral("CZK"),
                                    {{QStringLiteral("a"), Decimal::fromInt(50)},
                                     {QStringLiteral("b"), -split.amount - Decimal::fromInt(50)}}};
        // This replaces the plain movement(gone) inserted by the loop above, so the lookup and the
        // finding hold the same split row.
        f.movements.insert(split.id, split);
        const std::optional<QUuid> scopeID = scope == Scope::active  ? f.active()
                                             : scope == Scope::other ? std::optional(QUuid::createUuid())
                                                                     : std::nullopt;
        // Found as the history holds them, the split one included.
        ReviewFinding finding = findingOf(1, 0);
        QList<VurTransaction> found;
        for (int i = 0; i < rows; ++i)
            found.append(i == gone ? split : movement(i));
        finding.rows = found;
        auto card = f.card(finding, scopeID);

        QStringList expectedRows;
        // The expected ids run from gone up to the fifth row; for rows 7 and gone 2 that is m2,
        // m3, m4.
        for (int i = gone; i < std::min(rows, 5); ++i)
            expectedRows.append(movement(i).id);
        QCOMPARE(card->shownRowIDs(), expectedRows);
        // When the extra line is hidden its text is replaced by an empty string, so the rows with
        // no extra line compare against QString().
        QTEST(card->moreLabel()->isVisibleTo(card.get()) ? card->moreLabel()->text() : QString(), "more");
        QCOMPARE(card->pickers().size(), expectedRows.size());
        QTEST(card->pickers().first()->isEnabled(), "pickersEnabled");
        // The split row is always the first drawn row, so its document button exists in every
        // case.
        QTEST(buttonNamed(card.get(), "review-documents-" + split.id)->isEnabled(), "documentsEnabled");
        QTEST(card->checkbox()->isEnabled(), "checkboxEnabled");
        // The split button and the jump to the movements always react.
        VessaButton *splitButton = buttonNamed(card.get(), "review-edit-split-" + split.id);
        QVERIFY(splitButton && splitButton->isEnabled());
        QCOMPARE(splitButton->text(), QStringLiteral("Upravit rozdělení…"));
        // Only the split movement gets an edit-split button. Row gone + 1 is a plain row in every
        // case; in "five rows" it is m1.
        QVERIFY(!buttonNamed(card.get(), "review-edit-split-" + movement(gone + 1).id));
        QVERIFY(card->showMovementsButton()->isEnabled());
        QCOMPARE(card->checkbox()->text(), QStringLiteral("Vyřešeno"));
        QCOMPARE(buttonNamed(card.get(), "review-documents-" + split.id)->text(), QStringLiteral("Doklady (0)…"));

        // "Zobrazit pohyby" filters by every row of the finding, for the card's account.
        card->showMovementsButton()->click();
        // The request is taken under the card's own scope, and its id list counts every row of the
        // finding: missing rows and rows past the fifth are included.
        const std::optional<MovementFilter> filter = f.app.environment().navigation->takeMovementRequest(scopeID);
        QVERIFY(filter);
        QCOMPARE(filter->transactionIDs->size(), rows);
    }

    // Without any account, the same-account test passes for an absent scope, but the
    // workspace cannot take a mark.
    // A card draws its finding's movements as the history holds them while each is as it
    // was found. Once one changed, the finding may say what no longer holds: the card
    // draws none and waits hidden for the findings made anew, and shows again when the
    // change is undone. A movement that is gone leaves the others drawn.
    void aCardShowsItsFindingOnlyAsFound_data()
    {
        // Edit 0 changes nothing, 1 gives m9 a category, 2 changes m7's amount, and 3 removes m7
        // from the lookup.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QStringList>("drawn");
        QTest::newRow("as found") << 0 << QStringList{"m7", "m9"};
        QTest::newRow("category of the second") << 1 << QStringList{};
        QTest::newRow("amount of the first") << 2 << QStringList{};
        // Removing a movement does not count as a change: the card stays as found and simply
        // leaves that row out.
        QTest::newRow("first gone") << 3 << QStringList{"m9"};
    }

    void aCardShowsItsFindingOnlyAsFound()
    {
        QFETCH(int, edit);
        QFETCH(QStringList, drawn);
        Fixture f;
        f.movements.insert(QStringLiteral("m7"), movement(7));
        f.movements.insert(QStringLiteral("m9"), movement(9));
        ReviewFinding finding = findingOf(1, 0);
        finding.rows = {movement(7), movement(9)};
        auto card = f.card(finding, f.active());
        QCOMPARE(card->shownRowIDs(), (QStringList{"m7", "m9"}));
        // The checkbox's accessible name ends with the first row's title. The check after the edit
        // shows it keeps that ending only while m7 is drawn.
        QVERIFY(card->checkbox()->accessibleName().endsWith(movement(7).title()));

        switch (edit) {
        case 1:
            f.movements[QStringLiteral("m9")].categoryID = QStringLiteral("food");
            break;
        case 2:
            f.movements[QStringLiteral("m7")].amount = Decimal::fromInt(-1);
            break;
        case 3:
            f.movements.remove(QStringLiteral("m7"));
            break;
        }
        // refreshRows reads every row again through the lookup and compares it with the row in the
        // finding.
        card->refreshRows();
        // Only the untouched case and the removal keep the card as found; a category or amount
        // change does not.
        const bool asFound = edit == 0 || edit == 3;
        QCOMPARE(card->isAsFound(), asFound);
        QCOMPARE(card->shownRowIDs(), drawn);
        QCOMPARE(card->pickers().size(), drawn.size());
        // The count beyond the drawn rows and the finding itself stay.
        QCOMPARE(card->finding(), finding);
        // The title stays only in the untouched case. When m7 is removed or the rows are hidden,
        // the name no longer ends with it.
        QCOMPARE(card->checkbox()->accessibleName().endsWith(movement(7).title()), edit == 0);

        // movement() rebuilds rows equal to the originals, so putting them back makes the card
        // match its finding again.
        f.movements.insert(QStringLiteral("m7"), movement(7));
        f.movements.insert(QStringLiteral("m9"), movement(9));
        card->refreshRows();
        QVERIFY(card->isAsFound());
        QCOMPARE(card->shownRowIDs(), (QStringList{"m7", "m9"}));
    }

    // A category given to an uncategorised movement on a card: until the findings are made
    // anew (held here), its finding is not shown as if it still held; the counts stay.
    void aChangedMovementsFindingWaitsHiddenForTheNewFindings()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        QVERIFY(!app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA).isNull());
        QVERIFY(runSyncToEnd(*sync, app.clock));
        ReviewScreen screen(app.environment());
        // More than one card is needed so there is a second card that can be shown to stay
        // visible.
        QTRY_VERIFY(!sync->isComputingReviewFindings() && !screen.model()->isLoading()
                    && screen.cards().size() > 1);
        const QList<ReviewFindingCard *> cards = screen.cards();
        // An uncategorised finding is chosen because giving its movement a category is enough to
        // change it.
        const auto uncategorized = std::find_if(cards.cbegin(), cards.cend(), [](ReviewFindingCard *card) {
            return card->finding().kind == Kind::uncategorized;
        });
        QVERIFY(uncategorized != cards.cend());
        ReviewFindingCard *card = *uncategorized;
        // Whichever of the first and last cards is not the chosen one.
        ReviewFindingCard *other = card == cards.first() ? cards.last() : cards.first();
        const QString findingID = card->finding().id.text();
        const VurTransaction movement = *sync->movement(card->finding().rows.firstID());
        QVERIFY(shown(card) && shown(other));
        QCOMPARE(card->shownRowIDs(), QStringList{movement.id});
        const int open = screen.model()->openCount();

        QString category;
        // Takes the last category that is not archived and whose kind accepts the movement's
        // amount.
        for (const CategoryValue &c : sync->categories())
            if (!c.isArchived && accepts(c.kind, movement.amount))
                category = c.id;
        QVERIFY(!category.isEmpty());
        {
            // The holds last to the end of this block. While they last no findings can be made
            // anew, so the hidden state can be checked; they are released when the block ends.
            PoolHold holds;
            sync->assignCategory(movement.id, category, true);
            QApplication::processEvents();
            QCOMPARE(sync->movement(movement.id)->categoryID, category);
            // The model still has the finding and the open count is unchanged; only this card
            // stops drawing it.
            QVERIFY(screen.model()->finding(findingID));
            QVERIFY(!shown(card));
            QVERIFY(card->shownRowIDs().isEmpty());
            QVERIFY(shown(other));
            QCOMPARE(screen.model()->openCount(), open);
        }
        // Once the holds are gone the findings are made anew, and the changed movement's finding
        // is no longer among them.
        QTRY_VERIFY(!sync->isComputingReviewFindings() && !screen.model()->finding(findingID));
    }

    // Choosing a category in a card's menu changes the history while the menu is still
    // handling the click: the rows redrawn for it must not take the menu with them.
    void aCategoryChosenInACardsMenuLeavesTheMenuWhole()
    {
        TestAppContainer app;
        VurSyncService *sync = app.services().sync();
        QVERIFY(!app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA).isNull());
        QVERIFY(runSyncToEnd(*sync, app.clock));
        ReviewScreen screen(app.environment());
        screen.resize(900, 600);
        screen.show();
        screen.activateWindow();
        // The window must be active, or the focus checks below would see no focus widget at all.
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_VERIFY(!sync->isComputingReviewFindings() && !screen.model()->isLoading() && !screen.cards().isEmpty());
        ReviewFindingCard *card = screen.cards().first();
        QVERIFY(shown(card) && !card->pickers().isEmpty());
        const QString id = card->shownRowIDs().first();
        // The picker keeps focus after its click, as with the mouse.
        const QList<QWidget *> parts = card->pickers().first()->findChildren<QWidget *>();
        const auto button = std::find_if(parts.cbegin(), parts.cend(),
                                         [](QWidget *w) { return w->focusPolicy() == Qt::StrongFocus; });
        QVERIFY(button != parts.cend());
        (*button)->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), *button);
        QScrollBar *bar = screen.findChild<QScrollArea *>()->verticalScrollBar();
        // The scroll position is recorded so that any jump caused by focus moving to another
        // control can be detected.
        const int scrolled = bar->value();
        QMenu *menu = card->pickers().first()->openMenu();
        QVERIFY(menu);
        // The QPointer turns null when the menu is deleted, so the check below can tell whether
        // the menu survived.
        const QPointer<QMenu> alive(menu);
        QAction *chosen = nullptr;
        // Takes the last enabled action that is not checked, so the chosen category differs from
        // the movement's current one.
        for (QAction *action : menu->actions())
            if (action->isEnabled() && !action->isChecked())
                chosen = action;
        QVERIFY(chosen);
        const QString title = chosen->text();
        bool wholeAfterTheChange = false;
        // Qt calls slots in the order they were connected, so this one runs after any handler
        // attached while the menu was built. It records whether the menu still exists at that
        // point.
        connect(chosen, &QAction::triggered, &screen, [&] { wholeAfterTheChange = !alive.isNull(); });
        chosen->trigger();
        QVERIFY(wholeAfterTheChange);
        // Focus is not passed on to another control (the scroll area would jump to it): it
        // is let go, or kept by the picker of the same movement.
        QWidget *focused = QApplication::focusWidget();
        // Focus counts as kept if it lies inside the picker at the same row index as the changed
        // movement, on any card.
        const auto onTheSameMovement = [&] {
            for (ReviewFindingCard *c : screen.cards()) {
                const QList<MovementCategoryPicker *> pickers = c->pickers();
                const qsizetype at = c->shownRowIDs().indexOf(id);
                if (at >= 0 && at < pickers.size() && pickers.at(at)->isAncestorOf(focused))
                    return true;
            }
            return false;
        };
        QVERIFY(!focused || onTheSameMovement());
        QCOMPARE(bar->value(), scrolled);
        const std::optional<VurTransaction> changed = sync->movement(id);
        QVERIFY(changed && changed->categoryID);
        // The category is looked up by the new id, and its name must match the text of the chosen
        // action.
        const auto category = std::find_if(sync->categories().cbegin(), sync->categories().cend(),
                                           [&](const CategoryValue &c) { return c.id == *changed->categoryID; });
        QVERIFY(category != sync->categories().cend());
        QCOMPARE(category->name, title);
        menu->close();
        // The menu is deleted only after it closes, later in the event loop, which is why the wait
        // is needed.
        QTRY_VERIFY(alive.isNull());
    }

    void cardWithoutAnyAccount()
    {
        Fixture f(false);
        f.movements.insert(movement(0).id, movement(0));
        // With no account and no scope, the pickers and the document button stay usable, but the
        // checkbox is not.
        auto card = f.card(findingOf(1, 1), std::nullopt);
        QVERIFY(card->pickers().first()->isEnabled());
        QVERIFY(buttonNamed(card.get(), "review-documents-m0")->isEnabled());
        QVERIFY(!card->checkbox()->isEnabled());
    }

    void aTickChangesAccentAndBadge()
    {
        Fixture f;
        f.movements.insert(movement(0).id, movement(0));
        ReviewFinding finding = findingOf(1, 1, Kind::subscriptionPriceIncrease);
        SubscriptionPriceChange change;
        change.title = QStringLiteral("Streamio");
        change.currency = QStringLiteral("CZK");
        change.previous = Decimal::fromInt(100);
        change.current = Decimal::fromInt(110);
        // The price change is shared as const. A subscription price finding takes its title,
        // checkbox text and badge from it.
        finding.priceChange = std::make_shared<const SubscriptionPriceChange>(change);
        auto card = f.card(finding, f.active());
        QCOMPARE(card->title(), std::optional(QStringLiteral("Možné zdražení: Streamio")));
        QCOMPARE(card->checkbox()->text(), QStringLiteral("Změnu jsem ověřil"));
        QCOMPARE(card->accent(), std::optional(VessaTheme::Token::Warning));
        QCOMPARE(card->badge()->content()->text(), QStringLiteral("Možné zdražení"));
        QCOMPARE(card->badge()->content()->symbol(), QStringLiteral("checklist"));

        card->checkbox()->click();
        // The tick writes the finding's id into the workspace settings' reviewed set, and the card
        // then switches from the warning accent to the income accent.
        QVERIFY(f.app.services().workspace()->settings().reviewed.contains(finding.id.text()));
        QVERIFY(card->checkbox()->isChecked());
        QCOMPARE(card->accent(), std::optional(VessaTheme::Token::Income));
        QCOMPARE(card->badge()->content()->text(), QStringLiteral("Vyřešeno · Možné zdražení"));
        QCOMPARE(card->badge()->content()->symbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(card->badge()->color(), VessaTheme::Token::Income);
    }

    void aRefusedMarkSnapsBack()
    {
        Fixture f;
        // A separate workspace over the refusing store, so failed writes reach only this card's
        // model and leave the app's own workspace untouched.
        RefusingSettingsStore defaults;
        AccountWorkspace workspace(defaults, f.app.clock);
        workspace.activate(f.active());
        ViewEnvironment environment = f.app.environment();
        // The environment points at this workspace, so both the notice and the card watch the same
        // error message.
        environment.workspace = &workspace;
        ReviewScreenModel model(&workspace, &f.app.clock, [environment] { return reviewActiveAccountID(environment); });
        // The notice exists before the failing click, so its line can show the workspace error as
        // soon as it is set.
        WorkspaceNotice notice(environment);
        // The lookup returns movement(0) for any id, which matches the one row of findingOf(1, 1).
        ReviewFindingCard card(
            environment, &model, [](const QString &) { return std::optional(movement(0)); }, findingOf(1, 1),
            f.active());
        QVERIFY(card.checkbox()->isEnabled());

        // The write is refused, so the click must leave the checkbox unchecked and the accent at
        // warning, and it must set an error that the notice shows.
        defaults.refusing = true;
        card.checkbox()->click();
        QVERIFY(!card.checkbox()->isChecked());
        QCOMPARE(card.accent(), std::optional(VessaTheme::Token::Warning));
        QVERIFY(workspace.errorMessage());
        QCOMPARE(notice.line()->text(), *workspace.errorMessage());

        // Once writes go through, the same click sticks and the error is cleared.
        defaults.refusing = false;
        card.checkbox()->click();
        QVERIFY(card.checkbox()->isChecked());
        QVERIFY(!workspace.errorMessage());
    }

    void resumeCardCases_data()
    {
        QTest::addColumn<int>("resolvedCount");
        QTest::addColumn<bool>("oneKind");
        QTest::addColumn<QString>("kindPrefix");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("button");
        // Twelve findings with eight resolved leave four open.
        QTest::newRow("four of twelve open") << 8 << false << "Všechny typy · zahájeno "
                                             << "Zbývá 4 z 12 původních podnětů." << "Pokračovat v kontrole";
        // When none remain open, the button offers to show the finished pass instead of continuing
        // it.
        QTest::newRow("none open") << 12 << false << "Všechny typy · zahájeno "
                                   << "Zbývá 0 z 12 původních podnětů." << "Zobrazit dokončený průchod";
        // The pass is limited to one kind, so the kind label names that kind instead of all kinds.
        QTest::newRow("one kind") << 0 << true << "Možné zdražení · zahájeno "
                                  << "Zbývá 12 z 12 původních podnětů." << "Pokračovat v kontrole";
    }
    void resumeCardCases()
    {
        QFETCH(int, resolvedCount);
        QFETCH(bool, oneKind);
        Fixture f;
        ReviewFindingList findings;
        // Finding ids run from hexID(0) to hexID(11), so the loop below marks the first
        // resolvedCount of them.
        for (int i = 0; i < 12; ++i)
            findings.append(findingOf(i, 1, oneKind ? Kind::subscriptionPriceIncrease : Kind::uncategorized));
        f.model->setFindings(findings);
        // The kind is set before start, so the pass takes only findings of that kind.
        if (oneKind)
            f.model->setKind(Kind::subscriptionPriceIncrease);
        // Starting and then pausing leaves a saved session, which the resume card describes.
        f.model->start();
        f.model->pause();
        for (int i = 0; i < resolvedCount; ++i)
            f.model->markReviewed(hexID(i), true, f.active());
        // Findings that came after the start count in neither number.
        findings.append(findingOf(99, 1));
        f.model->setFindings(findings);

        ReviewResumeCard card(f.model.get());
        QFETCH(QString, kindPrefix);
        QVERIFY2(card.kindLabel()->text().startsWith(kindPrefix), qPrintable(card.kindLabel()->text()));
        QTEST(card.remainingLabel()->text(), "remaining");
        QTEST(card.resumeButton()->text(), "button");
        QVERIFY(!card.errorLabel()->isVisibleTo(&card));
        QVERIFY(card.discardButton()->isEnabled());
    }

    void resumeCardWithoutAPass()
    {
        Fixture f;
        AccountWorkspace *workspace = f.app.services().workspace();
        // Saving an empty session fails and leaves a session error. The card then hides the resume
        // controls and shows only the error and the discard button.
        QVERIFY(!workspace->saveReviewSession(ReviewSession{}, *f.active()));
        ReviewResumeCard card(f.model.get());
        QVERIFY(!card.resumeButton()->isVisibleTo(&card));
        QVERIFY(!card.remainingLabel()->isVisibleTo(&card));
        QVERIFY(card.errorLabel()->isVisibleTo(&card));
        QCOMPARE(card.errorLabel()->text(), *workspace->reviewSessionError());
        QVERIFY(card.discardButton()->isVisibleTo(&card));
    }

    // A tick moves the finding out of the open list; the other cards stay and so does the
    // scroll position.
    void aTickKeepsTheCardsAndTheScroll()
    {
        Fixture f;
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        const VurTransactionList movements = f.app.services().sync()->transactions();
        ReviewScreen screen(f.app.environment());
        screen.model()->setSynchronous(true); // the findings below are listed at once
        screen.resize(1100, 800);
        screen.show();
        ReviewFindingList findings;
        // Sixty findings take turns over the synced movements through i % size, so fewer movements
        // than findings is enough.
        for (int i = 0; i < 60; ++i) {
            ReviewFinding finding;
            finding.id = hexID(i);
            finding.kind = Kind::uncategorized;
            finding.rows = {movements[i % movements.size()]};
            findings.append(finding);
        }
        screen.model()->setFindings(findings);
        QApplication::processEvents();
        // The screen shows one page of cards, and showMoreCards adds one more.
        QCOMPARE(screen.cards().size(), qsizetype(ReviewScreen::pageSize));
        screen.showMoreCards();
        QCOMPARE(screen.cards().size(), qsizetype(2 * ReviewScreen::pageSize));

        QScrollBar *bar = screen.frame()->scrollArea()->verticalScrollBar();
        // The height must allow real scrolling, or keeping the position would prove nothing.
        QVERIFY(bar->maximum() > 1000);
        bar->setValue(bar->maximum() / 3);
        const int position = bar->value();
        const QList<ReviewFindingCard *> before = screen.cards();
        ReviewFindingCard *ticked = screen.card(hexID(10));
        ticked->checkbox()->click();
        QApplication::processEvents();
        QCOMPARE(bar->value(), position);
        QList<ReviewFindingCard *> expected = before;
        expected.removeOne(ticked);
        // Compared as a prefix, so a card appended to fill the page does not fail the check; the
        // cards that stay keep their order.
        QCOMPARE(screen.cards().mid(0, expected.size()), expected);
        // The first segment counts the open findings: 60 minus the ticked one gives 59.
        QCOMPARE(screen.statusPicker()->segment(0)->text(), QStringLiteral("Otevřené (59)"));

        // The resolved list reuses the same card.
        screen.model()->setResolved(true);
        // The resolved list holds the same card object that was ticked, not a new one.
        QCOMPARE(screen.cards(), QList<ReviewFindingCard *>{ticked});
    }

    // The sheet opens only for the active account's own movement and closes when another
    // account becomes active.
    void theSheetNeverShowsAnotherAccountsMovement()
    {
        Fixture f;
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        const VurTransaction first = f.app.services().sync()->transactions().first();
        ReviewScreen screen(f.app.environment());
        screen.model()->setSynchronous(true); // the findings below are listed at once
        screen.resize(1100, 800);
        screen.show();
        ReviewFinding finding = findingOf(1, 0);
        finding.rows = {first};
        screen.model()->setFindings({finding});
        QApplication::processEvents();
        ReviewFindingCard *card = screen.card(finding.id.text());
        QVERIFY(card);
        // The document button opens the sheet on the documents section for that row's movement.
        buttonNamed(card, "review-documents-" + first.id)->click();
        QVERIFY(screen.sheet());
        QCOMPARE(screen.sheet()->navigation().selectedID, first.id);
        QCOMPARE(screen.sheet()->section(), MovementDetailSection::documents);

        // Adding a second account is the account change the following checks react to.
        QVERIFY(f.app.services().accounts()->add(QStringLiteral("Domácnost"), TestAppContainer::tokenB));
        QApplication::processEvents();
        QVERIFY(!screen.model()->editing());
        // The sheet closes after the account change has been handled, so the check waits instead
        // of testing at once.
        QTRY_VERIFY(!screen.sheet());

        // A request made now carries the new account, where that movement does not exist.
        screen.model()->edit(first.id, MovementDetailSection::data, {first.id});
        QVERIFY(!screen.sheet());
        QVERIFY(!screen.model()->editing());
    }

    // The current card goes as its own tick resolves it.
    void resolvingTheCurrentFindingInThePass()
    {
        Fixture f;
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        const VurTransactionList movements = f.app.services().sync()->transactions();
        ReviewScreen screen(f.app.environment());
        screen.model()->setSynchronous(true); // the findings below are listed at once
        screen.resize(1100, 800);
        screen.show();
        // Two findings, each on its own synced movement, so the pass has exactly two steps.
        ReviewFindingList findings{findingOf(1, 0), findingOf(2, 0)};
        findings[0].rows = {movements[0]};
        findings[1].rows = {movements[1]};
        screen.model()->setFindings(findings);
        screen.startButton()->click();
        QApplication::processEvents();
        QVERIFY(screen.currentCard());
        QCOMPARE(screen.progressLabel()->text(), QStringLiteral("Zpracováno 0 z 2 · zbývá 2"));
        QVERIFY(shown(screen.keepsOpenHint()));

        // Ticking the current card resolves it. The pass shows a settled card in its place and the
        // progress moves to 1 of 2.
        screen.currentCard()->checkbox()->click();
        QApplication::processEvents();
        QVERIFY(!screen.currentCard());
        QVERIFY(shown(screen.settledCard()));
        QCOMPARE(screen.settledCard()->title(),
                 std::optional(QStringLiteral("Tento podnět je vyřešený nebo už není aktuální")));
        QCOMPARE(screen.progressLabel()->text(), QStringLiteral("Zpracováno 1 z 2 · zbývá 1"));
        // One finding is still open, so the finish button stays hidden.
        QVERIFY(!shown(screen.finishButton()));

        screen.nextButton()->click();
        QApplication::processEvents();
        QCOMPARE(screen.currentCard()->finding().id, findings[1].id);
        // The second finding is the last one, so next is disabled.
        QVERIFY(!screen.nextButton()->isEnabled());
    }

    void theDiscardConfirmation()
    {
        Fixture f;
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        ReviewScreen screen(f.app.environment());
        screen.model()->setSynchronous(true); // the findings below are listed at once
        screen.resize(1100, 800);
        screen.show();
        screen.model()->setFindings({findingOf(1, 0), findingOf(2, 0)});
        screen.model()->start();
        QApplication::processEvents();
        // While a pass runs the filters are disabled. After pausing, start stays disabled as long
        // as the paused session exists.
        QVERIFY(shown(screen.passView()));
        QVERIFY(!screen.filters()->isEnabled());
        screen.pauseButton()->click();
        QVERIFY(shown(screen.resumeCard()));
        QVERIFY(!screen.startButton()->isEnabled());

        screen.resumeCard()->discardButton()->click();
        QMessageBox *box = screen.discardDialog();
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Zahodit rozpracovaný průchod?"));
        // The confirm button is found by object name, so the check does not depend on the button's
        // text.
        box->findChild<QAbstractButton *>(QStringLiteral("review-discard-confirm"))->click();
        // Confirming removes the session and clears the discard scope right away. The resume card
        // disappears only after events are processed.
        QVERIFY(!f.app.services().workspace()->reviewSession());
        QVERIFY(!screen.model()->discardScope());
        QApplication::processEvents();
        QVERIFY(!shown(screen.resumeCard()));
        QVERIFY(screen.startButton()->isEnabled());
    }

    void looks()
    {
        Fixture f;
        QVERIFY(runSyncToEnd(*f.app.services().sync(), f.app.clock, HistoryImportPeriod::threeMonths));
        ReviewScreen screen(f.app.environment());
        screen.model()->setSynchronous(true); // the findings below are listed at once
        screen.resize(1280, 800);
        screen.show();
        QApplication::processEvents();
        // The callback runs once per look. In the "private" look the sensitive figures must be
        // masked before the screenshot is taken.
        test::inEveryLook([&](const QString &name) {
            QApplication::processEvents();
            if (name == QStringLiteral("private"))
                QVERIFY(screen.findChild<VessaSensitive *>()->isMasking());
            test::saveScreenshot(&screen, QStringLiteral("review-") + name);
        });
        // The pass below needs findings, so the default filter must list some.
        QVERIFY(!screen.model()->visibleList().isEmpty());
        screen.model()->start();
        QApplication::processEvents();
        test::saveScreenshot(&screen, QStringLiteral("review-pass"));

        // Every finding of the pass resolved: the finished pass offers its end.
        const std::optional<QUuid> account = f.active();
        // The session exists because the pass was just started. Marking every queued id resolves
        // the whole pass.
        for (const QString &id : f.app.services().workspace()->reviewSession()->queue.ids)
            screen.model()->markReviewed(id, true, account);
        QApplication::processEvents();
        QVERIFY(shown(screen.settledCard()));
        QCOMPARE(screen.settledCard()->title(), std::optional(QStringLiteral("Průchod je dokončený")));
        QVERIFY(shown(screen.finishButton()));
        test::saveScreenshot(&screen, QStringLiteral("review-pass-done"));

        // After pausing, the resolved list shows the resume card, which offers the finished pass
        // because nothing remains open.
        screen.pauseButton()->click();
        screen.model()->setResolved(true);
        QApplication::processEvents();
        QVERIFY(shown(screen.resumeCard()));
        QCOMPARE(screen.resumeCard()->resumeButton()->text(), QStringLiteral("Zobrazit dokončený průchod"));
        test::saveScreenshot(&screen, QStringLiteral("review-resolved"));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because ReviewScreenTest has Q_OBJECT in this source file.
QTEST_MAIN(ReviewScreenTest)
#include "tst_review_screen.moc"
