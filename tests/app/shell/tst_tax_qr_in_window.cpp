// The tax screen's QR sheet inside the real main window: both ways out of it change
// the section, which takes the tax screen (and the sheet with it) away.
#include "app/vur_app_services.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/integrations/settings_pane.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/qr_prefill_planner.h"
#include "core/qr/qr_payment_screen_model.h"
#include "core/shell/dashboard_navigation.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/retired_screens.h"
#include "ui/design/vessa_button.h"
#include "ui/integrations/token_settings_view.h"
#include "ui/qr/qr_payment_screen.h"
#include "ui/shell/section_area.h"
#include "ui/tax/tax_qr_payment_action.h"
#include "ui/tax/tax_set_aside_screen.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace zorvik;

namespace {

// Deletes the screens the navigation has retired; the picker is expected to be gone only after
// this, while just after a click it may still exist, hidden.
void finishTheEvent()
{
    deleteRetiredScreens();
}

// The main window on the tax screen with the QR sheet open.
struct TaxWindow {
    TestAppContainer app;
    std::unique_ptr<ZorvikApp> zorvik;
    // A QPointer turns null once the picker is deleted, which is how the tests see the tax screen
    // take it away.
    QPointer<TaxQRTemplatePicker> picker;

    // Set in the constructor, so it holds before open() or a test creates the application.
    TaxWindow() { app.synchronousFigures = true; }

    // Opens on a fresh profile, with no account added, and leaves the picker open.
    void open()
    {
        zorvik = std::make_unique<ZorvikApp>(app.platform());
        zorvik->mainWindow()->show();
        zorvik->navigation().setSelection(DashboardSection::Taxes);
        auto *screen = qobject_cast<TaxSetAsideScreen *>(zorvik->mainWindow()->sectionArea()->currentScreen());
        QVERIFY(screen);
        screen->qrAction()->button()->click();
        picker = screen->qrAction()->picker();
        QVERIFY(picker && picker->isVisible());
    }

    // Whatever the section area shows now; the tests cast it to the screen type they expect.
    QWidget *screen() const { return zorvik->mainWindow()->sectionArea()->currentScreen(); }
};

} // namespace

class TaxQRInWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preparingShowsTheRequestOnTheQRScreen()
    {
        TaxWindow w;
        // The application is built here instead of by open(), because the account and the payee
        // template must exist before the tax screen is shown.
        w.zorvik = std::make_unique<ZorvikApp>(w.app.platform());
        VurAppServices &services = w.zorvik->services();
        QVERIFY(services.accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QVERIFY(runSyncToEnd(*services.sync(), w.app.clock));
        QRPayeeTemplateDraft office;
        office.name = QStringLiteral("Finanční úřad");
        office.iban = QStringLiteral("CZ4308000000190000123456");
        office.currency = QStringLiteral("CZK");
        services.qrTemplates()->save(std::nullopt, office);
        w.zorvik->mainWindow()->show();
        w.zorvik->navigation().setSelection(DashboardSection::Taxes);
        auto *tax = qobject_cast<TaxSetAsideScreen *>(w.screen());
        QVERIFY(tax);
        tax->qrAction()->button()->click();
        w.picker = tax->qrAction()->picker();
        QVERIFY(w.picker && w.picker->isVisible());

        std::optional<QRPrefillRequest> handed;
        // The picker is the connection's context, so the lambda is disconnected when the picker is
        // deleted; it copies the request only while one is pending, because the navigation clears
        // it once the QR screen has taken it.
        QObject::connect(&w.zorvik->navigation(), &DashboardNavigation::pendingQRRequestChanged, w.picker, [&] {
            if (const auto pending = w.zorvik->navigation().pendingQRRequest())
                handed = pending;
        });
        QComboBox *menu = w.picker->templateMenu();
        QVERIFY(menu);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // picker's handling of a user's choice.
        menu->setCurrentIndex(1);
        Q_EMIT menu->activated(1);
        QVERIFY(w.picker->prepareButton()->isEnabled());
        w.picker->prepareButton()->click();

        // The picker may still exist here, only hidden; it is deleted after finishTheEvent.
        QVERIFY(!w.picker || !w.picker->isVisible());
        // The handed request must carry an amount above zero.
        QVERIFY(handed && handed->amount && *handed->amount > Decimal::fromInt(0));
        auto *qr = qobject_cast<QRPaymentScreen *>(w.screen());
        QVERIFY(qr);
        QVERIFY(qr->isVisible());
        QCOMPARE(qr->model()->input().recipient, QStringLiteral("Finanční úřad"));
        QCOMPARE(qr->model()->input().iban, office.iban);
        // The QR screen shows the handed amount as the planner formats it.
        QCOMPARE(std::optional(qr->model()->input().amount), QRPrefillPlanner::amountText(*handed->amount));
        // Once the QR screen has the request, none is left pending.
        QVERIFY(!w.zorvik->navigation().pendingQRRequest());
        finishTheEvent();
        QVERIFY(!w.picker);
    }

    void onAFreshProfileTheWayLeadsToTheAccountsPane()
    {
        TaxWindow w;
        w.open();
        if (QTest::currentTestFailed())
            return;
        // With no account, the picker offers a button that leads to the account settings.
        auto *manage = w.picker->findChild<VessaButton *>(QStringLiteral("tax-manage-accounts"));
        QVERIFY(manage);
        manage->click();

        QVERIFY(!w.picker || !w.picker->isVisible());
        auto *settings = qobject_cast<TokenSettingsView *>(w.screen());
        QVERIFY(settings);
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->pane(), SettingsPane::Accounts);
        QCOMPARE(settings->paneTitle()->text(), QStringLiteral("Účty a připojení"));
        finishTheEvent();
        QVERIFY(!w.picker);
    }
};

QTEST_MAIN(TaxQRInWindowTest)
#include "tst_tax_qr_in_window.moc"
