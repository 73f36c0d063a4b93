/*
 * Exercises the token section against the fixture's real services. It appears only while an
 * account is selected and reports on the typed draft as it changes. It saves, replaces and removes
 * the stored token and copes with a keychain read failure. It empties the draft whenever it is
 * hidden or the application goes inactive, stacks its buttons when narrow, and masks itself in
 * privacy mode. Each test builds a Shown, which owns the fixture, a host widget and the section
 * laid out in that host, so checks on the model and registry see what the widgets did.
 */
#include "accounts_ui_fixture.h"

#include "core/accounts/token_settings_model.h"
#include "ui/accounts/token_connection_section.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/kit/settings_form_section.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace zorvik;
using namespace zorvik::accountstest;

namespace {

// The status block's texts, in order.
QStringList statusTexts(TokenConnectionSection &section)
{
    // Texts come in the order findChildren returns them; labels with empty text are left out, so
    // only lines that say something are compared.
    QStringList texts;
    for (QLabel *label : section.statusBlock()->findChildren<QLabel *>()) {
        // The privacy cover's own bullets are not part of the block.
        if (!label->text().isEmpty() && !qobject_cast<VessaSensitive *>(label->parentWidget()))
            texts << label->text();
    }
    return texts;
}

// The section in a pane of its own, which shows and hides it as the settings would.
struct Shown {
    // Declared before host, so members are destroyed in reverse order: the host and the section it
    // owns go first, while the fixture they use still exists.
    AccountsUiFixture f;
    QWidget host;
    // Owned by host through the parent argument; this pointer is only a handle for the tests.
    TokenConnectionSection *section = nullptr;

    // withAccount adds one account before the section is built, so it starts present; width is the
    // host's starting width, which the narrow-layout test varies.
    explicit Shown(bool withAccount = true, int width = 640)
    {
        if (withAccount)
            f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        // With no margins and a stretch below, the section keeps its own height at the top of the
        // 600-pixel host.
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        section = new TokenConnectionSection(f.environment(), &host);
        layout->addWidget(section);
        layout->addStretch(1);
        host.resize(width, 600);
        // The host is the widget the hide and show tests toggle, and the section's visibility
        // follows it.
        host.show();
    }
    // The token settings model from the fixture's services, used to act on the token without going
    // through the section and to inspect its state.
    TokenSettingsModel &model() { return *f.app.services().tokenSettings(); }
};

} // namespace

class TokenConnectionSectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Presence follows the registry's selection: absent and hidden with no account, present with
    // the account's label in its title once one is added, and gone again when the selection is
    // cleared.
    void absentWithoutAnActiveAccount()
    {
        Shown s(false);
        QVERIFY(!s.section->isPresent());
        QVERIFY(!s.section->isVisible());
        s.f.add(QStringLiteral("Rodina"), TestAppContainer::tokenA, false);
        QVERIFY(s.section->isPresent());
        QVERIFY(s.section->isVisible());
        QCOMPARE(s.section->section()->title(), std::optional(QStringLiteral("Vur token · Rodina")));
        s.f.registry().select(std::nullopt);
        QVERIFY(!s.section->isPresent());
        QVERIFY(!s.section->isVisible());
    }

    // Four drafts cover the format line. Empty gives the paste hint in the normal colour, while
    // blanks give the same hint as a warning. 63 characters are named by count, and a valid token
    // wrapped in spaces is accepted, so the surrounding spaces are not counted.
    void formatLineFollowsTheDraft_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("warns");
        QTest::addColumn<bool>("canSave");
        const QString paste = QStringLiteral(
            "Vlož token do tohoto zabezpečeného pole. Uložit půjde po zadání přesně 64 písmen nebo číslic.");
        QTest::newRow("empty") << "" << paste << false << false;
        QTest::newRow("spaces") << "   " << paste << true << false;
        QTest::newRow("63") << TestAppContainer::tokenB.left(63)
                            << QStringLiteral("Token má 63 znaků; potřebuješ přesně 64. Zkopíruj celý token bez "
                                              "vynechané nebo přidané části.")
                            << true << false;
        QTest::newRow("padded valid") << "  " + TestAppContainer::tokenB + " "
                                      << QStringLiteral("Formát tokenu je v pořádku. Uložení ho zapíše jen do "
                                                        "Klíčenky.")
                                      << false << true;
    }
    // Each row's draft is typed into a fresh section; the line's text and colour, the save button
    // and the password echo mode must match the row.
    void formatLineFollowsTheDraft()
    {
        QFETCH(QString, draft);
        Shown s;
        s.section->draftField()->insert(draft);
        QTEST(s.section->formatLine()->text(), "line");
        QFETCH(bool, warns);
        QCOMPARE(textColor(s.section->formatLine()), warns ? VessaTheme::warning() : VessaTheme::secondaryText());
        QTEST(s.section->saveButton()->isEnabled(), "canSave");
        QCOMPARE(s.section->draftField()->echoMode(), QLineEdit::Password);
    }

    // Return still submits a draft the format line already rejects; the model's own sentence is
    // shown and the draft is kept for correcting.
    void returnOnAMalformedTokenStillAsksTheModel()
    {
        Shown s;
        s.section->draftField()->insert(QStringLiteral("abc"));
        QTest::keyClick(s.section->draftField(), Qt::Key_Return);
        QVERIFY(s.section->errorMessage()->isVisible());
        QCOMPARE(s.section->errorMessage()->text(),
                 QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A–Z, a–z a číslice 0–9."));
        QCOMPARE(s.section->draftField()->text(), QStringLiteral("abc"));
    }

    // The steps share one section in order: a duplicate is refused, then a save clears and
    // unfocuses the field, then a delete also discards an unsaved draft and returns to the empty
    // state.
    void savingReplacingAndRemovingTheToken()
    {
        Shown s;
        QCOMPARE(statusTexts(*s.section), (QStringList{QStringLiteral("••••••••"), QStringLiteral("Token je uložený v Klíčence.")}));
        QCOMPARE(s.section->draftField()->placeholderText(), QStringLiteral("Nový token pro nahrazení"));

        // A token of another account is refused with that account's label; the text stays.
        s.f.add(QStringLiteral("Firma"), TestAppContainer::tokenC, false);
        s.section->draftField()->insert(TestAppContainer::tokenA);
        QTest::mouseClick(s.section->saveButton(), Qt::LeftButton);
        QCOMPARE(s.section->errorMessage()->text(), QStringLiteral("Tenhle token už máš u účtu „Rodina“."));
        QCOMPARE(s.section->draftField()->text(), TestAppContainer::tokenA);

        // The leading space does not reach the keychain: the active account's stored token is
        // compared with tokenB itself.
        s.section->draftField()->setText(QStringLiteral(" ") + TestAppContainer::tokenB);
        // Focus is given first, so the check below proves that saving takes it away.
        s.section->draftField()->setFocus();
        QTest::mouseClick(s.section->saveButton(), Qt::LeftButton);
        QVERIFY(s.section->draftField()->text().isEmpty());
        QVERIFY(!s.section->draftField()->hasFocus());
        QVERIFY(s.section->errorMessage()->isHidden());
        QCOMPARE(s.section->resultMessage()->text(), QStringLiteral("Token je uložený v Klíčence."));
        QCOMPARE(*s.f.registry().loadToken(s.f.registry().active()->id), TestAppContainer::tokenB);

        // An unsaved draft is left in the field to show that deleting empties it too.
        s.section->draftField()->insert(QStringLiteral("rozepsáno"));
        QTest::mouseClick(s.section->deleteButton(), Qt::LeftButton);
        QVERIFY(s.section->draftField()->text().isEmpty());
        QCOMPARE(s.section->resultMessage()->text(), QStringLiteral("Token je smazaný z Klíčenky."));
        QCOMPARE(statusTexts(*s.section), (QStringList{QStringLiteral("Zatím nemáš uložený token."),
                                                        QStringLiteral("Přidej si token a načti zůstatek i pohyby.")}));
        // With nothing stored, delete is disabled and the placeholder goes back to the format
        // hint.
        QVERIFY(!s.section->deleteButton()->isEnabled());
        QCOMPARE(s.section->draftField()->placeholderText(), QStringLiteral("64 písmen nebo číslic"));
    }

    // The token is deleted while hidden and loads are made to fail, so on showing again the state
    // is unknown. The model has not completed a keychain check, the status asks to verify the
    // keychain and an error shows. Delete stays enabled so a token that may exist can still be
    // removed.
    void aKeychainFailureLeavesTheStateUnknownAndRemovalPossible()
    {
        Shown s;
        s.host.hide();
        s.model().deleteToken();
        // From here every keychain load reports this failure code until it is reset.
        s.f.app.secrets.failLoad = -25308;
        // Shown again: the keychain is asked anew.
        s.host.show();
        QVERIFY(!s.model().didCheckKeychain());
        QCOMPARE(statusTexts(*s.section), (QStringList{QStringLiteral("Ověř stav Klíčenky."),
                                                        QStringLiteral("Přidej si token a načti zůstatek i pohyby.")}));
        QVERIFY(s.section->errorMessage()->isVisible());
        QVERIFY(s.section->deleteButton()->isEnabled());
        s.f.app.secrets.failLoad.reset();
    }

    // Two events clear a typed token: hiding the host, and the application becoming inactive, here
    // emitted directly on qApp's applicationStateChanged signal.
    void theDraftIsEmptiedWhenHiddenOrTheApplicationLeaves()
    {
        Shown s;
        s.section->draftField()->insert(TestAppContainer::tokenB);
        s.host.hide();
        QVERIFY(s.section->draftField()->text().isEmpty());
        s.host.show();
        s.section->draftField()->insert(TestAppContainer::tokenB);
        QMetaObject::invokeMethod(qApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
        QVERIFY(s.section->draftField()->text().isEmpty());
    }

    // Side by side at 640 pixels and stacked at 260; QTRY_VERIFY polls because the switch can
    // follow the resize only after its events are processed.
    void buttonsStackWhenNarrow()
    {
        Shown s(true, 640);
        QVERIFY(s.section->buttonsSideBySide());
        s.host.resize(260, 600);
        QTRY_VERIFY(!s.section->buttonsSideBySide());
        s.host.resize(640, 600);
        QTRY_VERIFY(s.section->buttonsSideBySide());
    }

    // The look's fourth value turns privacy on; exactly two covers must then mask, and the result
    // message must be hidden or left enabled.
    void privacyHidesTheFieldAndTheBullets()
    {
        Shown s;
        s.f.setLook({QString(), VessaAppearance::Light, VessaTextSize::Standard, true});
        int masking = 0;
        for (VessaSensitive *cover : s.section->findChildren<VessaSensitive *>())
            masking += cover->isMasking() ? 1 : 0;
        QCOMPARE(masking, 2);
        QVERIFY(s.section->resultMessage()->isHidden() || s.section->resultMessage()->isEnabled());
    }

    // For each look a fresh section gets a 50-character draft, short of a full token, and the host
    // is painted and fitted to 640 pixels before the screenshot is saved.
    void screenshots()
    {
        for (const Look &look : screenshotLooks()) {
            Shown s;
            s.f.setLook(look);
            s.section->draftField()->insert(TestAppContainer::tokenB.left(50));
            test::fillBackground(&s.host, VessaTheme::background());
            fitToWidth(&s.host, 640);
            test::saveScreenshot(&s.host, QStringLiteral("token-connection-") + look.name);
        }
    }
};

QTEST_MAIN(TokenConnectionSectionTest)
#include "tst_token_connection_section.moc"
