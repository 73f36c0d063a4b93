#include "core/accounts/token_settings_model.h"
#include "support/memory_account_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

const QString missingSentence = QStringLiteral("Nejdřív si vyber nebo přidej účet v Nastavení.");
const QString formatSentence =
    QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A–Z, a–z a číslice 0–9.");
const QString lockedSentence = QStringLiteral("Klíčenka teď není dostupná (kód -25308). Odemkni ji a zkus to znovu.");

QString token(char c)
{
    return repeatedToken(c);
}

struct Fixture : MemoryAccountRegistry {
    TokenSettingsModel model{&registry};
    int tokenChanges = 0;

    Fixture()
    {
        model.onTokenChange = [this] { ++tokenChanges; };
    }
    // One account whose token was just replaced through the model.
    void savedThroughTheModel()
    {
        registry.add(QStringLiteral("Běžný"), token('a'));
        model.activateAccount();
        QVERIFY(model.save(token('b')));
    }
    // (hasToken, didCheckKeychain) as "stored", "none" or "unknown".
    QString state() const
    {
        if (model.hasToken())
            return model.didCheckKeychain() ? QStringLiteral("stored") : QStringLiteral("stored?");
        return model.didCheckKeychain() ? QStringLiteral("none") : QStringLiteral("unknown");
    }
};

} // namespace

class TokenSettingsModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsUnknownWithoutMessages()
    {
        Fixture f;
        QCOMPARE(f.state(), QStringLiteral("unknown"));
        QVERIFY(f.model.errorMessage().isEmpty());
        QVERIFY(f.model.notice().isEmpty());
    }

    void withoutRegistryNothingIsStoredAndChangesAreRefused()
    {
        TokenSettingsModel model(nullptr);
        int changes = 0;
        model.onTokenChange = [&] { ++changes; };
        model.refresh();
        QVERIFY(!model.hasToken());
        QVERIFY(model.didCheckKeychain());
        QVERIFY(!model.save(token('a')));
        QCOMPARE(model.errorMessage(), missingSentence);
        model.refresh();
        QVERIFY(model.errorMessage().isEmpty());
        model.deleteToken();
        QCOMPARE(model.errorMessage(), missingSentence);
        QCOMPARE(changes, 0);
    }

    void savingAndDeletingFollowTheActiveAccount()
    {
        Fixture f;
        const QUuid first = f.registry.add(QStringLiteral("Běžný"), token('a'));
        f.model.activateAccount();
        QCOMPARE(f.state(), QStringLiteral("stored"));

        f.model.deleteToken();
        QCOMPARE(f.state(), QStringLiteral("none"));
        QCOMPARE(f.model.notice(), TokenSettingsModel::deletedNotice);
        QCOMPARE(f.registry.loadToken(first), std::nullopt);
        QCOMPARE(f.tokenChanges, 1);

        // The registry trims; the model hands the text over as typed.
        QVERIFY(f.model.save(QStringLiteral("  ") + token('b') + QStringLiteral("\n")));
        QCOMPARE(f.state(), QStringLiteral("stored"));
        QCOMPARE(f.model.notice(), TokenSettingsModel::savedNotice);
        QCOMPARE(f.registry.loadToken(first), std::optional(token('b')));
        QCOMPARE(f.tokenChanges, 2);

        // A second account becomes active: the same model now speaks of it.
        const QUuid second = f.registry.add(QStringLiteral("Spořicí"), token('c'));
        f.registry.deleteToken(second);
        f.model.activateAccount();
        QCOMPARE(f.state(), QStringLiteral("none"));
        QVERIFY(f.model.notice().isEmpty());
        QVERIFY(f.model.save(token('d')));
        QCOMPARE(f.registry.loadToken(second), std::optional(token('d')));
        QCOMPARE(f.registry.loadToken(first), std::optional(token('b')));
        QCOMPARE(f.tokenChanges, 3);
    }

    void aFailedSaveDropsTheNoticeAndAFailedDeleteKeepsIt()
    {
        Fixture f;
        f.savedThroughTheModel();

        QVERIFY(!f.model.save(QStringLiteral("krátký")));
        QCOMPARE(f.model.errorMessage(), formatSentence);
        QVERIFY(f.model.notice().isEmpty());
        QCOMPARE(f.state(), QStringLiteral("stored"));

        QVERIFY(f.model.save(token('c')));
        QVERIFY(f.model.errorMessage().isEmpty());
        f.keychain.failRemove = -25308;
        f.model.deleteToken();
        QCOMPARE(f.model.errorMessage(), lockedSentence);
        QCOMPARE(f.model.notice(), TokenSettingsModel::savedNotice);
        QCOMPARE(f.state(), QStringLiteral("stored"));
        QCOMPARE(f.tokenChanges, 2);
    }

    void aFailedCheckMakesTheStateUnknownButKeepsTheFlag()
    {
        Fixture f;
        f.savedThroughTheModel();
        f.keychain.failLoad = -25308;
        f.model.refresh();
        QVERIFY(f.model.hasToken());
        QVERIFY(!f.model.didCheckKeychain());
        QCOMPARE(f.model.errorMessage(), lockedSentence);
        QCOMPARE(f.model.notice(), TokenSettingsModel::savedNotice);
        QCOMPARE(f.tokenChanges, 1);

        // A new account starts clean even when its check fails again.
        f.model.activateAccount();
        QCOMPARE(f.state(), QStringLiteral("unknown"));
        QVERIFY(f.model.notice().isEmpty());
        QCOMPARE(f.model.errorMessage(), lockedSentence);
    }

    void valuesNotifyOnlyOnARealChange()
    {
        Fixture f;
        f.registry.add(QStringLiteral("Běžný"), token('a'));
        QSignalSpy hasToken(&f.model, &TokenSettingsModel::hasTokenChanged);
        QSignalSpy checked(&f.model, &TokenSettingsModel::didCheckKeychainChanged);
        QSignalSpy notice(&f.model, &TokenSettingsModel::noticeChanged);
        f.model.refresh();
        f.model.refresh();
        QCOMPARE(hasToken.count(), 1);
        QCOMPARE(checked.count(), 1);
        QVERIFY(f.model.save(token('b')));
        QVERIFY(f.model.save(token('c')));
        QCOMPARE(hasToken.count(), 1);
        QCOMPARE(notice.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TokenSettingsModelTest)
#include "tst_token_settings_model.moc"
