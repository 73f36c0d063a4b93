/*
 * Exercises the account editor sheet through the shared accounts fixture. Each test builds a fresh
 * fixture, opens an editor for an adding or a renaming request, and types into its fields. It then
 * checks the save button, the label and token lines, the registry, the sync service and the token
 * field. Data-driven cases supply one row per set of keystrokes, so one test body covers both
 * modes. The screenshot test repeats one add-then-rename flow in every look.
 */
#include "accounts_ui_fixture.h"

#include "ui/accounts/account_editor.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

using namespace zorvik;
using namespace zorvik::accountstest;


namespace {

// The model's refusal text for a token that the account labelled Rodina already holds. Both the
// refused add sheet and a later rename sheet must show exactly this text.
const QString duplicateSentence = QStringLiteral("Tenhle token už máš u účtu „Rodina“.");

// An editor shown on its own, as the settings present it.
std::unique_ptr<AccountEditor> openEditor(AccountsUiFixture &f, const AccountEditorRequest &request)
{
    // Every editor in these tests gets true as its third argument. The returned pointer owns the
    // top-level sheet and is declared after the fixture, so the sheet is destroyed before the
    // fixture that supplied its environment.
    auto editor = std::make_unique<AccountEditor>(request, f.environment(), true);
    // Shown so that later visibility checks can tell whether save, cancel, Escape or hide closed
    // the sheet.
    editor->show();
    return editor;
}

} // namespace

class AccountEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the mode, the text typed into the label and token fields, and the expected
    // save state. It also gives the expected label line text and whether the label or token line
    // uses the warning colour; an empty labelLine means the line must be hidden.
    void linesAndValidityFollowEveryKeystroke_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("labelLine");
        QTest::addColumn<bool>("labelWarns");
        QTest::addColumn<bool>("tokenWarns");
        const QString hint = QStringLiteral("Když název necháš prázdný, použiju „Vur účet“.");
        QTest::newRow("fresh add") << false << "" << "" << false << hint << false << false;
        // A valid token wrapped in a leading space and a trailing newline must still enable
        // saving.
        QTest::newRow("valid padded token") << false << "" << " " + TestAppContainer::tokenA + "\n" << true << hint << false << false;
        QTest::newRow("spaces in the token") << false << "Firma" << "   " << false << hint << false << true;
        // A 63-character prefix of a valid token with a non-ASCII letter appended: the token line
        // warns while the label line stays a hint.
        QTest::newRow("token with é") << false << "Firma" << TestAppContainer::tokenA.left(63) + "é" << false << hint << false
                                      << true;
        // 61 characters, one more than the limit the expected sentence names: the label line warns
        // and save stays off even though the token is valid.
        QTest::newRow("61-character name") << false << QString(61, 'n') << TestAppContainer::tokenA << false
                                           << QStringLiteral("Název účtu je moc dlouhý. Zkrať ho nejvýše na 60 znaků; "
                                                             "jinak Uložit zůstane vypnuté.")
                                           << true << false;
        // In rename mode, a label made only of spaces gets its own warning. The empty token does
        // not matter because the rename sheet has no token field.
        QTest::newRow("rename to spaces") << true << "  " << "" << false
                                          << QStringLiteral("Při přejmenování vyplň název účtu.") << true << false;
        // A valid rename shows no label line at all, which the empty expected string encodes.
        QTest::newRow("rename") << true << "Domácnost" << "" << true << "" << false << false;
    }
    void linesAndValidityFollowEveryKeystroke()
    {
        QFETCH(bool, renaming);
        QFETCH(QString, label);
        QFETCH(QString, token);
        QFETCH(bool, valid);
        QFETCH(QString, labelLine);
        QFETCH(bool, labelWarns);
        QFETCH(bool, tokenWarns);
        AccountsUiFixture f;
        AccountEditorRequest request;
        // Renames the first registered account. If the list is empty, value() falls back to a
        // default LocalVurAccount instead of indexing past the end.
        if (renaming)
            request = AccountEditorRequest::renaming(f.registry().accounts().value(0, LocalVurAccount()));
        auto editor = openEditor(f, request);
        // Select-all followed by insert replaces whatever text the sheet prefilled, the way typing
        // over it would.
        editor->labelField()->selectAll();
        editor->labelField()->insert(label);
        QCOMPARE(editor->tokenField() == nullptr, renaming);
        QCOMPARE(editor->syncToggle() == nullptr, renaming);
        if (!renaming)
            editor->tokenField()->insert(token);

        // Checked straight after typing, without processing events, so validity and the lines must
        // update synchronously on each edit.
        QCOMPARE(editor->saveButton()->isEnabled(), valid);
        QCOMPARE(editor->labelLine()->isVisible(), !labelLine.isEmpty());
        if (!labelLine.isEmpty()) {
            QCOMPARE(editor->labelLine()->text(), labelLine);
            // The colour tells a hint from a warning. The warning object name must be present only
            // while the line warns.
            QCOMPARE(textColor(editor->labelLine()), labelWarns ? VessaTheme::warning() : VessaTheme::secondaryText());
            QCOMPARE(editor->labelLine()->objectName(),
                     labelWarns ? QStringLiteral("account-label-validation") : QString());
        }
        // The token line exists only when adding, and its colour is checked even when no warning
        // is expected.
        if (!renaming)
            QCOMPARE(textColor(editor->tokenLine()), tokenWarns ? VessaTheme::warning() : VessaTheme::secondaryText());
    }

    void addingWithTheToggleSynchronisesTheNewAccount_data()
    {
        QTest::addColumn<bool>("syncAfterSave");
        QTest::newRow("toggle on") << true;
        QTest::newRow("toggle off") << false;
    }
    void addingWithTheToggleSynchronisesTheNewAccount()
    {
        QFETCH(bool, syncAfterSave);
        AccountsUiFixture f;
        auto editor = openEditor(f, AccountEditorRequest::adding());
        // The spaces around the label and before the token must not reach the saved account, which
        // is checked as plain Rodina.
        editor->labelField()->insert(QStringLiteral(" Rodina "));
        editor->tokenField()->insert(QStringLiteral("  ") + TestAppContainer::tokenA);
        editor->syncToggle()->setChecked(syncAfterSave);
        // Return in the token field saves, after the toggle has chosen whether a sync follows the
        // save.
        QTest::keyClick(editor->tokenField(), Qt::Key_Return);

        QVERIFY(!editor->isVisible());
        QCOMPARE(editor->result(), int(QDialog::Accepted));
        // Even after an accepted save, the sheet holds no token text.
        QVERIFY(editor->tokenField()->text().isEmpty());
        QCOMPARE(f.registry().active()->label, QStringLiteral("Rodina"));
        VurSyncService *sync = f.app.services().sync();
        if (syncAfterSave) {
            // QTRY keeps processing events because the sync finishes later. A successful sync also
            // gives the active account its vurAccountID.
            QTRY_VERIFY(sync->lastSuccess().has_value());
            QTRY_VERIFY(f.registry().active()->vurAccountID.has_value());
        } else {
            // A fixed 100 ms wait gives a sync that was started by mistake time to show up before
            // the test asserts that none ran.
            QTest::qWait(100);
            QVERIFY(!sync->isSyncRunning());
            QCOMPARE(sync->lastSuccess(), std::nullopt);
        }
    }

    void aRefusedAdditionKeepsTheSheetWithTheModelsSentence()
    {
        AccountsUiFixture f;
        // Added without syncing, so any sync seen later could only come from the refused save.
        f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        auto editor = openEditor(f, AccountEditorRequest::adding());
        QVERIFY(editor->errorLabel()->isHidden());
        editor->tokenField()->insert(TestAppContainer::tokenA);
        editor->syncToggle()->setChecked(true);
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);

        QVERIFY(editor->isVisible());
        QCOMPARE(editor->errorLabel()->text(), duplicateSentence);
        QVERIFY(editor->errorLabel()->isVisible());
        QCOMPARE(textColor(editor->errorLabel()), VessaTheme::expense());
        QCOMPARE(editor->tokenField()->text(), TestAppContainer::tokenA);
        // Still one account, and the ticked toggle started no sync because nothing was added.
        QCOMPARE(f.registry().accounts().size(), 1);
        QVERIFY(!f.app.services().sync()->isSyncRunning());

        // A sentence left from before shows as soon as a sheet opens.
        auto rename = openEditor(f, AccountEditorRequest::renaming(f.registry().accounts().first()));
        QCOMPARE(rename->errorLabel()->text(), duplicateSentence);
        QVERIFY(rename->errorLabel()->isVisible());
    }

    void renamingSavesTheLabelAndNeverSynchronises()
    {
        AccountsUiFixture f;
        const QUuid id = f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        auto editor = openEditor(f, AccountEditorRequest::renaming(*f.registry().active()));
        QCOMPARE(editor->labelField()->text(), QStringLiteral("Rodina"));
        // Exactly one line edit and no check box: the rename sheet offers only the label.
        QCOMPARE(editor->findChildren<QLineEdit *>().size(), 1);
        QVERIFY(editor->findChildren<QCheckBox *>().isEmpty());
        editor->labelField()->selectAll();
        editor->labelField()->insert(QStringLiteral("Domácnost  "));
        // Saves by calling save() directly rather than through a button or key.
        editor->save();
        QVERIFY(!editor->isVisible());
        QCOMPARE(f.registry().active()->id, id);
        QCOMPARE(f.registry().active()->label, QStringLiteral("Domácnost"));
        QVERIFY(!f.app.services().sync()->isSyncRunning());
    }

    void theTokenIsEmptiedHoweverTheSheetCloses_data()
    {
        QTest::addColumn<int>("how");
        // The values 0, 1 and 2 select the cancel button, Escape in the token field, and hiding
        // the sheet from outside.
        QTest::newRow("cancel button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("closed by the presenter") << 2;
    }
    void theTokenIsEmptiedHoweverTheSheetCloses()
    {
        QFETCH(int, how);
        AccountsUiFixture f;
        auto editor = openEditor(f, AccountEditorRequest::adding());
        editor->tokenField()->insert(TestAppContainer::tokenA);
        // While open, the token field must hide its echo and mark its input as sensitive.
        QCOMPARE(editor->tokenField()->echoMode(), QLineEdit::Password);
        QVERIFY(editor->tokenField()->inputMethodHints() & Qt::ImhSensitiveData);
        if (how == 0)
            QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(editor->tokenField(), Qt::Key_Escape);
        else
            editor->hide();
        // Every way out, including a bare hide() with no button involved, must empty the token
        // field and add no account.
        QVERIFY(!editor->isVisible());
        QVERIFY(editor->tokenField()->text().isEmpty());
        QVERIFY(f.registry().accounts().isEmpty());
    }

    void returnDoesNothingWhileInvalid()
    {
        AccountsUiFixture f;
        auto editor = openEditor(f, AccountEditorRequest::adding());
        // A 63-character token prefix is invalid. Return must then neither close the sheet nor
        // reach the model, and the model's message must stay empty.
        editor->tokenField()->insert(TestAppContainer::tokenA.left(63));
        QTest::keyClick(editor->tokenField(), Qt::Key_Return);
        QVERIFY(editor->isVisible());
        QVERIFY(f.registry().accounts().isEmpty());
        QVERIFY(f.accounts().errorMessage().isEmpty());
    }

    void aMaskedSheetCanStillBeClosed()
    {
        AccountsUiFixture f;
        auto editor = openEditor(f, AccountEditorRequest::adding());
        editor->tokenField()->insert(TestAppContainer::tokenA);
        // The privacy look, with the last field true, masks the sheet; a filled, valid sheet must
        // then have save disabled.
        f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        QVERIFY(!editor->saveButton()->isEnabled());
        VessaSensitive *mask = nullptr;
        // Several VessaSensitive covers may exist. The last one found that can be dismissed is
        // taken as the mask with a close button.
        for (VessaSensitive *cover : editor->findChildren<VessaSensitive *>()) {
            if (cover->canDismiss())
                mask = cover;
        }
        QVERIFY(mask && mask->isMasking());
        QTest::mouseClick(mask->closeButton(), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QVERIFY(editor->tokenField()->text().isEmpty());
    }

    void screenshots()
    {
        // A fresh fixture for each look, so no account or message carries over between shots.
        for (const Look &look : screenshotLooks()) {
            AccountsUiFixture f;
            f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
            f.setLook(look);
            auto add = openEditor(f, AccountEditorRequest::adding());
            add->labelField()->insert(QStringLiteral("Podnikání"));
            // The add sheet is shot with only the first 40 characters of tokenB. The rest is then
            // appended so that save succeeds, and the empty error message confirms that tokenB was
            // accepted next to tokenA.
            add->tokenField()->insert(TestAppContainer::tokenB.left(40));
            test::saveScreenshot(add.get(), QStringLiteral("account-editor-add-") + look.name);
            add->tokenField()->insert(TestAppContainer::tokenB.mid(40));
            add->save();
            QVERIFY(f.accounts().errorMessage().isEmpty());
            auto rename = openEditor(f, AccountEditorRequest::renaming(f.registry().accounts().first()));
            test::saveScreenshot(rename.get(), QStringLiteral("account-editor-rename-") + look.name);
        }
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs each private slot as a
// test, with the _data slots supplying its rows.
QTEST_MAIN(AccountEditorTest)
#include "tst_account_editor.moc"
