/*
 * Checks the tax set-aside controls, screen, progress tile and settings summary against a
 * VurSyncService that reads a fake history store holding one account with a manual reserve of 1
 * 200 for January. Before each test, init() resets looks and the fixture's store, then
 * startService() builds the service, the set-aside settings and the navigation. environment()
 * bundles these, plus the shared privacy preferences and the exclusions, into the ViewEnvironment
 * that every widget under test receives. Tests drive the widgets through their accessors and check
 * both the shown text and the state the service and settings end up with.
 */
#include "core/accounts/account_scope.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/qr/qr_payee_templates.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/tax/tax_views.h"
#include "core/transfers/transfer_exclusions.h"
#include "support/memory_account_registry.h"
#include "support/app/test_app_container.h"
#include "tax_test_helpers.h"
#include "support/sync_service_fixture.h"
#include "support/ui/ecosystem_links_fixture.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/integrations/ecosystem_link_button.h"
#include "ui/tax/tax_controls.h"
#include "ui/tax/tax_month_picker.h"
#include "ui/tax/tax_progress_tile.h"
#include "ui/tax/tax_qr_payment_action.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/tax/tax_set_aside_screen.h"
#include "ui/tax/tax_settings_summary.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using namespace zorvik;
using namespace zorvik::taxtest;

// The controls and the screen over the real service and an in-memory history: movements
// in January 2025 (the current month) and a manual reserve of 1 200 Kč for it.
class TestTaxScreen : public QObject, private synctest::FakeStoreServiceFixture {
    Q_OBJECT

private:
    // One in-memory store behind the text, privacy and appearance preferences; initTestCase
    // attaches it once for the whole run.
    MemorySettingsStore m_design;
    LocalVurAccount m_local;
    std::unique_ptr<VurSyncService> m_service;
    std::unique_ptr<TaxSetAsideSettings> m_settings;
    std::unique_ptr<DashboardNavigation> m_navigation;
    // Kept for the lifetime of the test object and not rebuilt per test; each environment() passes
    // its address.
    TransferExclusions m_exclusions{std::make_unique<MemoryAccountRegistry::NoStorage>()};
    // Read only by startService while it builds the fake history; init sets it back to true, so
    // only a test that restarts the service after changing it sees false.
    bool m_withAccount = true;

