/*
 * Exercises the accounts card in the settings. It checks one row per account, found through its
 * actions button, with texts, select buttons and an active mark; the add button and the status
 * message carrying the model's text; the rename and add editors; and the removal dialog. The
 * dialog's check box decides whether the account's local history is erased, which a separate store
 * reads back from the app's history file. Screenshots fit the card to 720 pixels in every look
 * while a failed addition's message shows.
 */
#include "accounts_ui_fixture.h"

#include "core/history/vur_history_store.h"
#include "support/transaction_ids.h"
#include "ui/accounts/account_settings_card.h"
#include "ui/accounts/account_texts.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_message.h"
#include "ui/kit/settings_form_section.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// The rows of the card, each as the texts it shows.
QList<QWidget *> rowsOf(AccountSettingsCard &card)
{
    // Each row is taken as the parent of a tool button named account-actions, in the order
    // findChildren returns them.
    QList<QWidget *> rows;
    for (QToolButton *actions : card.findChildren<QToolButton *>(QStringLiteral("account-actions")))
        rows << actions->parentWidget();
    return rows;
}

QStringList textsOf(QWidget *row)
{
    QStringList texts;
    for (QLabel *label : row->findChildren<QLabel *>()) {
        // Elided labels contribute their full text even when they are cut on screen. Other labels
        // count only when their text is not empty.
        if (auto *elided = qobject_cast<ElidedLabel *>(label))
            texts << elided->fullText();
        else if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

QAction *menuAction(QWidget *row, const QString &name)
{
    // Actions live in the menu of the row's actions button and are found by object name.
    return row->findChild<QToolButton *>(QStringLiteral("account-actions"))->menu()->findChild<QAction *>(name);
}

QStringList storedIDs(TestAppContainer &app, const QUuid &id, const std::optional<QString> &accountKey)
{
    // Opens its own store on the app's history file and activates it for the account's id and key,
    // so it reads what is on disk for that account.
    VurHistoryStore store(false, app.dataPath(QStringLiteral("VurHistory.sqlite")));
    store.activate(id, accountKey);
    return sortedTransactionIDs(store.read().transactions);
}

} // namespace

class AccountSettingsCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsEveryAccountWithItsState()
    {
        AccountsUiFixture f;
        f.addThreeAccounts(false);
        AccountSettingsCard card(f.environment());
        card.resize(640, 600);
        card.show();
        const QList<QWidget *> rows = rowsOf(card);
        QCOMPARE(rows.size(), 3);
        // Rows follow registry order. The active first row shows its short info, its last sync and
        // the active mark, and has no select button.
        QCOMPARE(textsOf(rows[0]), (QStringList{QStringLiteral("Rodina"), f.registry().accounts()[0].shortInfo(),
                                                QStringLiteral("Poslední sync 14. 6. 2026 10:00"),
                                                QStringLiteral("Aktivní")}));
        QVERIFY(!rows[0]->findChild<VessaButton *>(QStringLiteral("account-select")));
        // The second account was added without a label, so only the start of its shown name is
        // checked.
        QVERIFY(textsOf(rows[1]).first().startsWith(QStringLiteral("Vur ••")));
        QCOMPARE(textsOf(rows[2]), (QStringList{QStringLiteral("Nový účet"), QStringLiteral("Čeká na první sync")}));
        QVERIFY(card.section()->title() == QStringLiteral("Účty"));
        QVERIFY(card.addButton()->isEnabled());

        // "Vybrat" moves the active mark once the registry publishes the change.
        QTest::mouseClick(rows[2]->findChild<VessaButton *>(QStringLiteral("account-select")), Qt::LeftButton);
        // The switch happens at once. rowsOf is called again afterwards rather than reusing the
        // old list.
        QCOMPARE(f.registry().active()->id, f.waiting);
        QVERIFY(rowsOf(card)[2]->findChild<QWidget *>(QStringLiteral("account-active")));
        // The row that was active before now offers exactly one select button.
        QCOMPARE(rowsOf(card)[0]->findChildren<VessaButton *>(QStringLiteral("account-select")).size(), 1);
    }

    void withoutAccountsOnlyTheInvitationShows()
    {
        AccountsUiFixture f;
        AccountSettingsCard card(f.environment());
        card.show();
        QVERIFY(rowsOf(card).isEmpty());
        // Requires at least two labels, and among them one visible label that begins with the
        // invitation's opening words.
        QVERIFY(card.findChildren<QLabel *>().size() >= 2);
        bool invitation = false;
        for (QLabel *label : card.findChildren<QLabel *>())
            invitation |= label->isVisible() && label->text().startsWith(QStringLiteral("Přidej si účet s tokenem"));
        QVERIFY(invitation);
    }

    void withoutARegistryAddingIsOffAndTheSentenceShows()
    {
        AccountsUiFixture f;
        // A model with no registry: add fails and keeps its text, which the card must show while
        // disabling the add button.
        VurAccountsModel broken(nullptr);
        broken.add(QString(), TestAppContainer::tokenA);
        ViewEnvironment environment = f.environment();
        // Only the accounts pointer in the environment is swapped; everything else still comes
        // from the app.
        environment.accounts = &broken;
        AccountSettingsCard card(environment);
        card.show();
        QVERIFY(!card.addButton()->isEnabled());
        auto *error = card.findChild<VessaStatusMessage *>();
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), broken.errorMessage());
    }

    void addingClearsTheMessageRenamingKeepsIt()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        // A duplicate token leaves the model's text behind for the card to show.
        QVERIFY(!f.accounts().add(QString(), TestAppContainer::tokenA));
        AccountSettingsCard card(f.environment());
        card.show();
        QVERIFY(card.findChild<VessaStatusMessage *>()->isVisible());

        menuAction(rowsOf(card)[0], QStringLiteral("account-rename"))->trigger();
        QVERIFY(card.editor() && card.editor()->request().isRenaming());
        QVERIFY(card.editor()->errorLabel()->isVisible());
        // Rejecting the rename keeps the text. Opening an add sheet clears it, and QTRY waits
        // until the status message hides.
        card.editor()->reject();
        QVERIFY(!f.accounts().errorMessage().isEmpty());

        QTest::mouseClick(card.addButton(), Qt::LeftButton);
        QVERIFY(f.accounts().errorMessage().isEmpty());
        QVERIFY(card.editor() && !card.editor()->request().isRenaming());
        QVERIFY(card.editor()->errorLabel()->isHidden());
        QTRY_VERIFY(card.findChild<VessaStatusMessage *>()->isHidden());
    }

    void removalAsksEveryTimeWithTheBoxTicked_data()
    {
        QTest::addColumn<bool>("erase");
        QTest::newRow("ticked erases the history") << true;
        QTest::newRow("unticked keeps the history") << false;
    }
    void removalAsksEveryTimeWithTheBoxTicked()
    {
        QFETCH(bool, erase);
        AccountsUiFixture f;
        f.addThreeAccounts(false);
        const LocalVurAccount rodina = f.registry().accounts().first();
        // Rodina was synchronised by the fixture, so its stored history has ids to compare after
        // removal.
        const QStringList history = storedIDs(f.app, rodina.id, rodina.accountKey);
        QVERIFY(!history.isEmpty());
        AccountSettingsCard card(f.environment());
        card.show();

        menuAction(rowsOf(card)[0], QStringLiteral("account-remove"))->trigger();
        // The card holds the open dialog, and it reads as null once the dialog is gone.
        QMessageBox *dialog = card.removalDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->text(), QStringLiteral("Odebrat účet „Rodina“? Token se smaže z Klíčenky."));
        QCOMPARE(dialog->informativeText(),
                 QStringLiteral("Volba níže smaže i pohyby, zůstatky, ruční odklady, kategorie, pravidla, seznam "
                                "převodů a QR šablony tohoto účtu. Ostatní účty zůstanou. Bez této volby ponecháš "
                                "data lokálně, skrytá pod původním ID."));
        QCOMPARE(dialog->checkBox()->text(), QStringLiteral("Smazat i lokální historii tohoto účtu"));
        // The box starts ticked on every opening, even after it was unticked and the dialog
        // cancelled.
        QVERIFY(dialog->checkBox()->isChecked());
        dialog->checkBox()->setChecked(false);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("account-remove-cancel")), Qt::LeftButton);
        // QTRY, because the cancelled dialog is gone only after events are processed.
        QTRY_VERIFY(!card.removalDialog());
        QCOMPARE(f.registry().accounts().size(), 3);

        menuAction(rowsOf(card)[0], QStringLiteral("account-remove"))->trigger();
        dialog = card.removalDialog();
        QVERIFY(dialog->checkBox()->isChecked());
        dialog->checkBox()->setChecked(erase);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("account-remove-confirm")), Qt::LeftButton);

        // The removal itself is synchronous. A ticked box leaves no stored ids, while an unticked
        // one keeps exactly the earlier list; the rows follow later.
        QCOMPARE(f.registry().accounts().size(), 2);
        QVERIFY(f.accounts().errorMessage().isEmpty());
        QCOMPARE(storedIDs(f.app, rodina.id, rodina.accountKey), erase ? QStringList() : history);
        QTRY_COMPARE(rowsOf(card).size(), 2);
    }

    void privacyClosesTheRemovalDialogWithoutRemoving()
    {
        AccountsUiFixture f;
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        AccountSettingsCard card(f.environment());
        card.show();
        menuAction(rowsOf(card)[0], QStringLiteral("account-remove"))->trigger();
        QVERIFY(card.removalDialog());
        // Turning privacy on closes the open dialog without removing the account. The card's mask,
        // unlike the editor's, cannot be dismissed.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        QTRY_VERIFY(!card.removalDialog());
        QCOMPARE(f.registry().accounts().size(), 1);
        auto *mask = card.findChild<VessaSensitive *>();
        QVERIFY(mask && mask->isMasking() && !mask->canDismiss());
    }

    void aLongLabelIsCutButItsMenuKeepsTheWholeName()
    {
        AccountsUiFixture f;
        const QString label = QStringLiteral("Společný účet domácnosti a chalupy v Krkonoších pro rok 2026");
        f.add(label, TestAppContainer::tokenA, false);
        AccountSettingsCard card(f.environment());
        card.resize(380, 400);
        card.show();
        QWidget *row = rowsOf(card)[0];
        auto *shown = row->findChild<ElidedLabel *>();
        // Elision depends on the laid-out width, so QTRY waits for the shown text to differ from
        // the label.
        QTRY_VERIFY(shown->text() != label);
        QVERIFY(shown->text().endsWith(QStringLiteral("…")));
        QCOMPARE(shown->fullText(), label);
        // The actions button names the account with its whole label, even though the row shows it
        // cut.
        QCOMPARE(row->findChild<QToolButton *>(QStringLiteral("account-actions"))->accessibleName(),
                 QStringLiteral("Akce účtu ") + label);
    }

    void screenshots()
    {
        for (const Look &look : screenshotLooks()) {
            AccountsUiFixture f;
            // true leaves a failed addition's text in the model, so the shot includes the status
            // message.
            f.addThreeAccounts(true);
            f.setLook(look);
            AccountSettingsCard card(f.environment());
            test::fillBackground(&card, VessaTheme::background());
            card.show();
            // Fitted after show, so the height covers the texts wrapped at 720 pixels.
            fitToWidth(&card, 720);
            test::saveScreenshot(&card, QStringLiteral("account-settings-card-") + look.name);
        }
    }
};

QTEST_MAIN(AccountSettingsCardTest)
#include "tst_account_settings_card.moc"
