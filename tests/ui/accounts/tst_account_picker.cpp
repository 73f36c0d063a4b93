/*
 * Exercises the account picker, the face that shows the active account and builds a menu of
 * accounts. Tests read the title and subtitle full texts, the accessible texts and the checkable
 * entries of a freshly built menu. They repeat these checks after changes to the registry or the
 * privacy look, and around a navigation transition guard that holds the switch back. Screenshots
 * place the picker on a sidebar-coloured widget in each look.
 */
#include "accounts_ui_fixture.h"

#include "core/shell/dashboard_navigation.h"
#include "ui/accounts/account_picker.h"
#include "ui/accounts/account_texts.h"

#include <QMenu>

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// Keeps only checkable actions and adds a check mark to the checked one, so one list comparison
// covers both the entry texts and the active mark. Actions that are not checkable are left out.
QStringList entryTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (action->isCheckable())
            texts << action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString());
    }
    return texts;
}

// Returns the first action whose text matches exactly, or nullptr.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class AccountPickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faceAndEntriesFollowTheRegistryAndPrivacy()
    {
        AccountsUiFixture f;
        AccountPicker picker(f.environment());
        // Sized 240 pixels wide, the same width the screenshot test gives the picker inside its
        // sidebar.
        picker.resize(240, picker.sizeHint().height());
        picker.show();
        QCOMPARE(picker.titleLabel()->fullText(), QStringLiteral("Připojit Vur účet"));
        QCOMPARE(picker.subtitleLabel()->fullText(), QStringLiteral("Začni přidáním účtu"));
        QCOMPARE(picker.accessibleName(), QStringLiteral("Aktivní Vur účet"));
        QCOMPARE(picker.accessibleDescription(), QStringLiteral("Žádný účet"));
        QCOMPARE(picker.objectName(), QStringLiteral("account-picker"));
        // buildMenu is given no parent, so the menu is held in a unique_ptr. It is rebuilt after
        // each change to read the current entries.
        std::unique_ptr<QMenu> menu(picker.buildMenu(nullptr));
        // With no accounts, the menu still holds a single checked placeholder entry.
        QCOMPARE(entryTexts(menu.get()), QStringList{QStringLiteral("Vyber účet ✓")});

        f.addThreeAccounts(false);
        // The short info is read from the account itself, so the expected texts do not depend on
        // its format.
        const QString rodinaInfo = f.registry().accounts().first().shortInfo();
        QCOMPARE(picker.titleLabel()->fullText(), QStringLiteral("Rodina"));
        QCOMPARE(picker.subtitleLabel()->fullText(), rodinaInfo);
        QCOMPARE(picker.accessibleDescription(), QStringLiteral("Rodina · ") + rodinaInfo);
        menu.reset(picker.buildMenu(nullptr));
        // The active Rodina entry carries its short info, the second account shows its stored
        // label, and the waiting account shows only its name.
        QCOMPARE(entryTexts(menu.get()),
                 (QStringList{QStringLiteral("Rodina · ") + rodinaInfo + QStringLiteral(" ✓"),
                              f.registry().accounts()[1].label, QStringLiteral("Nový účet")}));

        // With privacy on, the title, subtitle and description switch to generic texts. Entries
        // are numbered by position, and the first is still checked.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        QCOMPARE(picker.titleLabel()->fullText(), QStringLiteral("Vybraný účet"));
        QCOMPARE(picker.subtitleLabel()->fullText(), QStringLiteral("Soukromé údaje skryté"));
        QCOMPARE(picker.accessibleDescription(), QStringLiteral("Soukromé údaje skryté"));
        menu.reset(picker.buildMenu(nullptr));
        QCOMPARE(entryTexts(menu.get()),
                 (QStringList{QStringLiteral("Účet 1 ✓"), QStringLiteral("Účet 2"), QStringLiteral("Účet 3")}));
    }

    void choosingSwitchesThroughTheGuard()
    {
        AccountsUiFixture f;
        f.addThreeAccounts(false);
        AccountPicker picker(f.environment());
        picker.show();
        int changes = 0;
        // Counts the registry's document changes to show that choosing the already active account
        // changes nothing.
        connect(&f.registry(), &VurAccountRegistry::documentChanged, this, [&] { ++changes; });

        std::unique_ptr<QMenu> menu(picker.buildMenu(nullptr));
        entry(menu.get(), QStringLiteral("Rodina · ") + f.registry().accounts().first().shortInfo())->trigger();
        QCOMPARE(changes, 0);

        // A guard that never continues: nothing changes.
        QList<DashboardNavigation::Action> held;
        // The guard stores the action instead of calling it, so the switch stays pending.
        f.app.navigation.installTransitionGuard(QUuid::createUuid(),
                                                [&](DashboardNavigation::Action action) { held << action; });
        entry(menu.get(), QStringLiteral("Nový účet"))->trigger();
        QCOMPARE(held.size(), 1);
        QCOMPARE(f.registry().active()->id, f.rodina);
        QCOMPARE(picker.titleLabel()->fullText(), QStringLiteral("Rodina"));

        // Running the stored action performs the switch. The face then shows the waiting account,
        // whose description has no short info.
        held.takeFirst()();
        QCOMPARE(f.registry().active()->id, f.waiting);
        QCOMPARE(picker.titleLabel()->fullText(), QStringLiteral("Nový účet"));
        QCOMPARE(picker.subtitleLabel()->fullText(), QStringLiteral("Čeká na první sync"));
        QCOMPARE(picker.accessibleDescription(), QStringLiteral("Nový účet"));
    }

    void manageAccountsOpensTheAccountsPane()
    {
        AccountsUiFixture f;
        AccountPicker picker(f.environment());
        picker.show();
        // A click opens the menu. The manage entry is found by object name, and triggering it
        // selects the settings section with the accounts pane pending.
        QTest::mouseClick(&picker, Qt::LeftButton);
        QVERIFY(picker.openMenu() && picker.openMenu()->isVisible());
        picker.openMenu()->findChild<QAction *>(QStringLiteral("account-picker-manage"))->trigger();
        QCOMPARE(f.app.navigation.selection(), std::optional(DashboardSection::Settings));
        QCOMPARE(f.app.navigation.pendingSettingsPane(), std::optional(SettingsPane::Accounts));
    }

    void screenshots()
    {
        for (const Look &look : screenshotLooks()) {
            AccountsUiFixture f;
            f.addThreeAccounts(false);
            f.setLook(look);
            QWidget sidebar;
            test::fillBackground(&sidebar, VessaTheme::sidebar());
            // Parented to the sidebar, which deletes it.
            auto *picker = new AccountPicker(f.environment(), &sidebar);
            sidebar.resize(260, 80);
            picker->setGeometry(10, 10, 240, picker->sizeHint().height());
            sidebar.show();
            test::saveScreenshot(&sidebar, QStringLiteral("account-picker-") + look.name);
            std::unique_ptr<QMenu> menu(picker->buildMenu(nullptr));
            menu->popup(QPoint(0, 0));
            // The 20 ms wait lets the popup appear before the menu is captured.
            QTest::qWait(20);
            test::saveScreenshot(menu.get(), QStringLiteral("account-picker-menu-") + look.name);
        }
    }
};

QTEST_MAIN(AccountPickerTest)
#include "tst_account_picker.moc"
