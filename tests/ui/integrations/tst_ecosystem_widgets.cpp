// The link button and the integrations card over a fake application registry and opener:
// what each shows, what it sends and when it checks.
#include "core/integrations/ecosystem_link_preferences.h"
#include "support/ui/ecosystem_links_fixture.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_popover.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/integrations/ecosystem_capsule.h"
#include "ui/integrations/ecosystem_link_button.h"
#include "ui/integrations/ecosystem_settings_card.h"
#include "ui/kit/scene_activity.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>

using namespace zorvik;

// Registered so the app enum and the theme token can serve as QTest data columns and QFETCH
// values.
Q_DECLARE_METATYPE(zorvik::EcosystemApp)
Q_DECLARE_METATYPE(zorvik::VessaTheme::Token)

namespace {

using Token = VessaTheme::Token;

// The expected message when the invoice button is clicked without a valid number.
const QString invalidNumber = QStringLiteral(
    "Zadej přesné číslo faktury, nejvýše 128 znaků bez řídicích znaků. Nevkládej token ani jiné přihlašovací údaje.");

// Returns an empty string when there is no popover or no label with that name, so a missing label
// fails the comparison instead of dereferencing null.
QString popoverText(const EcosystemLinkButton &button, const char *name)
{
    const VessaPopover *popover = button.popover();
    const QLabel *label = popover ? popover->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    return label ? label->text() : QString();
}

// Every wrapping text under `root` that is shown has the height its width needs.
void verifyNoTextIsCut(QWidget *root)
{
    // Processes events three times so that pending layout work is handled before any heights are
    // read.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->wordWrap())
            continue;
        // Only visible, word-wrapping labels are checked. On failure the message shows the actual
        // height, the needed height and the label's text.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2: ").arg(label->height()).arg(label->heightForWidth(label->width()))
                            + label->text()));
    }
}

} // namespace

class EcosystemWidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the link button

    void linkButtonOpensOrExplains_data()
    {
        QTest::addColumn<EcosystemApp>("app");
        QTest::addColumn<QString>("number"); // a null text: none
        // Carries an Installed value cast to int and cast back when the test builds the fixture.
        QTest::addColumn<int>("installed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<QString>("message"); // empty: no popover
        QTest::addColumn<QString>("opened");

        const int owner = int(Installed::owner);
        // The rows cover these cases: the app opens with no message, the link is switched off, the
        // app is missing, another handler owns the scheme, and the opener refuses. The last two
        // rows use the invoice app without a number and with one, where the / in the number is
        // percent-encoded as %2F.
        QTest::newRow("deadline application opened, no popover")
            << EcosystemApp::tidewatch << QString() << owner << true << true << "" << "tidewarden://";
        QTest::newRow("switched off")
            << EcosystemApp::tidewatch << QString() << owner << false << true
            << "Propojení s appkou Tidewarden máš vypnuté. Zapni si ho v Nastavení → Propojení." << "";
        QTest::newRow("missing")
            << EcosystemApp::tidewatch << QString() << int(Installed::nothing) << true << true
            << "Appku Tidewarden na tomhle počítači nemůžu najít. Pokud ji máš, spusť ji a zkus propojení znovu."
            << "";
        QTest::newRow("scheme of another application")
            << EcosystemApp::tidewatch << QString() << int(Installed::otherHandler) << true << true
            << "Tohle URL schéma obsluhuje jiná aplikace. Nic jí neposílám; zkontroluj instalaci Tidewarden." << "";
        // When the opener refuses, the address still counts as opened because it reached the
        // opener, and the failure message follows.
        QTest::newRow("refused by the system")
            << EcosystemApp::tidewatch << QString() << owner << true << false
            << "Appku Tidewarden se nepodařilo otevřít. Spusť ji a zkus to znovu." << "tidewarden://";
        QTest::newRow("invoice mode without a number")
            << EcosystemApp::billowdesk << QString() << owner << true << true << invalidNumber << "";
        QTest::newRow("invoice mode with a number")
            << EcosystemApp::billowdesk << "FV/001" << owner << true << true << ""
            << "billowdesk://invoice?number=FV%2F001";
    }

    void linkButtonOpensOrExplains()
    {
        QFETCH(EcosystemApp, app);
        QFETCH(QString, number);
        QFETCH(int, installed);
        QFETCH(bool, enabled);
        QFETCH(bool, accepts);
        QFETCH(QString, message);
        QFETCH(QString, opened);
        EcosystemLinksFixture links;
        // The preference, the installation state and the opener's answer are all set before the
        // button is built.
        links.model.preferences().setEnabled(enabled, app);
        links.install(app, Installed(installed));
        links.opener.accepts = accepts;
        // Only a null number text becomes std::nullopt; an empty text that is not null would still
        // be passed as a number.
        EcosystemLinkButton button(links.environment(), app,
                                   number.isNull() ? std::nullopt : std::optional<QString>(number));
        button.show();
        // Never hidden or disabled: the reason is told after the click.
        QVERIFY(button.button()->isEnabled());

        QTest::mouseClick(button.button(), Qt::LeftButton);
        // links.opened() lists what reached the opener, so an empty expected address means nothing
        // may be sent.
        QCOMPARE(links.opened(), opened.isEmpty() ? QStringList() : QStringList{opened});
        // The message and the popover come together: with no message there is no popover, and the
        // test ends there.
        QCOMPARE(button.message().value_or(QString()), message);
        QCOMPARE(bool(button.popover()), !message.isEmpty());
        if (message.isEmpty())
            return;
        // A shown message sits in a visible Qt::Popup whose title is the app's display name and
        // whose message label has the button's popoverWidth.
        QVERIFY(button.popover()->isVisible());
        QVERIFY(button.popover()->windowFlags().testFlag(Qt::Popup));
        QCOMPARE(popoverText(button, "ecosystem-link-popover-title"), EcosystemApps::displayName(app));
        QCOMPARE(popoverText(button, "ecosystem-link-popover-message"), message);
        QCOMPARE(button.popover()->findChild<QLabel *>(QStringLiteral("ecosystem-link-popover-message"))->width(),
                 EcosystemLinkButton::popoverWidth);
    }

    void popoverTextIsWholeInEveryLook()
    {
        EcosystemLinksFixture links;
        // Built without a number, the invoice button opens the invalid-number popover. In each
        // look it is clicked, checked for cut text, captured and closed, so the next look opens it
        // again.
        EcosystemLinkButton button(links.environment(), EcosystemApp::billowdesk);
        button.show();
        test::inEveryLook([&](const QString &suffix) {
            QTest::mouseClick(button.button(), Qt::LeftButton);
            QVERIFY(button.popover());
            verifyNoTextIsCut(button.popover());
            test::saveScreenshot(button.popover(), QStringLiteral("ecosystem-link-popover-") + suffix);
            button.popover()->close();
        });
    }

    void linkButtonTitlesAndHelp_data()
    {
        QTest::addColumn<EcosystemApp>("app");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("help");
        QTest::newRow("tidewatch") << EcosystemApp::tidewatch << "ecosystem-open-tidewatch" << "Termín v Tidewarden"
                                   << "Otevře jen přehled v Tidewarden. Nic v něm nevytváří.";
        QTest::newRow("billowdesk")
            << EcosystemApp::billowdesk << "ecosystem-search-invoice" << "Hledat fakturu v Billowdesk"
            << "Po kliknutí předáš Billowdesk jen zadané číslo faktury. Nic neoznačí jako uhrazené.";
    }

    void linkButtonTitlesAndHelp()
    {
        QFETCH(EcosystemApp, app);
        QFETCH(QString, identifier);
        QFETCH(QString, title);
        QFETCH(QString, help);
        EcosystemLinksFixture links;
        EcosystemLinkButton button(links.environment(), app);
        // Each button's object name, text, tooltip and Secondary kind are fixed by the app it was
        // built for.
        QCOMPARE(button.button()->objectName(), identifier);
        QCOMPARE(button.button()->text(), title);
        QCOMPARE(button.button()->toolTip(), help);
        QCOMPARE(button.button()->kind(), VessaButton::Kind::Secondary);
    }

    void anyCloseClearsTheMessageAndTheSameOutcomeShowsAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Rozumím") << "dismiss";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closed from outside") << "close";
    }

    void anyCloseClearsTheMessageAndTheSameOutcomeShowsAgain()
    {
        QFETCH(QString, how);
        EcosystemLinksFixture links;
        EcosystemLinkButton button(links.environment(), EcosystemApp::tidewatch);
        button.show();
        // Two rounds with the same outcome: after each way of closing, the message must be cleared
        // so the second click shows the popover again.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(button.button(), Qt::LeftButton);
            // QPointer follows the popover, which closing may delete; the check after closing
            // accepts a popover that is either deleted or hidden.
            QPointer<VessaPopover> popover = button.popover();
            QVERIFY(popover && popover->isVisible());
            if (how == QStringLiteral("dismiss")) {
                auto *dismiss = popover->findChild<VessaButton *>(QStringLiteral("ecosystem-link-popover-dismiss"));
                QVERIFY(dismiss);
                QCOMPARE(dismiss->text(), QStringLiteral("Rozumím"));
                QTest::mouseClick(dismiss, Qt::LeftButton);
            } else if (how == QStringLiteral("escape")) {
                QTest::keyClick(popover, Qt::Key_Escape);
            } else {
                popover->close();
            }
            QVERIFY(!button.message());
            QVERIFY(!popover || !popover->isVisible());
        }
        // In a fresh fixture the app is not installed, so each click only explains and nothing
        // ever reaches the opener.
        QVERIFY(links.opener.opened.isEmpty());
    }

    // ---- the integrations card

    void capsuleFollowsSwitchAndPresence_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Token>("textToken");
        QTest::addColumn<Token>("fillToken");
        QTest::addColumn<qreal>("fillOpacity");
        // Only an installed, switched-on app gets the Income text on a SuccessSoft fill at full
        // opacity. Every other row has a Steel fill at 0.14, with Steel text when the app is
        // merely missing and Muted text when the link is switched off.
        QTest::newRow("fresh installation") << false << true << "Nenalezeno" << Token::Steel << Token::Steel << 0.14;
        QTest::newRow("installed, switched on")
            << true << true << "Nainstalováno · schéma dostupné" << Token::Income << Token::SuccessSoft << 1.0;
        QTest::newRow("installed, switched off")
            << true << false << "Nainstalováno · schéma dostupné" << Token::Muted << Token::Steel << 0.14;
        QTest::newRow("missing, switched off") << false << false << "Nenalezeno" << Token::Muted << Token::Steel << 0.14;
    }

    void capsuleFollowsSwitchAndPresence()
    {
        QFETCH(bool, installed);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(Token, textToken);
        QFETCH(Token, fillToken);
        QFETCH(qreal, fillOpacity);
        EcosystemLinksFixture links;
        if (installed)
            links.install(EcosystemApp::billowdesk, Installed::owner);
        // The switch-off is written into the defaults store. A fresh EcosystemLinksModel over that
        // store goes into the environment, so the card reads the stored value.
        if (!enabled)
            QVERIFY(links.defaults.setBoolean(QStringLiteral("zorvik.ecosystem.billowdesk.enabled"), false));
        EcosystemLinksModel model(links.defaults, links.workspace, links.opener);
        ViewEnvironment environment = links.environment();
        environment.ecosystemLinks = &model;
        EcosystemSettingsCard card(environment);
        card.show();

        QCOMPARE(card.appToggle(EcosystemApp::billowdesk)->isChecked(), enabled);
        QCOMPARE(card.appToggle(EcosystemApp::billowdesk)->text(), QStringLiteral("Billowdesk"));
        EcosystemCapsule *capsule = card.statusCapsule(EcosystemApp::billowdesk);
        QCOMPARE(capsule->objectName(), QStringLiteral("ecosystem-status-billowdesk"));
        QCOMPARE(capsule->text(), text);
        QCOMPARE(capsule->textToken(), textToken);
        QCOMPARE(capsule->fillToken(), fillToken);
        QCOMPARE(capsule->fillOpacity(), fillOpacity);
        // The other application is never installed here and keeps its own switch.
        QVERIFY(card.appToggle(EcosystemApp::tidewatch)->isChecked());
        QCOMPARE(card.statusCapsule(EcosystemApp::tidewatch)->text(), QStringLiteral("Nenalezeno"));
        // Both explanation groups start collapsed.
        QVERIFY(!card.availabilityGroup()->isExpanded());
        QVERIFY(!card.howItWorksGroup()->isExpanded());
    }

    void explanationsWrapWithoutBeingCut()
    {
        EcosystemLinksFixture links;
        links.install(EcosystemApp::billowdesk, Installed::owner);
        // Shortcuts are switched on so the card also lays out its shortcuts part before the check
        // for cut text.
        QVERIFY(links.defaults.setBoolean(ShortcutsPreferences::enabledKey, true));
        ShortcutsPreferences shortcuts(links.defaults);
        ViewEnvironment environment = links.environment();
        environment.shortcutsPreferences = &shortcuts;
        test::inEveryLook([&](const QString &suffix) {
            // Built afresh in each look, as the pane does, inside a scrolling column.
            QScrollArea pane;
            pane.setWidgetResizable(true);
            pane.resize(720, 900);
            // setWidget makes the scroll area own the column, and the layout makes the column own
            // the card, so both go with pane at the end of each look.
            auto *card = new EcosystemSettingsCard(environment);
            // Both groups are expanded so their wrapped explanations are visible and get checked
            // for cut text.
            card->availabilityGroup()->setExpanded(true);
            card->howItWorksGroup()->setExpanded(true);
            auto *column = new QWidget;
            auto *layout = new QVBoxLayout(column);
            layout->addWidget(card);
            layout->addStretch(1);
            pane.setWidget(column);
            pane.show();
            verifyNoTextIsCut(card);
            test::saveScreenshot(card, QStringLiteral("ecosystem-settings-card-") + suffix);
        });
    }

    void switchesWriteAtOnce()
    {
        EcosystemLinksFixture links;
        links.install(EcosystemApp::tidewatch, Installed::owner);
        EcosystemSettingsCard card(links.environment());
        card.show();
        const QString key = QStringLiteral("zorvik.ecosystem.tidewatch.enabled");
        QCheckBox *toggle = card.appToggle(EcosystemApp::tidewatch);
        QCOMPARE(toggle->objectName(), QStringLiteral("ecosystem-toggle-tidewatch"));

        toggle->click();
        // A click writes false into the defaults at once, updates the model's preference and dims
        // the capsule text to Muted.
        QCOMPARE(links.defaults.boolean(key).value, false);
        QVERIFY(!links.model.preferences().isEnabled(EcosystemApp::tidewatch));
        QCOMPARE(card.statusCapsule(EcosystemApp::tidewatch)->textToken(), Token::Muted);
        toggle->click();
        // The second click writes true back, read without error, and the capsule text returns to
        // Income. Toggling never sends anything to the opener.
        QVERIFY(links.defaults.boolean(key).ok());
        QCOMPARE(links.defaults.boolean(key).value, true);
        QCOMPARE(card.statusCapsule(EcosystemApp::tidewatch)->textToken(), Token::Income);
        QVERIFY(links.opener.opened.isEmpty());
    }

    void shortcutsSwitchAndBadge()
    {
        EcosystemLinksFixture links;
        QVERIFY(links.defaults.setBoolean(ShortcutsPreferences::enabledKey, true));
        ShortcutsPreferences shortcuts(links.defaults);
        ViewEnvironment environment = links.environment();
        environment.shortcutsPreferences = &shortcuts;
        EcosystemSettingsCard card(environment);
        card.show();
        QCheckBox *toggle = card.shortcutsToggle();
        QCOMPARE(toggle->text(), QStringLiteral("Akce z příkazové řádky"));
        // The stored true shows as a checked switch and a visible Info badge on an InfoSoft fill.
        QVERIFY(toggle->isChecked());
        QVERIFY(card.shortcutsBadge()->isVisible());
        QCOMPARE(card.shortcutsBadge()->text(), QStringLiteral("Akce aktivní"));
        QCOMPARE(card.shortcutsBadge()->textToken(), Token::Info);
        QCOMPARE(card.shortcutsBadge()->fillToken(), Token::InfoSoft);

        // Unchecking hides the badge, writes false and turns the shared ShortcutsPreferences off;
        // checking again shows the badge and writes true.
        toggle->click();
        QVERIFY(!card.shortcutsBadge()->isVisible());
        QCOMPARE(links.defaults.boolean(ShortcutsPreferences::enabledKey).value, false);
        QVERIFY(!shortcuts.enabled());
        toggle->click();
        QVERIFY(card.shortcutsBadge()->isVisible());
        QCOMPARE(links.defaults.boolean(ShortcutsPreferences::enabledKey).value, true);
    }

    void presenceIsCheckedAgainOnReturnToTheApplication()
    {
        EcosystemLinksFixture links;
        links.scene.setActive(true);
        EcosystemSettingsCard card(links.environment());
        card.show();
        EcosystemCapsule *capsule = card.statusCapsule(EcosystemApp::billowdesk);
        QCOMPARE(capsule->text(), QStringLiteral("Nenalezeno"));

        // Installed meanwhile, elsewhere.
        links.scene.setActive(false);
        links.install(EcosystemApp::billowdesk, Installed::owner);
        const int questions = links.workspace.handlerQuestions;
        QCOMPARE(capsule->text(), QStringLiteral("Nenalezeno"));
        QCOMPARE(links.workspace.handlerQuestions, questions);

        // Making the scene active again makes the card ask anew, and the capsule shows the
        // installed state in Income.
        links.scene.setActive(true);
        QCOMPARE(capsule->text(), QStringLiteral("Nainstalováno · schéma dostupné"));
        QCOMPARE(capsule->textToken(), Token::Income);
    }

    void hiddenCardChecksNothing()
    {
        EcosystemLinksFixture links;
        links.scene.setActive(false);
        // A card that has never been shown asks nothing, even when the scene becomes active. Only
        // showing it brings the first handler question.
        EcosystemSettingsCard card(links.environment());
        const int questions = links.workspace.handlerQuestions;
        links.scene.setActive(true);
        QCOMPARE(links.workspace.handlerQuestions, questions);
        card.show();
        QVERIFY(links.workspace.handlerQuestions > questions);
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT test class is
// defined in this .cpp file.
QTEST_MAIN(EcosystemWidgetsTest)
#include "tst_ecosystem_widgets.moc"
