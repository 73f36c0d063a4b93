#pragma once

#include <QPointer>
#include <QWidget>

namespace zorvik {

class CurrencyAlertsModel;
class DashboardNavigation;

// Gives the alerts model what opening one of its notifications does: drop the pending
// one-off requests, select the currencies section and bring the main window to the
// front. Installing it again (the window shown anew) replaces the previous action.
class CurrencyAlertWindowPresenter {
public:
    CurrencyAlertWindowPresenter() = delete;

    static void install(CurrencyAlertsModel &alerts, DashboardNavigation &navigation, QWidget *mainWindow);
};

} // namespace zorvik
