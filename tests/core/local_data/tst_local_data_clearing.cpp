// Clearing every account's local data over the container's real stores: every step runs
// whatever the earlier ones did, each failure names itself, and what the user set up
// for himself stays.
#include "core/local_data/local_data_clearing.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/views/movement_view_configuration.h"
#include "core/notes/movement_notes_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/subscriptions/subscription_decision_store.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "core/workspace/workspace_test_data.h"
#include "support/app/broken_stores.h"
#include "support/app/test_app_container.h"
#include "support/prague_times.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace zorvik;

namespace {

// An own account number added to each account's transfer exclusions in fill, which the clearing
// must empty.
const QString ownIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");

// Returns the registry's active account id, relying on the model making the account just added
// active; an empty id when the model refuses the account.
QUuid addAccount(TestAppContainer &app, const QString &label, const QString &token)
{
    VurAccountsModel *accounts = app.services().accounts();
    if (!accounts->add(label, token))
        return {};
    return accounts->registry()->active()->id;
}

// Builds the clearing over the container's own sync, template, exclusion, workspace and notes
// services, so its effects show through the same models the checks read.
LocalDataClearing clearingOf(VurAppServices &services)
{
    return LocalDataClearing(*services.sync(), *services.qrTemplates(), *services.transferExclusions(),
                             *services.workspace(), *services.notes());
}

// Saving with no id stores the draft as a new template in the active account's store.
void saveTemplate(VurAppServices &services, const QString &name)
{
    QRPayeeTemplateDraft draft;
    draft.name = name;
    draft.iban = QStringLiteral("CZ4308000000190000123456");
    services.qrTemplates()->save(std::nullopt, draft);
}

// A statement in SQLite's way: one change the disk refuses.
bool refuseInDatabase(const QString &path, const QString &trigger)
{
    // A named connection of its own keeps this statement apart from the connections the app's
    // stores hold on the same file.
    const QString name = QStringLiteral("refusal");
    bool done = false;
    {
        // The block ends db before removeDatabase is called, as Qt requires; a QSqlDatabase still
        // alive would keep the connection in use while it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // done is false when either the open or the statement fails, and every caller verifies it.
        done = db.open() && QSqlQuery(db).exec(trigger);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

QString notesRoot(const TestAppContainer &app) { return app.dataPath(MovementNotesStore::folderName); }

// The notes root replaced by a link to itself elsewhere: the store refuses to walk it.
void linkNotesRoot(const TestAppContainer &app)
{
    const QString root = notesRoot(app);
    // The data stays reachable under the "-moved" name, which lets the notes test later find the
    // second account's folder still there.
    QVERIFY(QDir().rename(root, root + QStringLiteral("-moved")));
    QVERIFY(QFile::link(root + QStringLiteral("-moved"), root));
}

// Two accounts with history, notes, review marks and passes, templates, own IBANs and a
// subscription choice, and everything the clearing must leave alone.
struct Filled {
    // f.first is added with tokenA and f.second with tokenB; everyStepSucceeds matches tokens by
    // these ids.
    QUuid first;
    QUuid second;
};

// A fixed id and a fixed time keep the saved view identical across accounts and runs, so the lists
// of views before and after the clearing compare equal.
MovementViewProfile workView(const QString &name)
{
    MovementViewProfile p;
    p.id = workspacetest::uuid(1);
    p.name = name;
    p.snapshot = MovementViewConfiguration::builtin(MovementViewProfile::Builtin::everyday,
                                                    pragueAt(QStringLiteral("2025-03-15 10:00")));
    return p;
}

// A review pass of two queued keys, current on the first, saved to each account so that removal of
// its session can be checked afterwards.
ReviewSession reviewPass()
{
    ReviewSession s;
    s.queue.ids = {workspacetest::hexKey(1), workspacetest::hexKey(2)};
    s.queue.currentID = s.queue.ids.value(0);
    s.startedAt = pragueAt(QStringLiteral("2025-03-15 10:00"));
    return s;
}

void fill(TestAppContainer &app, Filled &f)
{
    VurAppServices &services = app.services();
    f.first = addAccount(app, QStringLiteral("Firma"), TestAppContainer::tokenA);
    app.runSync();
    f.second = addAccount(app, QStringLiteral("Domácnost"), TestAppContainer::tokenB);
    app.runSync();
    // Each account is selected before its writes, so notes, templates and exclusions land in that
    // account's stores; the loop leaves f.second as the active account.
    for (const QUuid &account : {f.first, f.second}) {
        QVERIFY(services.accounts()->select(account));
        QVERIFY(services.notes()->save(QStringLiteral("Faktura"), {QStringLiteral("práce")}, QStringLiteral("1"),
                                       account));
        // The template and exclusion stores may be broken on purpose in
        // failedStepsAreNamedInOrder, so those writes are skipped rather than failed.
        if (services.qrTemplates()->hasStore())
            saveTemplate(services, QStringLiteral("Nájem"));
        if (services.transferExclusions()->store())
            QVERIFY(services.transferExclusions()->add(ownIBAN, QStringLiteral("Spoření")));
        // The workspace settings go straight into the settings store under the account's key
        // before activate reads them back, which is where the review marks come from.
        QVERIFY(app.settings.setText(WorkspaceSettingsStore::key(account),
                                     WorkspaceSettingsStore::prepare(workspacetest::sampleSettings())));
        services.workspace()->activate(account);
        QVERIFY(services.workspace()->saveMovementView(workView(QStringLiteral("Měsíc")), account));
        QVERIFY(services.workspace()->saveReviewSession(reviewPass(), account));
    }
    // A subscription choice is made only when sync found entries, so filling does not fail on data
    // without any.
    const QList<SubscriptionEntry> entries = services.sync()->subscriptionEntries();
    if (!entries.isEmpty())
        services.sync()->decideSubscription(entries.first(), SubscriptionDecision::Confirmed);
    // Two settings outside every prefix the clearing removes; keptSettings must still find them
    // unchanged afterwards.
    QVERIFY(app.settings.setText(QStringLiteral("zorvik.calendar.exportIdentifiers"), QStringLiteral("{}")));
    QVERIFY(app.settings.setText(QStringLiteral("zorvik.taxSetAside.percent"), QStringLiteral("15")));
}

// Starts the container with figures made at once and fills it; false when filling failed.
bool startFilled(TestAppContainer &app, Filled &f)
{
    app.synchronousFigures = true;
    app.start();
    fill(app, f);
    // A failed QVERIFY inside fill returns from fill only, so the failure is read here and the
    // caller returns before clearing anything.
    return !QTest::currentTestFailed();
}

// True for any key under one of the five prefixes the clearing removes or rewrites on purpose; for
// example a key starting with "zorvik.workspace." counts as cleared.
bool clearedByDesign(const QString &key)
{
    for (const QString &prefix : {QStringLiteral("zorvik.workspace."), AccountWorkspace::sessionPrefix,
                                  SubscriptionDecisionStore::decisionsPrefix, SubscriptionDecisionStore::cadencesPrefix,
                                  SubscriptionDecisionStore::detailsPrefix}) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

// Snapshot of every setting the clearing is not meant to touch; comparing it before and after
// shows nothing else changed.
QMap<QString, SettingsValue> keptSettings(const MemorySettingsStore &settings)
{
    QMap<QString, SettingsValue> kept;
    for (const QString &key : settings.keys()) {
        if (!clearedByDesign(key))
            kept.insert(key, settings.value(key));
    }
    return kept;
}

// Fails the writes that remove a saved review pass; everything else goes through.
class RefusingPassRemoval final : public SettingsStore {
public:
    // Wraps a real store and forwards every call, except that removing or batch-writing a
    // review-pass key fails.
    explicit RefusingPassRemoval(SettingsStore &inner) : m_inner(inner) {}
    SettingsValue value(const QString &key) const override { return m_inner.value(key); }
    bool setValue(const QString &key, const SettingsValue &value) override { return m_inner.setValue(key, value); }
    // A refused key returns false without reaching the inner store.
    bool remove(const QString &key) override { return !refused(key) && m_inner.remove(key); }
    // Prefix removal is not filtered, so only per-key removals and batch writes show the refusal.
    bool removeWithPrefix(const QString &prefix) override { return m_inner.removeWithPrefix(prefix); }
    // A batch holding any refused key fails whole with nothing written; otherwise the whole batch
    // is forwarded.
    bool setValues(const QMap<QString, SettingsValue> &values) override
    {
        for (const QString &key : values.keys()) {
            if (refused(key))
                return false;
        }
        return m_inner.setValues(values);
    }
    QStringList keys() const override { return m_inner.keys(); }

private:
    // Every key under the session prefix, that is every saved review pass.
    static bool refused(const QString &key) { return key.startsWith(AccountWorkspace::sessionPrefix); }
    SettingsStore &m_inner;
};

} // namespace

class LocalDataClearingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyStepSucceeds()
    {
        TestAppContainer app;
        Filled f;
        // Filling has already recorded its failure; returning here keeps the clearing from running
        // on half-filled data.
        if (!startFilled(app, f))
            return;
        VurAppServices &services = app.services();
        VurSyncService *sync = services.sync();
        QVERIFY(!sync->transactions().isEmpty());
        QVERIFY(!services.notes()->records().isEmpty());
        QVERIFY(!services.qrTemplates()->values().isEmpty());
        QVERIFY(!services.transferExclusions()->entries().isEmpty());
        QVERIFY(!sync->subscriptionDecisions().isEmpty());
        QVERIFY(!services.workspace()->settings().reviewed.isEmpty());

        // Snapshots of what must survive, taken before the clearing runs.
        const QList<LocalVurAccount> accounts = services.accounts()->registry()->accounts();
        const auto categories = sync->categories();
        const auto rules = sync->sortingRules();
        const QMap<QString, SettingsValue> kept = keptSettings(app.settings);
        const auto views = services.workspace()->movementViews();
        const int secretItems = app.secrets.itemCount();

        LocalDataClearing clearing = clearingOf(services);
        QVERIFY(clearing.canStart());
        // The flag is false when every step succeeded and the message is the success text.
        QCOMPARE(clearing.run(), (LocalDataClearing::Outcome{LocalDataClearing::succeeded, false}));

        // The active account's data is gone at once, from the models too.
        QVERIFY(sync->transactions().isEmpty());
        QVERIFY(services.notes()->records().isEmpty());
        QVERIFY(services.qrTemplates()->values().isEmpty());
        QVERIFY(services.transferExclusions()->entries().isEmpty());
        QVERIFY(sync->subscriptionDecisions().isEmpty());
        QVERIFY(services.workspace()->settings().reviewed.isEmpty());
        QVERIFY(!services.workspace()->reviewSession());
        // ... and so is every other account's.
        QVERIFY(!QFileInfo::exists(services.notes()->store().accountFolder(f.first)));
        // Only the review marks leave the workspace settings; every other field of the sample
        // settings remains, for both accounts.
        WorkspaceSettings expected = workspacetest::sampleSettings();
        expected.reviewed.clear();
        for (const QUuid &account : {f.first, f.second}) {
            QCOMPARE(services.workspace()->store().read(account), expected);
            QVERIFY(app.settings.value(services.workspace()->sessionStore().key(account)).isAbsent());
        }
        // Opening the other account afterwards loads its stores fresh and finds them empty too.
        QVERIFY(services.accounts()->select(f.first));
        QVERIFY(sync->transactions().isEmpty());
        QVERIFY(services.qrTemplates()->values().isEmpty());
        QVERIFY(services.transferExclusions()->entries().isEmpty());
        for (const LocalVurAccount &account : services.accounts()->registry()->accounts())
            QVERIFY(!account.lastSuccessAt);

        // Accounts, tokens, categories, rules, budgets, filters, recurring expenses,
        // aliases, work views and every other setting stay.
        QCOMPARE(services.accounts()->registry()->accounts().size(), accounts.size());
        for (const LocalVurAccount &account : accounts) {
            // Each account still loads the token it was added with.
            QCOMPARE(services.accounts()->registry()->loadToken(account.id),
                     std::optional(account.id == f.first ? TestAppContainer::tokenA : TestAppContainer::tokenB));
        }
        // The clearing may remove secret items but never adds any.
        QVERIFY(app.secrets.itemCount() <= secretItems);
        QCOMPARE(sync->categories(), categories);
        QCOMPARE(sync->sortingRules(), rules);
        QCOMPARE(keptSettings(app.settings), kept);
        QCOMPARE(services.workspace()->movementViews(), views);
    }

    // Each row names what is broken and the sentences expected, in the order the outcome lists
    // them.
    void failedStepsAreNamedInOrder_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("notes root a link") << "notes" << QStringList{LocalDataClearing::notesFailed};
        // Failing settings writes make both the review-mark and the history step fail, named in
        // that order.
        QTest::newRow("settings refuse writes")
            << "settings" << QStringList{LocalDataClearing::reviewMarksFailed, LocalDataClearing::historyFailed};
        QTest::newRow("no template store") << "qr" << QStringList{LocalDataClearing::qrTemplatesFailed};
        QTest::newRow("no transfer store") << "transfers" << QStringList{LocalDataClearing::transferListsFailed};
        QTest::newRow("history store unavailable")
            << "history unavailable" << QStringList{LocalDataClearing::historyUnavailable};
        QTest::newRow("history transaction fails") << "history refuses" << QStringList{LocalDataClearing::historyFailed};
        // Two independent failures are both named, templates before history.
        QTest::newRow("templates and history fail")
            << "qr, history refuses"
            << QStringList{LocalDataClearing::qrTemplatesFailed, LocalDataClearing::historyFailed};
    }
    void failedStepsAreNamedInOrder()
    {
        QFETCH(QString, failure);
        QFETCH(QStringList, sentences);
        TestAppContainer app;
        // The stores are broken before start, so the container comes up without them.
        if (failure.contains(QStringLiteral("qr")))
            apptest::breakQRTemplateStore(app);
        if (failure.contains(QStringLiteral("transfers")))
            apptest::breakTransferStore(app);
        Filled f;
        if (!startFilled(app, f))
            return;
        // The restart opens a bad history file while the accounts remain known from the earlier
        // run.
        if (failure == QStringLiteral("history unavailable")) {
            // A relaunch whose history file has gone bad; the accounts are known already.
            app.stop();
            apptest::forgetLegacyOwner(app);
            apptest::breakHistoryStore(app);
            app.start();
        }
        VurAppServices &services = app.services();
        // Confirms each break took effect before the clearing runs.
        QCOMPARE(services.qrTemplates()->hasStore(), !failure.contains(QStringLiteral("qr")));
        QCOMPARE(services.transferExclusions()->store() != nullptr, !failure.contains(QStringLiteral("transfers")));
        QCOMPARE(services.sync()->localStoreAvailable(), failure != QStringLiteral("history unavailable"));
        if (failure == QStringLiteral("notes"))
            linkNotesRoot(app);
        if (failure.contains(QStringLiteral("history refuses"))) {
            // The trigger aborts every delete from BankTransaction, so the history step fails and
            // its transactions stay.
            QVERIFY(refuseInDatabase(app.dataPath(apptest::historyFile),
                                     QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON BankTransaction"
                                                    " BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        // Writes fail only from here on, so the filling above went through.
        app.settings.failWrites = failure == QStringLiteral("settings");
        const QMap<QString, MovementNote> notes = services.notes()->records();
        const WorkspaceSettings workspace = services.workspace()->settings();
        const auto transactions = services.sync()->transactions();

        LocalDataClearing clearing = clearingOf(services);
        QVERIFY(clearing.canStart());
        // The expected message is the failing sentences joined by single spaces; the flag is true
        // because a step failed.
        QCOMPARE(clearing.run(), (LocalDataClearing::Outcome{sentences.join(u' '), true}));

        // Later steps ran whatever failed before them.
        if (!failure.contains(QStringLiteral("qr")))
            QVERIFY(services.qrTemplates()->values().isEmpty());
        if (!failure.contains(QStringLiteral("transfers")))
            QVERIFY(services.transferExclusions()->entries().isEmpty());
        // Notes that could not be removed still show unreloaded, and the second account's folder
        // remains under the moved root.
        if (failure == QStringLiteral("notes")) {
            // Not reloaded: the notes it still shows are the ones still on disk.
            QCOMPARE(services.notes()->records(), notes);
            QVERIFY(QFileInfo::exists(notesRoot(app) + QStringLiteral("-moved/")
                                      + f.second.toString(QUuid::WithoutBraces).toUpper()));
        } else {
            QVERIFY(services.notes()->records().isEmpty());
        }
        // With writes refused, the workspace settings and f.first's saved pass are exactly as
        // before.
        if (failure == QStringLiteral("settings")) {
            // Neither the passes nor the workspace were touched.
            QCOMPARE(services.workspace()->settings(), workspace);
            QVERIFY(!app.settings.value(services.workspace()->sessionStore().key(f.first)).isAbsent());
        } else {
            QVERIFY(services.workspace()->settings().reviewed.isEmpty());
        }
        if (failure.contains(QStringLiteral("history refuses")))
            QCOMPARE(services.sync()->transactions(), transactions);
    }

    // Uses a workspace of its own over a store that refuses pass removal, so only the review step
    // can fail.
    void aRefusedPassRemovalNamesTheReviewStep()
    {
        TestAppContainer app;
        Filled f;
        if (!startFilled(app, f))
            return;
        VurAppServices &services = app.services();
        RefusingPassRemoval refusing(app.settings);
        // Activated on f.second, while the check below reads f.first's pass, which the refused
        // removal left in place.
        AccountWorkspace workspace(refusing, app.clock);
        workspace.activate(f.second);
        QVERIFY(!workspace.settings().reviewed.isEmpty());

        LocalDataClearing clearing(*services.sync(), *services.qrTemplates(), *services.transferExclusions(),
                                   workspace, *services.notes());
        // Only the review step is named; the history step still ran and emptied the transactions.
        QCOMPARE(clearing.run(), (LocalDataClearing::Outcome{LocalDataClearing::reviewMarksFailed, true}));
        // The marks are gone, so the workspace shows it though the passes stayed.
        QVERIFY(workspace.settings().reviewed.isEmpty());
        QVERIFY(!app.settings.value(workspace.sessionStore().key(f.first)).isAbsent());
        QVERIFY(services.sync()->transactions().isEmpty());
    }

    void startsOnlyWithAStoreAndNoRunningSync_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<bool>("transfers");
        QTest::addColumn<bool>("enabled");
        // Starting needs no running sync and at least one of the history, template and transfer
        // stores; each single-store row shows one is enough.
        QTest::newRow("all stores") << false << true << true << true << true;
        QTest::newRow("only templates") << false << false << true << false << true;
        QTest::newRow("only transfers") << false << false << false << true << true;
        QTest::newRow("only history") << false << true << false << false << true;
        QTest::newRow("no store") << false << false << false << false << false;
        // A running sync blocks the start even with every store present.
        QTest::newRow("sync running") << true << true << true << true << false;
    }
    void startsOnlyWithAStoreAndNoRunningSync()
    {
        QFETCH(bool, running);
        QFETCH(bool, history);
        QFETCH(bool, templates);
        QFETCH(bool, transfers);
        QFETCH(bool, enabled);
        QCOMPARE(LocalDataClearing::canStart(running, history, templates, transfers), enabled);
    }
};

QTEST_GUILESS_MAIN(LocalDataClearingTest)
#include "tst_local_data_clearing.moc"
