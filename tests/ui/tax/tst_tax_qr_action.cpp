/*
 * Tests the tax set-aside QR payment action against a fresh application container per test. Each
 * test opens the action's template picker through openPicker, drives it as a user would, and
 * checks what reaches the dashboard navigation: a QR prefill request, a jump to the accounts
 * settings, or an empty template editor. The design preferences share one in-memory store,
 * attached once before any test runs. The last test syncs a year of fake bank history and saves
 * screenshots of the set-aside screen, the picker and the settings summary in every look.
 */
#include "core/accounts/account_scope.h"
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/qr/qr_payee_template_editor_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "tax_test_helpers.h"
#include "support/sync_service_fixture.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/tax/tax_controls.h"
#include "ui/tax/tax_month_picker.h"
#include "ui/tax/tax_qr_payment_action.h"
#include "ui/tax/tax_set_aside_screen.h"
#include "ui/tax/tax_settings_summary.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace zorvik;
using namespace zorvik::taxtest;

// The QR payment of the set-aside, in the application's own container.
class TestTaxQRPayment : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so accounts, templates, clock and navigation never
    // carry over between tests.
    std::unique_ptr<TestAppContainer> m_app;
    // Outlives every test, because the shared text, privacy and appearance preferences keep
    // pointing at it after initTestCase.
    MemorySettingsStore m_design;
    // Id of the account that init adds; the prefill request must name it as its accountID.
    QUuid m_account;

    // The action is shown before its button is clicked, and events are processed so the picker is
    // presented before its pointer is returned.
    TaxQRTemplatePicker *openPicker(TaxQRPaymentAction &action)
    {
        action.show();
        action.button()->click();
        QApplication::processEvents();
        return action.picker();
    }

    // Fixed estimate for the container clock's current month, with a target of 4500 and three
    // transactions; the 4500 reappears as the prefill request's amount.
    SetAsideSummary estimate()
    {
        SetAsideSummary s{ReserveMonth(m_app->clock.now()), 15, SetAsideBasis::netFlow, {}, {}, {}, {}, {}};
        s.target = Decimal::fromInt(4500);
        s.transactionCount = 3;
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The stores are attached before any widget is built, so every widget reads its
        // preferences from m_design.
        VessaTextPreferences::shared().attachStore(&m_design);
        PrivacyPreferences::shared().attachStore(&m_design);
        VessaAppearancePreferences::shared().attachStore(&m_design);
    }

    void init()
    {
        // The look is reset before the container is built and again after it is destroyed, so no
        // test inherits another's appearance.
        test::resetLook();
        m_app = std::make_unique<TestAppContainer>();
        VurAccountsModel &accounts = *m_app->services().accounts();
        QVERIFY(accounts.add(QStringLiteral("Rodina"), TestAppContainer::tokenA));
        // The only account is the active one, so its id is the one the action should use.
        m_account = accounts.registry()->active()->id;
    }

    void cleanup()
    {
        // The container and its widgets go first, then the look is reset.
        m_app.reset();
        test::resetLook();
    }

    void returnHandsTheRequestOverAndCloses()
    {
        QRPayeeTemplates &templates = *m_app->services().qrTemplates();
        templates.save(std::nullopt, payee(QStringLiteral("Pojišťovna"), QStringLiteral("EUR")));
        // Advancing the clock gives the two templates different save times; the menu then lists
        // the EUR template first, marked as another currency.
        m_app->clock.advance(60);
        templates.save(std::nullopt, payee(QStringLiteral("Finanční úřad"), QStringLiteral("CZK")));
        TaxQRPaymentAction action(estimate(), m_app->environment());
        TaxQRTemplatePicker *picker = openPicker(action);
        QVERIFY(picker && picker->isVisible());
        QComboBox *menu = picker->templateMenu();
        QVERIFY(menu);
        QCOMPARE(menu->currentText(), QStringLiteral("Vyber šablonu…"));
        QCOMPARE(menu->itemText(1), QStringLiteral("Pojišťovna · jiná měna"));
        QVERIFY(!picker->prepareButton()->isEnabled());
        // With only the placeholder selected, Return prepares nothing and the picker stays open.
        QTest::keyClick(picker, Qt::Key_Return);
        QVERIFY(picker->isVisible());

        // Menu index 0 is the placeholder, so index 2 is the second stored template,
        // values().at(1).
        choose(menu, 2);
        QVERIFY(picker->prepareButton()->isEnabled());
        // Closing may delete the picker, so it is watched through a QPointer instead of a raw
        // pointer.
        QPointer<TaxQRTemplatePicker> watched = picker;
        QTest::keyClick(picker, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(!watched || !watched->isVisible());

        DashboardNavigation &navigation = m_app->navigation;
        QCOMPARE(navigation.selection(), std::optional(DashboardSection::QrPayment));
        const std::optional<QRPrefillRequest> request = navigation.pendingQRRequest();
        QVERIFY(request);
        QCOMPARE(request->source, QRPrefillRequest::Source::Taxes);
        QCOMPARE(request->accountID, std::optional(m_account));
        QCOMPARE(request->templateID, std::optional(templates.values().at(1).id));
        QCOMPARE(request->amount, std::optional(Decimal::fromInt(4500)));
        // A chosen template leaves the request without a name hint.
        QVERIFY(!request->nameHint);
    }

    void withoutAccountTheWayLeadsToTheSettings()
    {
        VurAccountsModel &accounts = *m_app->services().accounts();
        QVERIFY(accounts.remove(m_account, false));
        QVERIFY(!accounts.registry()->active());
        TaxQRPaymentAction action(estimate(), m_app->environment());
        // The button stays usable without an account; the picker then offers only the way to
        // account management.
        QVERIFY(action.button()->isEnabled());
        QPointer<TaxQRTemplatePicker> picker = openPicker(action);
        QVERIFY(!picker->templateMenu());
        QVERIFY(!picker->prepareButton()->isEnabled());
        auto *manage = picker->findChild<VessaButton *>(QStringLiteral("tax-manage-accounts"));
        QVERIFY(manage);
        manage->click();
        QApplication::processEvents();
        QVERIFY(!picker || !picker->isVisible());
        QCOMPARE(m_app->navigation.selection(), std::optional(DashboardSection::Settings));
        QCOMPARE(m_app->navigation.pendingSettingsPane(), std::optional(SettingsPane::Accounts));
    }

    void withoutTemplatesTheEditorStartsEmpty()
    {
        TaxQRPaymentAction action(estimate(), m_app->environment());
        TaxQRTemplatePicker *picker = openPicker(action);
        QVERIFY(!picker->templateMenu());
        auto *create = picker->findChild<VessaButton *>(QStringLiteral("tax-create-qr-template"));
        QVERIFY(create);
        create->click();
        QVERIFY(picker->editor());
        // The expected draft is empty apart from the CZK currency.
        QRPayeeTemplateDraft empty;
        empty.currency = QStringLiteral("CZK");
        QCOMPARE(picker->editor()->model()->draft(), empty);
        picker->editor()->reject();
        picker->reject();
        // Each presentation starts over.
        TaxQRTemplatePicker *again = openPicker(action);
        QVERIFY(again && again != picker);
    }

    // A year of history with card payments in other currencies and a transfer to a listed
    // own account; the month before this one partly put aside.
    void looks()
    {
        // Foreign-currency card payments make the summary report excluded currencies, which is
        // checked below.
        m_app->bank.setForeignPayments(true);
        // Transfers to this listed own account are excluded from the set-aside calculation.
        QVERIFY(m_app->services().transferExclusions()->add(FakeVurBank::ownAccountIBAN, QStringLiteral("Spořicí účet")));
        QRPayeeTemplates &templates = *m_app->services().qrTemplates();
        templates.save(std::nullopt, payee(QStringLiteral("Finanční úřad"), QStringLiteral("CZK")));
        m_app->clock.advance(60);
        templates.save(std::nullopt, payee(QStringLiteral("Pojišťovna"), QStringLiteral("EUR")));
        VurSyncService &sync = *m_app->services().sync();
        QVERIFY(runSyncToEnd(sync, m_app->clock, HistoryImportPeriod::twelveMonths));
        TaxSetAsideSettings &settings = *m_app->services().taxSettings();
        // The fake bank's card payments outweigh its net flow: only income leaves a target.
        settings.setBasis(SetAsideBasis::income);
        // The previous month is chosen so its manual reserve can stand beside a synced target.
        settings.setMonth(settings.month().shifted(-1));
        // Saving 1 500 as the reserve puts progress above zero but below one, as the next check
        // requires.
        QVERIFY(sync.saveManualReserve(settings.month(), QStringLiteral("1 500")));
        const SetAsideSummary summary = sync.setAside(settings.month(), settings);
        QVERIFY(summary.progress() && *summary.progress() < Decimal::fromInt(1));
        QVERIFY(summary.excludedCurrencyCount > 0);

        ViewEnvironment environment = m_app->environment();
        TaxSetAsideScreen screen(environment);
        screen.show();
        // Each of the two window sizes is captured in every look, and the width goes into the file
        // name.
        for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
            screen.resize(size);
            QApplication::processEvents();
            test::inEveryLook([&](const QString &look) {
                QApplication::processEvents();
                test::saveScreenshot(&screen, QStringLiteral("tax-screen-%1-%2").arg(size.width()).arg(look));
            });
        }
        // The picker comes from the screen's own action, so it uses the synced templates and
        // settings.
        TaxQRTemplatePicker *picker = openPicker(*screen.qrAction());
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            test::saveScreenshot(picker, QStringLiteral("tax-qr-picker-") + look);
        });
        // The picker is closed before the summary card is captured.
        picker->reject();
        TaxSettingsSummary summaryCard(environment);
        summaryCard.resize(640, 200);
        summaryCard.show();
        test::inEveryLook([&](const QString &look) {
            QApplication::processEvents();
            test::saveScreenshot(&summaryCard, QStringLiteral("tax-settings-summary-") + look);
        });
    }
};

QTEST_MAIN(TestTaxQRPayment)
#include "tst_tax_qr_action.moc"
