/*
 * Tests TokenSettingsModel, which reads, saves and deletes the active account's token through an
 * account registry. It reports the outcome as the hasToken and didCheckKeychain flags, an error
 * sentence and a notice. SettingsFixture inherits the in-memory registry and its keychain, whose
 * failLoad and failRemove fields inject failures, and it counts onTokenChange calls. The model
 * works on whichever account activateAccount last picked up.
 */
#include "core/accounts/token_settings_model.h"
#include "support/memory_account_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

const QString noAccountSentence = QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení.");
const QString formatSentence =
    QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A–Z, a–z a číslice 0–9.");
// -25308 is the code injected through failLoad or failRemove below, and the sentence repeats the
// code it was given.
const QString lockedSentence = QStringLiteral("Klíčenka teď není dostupná (kód -25308). Odemkni ji a zkus to znovu.");

QString settingsToken(char c)
{
    return repeatedToken(c);
}

struct SettingsFixture : MemoryAccountRegistry {
    // The model takes the address of the inherited registry, which already exists because base
    // classes are constructed before members.
    TokenSettingsModel model{&registry};
    int tokenChanges = 0;

    SettingsFixture()
    {
        // Only a successful save or delete bumps this count; activation and refresh leave it
        // alone, as the count of 1 after savedThroughTheModel shows.
        model.onTokenChange = [this] { ++tokenChanges; };
    }
    // One account whose token was just replaced through the model.
    void savedThroughTheModel()
    {
        registry.add(QStringLiteral("Běžný"), settingsToken('a'));
        // Leaves tokenChanges at 1 and the saved notice set, which the tests using this helper
        // start from.
        model.activateAccount();
        QVERIFY(model.save(settingsToken('b')));
    }
    // (hasToken, didCheckKeychain) as "stored", "none" or "unknown".
    QString state() const
    {
        // A token that is known but not confirmed by a check yields "stored?", a fourth value; the
        // failed-check test reads the flags directly for that case.
        if (model.hasToken())
            return model.didCheckKeychain() ? QStringLiteral("stored") : QStringLiteral("stored?");
        return model.didCheckKeychain() ? QStringLiteral("none") : QStringLiteral("unknown");
    }
};

} // namespace

class TokenSettingsModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Before the first refresh nothing has been checked, so the state is unknown rather than none.
    void startsUnknownWithoutMessages()
    {
        SettingsFixture f;
        QCOMPARE(f.state(), QStringLiteral("unknown"));
        QVERIFY(f.model.errorMessage().isEmpty());
        QVERIFY(f.model.notice().isEmpty());
    }

    // With a null registry, refresh counts as a completed check that found nothing, and save and
    // delete are refused with the no-account sentence. The next refresh clears that error, and
    // onTokenChange never fires.
    void withoutRegistryNothingIsStoredAndChangesAreRefused()
    {
        TokenSettingsModel model(nullptr);
        int changes = 0;
        model.onTokenChange = [&] { ++changes; };
        model.refresh();
        QVERIFY(!model.hasToken());
        QVERIFY(model.didCheckKeychain());
        QVERIFY(!model.save(settingsToken('a')));
        QCOMPARE(model.errorMessage(), noAccountSentence);
        model.refresh();
        QVERIFY(model.errorMessage().isEmpty());
        model.deleteToken();
        QCOMPARE(model.errorMessage(), noAccountSentence);
        QCOMPARE(changes, 0);
    }

    void savingAndDeletingFollowTheActiveAccount()
    {
        SettingsFixture f;
        const QUuid first = f.registry.add(QStringLiteral("Běžný"), settingsToken('a'));
        f.model.activateAccount();
        QCOMPARE(f.state(), QStringLiteral("stored"));

        // Deleting clears the flag, sets the deleted notice, removes the token from the registry
        // and fires the callback once.
        f.model.deleteToken();
        QCOMPARE(f.state(), QStringLiteral("none"));
        QCOMPARE(f.model.notice(), TokenSettingsModel::deletedNotice);
        QCOMPARE(f.registry.loadToken(first), std::nullopt);
        QCOMPARE(f.tokenChanges, 1);

        // The registry trims; the model hands the text over as typed.
        QVERIFY(f.model.save(QStringLiteral("  ") + settingsToken('b') + QStringLiteral("\n")));
        QCOMPARE(f.state(), QStringLiteral("stored"));
        QCOMPARE(f.model.notice(), TokenSettingsModel::savedNotice);
        QCOMPARE(f.registry.loadToken(first), std::optional(settingsToken('b')));
        QCOMPARE(f.tokenChanges, 2);

        // A second account becomes active: the same model now speaks of it.
        const QUuid second = f.registry.add(QStringLiteral("Spořicí"), settingsToken('c'));
        // The second account's token is removed directly in the registry, so activation must read
        // its absence there; activation also drops the notice left over from the first account.
        f.registry.deleteToken(second);
        f.model.activateAccount();
        QCOMPARE(f.state(), QStringLiteral("none"));
        QVERIFY(f.model.notice().isEmpty());
        QVERIFY(f.model.save(settingsToken('d')));
        QCOMPARE(f.registry.loadToken(second), std::optional(settingsToken('d')));
        // Saving for the second account leaves the first account's token untouched.
        QCOMPARE(f.registry.loadToken(first), std::optional(settingsToken('b')));
        QCOMPARE(f.tokenChanges, 3);
    }

    void aFailedSaveDropsTheNoticeAndAFailedDeleteKeepsIt()
    {
        SettingsFixture f;
        f.savedThroughTheModel();

        // A too-short token is refused with the format sentence and the saved notice is dropped,
        // while the stored state stays.
        QVERIFY(!f.model.save(QStringLiteral("krátký")));
        QCOMPARE(f.model.errorMessage(), formatSentence);
        QVERIFY(f.model.notice().isEmpty());
        QCOMPARE(f.state(), QStringLiteral("stored"));

        QVERIFY(f.model.save(settingsToken('c')));
        QVERIFY(f.model.errorMessage().isEmpty());
        // With removal failing, delete reports the locked sentence but keeps the notice and the
        // stored state, and the callback count stays at the two saves.
        f.keychain.failRemove = -25308;
        f.model.deleteToken();
        QCOMPARE(f.model.errorMessage(), lockedSentence);
        QCOMPARE(f.model.notice(), TokenSettingsModel::savedNotice);
        QCOMPARE(f.state(), QStringLiteral("stored"));
        QCOMPARE(f.tokenChanges, 2);
    }

    void aFailedCheckMakesTheStateUnknownButKeepsTheFlag()
    {
        SettingsFixture f;
        f.savedThroughTheModel();
        f.keychain.failLoad = -25308;
        // A failed check keeps hasToken true but marks the keychain as unchecked, and leaves the
        // notice and the callback count as they were.
        f.model.refresh();
        QVERIFY(f.model.hasToken());
        QVERIFY(!f.model.didCheckKeychain());
        QCOMPARE(f.model.errorMessage(), lockedSentence);
        QCOMPARE(f.model.notice(), TokenSettingsModel::savedNotice);
        QCOMPARE(f.tokenChanges, 1);

        // A new account starts clean even when its check fails again.
        f.model.activateAccount();
        // The state falls to unknown because the repeated check still fails, and the locked error
        // stays for the same reason.
        QCOMPARE(f.state(), QStringLiteral("unknown"));
        QVERIFY(f.model.notice().isEmpty());
        QCOMPARE(f.model.errorMessage(), lockedSentence);
    }

    void valuesNotifyOnlyOnARealChange()
    {
        SettingsFixture f;
        f.registry.add(QStringLiteral("Běžný"), settingsToken('a'));
        QSignalSpy hasToken(&f.model, &TokenSettingsModel::hasTokenChanged);
        QSignalSpy checked(&f.model, &TokenSettingsModel::didCheckKeychainChanged);
        QSignalSpy notice(&f.model, &TokenSettingsModel::noticeChanged);
        // The first refresh flips both flags and notifies; the second finds the same values and
        // stays silent.
        f.model.refresh();
        f.model.refresh();
        QCOMPARE(hasToken.count(), 1);
        QCOMPARE(checked.count(), 1);
        QVERIFY(f.model.save(settingsToken('b')));
        QVERIFY(f.model.save(settingsToken('c')));
        // Both saves leave hasToken true and set the same saved notice, so only the first notice
        // change emits.
        QCOMPARE(hasToken.count(), 1);
        QCOMPARE(notice.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TokenSettingsModelTest)
#include "tst_token_settings_model.moc"
