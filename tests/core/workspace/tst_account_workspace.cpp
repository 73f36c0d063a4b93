/*
 * Exercises AccountWorkspace against in-memory, SQLite and key-refusing settings stores. The tests
 * check that every change is tied to the active account scope, and that unreadable or refused data
 * blocks writes without overwriting what is stored. They also check the uniqueness and limit rules
 * of budgets, filters, views, review passes and expense matches. Each test builds its own Fixture
 * or store, calls activate for a scope before saving, then compares workspace state, error
 * messages and raw stored values. The helpers view, pass and occurrence share the clock's start
 * time, so time windows in matchChecks are measured against that clock.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/movements/counterparty_identity.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/views/movement_view_configuration.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/workspace_settings_store.h"
#include "foundation/workspace_settings_error.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"
#include "support/temp_folder.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"
#include "workspace_test_data.h"

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

// Two account scopes: most tests activate first, and second stands for a scope that is not active
// when a call names it.
const QUuid first = uuid(901);
const QUuid second = uuid(902);
// Expected from errorMessage when the active scope's settings cannot be read or written, or when a
// call names a scope other than the active one.
const QString unavailable =
    QStringLiteral("Místní nastavení rozpočtů, filtrů nebo kontroly není dostupné. Původní uložené hodnoty jsme nenahradili.");
// Expected both for a budget that repeats a category and currency and for a filter whose folded
// name repeats another.
const QString duplicateSetting =
    QStringLiteral("Takový rozpočet nebo název filtru už v aktivním účtu máš. Uprav existující položku.");
// Expected after every refused confirmExpenseMatch row in matchChecks, together with unchanged
// settings.
const QString matchRefused = QStringLiteral(
    "Propojení nelze uložit. Platba už může být použitá nebo se změnily údaje plánu. Zkontroluj obě položky.");
// Expected from movementViewsError and reviewSessionError when stored data cannot be parsed, and
// from reviewSessionError for a pass whose current id is not in its queue.
const QString viewsUnreadable = QStringLiteral("Uložený pohled nebo průchod nelze načíst. Původní data zůstala zachovaná.");
// Expected from the view and pass errors when a write is refused because the scope differs, the
// settings are blocked or the store fails writes.
const QString accountChanged =
    QStringLiteral("Aktivní účet se změnil nebo místní nastavení není dostupné. Nic jsme nepřepsali.");
// Shared by two refusals: a thirteenth view and a name that repeats another after trimming and
// folding.
const QString viewDuplicate =
    QStringLiteral("Použij jedinečný název. V jednom účtu můžeš mít nejvýše 12 vlastních pohledů.");
// Written with spaces here, while the own-transfer row in matchChecks gives the same account only
// as number and bank code, and it must still be refused.
const QString ownIBAN = QStringLiteral("CZ43 0800 0000 1900 0012 3456"); // 19-123456/0800

// Only id and name differ between calls; the snapshot is always the builtin everyday view at the
// fixture's start time, so duplicate checks in workViews rest on the name alone.
MovementViewProfile view(int n, const QString &name)
{
    MovementViewProfile p;
    p.id = uuid(n);
    p.name = name;
    p.snapshot = MovementViewConfiguration::builtin(MovementViewProfile::Builtin::everyday,
                                                    pragueAt(QStringLiteral("2025-03-15 10:00")));
    return p;
}

// Queues hexKey(1) to hexKey(ids) and points at the first; pass(3) gives three keys with hexKey(1)
// current, and two calls with the same count compare equal, which reviewPass relies on.
ReviewSession pass(int ids)
{
    ReviewSession s;
    for (int i = 0; i < ids; ++i)
        s.queue.ids.append(hexKey(i + 1));
    s.queue.currentID = s.queue.ids.value(0);
    s.startedAt = pragueAt(QStringLiteral("2025-03-15 10:00"));
    return s;
}

// The id embeds expense uuid(7) and the day, so each day yields a distinct key in expenseMatches;
// the 12500 CZK amount is paid by transactions of -12500.
ExpenseForecast::Occurrence occurrence(const QString &day)
{
    ExpenseForecast::Occurrence o;
    o.id = QStringLiteral("manual:%1|%2").arg(uuid(7).toString(QUuid::WithoutBraces).toUpper(), day);
    o.title = QStringLiteral("Nájem");
    o.amount = dec("12500");
    o.currency = QStringLiteral("CZK");
    o.date = pragueDay(day);
    return o;
}

// Refuses any write that touches one key.
class RefusingSettingsStore final : public SettingsStore {
public:
    SettingsValue value(const QString &key) const override { return m_inner.value(key); }
    // The short-circuit keeps the inner store from ever seeing the refused key, so its stored
    // value stays exactly as before.
    bool setValue(const QString &key, const SettingsValue &value) override
    {
        return key != refused && m_inner.setValue(key, value);
    }
    bool remove(const QString &key) override { return key != refused && m_inner.remove(key); }
    // Refuses a prefix removal whenever the refused key would fall under it, so a bulk erase fails
    // before any sibling key is removed.
    bool removeWithPrefix(const QString &prefix) override
    {
        return !refused.startsWith(prefix) && m_inner.removeWithPrefix(prefix);
    }
    // One refused key fails the whole batch; none of the other values in it are written.
    bool setValues(const QMap<QString, SettingsValue> &values) override
    {
        return !values.contains(refused) && m_inner.setValues(values);
    }
    QStringList keys() const override { return m_inner.keys(); }

    // Set by the test only after setup, so the earlier saves go through normally.
    QString refused;

private:
    MemorySettingsStore m_inner;
};

// Members are initialised in declaration order, so defaults and clock exist before workspace takes
// them as references.
struct Fixture {
    MemorySettingsStore defaults;
    ManualClock clock{pragueAt(QStringLiteral("2025-03-15 10:00"))};
    AccountWorkspace workspace{defaults, clock};

    // Reads the raw stored text, letting tests prove a refused write left the bytes untouched.
    QString storedText(const QUuid &scope) const { return defaults.text(WorkspaceSettingsStore::key(scope)).value; }
};

} // namespace

class AccountWorkspaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changesNeedTheActiveScope()
    {
        Fixture f;
        // Nothing has been activated yet, so even the scope that will become active is refused.
        QVERIFY(!f.workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QCOMPARE(f.workspace.errorMessage(), std::optional(unavailable));

        f.workspace.activate(first);
        QVERIFY(f.workspace.isAvailable());
        QVERIFY(f.workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QCOMPARE(f.workspace.errorMessage(), std::nullopt);
        const QString stored = f.storedText(first);

        // A call for a scope other than the active one is refused, writes nothing for either scope
        // and leaves the in-memory budgets alone.
        QVERIFY(!f.workspace.saveBudget(budget(2, QStringLiteral("fuel")), second));
        QCOMPARE(f.workspace.errorMessage(), std::optional(unavailable));
        QCOMPARE(f.storedText(first), stored);
        QVERIFY(f.defaults.value(WorkspaceSettingsStore::key(second)).isAbsent());
        QCOMPARE(f.workspace.settings().budgets.size(), 1);
    }

    // A settings file that cannot be read is shown, not taken for an empty one, and
    // nothing is written over it.
    void aDamagedSettingsFileIsShownAndLeftAlone()
    {
        TempFolder folder;
        const QString path = folder.at(QStringLiteral("settings.sqlite"));
        // Starts with the standard SQLite header and then holds junk, so the file looks like a
        // database but cannot be read as one.
        const QByteArray damaged = QByteArray("SQLite format 3").append(char(0)).append(QByteArray(4000, 'x'));
        QVERIFY(writePlainFile(path, damaged));
        SqliteSettingsStore defaults(path);
        // Precondition: the store itself reports the file unreadable before the workspace sees it.
        QVERIFY(!settingsReadable(defaults));
        ManualClock clock{pragueAt(QStringLiteral("2025-03-15 10:00"))};
        AccountWorkspace workspace{defaults, clock};
        workspace.activate(first);
        QVERIFY(!workspace.isAvailable());
        QCOMPARE(workspace.errorMessage(), std::optional(unavailable));
        QCOMPARE(workspace.movementViewsError(), std::optional(viewsUnreadable));
        QVERIFY(!workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QVERIFY(!workspace.saveMovementView(view(1, QStringLiteral("Měsíc")), first));
        // Reading the file back proves that neither refused save, nor activation, wrote over the
        // damaged bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    void unreadableSettingsBlockTheAccountUntilCleared()
    {
        Fixture f;
        QVERIFY(f.defaults.setText(WorkspaceSettingsStore::key(first), QStringLiteral("{")));
        f.workspace.activate(first);
        QVERIFY(!f.workspace.isAvailable());
        QCOMPARE(f.workspace.errorMessage(), std::optional(unavailable));
        f.workspace.clearMessage();
        // clearMessage does not lift the block; the message stays while the stored value is
        // unreadable.
        QCOMPARE(f.workspace.errorMessage(), std::optional(unavailable));
        QVERIFY(!f.workspace.saveFilter(savedFilter(1, QStringLiteral("Nákupy")), first));
        QVERIFY(!f.workspace.saveMovementView(view(1, QStringLiteral("Měsíc")), first));
        QCOMPARE(f.workspace.movementViewsError(), std::optional(accountChanged));
        QVERIFY(!f.workspace.saveReviewSession(pass(2), first));
        // Three refused writes of different kinds all left the unparseable text in place.
        QCOMPARE(f.storedText(first), QStringLiteral("{"));

        QSignalSpy available(&f.workspace, &AccountWorkspace::isAvailableChanged);
        // Only clear for that scope unblocks it, and the availability change is signalled exactly
        // once.
        f.workspace.clear(first);
        QCOMPARE(available.size(), 1);
        QVERIFY(f.workspace.isAvailable());
        QCOMPARE(f.workspace.errorMessage(), std::nullopt);
        QVERIFY(f.workspace.saveFilter(savedFilter(1, QStringLiteral("Nákupy")), first));
    }

    void unreadableViewsBlockNeitherBudgetsNorThePass()
    {
        Fixture f;
        // The views key holds text the view store cannot read; the test checks that this blocks
        // only views.
        QVERIFY(f.defaults.setText(f.workspace.viewStore().key(first), QStringLiteral("[]")));
        f.workspace.activate(first);
        QCOMPARE(f.workspace.movementViewsError(), std::optional(viewsUnreadable));
        QVERIFY(f.workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QVERIFY(f.workspace.saveReviewSession(pass(2), first));
        QVERIFY(!f.workspace.saveMovementView(view(1, QStringLiteral("Měsíc")), first));
        QCOMPARE(f.workspace.movementViewsError(), std::optional(accountChanged));
        QCOMPARE(f.defaults.text(f.workspace.viewStore().key(first)).value, QStringLiteral("[]"));

        // Resetting replaces the unreadable views, after which saving works again.
        QVERIFY(f.workspace.resetMovementViews(first));
        QCOMPARE(f.workspace.movementViewsError(), std::nullopt);
        QVERIFY(f.workspace.saveMovementView(view(1, QStringLiteral("Měsíc")), first));
    }

    void budgetsAreUniquePerCategoryAndCurrency()
    {
        Fixture f;
        f.workspace.activate(first);
        QVERIFY(f.workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QVERIFY(f.workspace.saveBudget(budget(2, QStringLiteral("fuel")), first));
        // Same category in EUR counts as a different budget, so it is accepted next to the first.
        QVERIFY(f.workspace.saveBudget(budget(3, QStringLiteral("food"), "100", "EUR"), first));
        QVERIFY(!f.workspace.saveBudget(budget(4, QStringLiteral("food"), "100"), first));
        QCOMPARE(f.workspace.errorMessage(), std::optional(duplicateSetting));
        // The same id with a new limit updates in place: the budget stays at index 0 and uuid(2)
        // stays second.
        QVERIFY(f.workspace.saveBudget(budget(1, QStringLiteral("food"), "7000"), first));
        QCOMPARE(f.workspace.settings().budgets.at(0).limit, dec("7000"));
        QCOMPARE(f.workspace.settings().budgets.at(1).id, uuid(2));

        QSignalSpy settings(&f.workspace, &AccountWorkspace::settingsChanged);
        // Deleting an unknown id still succeeds but must not emit settingsChanged, as nothing
        // changed.
        QVERIFY(f.workspace.deleteBudget(uuid(99), first));
        QCOMPARE(settings.size(), 0);
        QVERIFY(f.workspace.deleteBudget(uuid(1), first));
        QCOMPARE(settings.size(), 1);
    }

    void filterNamesAreTrimmedAndComparedFolded()
    {
        Fixture f;
        f.workspace.activate(first);
        QVERIFY(f.workspace.saveFilter(savedFilter(1, QStringLiteral("  Velké  Nákupy ")), first));
        // Only the ends are trimmed; the inner double space is kept.
        QCOMPARE(f.workspace.settings().filters.at(0).name, QStringLiteral("Velké  Nákupy"));
        // Folding ignores case, diacritics and the doubled space, so this name collides with
        // filter 1.
        QVERIFY(!f.workspace.saveFilter(savedFilter(2, QStringLiteral("velke nakupy")), first));
        QCOMPARE(f.workspace.errorMessage(), std::optional(duplicateSetting));
        // The same id with a folded-equal name is an update, not a duplicate, so one filter
        // remains.
        QVERIFY(f.workspace.saveFilter(savedFilter(1, QStringLiteral("VELKÉ NÁKUPY")), first));
        QCOMPARE(f.workspace.settings().filters.size(), 1);
    }

    void theEarliestMarkGoesBeyondTheLimit()
    {
        Fixture f;
        WorkspaceSettings settings;
        // 5000 marks one second apart, so hexKey(1) is the earliest.
        for (int i = 0; i < 5000; ++i)
            settings.reviewed.insert(hexKey(i + 1), pragueAt(QStringLiteral("2025-01-01 10:00")).addingSeconds(i));
        QVERIFY(f.defaults.setText(WorkspaceSettingsStore::key(first), WorkspaceSettingsStore::prepare(settings)));
        f.workspace.activate(first);
        // A 5001st mark evicts the earliest, keeping the count at 5000 and stamping the new one
        // with the clock.
        QVERIFY(f.workspace.markReviewed(hexKey(9999), true, first));
        QCOMPARE(f.workspace.settings().reviewed.size(), 5000);
        QVERIFY(!f.workspace.settings().reviewed.contains(hexKey(1)));
        QCOMPARE(f.workspace.settings().reviewed.value(hexKey(9999)), f.clock.now());
        QVERIFY(f.workspace.markReviewed(hexKey(9999), false, first));
        QCOMPARE(f.workspace.settings().reviewed.size(), 4999);
    }

    void aliasesAndExpenses()
    {
        Fixture f;
        f.workspace.activate(first);
        const CounterpartyIdentity identity(TransactionBuilder("1").counterpart(QStringLiteral("Obchod")));
        QVERIFY(f.workspace.saveAlias(QStringLiteral("  Pekárna "), identity, first));
        QCOMPARE(f.workspace.settings().counterpartyAliases.value(identity.id), QStringLiteral("Pekárna"));
        // A blank alias removes the stored alias rather than saving an empty one.
        QVERIFY(f.workspace.saveAlias(QStringLiteral("   "), identity, first));
        QVERIFY(f.workspace.settings().counterpartyAliases.isEmpty());

        QVERIFY(f.workspace.saveExpense(recurring(7), first));
        const ExpenseForecast::Occurrence due = occurrence(QStringLiteral("2025-03-05"));
        const VurTransaction paid = TransactionBuilder("55").amount("-12500").date(pragueAt(QStringLiteral("2025-03-06 08:00")));
        QVERIFY(f.workspace.confirmExpenseMatch(due, paid, first, {}, f.clock.now()));
        // Deleting the expense leaves its confirmed match in place; it is removed only by
        // removeExpenseMatch.
        QVERIFY(f.workspace.deleteExpense(uuid(7), first));
        QVERIFY(f.workspace.settings().recurring.isEmpty());
        QCOMPARE(f.workspace.settings().expenseMatches.size(), 1);
        QVERIFY(f.workspace.removeExpenseMatch(due.id, first));
        QVERIFY(f.workspace.settings().expenseMatches.isEmpty());
    }

    void matchChecks_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<VurTransaction>("payment");
        QTest::addColumn<bool>("accepted");

        // Builds an outgoing or incoming payment with an id, signed amount and Prague time.
        const auto payment = [](const char *id, const char *amount, const char *at) {
            return TransactionBuilder(QString::fromLatin1(id)).amount(amount).date(pragueAt(QString::fromLatin1(at)));
        };
        QTest::newRow("next day") << "2025-03-05" << VurTransaction(payment("1", "-12500", "2025-03-06 08:00")) << true;
        QTest::newRow("incoming") << "2025-03-05" << VurTransaction(payment("1", "12500", "2025-03-06 08:00")) << false;
        QTest::newRow("other currency")
            << "2025-03-05"
            << VurTransaction(payment("1", "-500", "2025-03-06 08:00").currency(QStringLiteral("EUR"))) << false;
        // The fixture clock stands at 10:00 on the due day, so a payment one minute later lies in
        // the future and is refused.
        QTest::newRow("future") << "2025-03-15" << VurTransaction(payment("1", "-12500", "2025-03-15 10:01")) << false;
        // The window closes seven calendar days after the due day: the last minute of day seven is
        // accepted, day eight is refused.
        QTest::newRow("8 days") << "2025-03-05" << VurTransaction(payment("1", "-12500", "2025-03-13 08:00")) << false;
        QTest::newRow("7 days") << "2025-03-05" << VurTransaction(payment("1", "-12500", "2025-03-12 23:59")) << true;
        // These two rows span the end of summer time, where one day lasts 25 hours, so day
        // counting must use Prague calendar days, not 24-hour spans.
        QTest::newRow("7 days across the October change")
            << "2024-10-23" << VurTransaction(payment("1", "-12500", "2024-10-30 00:30")) << true;
        QTest::newRow("8 days across the October change")
            << "2024-10-23" << VurTransaction(payment("1", "-12500", "2024-10-31 00:30")) << false;
        // Outgoing to the account in ownIBAN, given as number and bank code, so the exclusion set
        // treats it as a transfer.
        VurTransaction own = payment("1", "-12500", "2025-03-06 08:00");
        own.contraAccount = QStringLiteral("19-123456");
        own.contraBankCode = QStringLiteral("0800");
        QTest::newRow("own transfer") << "2025-03-05" << own << false;
        QTest::newRow("payment used by another occurrence")
            << "2025-03-05" << VurTransaction(payment("99", "-12500", "2025-03-06 08:00")) << false;
    }

    void matchChecks()
    {
        QFETCH(QString, due);
        QFETCH(VurTransaction, payment);
        QFETCH(bool, accepted);
        Fixture f;
        f.workspace.activate(first);
        // Excludes payments to the account in ownIBAN; the second argument is left empty.
        const TransferExclusionSet exclusions({ownIBAN}, std::nullopt);
        // Payment 99 already backs the February occurrence.
        const VurTransaction earlier = TransactionBuilder("99").amount("-12500").date(pragueAt(QStringLiteral("2025-02-05 08:00")));
        // Setup: payment 99 is used for the previous month's occurrence, so the last data row must
        // be refused.
        QVERIFY(f.workspace.confirmExpenseMatch(occurrence(QStringLiteral("2025-02-05")), earlier, first, exclusions,
                                                f.clock.now()));
        const auto before = f.workspace.settings();
        QCOMPARE(f.workspace.confirmExpenseMatch(occurrence(due), payment, first, exclusions, f.clock.now()), accepted);
        if (accepted) {
            QCOMPARE(f.workspace.settings().expenseMatches.value(occurrence(due).id).transactionID, payment.id);
        } else {
            QCOMPARE(f.workspace.errorMessage(), std::optional(matchRefused));
            // A refusal must leave the whole settings value equal to the snapshot taken just
            // before it.
            QCOMPARE(f.workspace.settings(), before);
        }
    }

    void theSamePaymentConfirmedAgainReplacesTheMatch()
    {
        Fixture f;
        f.workspace.activate(first);
        const ExpenseForecast::Occurrence due = occurrence(QStringLiteral("2025-03-05"));
        const VurTransaction paid = TransactionBuilder("5").amount("-12500").date(pragueAt(QStringLiteral("2025-03-06 08:00")));
        QVERIFY(f.workspace.confirmExpenseMatch(due, paid, first, {}, f.clock.now()));
        // Advancing one hour makes the replaced confirmedAt distinguishable from the first one.
        f.clock.advance(3600);
        QVERIFY(f.workspace.confirmExpenseMatch(due, paid, first, {}, f.clock.now()));
        QCOMPARE(f.workspace.settings().expenseMatches.value(due.id).confirmedAt, f.clock.now());
    }

    void refusedWritesChangeNothing()
    {
        Fixture f;
        f.workspace.activate(first);
        QVERIFY(f.workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QVERIFY(f.workspace.saveMovementView(view(1, QStringLiteral("Měsíc")), first));
        QVERIFY(f.workspace.saveReviewSession(pass(2), first));
        const auto settings = f.workspace.settings();
        // From here the in-memory store fails every write.
        f.defaults.failWrites = true;

        QVERIFY(!f.workspace.saveBudget(budget(2, QStringLiteral("fuel")), first));
        QCOMPARE(f.workspace.errorMessage(), std::optional(unavailable));
        // Each refused write must leave in-memory state equal to the snapshot as well as the
        // store.
        QCOMPARE(f.workspace.settings(), settings);
        QVERIFY(!f.workspace.saveMovementView(view(2, QStringLiteral("Rok")), first));
        QCOMPARE(f.workspace.movementViewsError(), std::optional(accountChanged));
        QCOMPARE(f.workspace.movementViews().size(), 1);
        QVERIFY(!f.workspace.resetMovementViews(first));
        QCOMPARE(f.workspace.movementViews().size(), 1);
        QVERIFY(!f.workspace.discardReviewSession(first));
        QVERIFY(f.workspace.reviewSession().has_value());
        // clear must throw an unavailable error rather than report success.
        QVERIFY(caughtClear(f.workspace, first));

        f.defaults.failWrites = false;
        // Reactivating reloads from the store, proving the refused calls stored nothing partial.
        f.workspace.activate(first);
        QCOMPARE(f.workspace.settings(), settings);
        QCOMPARE(f.workspace.movementViews().size(), 1);
        QVERIFY(f.workspace.reviewSession().has_value());
    }

    void workViews()
    {
        Fixture f;
        f.workspace.activate(first);
        for (int i = 0; i < 12; ++i)
            QVERIFY(f.workspace.saveMovementView(view(i + 1, QStringLiteral("Pohled %1").arg(i)), first));
        // Twelve views is the cap; the stored bytes are kept to prove the thirteenth attempt wrote
        // nothing.
        const QByteArray stored = f.defaults.bytes(f.workspace.viewStore().key(first)).value;
        QVERIFY(!f.workspace.saveMovementView(view(13, QStringLiteral("Třináctý")), first));
        QCOMPARE(f.workspace.movementViewsError(), std::optional(viewDuplicate));
        QCOMPARE(f.workspace.movementViews().size(), 12);
        QCOMPARE(f.defaults.bytes(f.workspace.viewStore().key(first)).value, stored);

        // Folds to the same name as the view saved as "Pohled 1", so it is refused as a duplicate.
        QVERIFY(!f.workspace.saveMovementView(view(14, QStringLiteral(" POHLED  1 ")), first));
        QCOMPARE(f.workspace.movementViewsError(), std::optional(viewDuplicate));
        // Renaming view 2 with its own id is allowed, is trimmed, keeps its position at index 1
        // and clears the previous error.
        QVERIFY(f.workspace.saveMovementView(view(2, QStringLiteral("  Přejmenovaný ")), first));
        QCOMPARE(f.workspace.movementViews().at(1).name, QStringLiteral("Přejmenovaný"));
        QCOMPARE(f.workspace.movementViewsError(), std::nullopt);

        // After deleting view 1, the remaining views shift up, so view 2 becomes first.
        QVERIFY(f.workspace.deleteMovementView(uuid(1), first));
        QCOMPARE(f.workspace.movementViews().first().id, uuid(2));

        // Another account's views stay its own.
        f.workspace.activate(second);
        QVERIFY(f.workspace.movementViews().isEmpty());
        f.workspace.activate(first);
        QCOMPARE(f.workspace.movementViews().size(), 11);
    }

    void reviewPass()
    {
        Fixture f;
        f.workspace.activate(first);
        // The current id points outside the queue, so the pass is refused and not kept.
        ReviewSession broken = pass(2);
        broken.queue.currentID = hexKey(77);
        QVERIFY(!f.workspace.saveReviewSession(broken, first));
        QCOMPARE(f.workspace.reviewSessionError(), std::optional(viewsUnreadable));
        QVERIFY(!f.workspace.reviewSession().has_value());

        QVERIFY(f.workspace.saveReviewSession(pass(3), first));
        // Saving or discarding for the inactive scope is refused and leaves the first pass intact.
        QVERIFY(!f.workspace.saveReviewSession(pass(4), second));
        QCOMPARE(f.workspace.reviewSessionError(), std::optional(accountChanged));
        QCOMPARE(f.workspace.reviewSession(), std::optional(pass(3)));

        QVERIFY(!f.workspace.discardReviewSession(second));
        QVERIFY(f.workspace.reviewSession().has_value());

        // Valid JSON that is not a review pass makes the stored pass unreadable on the next
        // activation.
        QVERIFY(f.defaults.setBytes(f.workspace.sessionStore().key(first), QByteArray("{\"kind\":\"other\"}")));
        f.workspace.activate(first);
        QCOMPARE(f.workspace.reviewSessionError(), std::optional(viewsUnreadable));
        QVERIFY(!f.workspace.saveReviewSession(pass(2), first));
        // Discarding is the way out of an unreadable pass; saving works again afterwards.
        QVERIFY(f.workspace.discardReviewSession(first));
        QCOMPARE(f.workspace.reviewSessionError(), std::nullopt);
        QVERIFY(f.workspace.saveReviewSession(pass(2), first));
    }

    // One of the three keys cannot be removed: the erase changes nothing, so a later
    // change cannot bring back half of it.
    void aFailedEraseKeepsAllThreeKeys_data()
    {
        // Index into the keys list of the test: 0 is settings, 1 is views, 2 is the review pass.
        QTest::addColumn<int>("refused");
        QTest::newRow("settings") << 0;
        QTest::newRow("views") << 1;
        QTest::newRow("review pass") << 2;
    }
    void aFailedEraseKeepsAllThreeKeys()
    {
        QFETCH(int, refused);
        RefusingSettingsStore defaults;
        ManualClock clock{pragueAt(QStringLiteral("2025-03-15 10:00"))};
        AccountWorkspace workspace{defaults, clock};
        workspace.activate(first);
        QVERIFY(workspace.saveBudget(budget(1, QStringLiteral("food")), first));
        QVERIFY(workspace.saveMovementView(view(1, QStringLiteral("Měsíc")), first));
        QVERIFY(workspace.saveReviewSession(pass(2), first));
        const QStringList keys{WorkspaceSettingsStore::key(first), workspace.viewStore().key(first),
                               workspace.sessionStore().key(first)};
        QMap<QString, SettingsValue> before;
        for (const QString &key : keys)
            before.insert(key, defaults.value(key));
        // Only this one key is refused; the other two could be removed on their own.
        defaults.refused = keys.at(refused);

        QVERIFY(caughtClear(workspace, first));
        // All three stored values, including the two removable ones, must match their values
        // before the clear.
        for (const QString &key : keys)
            QVERIFY2(defaults.value(key) == before.value(key), qPrintable(key));
        // The in-memory state of the active scope also survives the failed clear.
        QCOMPARE(workspace.settings().budgets.size(), 1);
        QCOMPARE(workspace.movementViews().size(), 1);
        QVERIFY(workspace.reviewSession().has_value());
    }

    void clearingAnotherAccountLeavesTheActiveOne()
    {
        Fixture f;
        f.workspace.activate(second);
        QVERIFY(f.workspace.saveBudget(budget(1, QStringLiteral("food")), second));
        f.workspace.activate(first);
        QVERIFY(f.workspace.saveBudget(budget(2, QStringLiteral("fuel")), first));
        QSignalSpy settings(&f.workspace, &AccountWorkspace::settingsChanged);
        // Clearing an inactive scope removes its stored key but emits no settingsChanged and keeps
        // the active scope's budgets.
        f.workspace.clear(second);
        QCOMPARE(settings.size(), 0);
        QVERIFY(f.defaults.value(WorkspaceSettingsStore::key(second)).isAbsent());
        QCOMPARE(f.workspace.settings().budgets.size(), 1);
    }

private:
    // Returns true only if clear throws WorkspaceSettingsError of kind unavailable; a clear that
    // returns normally, or an error of another kind, gives false.
    static bool caughtClear(AccountWorkspace &workspace, const QUuid &scope)
    {
        try {
            workspace.clear(scope);
        } catch (const WorkspaceSettingsError &error) {
            return error.kind() == WorkspaceSettingsError::Kind::unavailable;
        }
        return false;
    }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(AccountWorkspaceTest)
#include "tst_account_workspace.moc"
