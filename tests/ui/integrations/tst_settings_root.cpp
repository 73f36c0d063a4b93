/*
 * Checks the settings root, TokenSettingsView: which pane it opens on, how it keeps the pane
 * choice, where the picker sits at each width, which cards each pane's form holds, and which of
 * them a privacy cover masks. Each test builds an AccountsUiFixture, can store a pane or queue a
 * navigation request first, and then constructs the view from the fixture's environment and a
 * SettingsCardRegistry. The helpers read back what the form shows: its visible texts and its cards
 * in layout order, where a card's cover holder is replaced by the card inside it. One registry
 * comes from ScreenFactory with the real cards, and another builds a labelled widget for every
 * card.
 */
#include "ui/accounts/accounts_ui_fixture.h"

#include "core/shell/dashboard_navigation.h"
#include "core/shell/settings_pane_choice.h"
#include "ui/accounts/account_settings_card.h"
#include "ui/accounts/token_connection_section.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/integrations/settings_pane_picker.h"
#include "ui/integrations/token_settings_view.h"
#include "ui/kit/settings_form_section.h"
#include "ui/workspace/transfer_accounts_card.h"
#include "app/screen_factory.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollArea>

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// The texts a pane's form shows, apart from the account cards' own.
QStringList formTexts(TokenSettingsView &screen)
{
    QStringList texts;
    for (QLabel *label : screen.form()->findChildren<QLabel *>()) {
        // Only labels that are visible within the form and have text are collected, so hidden or
        // empty labels do not count.
        if (label->isVisibleTo(screen.form()) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// The cards every area has entered so far.
std::shared_ptr<const SettingsCardRegistry> applicationCards()
{
    // A new ScreenFactory is asked each time; the test relies on it handing back the shared
    // registry of real cards.
    return ScreenFactory().sharedSettingsCards();
}

// A stand-in for every card, named after it, so the placement is seen for cards no area
// has built yet.
std::shared_ptr<const SettingsCardRegistry> standInCards()
{
    auto cards = std::make_shared<SettingsCardRegistry>();
    // Covers every card value from 0 up to Ecosystem, relying on Ecosystem being the highest. Each
    // entry makes a QLabel with the text "card N" and the object name card-N, parented to the
    // widget it is given. The card number is captured by value, so each factory keeps its own
    // number.
    for (int card = 0; card <= int(SettingsCard::Ecosystem); ++card) {
        cards->setEntry(SettingsCard(card), [card](const ViewEnvironment &, QWidget *parent) -> QWidget * {
            auto *label = new QLabel(QStringLiteral("card %1").arg(card), parent);
            label->setObjectName(QStringLiteral("card-%1").arg(card));
            return label;
        });
    }
    return cards;
}

// The form's cards in order, looking through a privacy cover's holder.
QList<QWidget *> formCards(TokenSettingsView &screen)
{
    QList<QWidget *> cards;
    QLayout *layout = screen.form()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Layout items without a widget, such as spacers, are skipped.
        QWidget *widget = layout->itemAt(i)->widget();
        if (!widget)
            continue;
        // Only a direct VessaSensitive child is looked through, and its content takes the holder's
        // place. This way the card's own type and identity can be compared even when a cover wraps
        // it.
        if (auto *cover = widget->findChild<VessaSensitive *>(QString(), Qt::FindDirectChildrenOnly))
            widget = cover->content();
        cards << widget;
    }
    return cards;
}

} // namespace

class SettingsRootTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFactoryBuildsItForTheSettingsSection()
    {
        AccountsUiFixture f;
        QWidget parent;
        // The factory gets the Settings section and a parent. The test only checks that the widget
        // it returns is a TokenSettingsView.
        std::unique_ptr<QWidget> screen(ScreenFactory().create(DashboardSection::Settings, f.environment(), &parent));
        QVERIFY(qobject_cast<TokenSettingsView *>(screen.get()));
    }

    void opensOnTheStoredPaneAccountsByDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<SettingsPane>("shown");
        // An empty string means nothing is stored at all. The capitalised row shows that the
        // stored value must match the raw value exactly: anything else falls back to Accounts.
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
        TokenSettingsView screen(f.environment(), applicationCards());
        screen.show();
        QCOMPARE(screen.pane(), shown);
        // The selected row is the pane's index in allSettingsPanes, so the list order follows that
        // list.
        QCOMPARE(screen.picker()->list()->currentRow(), int(allSettingsPanes().indexOf(shown)));
        // Each form's object name is settings-form- followed by the pane's raw value, for example
        // settings-form-notifications.
        QCOMPARE(screen.form()->objectName(), QStringLiteral("settings-form-") + settingsPaneRawValue(shown));
        QCOMPARE(screen.paneTitle()->text(), settingsPaneTitle(shown));
        QCOMPARE(screen.paneSubtitle()->text(), settingsPaneSubtitle(shown));
    }

    void listsTheSixPanesAndRemembersTheChoice()
    {
        AccountsUiFixture f;
        // No area has entered a card: every pane says it is not there yet.
        TokenSettingsView screen(f.environment(), std::make_shared<SettingsCardRegistry>());
        screen.show();
        QCOMPARE(screen.picker()->list()->count(), 6);
        QCOMPARE(screen.picker()->list()->item(4)->text(), QStringLiteral("Vzhled"));
        // Row 4 is Appearance. Choosing it stores the raw value appearance under
        // SettingsPaneChoice::settingsKey at once.
        screen.picker()->list()->setCurrentRow(4);
        QCOMPARE(screen.pane(), SettingsPane::Appearance);
        QCOMPARE(f.app.settings.text(SettingsPaneChoice::settingsKey).value, QStringLiteral("appearance"));
        QCOMPARE(formTexts(screen), QStringList{SettingsPaneTable::unavailableText});
        QVERIFY(!screen.form()->findChild<AccountSettingsCard *>());

        // Deselecting keeps the pane.
        screen.picker()->list()->setCurrentRow(-1);
        QCOMPARE(screen.pane(), SettingsPane::Appearance);
        QCOMPARE(screen.picker()->list()->currentRow(), 4);
    }

    void aPendingPaneIsTakenOnceAndStored()
    {
        AccountsUiFixture f;
        QVERIFY(f.app.settings.setText(SettingsPaneChoice::settingsKey, QStringLiteral("appearance")));
        // The queued Data request wins over the stored appearance when the view is built. It is
        // taken once, leaving no pending pane, and data is stored in its place.
        f.app.navigation.showSettings(SettingsPane::Data);
        TokenSettingsView screen(f.environment(), applicationCards());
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

    void aRequestForTheDataPaneWhileAppearanceShows()
    {
        AccountsUiFixture f;
        f.app.navigation.setSelection(DashboardSection::Settings);
        TokenSettingsView screen(f.environment(), applicationCards());
        screen.show();
        screen.choose(SettingsPane::Appearance);
        QCOMPARE(screen.form()->objectName(), QStringLiteral("settings-form-appearance"));
        f.app.navigation.showSettings(SettingsPane::Data);
        QCOMPARE(screen.pane(), SettingsPane::Data);
        QCOMPARE(screen.form()->objectName(), QStringLiteral("settings-form-data"));
        // Data sits at row 2 of the list. The request moves the list selection as well as the form
        // and the stored value.
        QCOMPARE(screen.picker()->list()->currentRow(), 2);
        QCOMPARE(f.app.settings.text(SettingsPaneChoice::settingsKey).value, QStringLiteral("data"));
        QCOMPARE(f.app.navigation.pendingSettingsPane(), std::nullopt);

        // The menu command passes no pane: the stored one stays.
        f.app.navigation.showSettings(std::nullopt);
        QCOMPARE(screen.pane(), SettingsPane::Data);
    }

    void wideFromExactly950_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // 949 wide is narrow (the combo menu above the column) and 950 is wide (the list to the
        // left of the column).
        QTest::newRow("949") << 949 << false;
        QTest::newRow("950") << 950 << true;
    }
    void wideFromExactly950()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        AccountsUiFixture f;
        // Larger text widens the list, never the threshold.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Largest, false});
        TokenSettingsView screen(f.environment(), applicationCards());
        screen.resize(width, 700);
        screen.show();
        // Lets the pending resize and show events run, so that isWide and the geometries reflect
        // the width that was set.
        QApplication::processEvents();
        QCOMPARE(screen.isWide(), wide);
        QListWidget *list = screen.picker()->list();
        QComboBox *menu = screen.picker()->menu();
        QCOMPARE(list->isVisible(), wide);
        QCOMPARE(menu->isVisible(), !wide);
        QCOMPARE(list->objectName(), QStringLiteral("settings-panes"));
        QCOMPARE(menu->objectName(), QStringLiteral("settings-pane-picker"));
        const QRect picker = screen.picker()->geometry();
        const QRect column = screen.paneColumn()->geometry();
        if (wide) {
            // In the wide arrangement the list is 300 wide and ends before the pane column starts.
            // In the narrow one the menu sits above the column and is exactly as wide as it.
            QCOMPARE(list->width(), 300);
            QVERIFY(picker.right() < column.left());
        } else {
            QVERIFY(picker.bottom() < column.top());
            QCOMPARE(menu->width(), column.width());
        }
    }

    void thePaneSurvivesALayoutSwitchAndARestart()
    {
        AccountsUiFixture f;
        {
            TokenSettingsView screen(f.environment(), applicationCards());
            screen.resize(800, 700);
            screen.show();
            QApplication::processEvents();
            QVERIFY(!screen.isWide());
            // 800 wide is narrow, so the pane is picked with the combo menu; index 4 is Appearance
            // and is stored at once.
            screen.picker()->menu()->setCurrentIndex(4);
            QCOMPARE(screen.pane(), SettingsPane::Appearance);
            QCOMPARE(f.app.settings.text(SettingsPaneChoice::settingsKey).value, QStringLiteral("appearance"));
            QWidget *form = screen.form();
            QWidget *column = screen.paneColumn();

            screen.resize(1200, 700);
            QApplication::processEvents();
            QVERIFY(screen.isWide());
            // The same widgets, rearranged: the form keeps its state.
            QCOMPARE(screen.form(), form);
            QCOMPARE(screen.paneColumn(), column);
            QCOMPARE(screen.picker()->list()->currentRow(), 4);
        }
        f.app.stop();
        f.app.start();
        // The new view is not resized, and it reads Appearance back from the stored setting after
        // the restart.
        TokenSettingsView again(f.environment(), applicationCards());
        again.show();
        QCOMPARE(again.pane(), SettingsPane::Appearance);
        QCOMPARE(again.picker()->menu()->currentIndex(), 4);
    }

    void theAccountsPaneHoldsItsCardsInOrder()
    {
        AccountsUiFixture f;
        TokenSettingsView screen(f.environment(), applicationCards());
        screen.show();
        const QList<QWidget *> cards = formCards(screen);
        // The Accounts pane holds exactly four cards, in this order. The last one is checked by
        // its class name through inherits, since its type is not included here.
        QCOMPARE(cards.size(), 4);
        QVERIFY(qobject_cast<AccountSettingsCard *>(cards.at(0)));
        QVERIFY(qobject_cast<TokenConnectionSection *>(cards.at(1)));
        QVERIFY(qobject_cast<TransferAccountsCard *>(cards.at(2)));
        QVERIFY(cards.at(3)->inherits("zorvik::TaxSettingsSummary"));
    }

    void cardsNotBuiltTakeNoSpace()
    {
        AccountsUiFixture f;
        auto partial = std::make_shared<SettingsCardRegistry>();
        // Only LocalData has an entry, and the test expects exactly one card with no unavailable
        // text. So cards without an entry add nothing to the form.
        partial->setEntry(SettingsCard::LocalData, [](const ViewEnvironment &, QWidget *parent) -> QWidget * {
            return new QLabel(QStringLiteral("local"), parent);
        });
        f.app.navigation.showSettings(SettingsPane::Data);
        TokenSettingsView screen(f.environment(), partial);
        screen.show();
        QCOMPARE(formCards(screen).size(), 1);
        QCOMPARE(formTexts(screen), QStringList{QStringLiteral("local")});
    }

    void privacyCoversTheAccountsAndDataPanesOnly_data()
    {
        QTest::addColumn<SettingsPane>("pane");
        QTest::addColumn<bool>("masked");
        for (SettingsPane pane : allSettingsPanes())
            QTest::newRow(qPrintable(settingsPaneRawValue(pane)))
                << pane << (pane == SettingsPane::Accounts || pane == SettingsPane::Data);
    }
    void privacyCoversTheAccountsAndDataPanesOnly()
    {
        QFETCH(SettingsPane, pane);
        QFETCH(bool, masked);
        AccountsUiFixture f;
        // The look's last field is true here, which the test uses as the state in which covers
        // mask. It is set before the view is built.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        f.app.navigation.showSettings(pane);
        TokenSettingsView screen(f.environment(), standInCards());
        screen.resize(1100, 800);
        screen.show();
        const QList<QWidget *> cards = formCards(screen);
        // Every card gets a widget, so the form must hold as many cards as the table lists for the
        // pane.
        QCOMPARE(cards.size(), SettingsPaneTable::cards(pane).size());
        QSet<QWidget *> covered;
        for (VessaSensitive *cover : screen.form()->findChildren<VessaSensitive *>()) {
            // Only covers that are masking and cannot be dismissed count as covered.
            if (cover->isMasking() && !cover->canDismiss())
                covered << cover->content();
        }
        // The tax summary's settings stay readable; it covers its own month line.
        const QList<SettingsPaneCard> entries = SettingsPaneTable::cards(pane);
        // The form's order has to match the table's order for the indices to line up. For example,
        // on Accounts every entry is expected covered except TaxSummary, and on any other pane
        // none is.
        for (qsizetype i = 0; i < cards.size(); ++i)
            QCOMPARE(covered.contains(cards.at(i)), masked && entries.at(i).card != SettingsCard::TaxSummary);
    }

    void theAccountsPaneMasksItsCardsWithoutADismissLine()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        TokenSettingsView screen(f.environment(), applicationCards());
        screen.resize(1100, 800);
        screen.show();
        auto *card = screen.form()->findChild<AccountSettingsCard *>();
        auto *token = screen.form()->findChild<TokenConnectionSection *>();
        QVERIFY(card && token && token->isVisible());
        // The masking look is turned on after the view is shown, so the covers must react to a
        // live change of look.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        // The card masks its whole section, the pane masks the token section.
        QSet<QWidget *> masked;
        for (VessaSensitive *cover : screen.form()->findChildren<VessaSensitive *>()) {
            if (cover->isMasking() && !cover->canDismiss())
                masked << cover->content();
        }
        // The account card is covered through its inner section, while the token section is
        // covered as a whole.
        QVERIFY(masked.contains(static_cast<QWidget *>(card->section())));
        QVERIFY(masked.contains(static_cast<QWidget *>(token)));
        // Of the tax summary only the month and its amount are personal.
        auto *tax = screen.form()->findChild<QWidget *>(QStringLiteral("tax-settings-summary"));
        QVERIFY(tax);
        QVERIFY(!masked.contains(tax));
        QVERIFY(tax->findChild<QLabel *>(QStringLiteral("tax-settings-line"))->isVisible());
        QVERIFY(tax->findChild<QWidget *>(QStringLiteral("open-tax-settings"))->isVisible());
        auto *month = tax->findChild<QLabel *>(QStringLiteral("tax-settings-month"));
        // Inside the tax summary only the month label is covered, and while it is masked it is
        // hidden. The line and the open button stay visible.
        QVERIFY(masked.contains(month));
        QVERIFY(!month->isVisible());
    }

    void eachFormCarriesItsPanesIdentifier()
    {
        AccountsUiFixture f;
        TokenSettingsView screen(f.environment(), applicationCards());
        screen.show();
        QSet<QString> names;
        for (SettingsPane pane : allSettingsPanes()) {
            screen.choose(pane);
            // After each switch, the scroll area has to hold the current form.
            QCOMPARE(screen.form()->objectName(), QStringLiteral("settings-form-") + settingsPaneRawValue(pane));
            QCOMPARE(screen.formScroll()->widget(), screen.form());
            names << screen.form()->objectName();
        }
        // As many distinct names as panes, so no two forms share an identifier.
        QCOMPARE(names.size(), allSettingsPanes().size());
    }

    void screenshots()
    {
        // Each screenshot look gets a new fixture with three accounts and shows the default
        // Accounts pane at 1180 wide.
        for (const Look &look : screenshotLooks()) {
            AccountsUiFixture f;
            f.addThreeAccounts(true);
            f.setLook(look);
            TokenSettingsView screen(f.environment(), applicationCards());
            // Paints the theme background behind the view, so the saved image shows it.
            test::fillBackground(&screen, VessaTheme::background());
            screen.resize(1180, 900);
            screen.show();
            QApplication::processEvents();
            test::saveScreenshot(&screen, QStringLiteral("settings-accounts-") + look.name);
        }
        for (SettingsPane pane : allSettingsPanes()) {
            // 1180 gives the wide arrangement and 900 the narrow one, since the threshold is 950.
            // Every pane is saved in both, under the default look.
            for (int width : {1180, 900}) {
                AccountsUiFixture f;
                f.app.navigation.showSettings(pane);
                TokenSettingsView screen(f.environment(), applicationCards());
                test::fillBackground(&screen, VessaTheme::background());
                screen.resize(width, 800);
                screen.show();
                QApplication::processEvents();
                test::saveScreenshot(&screen, QStringLiteral("settings-%1-%2-light").arg(settingsPaneRawValue(pane)).arg(width));
            }
        }
    }
};

QTEST_MAIN(SettingsRootTest)
#include "tst_settings_root.moc"