    // The service, settings and navigation are rebuilt on every call, and the old ones are
    // dropped. The settings and navigation share the fixture's prefs and clock, so a month set
    // through the settings is the one the service is asked about.
    void startService()
    {
        // A fresh id on every start gives a new account scope, and the history below is inserted
        // under that scope only.
        m_local.id = QUuid::createUuid();
        m_local.accountKey = QStringLiteral("key");
        VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
            StoredVurHistory history = synctest::storedHistory(m_local, QStringLiteral("2900123456"));
            // January's reserve is the only stored one, so any other month, such as December,
            // reads as 0 in the saved field.
            history.reserves = {{january.id(), Decimal::fromInt(1200)}};
            if (!m_withAccount)
                history.account.reset();
            fake.byScope.insert(accountScope(m_local.id), history);
        });
        // Both callbacks return a value on every call, so the service always finds a token and the
        // local account.
        d.loadToken = [] { return std::optional<QString>(QString(64, 'T')); };
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(m_local); };
        m_service = std::make_unique<VurSyncService>(std::move(d));
        m_settings = std::make_unique<TaxSetAsideSettings>(prefs, *clock);
        m_navigation = std::make_unique<DashboardNavigation>(clock.get());
    }

    // ecosystemLinks is not set here; a test that needs the deadline link sets it on its own copy.
    ViewEnvironment environment()
    {
        ViewEnvironment e;
        e.sync = m_service.get();
        e.taxSettings = m_settings.get();
        e.clock = clock.get();
        e.navigation = m_navigation.get();
        e.privacy = &PrivacyPreferences::shared();
        e.transferExclusions = &m_exclusions;
        return e;
    }

    // Processing events after show() lets pending layout and update events run before the caller
    // reads any field.
    std::unique_ptr<TaxControls> shownControls()
    {
        auto controls = std::make_unique<TaxControls>(environment());
        controls->resize(800, 600);
        controls->show();
        QApplication::processEvents();
        return controls;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VessaTextPreferences::shared().attachStore(&m_design);
        PrivacyPreferences::shared().attachStore(&m_design);
        VessaAppearancePreferences::shared().attachStore(&m_design);
    }

    // resetService empties the fixture's store before startService inserts this test's history, so
    // no history carries over from an earlier test.
    void init()
    {
        test::resetLook();
        resetService();
        m_withAccount = true;
        startService();
    }

    void cleanup()
    {
        // The service is destroyed first; the settings and navigation stay until the next init
        // replaces them.
        m_service.reset();
        test::resetLook();
    }

    void savedAmountIsShownInTheLocaleFormat()
    {
        // December has no stored reserve, so the field starts at "0".
        m_settings->setMonth(december);
        auto controls = shownControls();
        QCOMPARE(controls->savedField()->text(), QStringLiteral("0"));
        // A decimal comma is accepted: "1500,5" is stored as 1500.5 and then shown again in the
        // locale's grouping.
        retype(controls->savedField(), QStringLiteral("1500,5"));
        controls->saveButton()->click();
        QCOMPARE(m_service->manualReserves().value(december.id()), *Decimal::parse(u"1500.5"));
        QCOMPARE(controls->savedField()->text(), cs(QStringLiteral("1_500,5")));
        QVERIFY(controls->noticeLabel()->isVisible());
        // The notice names the month the reserve was saved for, here December 2024.
        QVERIFY2(controls->noticeLabel()->text().contains(QStringLiteral("prosinec 2024")),
                 qPrintable(controls->noticeLabel()->text()));
        QVERIFY(!controls->errorLabel()->isVisible());
    }

    void zeroRemovesTheReserve()
    {
        auto controls = shownControls();
        // Saving 0 removes January's entry instead of storing a zero, and the field then shows
        // "0".
        QCOMPARE(controls->savedField()->text(), cs(QStringLiteral("1_200")));
        retype(controls->savedField(), QStringLiteral("0"));
        controls->saveButton()->click();
        QVERIFY(!m_service->manualReserves().contains(january.id()));
        QCOMPARE(controls->savedField()->text(), QStringLiteral("0"));
        QVERIFY(controls->noticeLabel()->isVisible());
    }

    // The stored reserves did not change, so nothing refills the field.
    void savingTheStoredAmountKeepsTheTypedText()
    {
        auto controls = shownControls();
        // "1200.00" equals the stored 1 200, so the field keeps the text exactly as it was typed.
        retype(controls->savedField(), QStringLiteral("1200.00"));
        controls->saveButton()->click();
        QCOMPARE(controls->savedField()->text(), QStringLiteral("1200.00"));
        QVERIFY(controls->noticeLabel()->isVisible());
    }

    void invalidAmountKeepsTheText_data()
    {
        // Each row must be refused: more than two decimals, a negative amount, a non-number and an
        // empty field.
        QTest::addColumn<QString>("typed");
        QTest::newRow("three decimals") << QStringLiteral("12,345");
        QTest::newRow("minus") << QStringLiteral("-5");
        QTest::newRow("letters") << QStringLiteral("sto");
        QTest::newRow("empty") << QString();
    }

    void invalidAmountKeepsTheText()
    {
        QFETCH(QString, typed);
        auto controls = shownControls();
        retype(controls->savedField(), typed);
        controls->saveButton()->click();
        // On refusal the typed text stays, the reserve sentence replaces any notice, and the
        // stored 1 200 is untouched.
        QCOMPARE(controls->savedField()->text(), typed);
        QVERIFY(controls->errorLabel()->isVisible());
        QCOMPARE(controls->errorLabel()->text(), VurSyncService::manualReserveSentence);
        QVERIFY(!controls->noticeLabel()->isVisible());
        QCOMPARE(m_service->manualReserves().value(january.id()), Decimal::fromInt(1200));
    }

    void monthChangeDropsTypedTextAndMessages()
    {
        auto controls = shownControls();
        retype(controls->savedField(), QStringLiteral("sto"));
        controls->saveButton()->click();
        QVERIFY(controls->errorLabel()->isVisible());
        retype(controls->savedField(), QStringLiteral("77"));

        // The month is changed through the picker's combo entry, the same path a user takes.
        QComboBox *menu = controls->monthPicker()->menu();
        const int index = menu->findText(QStringLiteral("prosinec 2024"));
        QVERIFY(index >= 0);
        choose(menu, index);
        QCOMPARE(m_settings->month(), december);
        // The month change clears the typed "77" and the earlier error, both in the widget and in
        // the service's reserveError.
        QCOMPARE(controls->savedField()->text(), QStringLiteral("0"));
        QVERIFY(!controls->errorLabel()->isVisible());
        QVERIFY(!m_service->reserveError());
        // The current-month button is enabled only while another month is chosen; clicking it
        // returns to January and disables it again.
        QVERIFY(controls->monthPicker()->currentMonthButton()->isEnabled());

        controls->monthPicker()->currentMonthButton()->click();
        QCOMPARE(m_settings->month(), january);
        QCOMPARE(controls->savedField()->text(), cs(QStringLiteral("1_200")));
        QVERIFY(!controls->monthPicker()->currentMonthButton()->isEnabled());
    }

    void withoutStoredAccountSavingIsDisabled()
    {
        // init already started a service with an account, so it is reset and started again without
        // one.
        resetService();
        m_withAccount = false;
        startService();
        auto controls = shownControls();
        // Saving needs a stored account, while the percent spin box stays editable without it.
        QVERIFY(!m_service->account());
        QVERIFY(!controls->saveButton()->isEnabled());
        QVERIFY(controls->percent()->isEnabled());
    }

    void percentAndBasisGoToTheSettings()
    {
        auto controls = shownControls();
        // The default is 15 %. stepUp stores 16, a value of 99 is stored as 60, and basis entry 1
        // selects income.
        QCOMPARE(controls->percentLabel()->text(), QStringLiteral("Procento odkladu: 15 %"));
        controls->percent()->stepUp();
        QCOMPARE(m_settings->percent(), 16);
        QCOMPARE(controls->percentLabel()->text(), QStringLiteral("Procento odkladu: 16 %"));
        controls->percent()->setValue(99);
        QCOMPARE(m_settings->percent(), 60);
        choose(controls->basis(), 1);
        QCOMPARE(m_settings->basis(), SetAsideBasis::income);
    }

    void screenFollowsTheSettings()
    {
        TaxSetAsideScreen screen(environment());
        screen.resize(1280, 900);
        screen.show();
        QApplication::processEvents();
        // With the net basis, January shows 500,00 of income and a base of 69,50.
        QCOMPARE(screen.figure(QStringLiteral("heading"))->text(), QStringLiteral("Pohyby za leden 2025"));
        QCOMPARE(screen.figure(QStringLiteral("income"))->text(), cs(QStringLiteral("500,00_Kč")));
        QCOMPARE(screen.figure(QStringLiteral("base-label"))->text(), QStringLiteral("Čistý měsíční pohyb"));
        QCOMPARE(screen.figure(QStringLiteral("base"))->text(), cs(QStringLiteral("69,50_Kč")));

        // No events are processed between the settings change and the checks, so the screen
        // updates as soon as the settings change.
        m_settings->setBasis(SetAsideBasis::income);
        QCOMPARE(screen.figure(QStringLiteral("base-label"))->text(), QStringLiteral("Jen příjmy"));
        QCOMPARE(screen.figure(QStringLiteral("base"))->text(), cs(QStringLiteral("500,00_Kč")));

        m_settings->setMonth(december);
        // December has no movements, so income shows noDataAmount and the ring's centre shows a
        // dash.
        QCOMPARE(screen.figure(QStringLiteral("income"))->text(), TaxViews::noDataAmount);
        QCOMPARE(screen.tile()->centerLabel()->fullText(), QStringLiteral("—"));

        // With privacy on, the screen is masked by a cover that cannot be dismissed.
        PrivacyPreferences::shared().setEnabled(true);
        QApplication::processEvents();
        QVERIFY(screen.cover()->isMasking());
        QVERIFY(!screen.cover()->canDismiss());
    }

    // The heading row: the title, then the deadline application's button, then the QR
    // action; the button hands over the bare root address and nothing of the screen.
    void headingOpensTheDeadlineAppBeforeTheQRAction()
    {
        EcosystemLinksFixture links;
        // Installing the deadline application makes the link button appear and gives it its label.
        links.install(EcosystemApp::tidewatch, Installed::owner);
        ViewEnvironment e = environment();
        e.ecosystemLinks = &links.model;
        TaxSetAsideScreen screen(e);
        screen.resize(1280, 900);
        screen.show();
        QApplication::processEvents();
        QWidget *row = screen.deadlineLink()->parentWidget();
        QCOMPARE(row, screen.qrAction()->parentWidget());
        // Both widgets share one layout, and the link's index must come before the QR action's
        // index.
        const int link = row->layout()->indexOf(screen.deadlineLink());
        QVERIFY(link >= 0);
        QVERIFY(link < row->layout()->indexOf(screen.qrAction()));
        QVERIFY(screen.deadlineLink()->isVisible());
        QCOMPARE(screen.deadlineLink()->button()->text(), QStringLiteral("Termín v Tidewarden"));

        // A click opens only the bare root address and leaves no message on the link.
        screen.deadlineLink()->button()->click();
        QCOMPARE(links.opened(), QStringList{QStringLiteral("tidewarden://")});
        QVERIFY(!screen.deadlineLink()->message());
    }

    // The tile hides itself wherever it stands, not only under the screen's cover, and
    // assistive tools hear its texts once, without the ring and its centre.
    void tileCoversItselfAndSilencesItsRing()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The tile is placed in a plain window, outside the screen's cover, to show that it masks
        // itself.
        auto *tile = new TaxProgressTile(m_service->setAside(january, *m_settings), false, &PrivacyPreferences::shared());
        layout->addWidget(tile);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The ring's accessible interface is invisible, childless and nameless; the body speaks
        // the title first and then the detail.
        QAccessibleInterface *ring = QAccessible::queryAccessibleInterface(tile->ringArea());
        QVERIFY(ring->state().invisible);
        QCOMPARE(ring->childCount(), 0);
        QVERIFY(ring->text(QAccessible::Name).isEmpty());
        QCOMPARE(tile->body()->objectName(), QStringLiteral("live-tax-progress"));
        const QString spoken = QAccessible::queryAccessibleInterface(tile->body())->text(QAccessible::Name);
        QVERIFY(spoken.startsWith(tile->titleLabel()->text()));
        QVERIFY(spoken.contains(tile->detailLabel()->text()));
        QVERIFY(!tile->cover()->isMasking());

        // The cover takes effect on the tile without processing events, and it hides the title,
        // centre and detail labels.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(tile->cover()->isMasking());
        QVERIFY(!tile->cover()->canDismiss());
        for (QWidget *part : {static_cast<QWidget *>(tile->titleLabel()), static_cast<QWidget *>(tile->centerLabel()),
                              static_cast<QWidget *>(tile->detailLabel())})
            QVERIFY(!part->isVisible());
        QVERIFY(QAccessible::queryAccessibleInterface(tile->body())->state().invisible);
    }

    void summaryButtonOnlySelectsTaxes()
    {
        // A settings pane is made pending first, so the test can check that the open button leaves
        // it alone.
        m_navigation->showSettings(SettingsPane::Accounts);
        const auto pane = m_navigation->pendingSettingsPane();
        TaxSettingsSummary summary(environment());
        QCOMPARE(summary.settingsLine()->text(), QStringLiteral("15 % · Čistý měsíční pohyb"));
        // The month line follows the settings' month: 1 200,00 set aside for January and 0,00 for
        // December.
        QCOMPARE(summary.monthLine()->text(), cs(QStringLiteral("leden 2025 · už odloženo 1_200,00_Kč")));
        m_settings->setMonth(december);
        QCOMPARE(summary.monthLine()->text(), cs(QStringLiteral("prosinec 2024 · už odloženo 0,00_Kč")));

        // The button only selects the Taxes section: the pending pane is unchanged and no QR
        // request is pending.
        summary.openButton()->click();
        QCOMPARE(m_navigation->selection(), std::optional(DashboardSection::Taxes));
        QCOMPARE(m_navigation->pendingSettingsPane(), pane);
        QVERIFY(!m_navigation->pendingQRRequest());
    }
};

// QTEST_MAIN creates the QApplication and runs each private slot, wrapped in init and cleanup.
QTEST_MAIN(TestTaxScreen)
#include "tst_tax_screen.moc"
