/*
 * Installs the alerts model's open action. Navigation and window are held through QPointer, so
 * either one, once destroyed, is simply skipped.
 */
#include "ui/fx/currency_alert_window_presenter.h"

#include "core/fx/currency_alerts_model.h"
#include "core/shell/dashboard_navigation.h"

namespace zorvik {

void CurrencyAlertWindowPresenter::install(CurrencyAlertsModel &alerts, DashboardNavigation &navigation,
                                           QWidget *mainWindow)
{
    alerts.onOpen = [navigation = QPointer<DashboardNavigation>(&navigation), window = QPointer<QWidget>(mainWindow)] {
        if (navigation) {
            navigation->clearTransientRequests();
            navigation->setSelection(DashboardSection::Currencies);
        }
        if (window) {
            // This clears only the minimized bit and adds active, so a maximized or full-screen
            // state survives the restore.
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            window->show();
            window->raise();
            window->activateWindow();
        }
    };
}

} // namespace zorvik
