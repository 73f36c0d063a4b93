/*
 * Qt Test suite that drives the QR payment screen through its named child widgets and checks the
 * results against the screen model's text constants and the shared template store. Each test gets
 * a fresh app container with one active account from init and builds a shown screen through
 * shownScreen. Templates are saved through templates() before the screen is created, so the
 * templates card lists them on first layout. The three preference singletons share one in-memory
 * store for the whole run. cleanup clears the export-dialog hook and the look, so nothing carries
 * over to the next test.
 */
#include "core/accounts/vur_accounts_model.h"
#include "core/qr/qr_payee_template_editor_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/qr_payment_screen_model.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/spd_qr_code_image.h"
#include "support/app/test_app_container.h"
#include "support/temp_folder.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/sheet_frame.h"
#include "ui/qr/qr_payee_template_editor.h"
#include "ui/qr/qr_payee_templates_card.h"
#include "ui/qr/qr_payment_screen.h"
#include "ui/qr/qr_prefill_confirmation.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace zorvik;

namespace {

// Written in its compact upper-case form, which is the form the descriptor must contain even when
// the field was typed in lower case with spaces. Every payee draft reuses it.
const QString iban = QStringLiteral("CZ4308000000190000123456");

template <typename T>
T *find(QWidget *root, const QString &name)
{
    // findChild searches recursively by object name. A missing child aborts the whole run through
    // qFatal instead of returning null, so callers dereference the result without checks.
    T *found = root->findChild<T *>(name);
    if (!found)
        qFatal("No %s", qPrintable(name));
    return found;
}

void typeInto(QWidget *root, const QString &identifier, const QString &text)
{
    auto *field = find<QLineEdit>(root, identifier);
    // Selecting everything first makes the typed text replace the field's content instead of being
    // appended. keyClicks sends one key event per character, so the editing signals fire as they
    // would for a user.
    field->selectAll();
    QTest::keyClicks(field, text);
}

// An empty amount leaves the draft's amount blank, giving a template without a preset sum.
QRPayeeTemplateDraft payee(const QString &name, const QString &amount = {})
{
    QRPayeeTemplateDraft d;
    d.name = name;
    d.iban = iban;
    d.amount = amount;
    d.currency = QStringLiteral("CZK");
    return d;
}

} // namespace

class TestQRPaymentScreen : public QObject {
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so templates and accounts never leak between
    // tests.
    std::unique_ptr<TestAppContainer> m_app;
    // Attached once in initTestCase to the text, privacy and appearance singletons. It therefore
    // outlives every test and keeps those settings in memory.
    MemorySettingsStore m_preferences;
    QUuid m_account;

    QRPayeeTemplates &templates() { return *m_app->services().qrTemplates(); }

