/*
 * Tests VurAccountsModel, which works on an account registry and reports each outcome three ways:
 * a bool result, an errorMessage sentence, and its hooks onChange, beforeRemove and onRemove.
 * ModelFixture builds on MemoryAccountRegistry, which provides registry and keychain, and records
 * each hook call as text in calls so tests can compare the exact order. A failure must set one
 * sentence, emit errorMessageChanged once and run no hook, and the next success clears the
 * sentence. Exceptions thrown during removal, or given at startup without a registry, are mapped
 * to particular sentences.
 */
#include <QSignalSpy>
#include <QTest>

#include "platform/account_registry_storage.h"
#include "core/accounts/keychain_token_storage.h"
#include "core/bank/vur_account_error.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/bank/vur_token_error.h"
#include "core/notes/movement_notes_error.h"
#include "core/notes/movement_notes_model.h"
#include "foundation/workspace_settings_error.h"
#include "platform/memory_secret_store.h"
#include "support/memory_account_registry.h"

#include <stdexcept>

using namespace zorvik;

namespace {

// These sentences are compared literally against the model's messages.
const QString registrySentence =
    QStringLiteral("Registr účtů teď není dostupný. Zkus Zorvik znovu otevřít; uložená data jsme nenahrazovali.");
const QString missingSentence = QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení.");
// The general sentence, shown for exceptions that have no sentence of their own, such as a
// std::runtime_error.
const QString otherSentence = QStringLiteral(
    "Změna účtu se nedokončila. Zkontroluj seznam a zkus to znovu; při odebírání už mohl být token smazaný.");

// The duplicate-token row relies on the same letter giving the same token.
QString modelToken(char c)
{
    return repeatedToken(c);
}

// A model over a registry in memory that records every hook call in order.
struct ModelFixture : MemoryAccountRegistry {
    // The base class is constructed before this member, so registry already exists when the model
    // takes its address.
    VurAccountsModel model{&registry};
    QStringList calls;
    std::function<void(const LocalVurAccount &, bool)> removeHook;

    ModelFixture()
    {
        // Records the active account's label at the moment of the call, so each entry shows which
        // account the change left active, or "none".
        model.onChange = [this] {
            const auto active = registry.active();
            calls << QStringLiteral("change:") + (active ? active->label : QStringLiteral("none"));
        };
        model.beforeRemove = [this] { calls << QStringLiteral("beforeRemove"); };
        // After recording the call, runs removeHook if a test set one, so a test can inspect state
        // or throw from inside onRemove.
        model.onRemove = [this](const LocalVurAccount &account, bool erase) {
            calls << QStringLiteral("remove:%1:%2").arg(account.label).arg(erase);
            if (removeHook)
                removeHook(account, erase);
        };
    }
    // Returns a null QUuid when no account has the label.
    QUuid idOf(const QString &label) const
    {
        for (const LocalVurAccount &a : registry.accounts()) {
            if (a.label == label)
                return a.id;
        }
        return {};
    }
};

} // namespace

class AccountsModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Adding makes the new account active, and labels are trimmed: " Spořicí " is recorded as
    // "Spořicí".
    void addAndSelectRunTheChangeHook()
    {
        ModelFixture f;
        QVERIFY(f.model.add(QStringLiteral("Běžný"), modelToken('A')));
        QVERIFY(f.model.add(QStringLiteral(" Spořicí "), modelToken('B')));
        QVERIFY(f.model.select(f.idOf(QStringLiteral("Běžný"))));
        // Selecting the active account again still re-scopes everything.
        QVERIFY(f.model.select(f.idOf(QStringLiteral("Běžný"))));
        QVERIFY(f.model.rename(f.idOf(QStringLiteral("Běžný")), QStringLiteral("Hlavní")));
        // Five calls but only four entries: the rename adds none, or it would have recorded
        // "change:Hlavní".
        QCOMPARE(f.calls, (QStringList{QStringLiteral("change:Běžný"), QStringLiteral("change:Spořicí"),
                                       QStringLiteral("change:Běžný"), QStringLiteral("change:Běžný")}));
        QVERIFY(f.model.errorMessage().isEmpty());
    }

    // The duplicate row adds a newline after an existing token and is still refused, so tokens are
    // compared without that trailing whitespace.
    void failuresShowOneSentenceAndRunNoHook_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("duplicate token") << "add duplicate" << QStringLiteral("Tenhle token už máš u účtu „Běžný“.");
        QTest::newRow("bad token") << "add bad token"
                                   << QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A–Z, a–z a číslice 0–9.");
        QTest::newRow("select unknown") << "select unknown" << missingSentence;
        QTest::newRow("rename blank") << "rename blank" << QStringLiteral("Pojmenuj účet nejvýše 60 znaky. Token sem nepatří.");
        QTest::newRow("remove unknown") << "remove unknown" << missingSentence;
    }
    void failuresShowOneSentenceAndRunNoHook()
    {
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        ModelFixture f;
        QVERIFY(f.model.add(QStringLiteral("Běžný"), modelToken('A')));
        f.calls.clear();
        // The spy is created after the setup add, so it counts only this failure and the success
        // that follows.
        QSignalSpy messageChanged(&f.model, &VurAccountsModel::errorMessageChanged);

        bool ok = true;
        if (operation == QStringLiteral("add duplicate"))
            ok = f.model.add(QStringLiteral("Jiný"), modelToken('A') + QStringLiteral("\n"));
        else if (operation == QStringLiteral("add bad token"))
            ok = f.model.add(QStringLiteral("Jiný"), QStringLiteral("abc"));
        else if (operation == QStringLiteral("select unknown"))
            ok = f.model.select(QUuid::createUuid());
        else if (operation == QStringLiteral("rename blank"))
            ok = f.model.rename(f.idOf(QStringLiteral("Běžný")), QStringLiteral("  "));
        else if (operation == QStringLiteral("remove unknown"))
            ok = f.model.remove(QUuid::createUuid(), true);
        QVERIFY(!ok);
        QCOMPARE(f.model.errorMessage(), expected);
        QVERIFY(f.calls.isEmpty());
        // Exactly one signal: the failure replaced the empty sentence once.
        QCOMPARE(messageChanged.count(), 1);

        // The next success clears the sentence.
        QVERIFY(f.model.select(f.idOf(QStringLiteral("Běžný"))));
        QVERIFY(f.model.errorMessage().isEmpty());
        // Clearing the sentence emits the signal a second time.
        QCOMPARE(messageChanged.count(), 2);
    }

    void removeRunsHooksInOrder_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::newRow("erase") << true;
        QTest::newRow("keep") << false;
    }
    // Removal runs beforeRemove first, then onChange with the remaining account A active, then
    // onRemove with the erase flag. By the time onRemove runs, B is already gone from the
    // registry.
    void removeRunsHooksInOrder()
    {
        QFETCH(bool, erase);
        ModelFixture f;
        QVERIFY(f.model.add(QStringLiteral("A"), modelToken('A')));
        QVERIFY(f.model.add(QStringLiteral("B"), modelToken('B')));
        const QUuid b = f.idOf(QStringLiteral("B"));
        std::optional<LocalVurAccount> handed;
        f.removeHook = [&](const LocalVurAccount &account, bool) {
            handed = account;
            // The account is gone from the registry by the time the hook runs.
            QCOMPARE(f.registry.accounts().size(), 1);
        };
        f.calls.clear();

        QVERIFY(f.model.remove(b, erase));
        QCOMPARE(f.calls, (QStringList{QStringLiteral("beforeRemove"), QStringLiteral("change:A"),
                                       QStringLiteral("remove:B:%1").arg(erase)}));
        QCOMPARE(handed->id, b);
        // A copy taken before removal still has the fingerprint set when add stored the token.
        QVERIFY(handed->tokenFingerprint); // the copy from before the removal
    }

    // Setting keychain.failRemove makes deleting the token fail. beforeRemove and onChange have
    // already run by then, but onRemove does not, the account stays in the registry, and the
    // sentence quotes the code.
    void removeWhoseTokenCannotBeDeleted()
    {
        ModelFixture f;
        QVERIFY(f.model.add(QStringLiteral("A"), modelToken('A')));
        f.calls.clear();
        f.keychain.failRemove = -25308;
        QVERIFY(!f.model.remove(f.idOf(QStringLiteral("A")), true));
        QCOMPARE(f.calls, (QStringList{QStringLiteral("beforeRemove"), QStringLiteral("change:A")}));
        QCOMPARE(f.registry.accounts().size(), 1);
        QCOMPARE(f.model.errorMessage(),
                 QStringLiteral("Klíčenka teď není dostupná (kód -25308). Odemkni ji a zkus to znovu."));
    }

    // The cleanup hook throws after the account was removed, so the registry is empty yet remove
    // still returns false with the general sentence.
    void removeWhoseCleanUpFails()
    {
        ModelFixture f;
        QVERIFY(f.model.add(QStringLiteral("A"), modelToken('A')));
        f.removeHook = [](const LocalVurAccount &, bool) { throw std::runtime_error("store failed"); };
        QVERIFY(!f.model.remove(f.idOf(QStringLiteral("A")), true));
        QVERIFY(f.registry.accounts().isEmpty());
        QCOMPARE(f.model.errorMessage(), otherSentence);
    }

    // A store erased after the account names itself rather than the general sentence.
    void removeWhoseStoreFailsShowsItsSentence_data()
    {
        // Each row carries an exception to rethrow from onRemove and the sentence it must produce
        // instead of the general one.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("workspace") << std::make_exception_ptr(WorkspaceSettingsError(WorkspaceSettingsError::Kind::unavailable))
                                   << WorkspaceSettingsError(WorkspaceSettingsError::Kind::unavailable).message();
        QTest::newRow("notes") << std::make_exception_ptr(MovementNotesError(MovementNotesError::Kind::unavailable))
                               << MovementNotesModel::message(MovementNotesError::Kind::unavailable);
        // A notes file error shows the same sentence as the notes store being unavailable.
        QTest::newRow("notes files") << std::make_exception_ptr(MovementNotesFileError(QStringLiteral("not removed")))
                                     << MovementNotesModel::message(MovementNotesError::Kind::unavailable);
    }
    void removeWhoseStoreFailsShowsItsSentence()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        ModelFixture f;
        QVERIFY(f.model.add(QStringLiteral("A"), modelToken('A')));
        f.removeHook = [error](const LocalVurAccount &, bool) { std::rethrow_exception(error); };
        QVERIFY(!f.model.remove(f.idOf(QStringLiteral("A")), true));
        QCOMPARE(f.model.errorMessage(), expected);
    }

    // Built with no registry and a startup error, the model shows that error's sentence at once.
    // Afterwards, add, rename and select fail with the registry sentence, and remove fails with
    // the missing-account sentence.
    void withoutARegistry()
    {
        VurAccountsModel model(nullptr, std::make_exception_ptr(VurAccountError::registryUnavailable()));
        QCOMPARE(model.errorMessage(), registrySentence);
        bool hookRan = false;
        // The chained assignment gives both hooks the same lambda, so either one running sets
        // hookRan.
        model.onChange = model.beforeRemove = [&] { hookRan = true; };
        model.clearMessage();
        QVERIFY(model.errorMessage().isEmpty());

        QVERIFY(!model.add(QStringLiteral("A"), modelToken('A')));
        QCOMPARE(model.errorMessage(), registrySentence);
        QVERIFY(!model.rename(QUuid::createUuid(), QStringLiteral("A")));
        QCOMPARE(model.errorMessage(), registrySentence);
        QVERIFY(!model.select(QUuid::createUuid()));
        QCOMPARE(model.errorMessage(), registrySentence);
        QVERIFY(!model.remove(QUuid::createUuid(), false));
        QCOMPARE(model.errorMessage(), missingSentence);
        QVERIFY(!hookRan);
    }

    // At startup, a token error and a migration failure each keep their own sentence, while any
    // other exception falls back to the general one.
    void startupErrorSentences_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keychain") << std::make_exception_ptr(VurTokenError::unreadableData())
                                  << QStringLiteral("Token v Klíčence nejde přečíst. Smaž ho a ulož znovu.");
        QTest::newRow("migration") << std::make_exception_ptr(VurAccountError::migrationFailed())
                                   << VurAccountError::migrationFailed().message();
        QTest::newRow("store") << std::make_exception_ptr(std::runtime_error("history store")) << otherSentence;
    }
    void startupErrorSentences()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        // A temporary model with no registry is enough here, since only the startup sentence is
        // read.
        QCOMPARE(VurAccountsModel(nullptr, error).errorMessage(), expected);
    }
};

QTEST_GUILESS_MAIN(AccountsModelTest)
#include "tst_accounts_model.moc"
