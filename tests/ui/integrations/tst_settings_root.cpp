#include "ui/accounts/accounts_ui_fixture.h"

#include "core/shell/dashboard_navigation.h"
#include "core/shell/settings_pane_choice.h"
#include "ui/accounts/account_settings_card.h"
#include "ui/accounts/token_connection_section.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/kit/settings_form_section.h"
#include "ui/integrations/settings_screen.h"
#include "app/screen_factory.h"

#include <QListWidget>

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// The texts a pane's form shows, apart from the account cards' own.
QStringList formTexts(SettingsScreen &screen)
{
    QStringList texts;
    for (QLabel *label : screen.form()->findChildren<QLabel *>()) {
        if (label->isVisibleTo(screen.form()) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

} // namespace

class SettingsScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFactoryBuildsItForTheSettingsSection()
    {
        AccountsUiFixture f;
        QWidget parent;
        std::unique_ptr<QWidget> screen(ScreenFactory().create(DashboardSection::Settings, f.environment(), &parent));
        QVERIFY(qobject_cast<SettingsScreen *>(screen.get()));
    }

    void opensOnTheStoredPaneAccountsByDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<SettingsPane>("shown");
        QTest::newRow("nothing stored") << QString() << SettingsPane::Accounts;
        QTest::newRow("notifications") << "notifications" << SettingsPane::Notifications;
        QTest::newRow("capitalised") << "Notifications" << SettingsPane::Accounts;
    }
    void opensOnTheStoredPaneAccountsByDefault()
    {
        QFETCH(QString, stored);
        QFETCH(SettingsPane, shown);
        AccountsUiFixture f;
        if (!stored.isEmpty())
            QVERIFY(f.app.settings.setText(SettingsPaneChoice::settingsKey, stored));
        SettingsScreen screen(f.environment());
        screen.show();
        QCOMPARE(screen.pane(), shown);
        QCOMPARE(screen.paneList()->currentRow(), int(allSettingsPanes().indexOf(shown)));
        QCOMPARE(screen.form()->objectName(), QStringLiteral("settings-form-") + settingsPaneRawValue(shown));
        QCOMPARE(screen.paneTitle()->text(), settingsPaneTitle(shown));
        QCOMPARE(screen.paneSubtitle()->text(), settingsPaneSubtitle(shown));
    }

    void listsTheSixPanesAndRemembersTheChoice()
    {
        AccountsUiFixture f;
        SettingsScreen screen(f.environment());
        screen.show();
        QCOMPARE(screen.paneList()->count(), 6);
        QCOMPARE(screen.paneList()->item(4)->text(), QStringLiteral("Vzhled"));
        screen.paneList()->setCurrentRow(4);
        QCOMPARE(screen.pane(), SettingsPane::Appearance);
        QCOMPARE(f.app.settings.text(SettingsPaneChoice::settingsKey).value, QStringLiteral("appearance"));
        QCOMPARE(formTexts(screen), QStringList{SettingsScreen::unavailableText});
        QVERIFY(!screen.form()->findChild<AccountSettingsCard *>());
    }

    void aPendingPaneIsTakenOnceAndStored()
    {
        AccountsUiFixture f;
        QVERIFY(f.app.settings.setText(SettingsPaneChoice::settingsKey, QStringLiteral("appearance")));
        f.app.navigation.showSettings(SettingsPane::Data);
        SettingsScreen screen(f.environment());
        screen.show();
        QCOMPARE(screen.pane(), SettingsPane::Data);
        QCOMPARE(f.app.navigation.pendingSettingsPane(), std::nullopt);
        QCOMPARE(f.app.settings.text(SettingsPaneChoice::settingsKey).value, QStringLiteral("data"));

        // While shown, a new request switches at once.
        f.app.navigation.showSettings(SettingsPane::Accounts);
        QCOMPARE(screen.pane(), SettingsPane::Accounts);
        QCOMPARE(f.app.navigation.pendingSettingsPane(), std::nullopt);
        QVERIFY(screen.form()->findChild<AccountSettingsCard *>());
    }

    void theAccountsPaneMasksItsCardsWithoutADismissLine()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        SettingsScreen screen(f.environment());
        screen.resize(1100, 800);
        screen.show();
        auto *card = screen.form()->findChild<AccountSettingsCard *>();
        auto *token = screen.form()->findChild<TokenConnectionSection *>();
        QVERIFY(card && token && token->isVisible());
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        // The card masks its whole section, the pane masks the token section.
        QSet<QWidget *> masked;
        for (VessaSensitive *cover : screen.form()->findChildren<VessaSensitive *>()) {
            if (cover->isMasking() && !cover->canDismiss())
                masked << cover->content();
        }
        QVERIFY(masked.contains(static_cast<QWidget *>(card->section())));
        QVERIFY(masked.contains(static_cast<QWidget *>(token)));
    }

    void screenshots()
    {
        for (const Look &look : screenshotLooks()) {
            AccountsUiFixture f;
            f.addThreeAccounts(true);
            f.setLook(look);
            SettingsScreen screen(f.environment());
            test::fillBackground(&screen, VessaTheme::background());
            screen.resize(1180, 900);
            screen.show();
            QApplication::processEvents();
            test::saveScreenshot(&screen, QStringLiteral("settings-accounts-") + look.name);
        }
        AccountsUiFixture f;
        f.app.navigation.showSettings(SettingsPane::Notifications);
        SettingsScreen screen(f.environment());
        test::fillBackground(&screen, VessaTheme::background());
        screen.resize(1180, 500);
        screen.show();
        test::saveScreenshot(&screen, QStringLiteral("settings-notifications-light"));
    }
};

QTEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