    std::unique_ptr<QRPaymentScreen> shownScreen()
    {
        // Showing the screen and processing events settles layout and visibility. isVisible stays
        // false for children of a top-level widget that was never shown.
        auto screen = std::make_unique<QRPaymentScreen>(m_app->environment());
        screen->resize(1100, 1400);
        screen->show();
        QApplication::processEvents();
        return screen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&m_preferences);
        PrivacyPreferences::shared().attachStore(&m_preferences);
        VessaAppearancePreferences::shared().attachStore(&m_preferences);
    }

    void init()
    {
        test::resetLook();
        m_app = std::make_unique<TestAppContainer>();
        VurAccountsModel &accounts = *m_app->services().accounts();
        QVERIFY(accounts.add(QStringLiteral("Rodina"), TestAppContainer::tokenA));
        // The active account after the add. Prefill requests carry its id as accountID.
        m_account = accounts.registry()->active()->id;
    }

    void cleanup()
    {
        // Clears any file-dialog hook a test installed, so a later save cannot reuse another
        // test's lambda.
        ExportFileWriter::setPresenter({});
        m_app.reset();
        test::resetLook();
    }

    void validIBANShowsTheCodeAndCopies()
    {
        auto screen = shownScreen();
        QVERIFY(find<QWidget>(screen.get(), QStringLiteral("qr-placeholder"))->isVisible());
        // With no IBAN there is no descriptor, so copying stays disabled and the placeholder takes
        // the code's place.
        QVERIFY(!find<VessaButton>(screen.get(), QStringLiteral("copy-spd"))->isEnabled());

        // Lower case plus spaces exercises normalisation. The checks below expect the compact
        // upper-case IBAN in the descriptor.
        typeInto(screen.get(), QStringLiteral("qr-iban"), QStringLiteral("cz43 0800 0000 1900 0012 3456"));
        QVERIFY(find<QWidget>(screen.get(), QStringLiteral("qr-card"))->isVisible());
        QVERIFY(!find<QWidget>(screen.get(), QStringLiteral("qr-placeholder"))->isVisible());
        // The field keeps what was typed; the descriptor has the normalised IBAN.
        QCOMPARE(find<QLineEdit>(screen.get(), QStringLiteral("qr-iban"))->text(),
                 QStringLiteral("cz43 0800 0000 1900 0012 3456"));
        const QString descriptor = find<QLabel>(screen.get(), QStringLiteral("spd-preview"))->text();
        QVERIFY(descriptor.startsWith(QStringLiteral("SPD*1.0*ACC:") + iban));
        QCOMPARE(find<QLabel>(screen.get(), QStringLiteral("qr-status"))->text(), QRPaymentScreenModel::readyStatus);

        auto *copy = find<VessaButton>(screen.get(), QStringLiteral("copy-spd"));
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        // The clipboard must hold exactly the text shown in the preview label.
        QCOMPARE(QGuiApplication::clipboard()->text(), descriptor);
        QCOMPARE(find<QLabel>(screen.get(), QStringLiteral("qr-notice"))->text(), QRPaymentScreenModel::copiedNotice);

        // The preview shows the bitmap's modules sharp in a 260-pixel square.
        QImage shown = screen->findChild<QWidget *>(QStringLiteral("qr-image"))->grab().toImage();
        QCOMPARE(shown.size(), QSize(260, 260));
        // Scans one horizontal row through the middle of the grab. OR-ing 0xff000000 forces full
        // alpha, so alpha differences cannot add colours. Exactly two colours means modules are
        // drawn without smoothed in-between greys.
        QSet<QRgb> colours;
        for (int x = 0; x < shown.width(); ++x)
            colours.insert(shown.pixel(x, shown.height() / 2) | 0xff000000);
        QCOMPARE(colours.size(), 2);
    }

    void savesTheFullBitmap()
    {
        TempFolder folder;
        const QString path = folder.path() + QStringLiteral("/Zorvik-QR.png");
        auto screen = shownScreen();
        typeInto(screen.get(), QStringLiteral("qr-iban"), iban);
        // The hook receives the dialog instead of it being shown modally. It checks that the
        // suggested file's last path segment is imageName, points the dialog at the temp path and
        // accepts it.
        ExportFileWriter::setPresenter([path](QFileDialog *dialog) {
            QCOMPARE(dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1), QRPaymentScreen::imageName);
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        QTest::mouseClick(find<VessaButton>(screen.get(), QStringLiteral("qr-save-image")), Qt::LeftButton);
        QImage saved(path);
        QVERIFY(!saved.isNull());
        // Only the sizes are compared, not the pixels, against the bitmap built directly from the
        // model's current descriptor.
        const QImage expected = *SPDQRCodeImage::cgImage(screen->model()->result().descriptor.value());
        QCOMPARE(saved.size(), expected.size());
        // The width left after removing both margins must divide evenly by pixelsPerModule. The
        // image is therefore whole modules, each scaled by an integer factor.
        QCOMPARE((saved.width() - 2 * SPDQRCodeImage::margin) % SPDQRCodeImage::pixelsPerModule, 0);
        // Larger than the 260-pixel preview, which shows that the file comes from the full bitmap
        // and not from a screen grab.
        QVERIFY(saved.width() > 260);
        QCOMPARE(find<QLabel>(screen.get(), QStringLiteral("qr-notice"))->text(), QRPaymentScreenModel::imageSavedNotice);

        // A cancelled panel keeps the previous notice.
        ExportFileWriter::setPresenter([](QFileDialog *dialog) { dialog->reject(); });
        // Copying first sets the notice to copiedNotice. The cancelled save must then leave that
        // text unchanged instead of showing imageSavedNotice.
        QTest::mouseClick(find<VessaButton>(screen.get(), QStringLiteral("copy-spd")), Qt::LeftButton);
        QTest::mouseClick(find<VessaButton>(screen.get(), QStringLiteral("qr-save-image")), Qt::LeftButton);
        QCOMPARE(find<QLabel>(screen.get(), QStringLiteral("qr-notice"))->text(), QRPaymentScreenModel::copiedNotice);
    }

    void returnSavesOnlyAValidTemplate()
    {
        auto screen = shownScreen();
        QTest::mouseClick(find<VessaButton>(screen.get(), QStringLiteral("new-qr-template")), Qt::LeftButton);
        QRPayeeTemplateEditor *editor = screen->templatesCard()->editor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->titleLabel()->text(), QRPayeeTemplateEditorModel::newTitle);
        QCOMPARE(find<QLineEdit>(editor, QStringLiteral("template-name"))->text(), QString());
        typeInto(editor, QStringLiteral("template-iban"), iban);
        // A valid IBAN alone does not enable confirming, because the template still has no name.
        QVERIFY(!find<VessaButton>(editor, QStringLiteral("confirm-qr-template"))->isEnabled());
        QCOMPARE(editor->statusLabel()->text(),
                 QStringLiteral("Pojmenuj si šablonu. Název použijeme i jako jméno příjemce v QR."));
        // Return on an unnamed draft saves nothing and keeps the editor open.
        QTest::keyClick(find<QLineEdit>(editor, QStringLiteral("template-name")), Qt::Key_Return);
        QVERIFY(templates().values().isEmpty());
        QVERIFY(editor->isVisible());

        typeInto(editor, QStringLiteral("template-name"), QStringLiteral("Najem"));
        QCOMPARE(editor->statusLabel()->text(), QRPayeeTemplateEditorModel::ready);
        QTest::keyClick(find<QLineEdit>(editor, QStringLiteral("template-name")), Qt::Key_Return);
        QCOMPARE(templates().values().size(), 1);
        QCOMPARE(templates().values().first().draft.name, QStringLiteral("Najem"));
        // After a save the editor may be destroyed or only hidden, and either passes.
        QVERIFY(!screen->templatesCard()->editor() || !screen->templatesCard()->editor()->isVisible());
    }

    void taxRequestFillsTheFormOnArrival()
    {
        // The template's amount of 100 is overridden by the request's 4500, which the amount field
        // must show.
        templates().save(std::nullopt, payee(QStringLiteral("Finanční úřad – daň z příjmů"), QStringLiteral("100")));
        auto screen = shownScreen();
        QRPrefillRequest request;
        request.id = QUuid::createUuid();
        request.templateID = templates().values().first().id;
        request.amount = Decimal::parse(u"4500");
        request.source = QRPrefillRequest::Source::Taxes;
        request.accountID = m_account;
        m_app->navigation.showQRPayment(request);
        QApplication::processEvents();
        // An empty pending slot after processing events shows that the already shown screen
        // consumed the request.
        QVERIFY(!m_app->navigation.pendingQRRequest());
        QCOMPARE(find<QLineEdit>(screen.get(), QStringLiteral("qr-amount"))->text(), QStringLiteral("4500"));
        QCOMPARE(find<QLineEdit>(screen.get(), QStringLiteral("qr-iban"))->text(), iban);
        // A tax request naming a template fills the form directly, with no confirmation prompt. It
        // shows the estimate disclaimer instead.
        QVERIFY(!screen->confirmation()->isVisible());
        QVERIFY(find<QLabel>(screen.get(), QStringLiteral("qr-estimate-disclaimer"))->isVisible());
        QCOMPARE(find<QLabel>(screen.get(), QStringLiteral("qr-notice"))->text(), QRPaymentScreenModel::filledNotice);
    }

    void templatesCardListsAndDeletes()
    {
        templates().save(std::nullopt, payee(QStringLiteral("Nájem"), QStringLiteral("15000")));
        // Advancing the clock gives the two saves distinct timestamps, so the order of rows and of
        // values() is fixed. The first apply button then yields the 15000 amount.
        m_app->clock.advance(1);
        templates().save(std::nullopt, payee(QStringLiteral("Pojišťovna")));
        auto screen = shownScreen();
        QRPayeeTemplatesCard *card = screen->templatesCard();
        QVERIFY(find<VessaButton>(card, QStringLiteral("qr-template-new"))->isVisible());
        QCOMPARE(card->findChildren<QWidget *>(QStringLiteral("qr-template-row")).size(), 2);

        // "Použít" replaces the form with the template.
        QTest::mouseClick(card->findChildren<VessaButton *>(QStringLiteral("qr-template-apply")).first(), Qt::LeftButton);
        QCOMPARE(find<QLineEdit>(screen.get(), QStringLiteral("qr-amount"))->text(), QStringLiteral("15000"));
        QCOMPARE(find<QLabel>(screen.get(), QStringLiteral("qr-notice"))->text(), QRPaymentScreenModel::templateNotice);

        // confirmDelete opens a message box. Its confirm button is found by object name and
        // clicked like a user would.
        card->confirmDelete(templates().values().first());
        QMessageBox *dialog = card->deleteDialog();
        QVERIFY(dialog);
        QTest::mouseClick(find<QPushButton>(dialog, QStringLiteral("qr-template-delete-confirm")), Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(templates().values().size(), 1);
        QCOMPARE(card->findChildren<QWidget *>(QStringLiteral("qr-template-row")).size(), 1);
        // No error message means the store accepted the deletion.
        QVERIFY(!card->errorMessage());
        // The filled form stays as it was.
        QCOMPARE(find<QLineEdit>(screen.get(), QStringLiteral("qr-amount"))->text(), QStringLiteral("15000"));
    }

    void privacyCoversTheScreenAndLetsSheetsClose()
    {
        auto screen = shownScreen();
        // The editor is opened before privacy is enabled, so the test covers masking a sheet that
        // is already open.
        screen->openEditor(QRTemplateEditorRequest::newTemplate());
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        VessaSensitive *screenCover = nullptr;
        // The screen can hold several sensitive covers, the editor's among them. The one wrapping
        // the screen frame is the screen-wide mask.
        for (VessaSensitive *cover : screen->findChildren<VessaSensitive *>())
            if (cover->content() == screen->frame())
                screenCover = cover;
        QVERIFY(screenCover && screenCover->isMasking());
        // The screen mask cannot be dismissed, while the editor's cover can, so a sheet stays
        // closable under privacy.
        QVERIFY(!screenCover->canDismiss());
        QVERIFY(screen->editor()->cover()->isMasking());
        QVERIFY(screen->editor()->cover()->canDismiss());
    }

    void looks()
    {
        templates().save(std::nullopt, payee(QStringLiteral("Nájem"), QStringLiteral("15000")));
        m_app->clock.advance(1);
        templates().save(std::nullopt, payee(QStringLiteral("Finanční úřad – daň z příjmů")));
        m_app->clock.advance(1);
        templates().save(std::nullopt, payee(QStringLiteral("Zdravotní pojišťovna")));
        auto screen = shownScreen();
        screen->resize(1100, 2100);
        // A template is applied first and then a link with only a name hint arrives. The screen
        // asks for confirmation instead of overwriting the form, which is the state captured.
        screen->model()->applyTemplate(templates().values().first());
        QRPrefillRequest link;
        link.id = QUuid::createUuid();
        link.nameHint = QStringLiteral("Zdravotní pojišťovna");
        link.amount = Decimal::parse(u"3143");
        link.accountID = m_account;
        m_app->navigation.showQRPayment(link);
        QApplication::processEvents();
        QVERIFY(screen->confirmation()->isVisible());
        QVERIFY(find<QWidget>(screen.get(), QStringLiteral("qr-card"))->isVisible());

        QRTemplateEditorRequest request = QRTemplateEditorRequest::newTemplate();
        request.draft.name = QStringLiteral("Pojišťovna");
        // A truncated IBAN makes the editor show its IBAN-format hint in the screenshots.
        request.draft.iban = QStringLiteral("CZ43 0800");
        screen->openEditor(request);
        QVERIFY(screen->editor());
        QCOMPARE(screen->editor()->statusLabel()->text(),
                 QStringLiteral("Zadej IBAN příjemce v základním formátu země + kontrolní číslice + účet."));
        test::inEveryLook([&](const QString &look) {
            // Nested layouts settle one level a pass after a change of text size.
            for (int pass = 0; pass < 10; ++pass)
                QApplication::processEvents();
            // Each look saves two images, the whole screen and the editor sheet on its own.
            test::saveScreenshot(screen.get(), QStringLiteral("qr-payment-") + look);
            test::saveScreenshot(screen->editor(), QStringLiteral("qr-template-editor-") + look);
        });
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order, with
// init and cleanup around each test. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_MAIN(TestQRPaymentScreen)
#include "tst_qr_payment_screen.moc"
