/*
 * Fills the screen registry in two passes: first a placeholder factory for every dashboard
 * section, then each area module's register function, called on this registry in a fixed order.
 * The placeholders give every section an entry whatever the modules enter afterwards.
 */
#include "app/screen_factory.h"

#include "ui/accounts/accounts_module.h"
#include "ui/backup/backup_module.h"
#include "ui/calendar/calendar_module.h"
#include "ui/categories/categories_module.h"
#include "ui/forecast/forecast_module.h"
#include "ui/fx/fx_module.h"
#include "ui/integrations/integrations_module.h"
#include "ui/kit/section_placeholder.h"
#include "ui/movements/movements_module.h"
#include "ui/overview/overview_module.h"
#include "ui/qr/qr_module.h"
#include "ui/review/review_module.h"
#include "ui/reports/reports_module.h"
#include "ui/subscriptions/subscriptions_module.h"
#include "ui/tax/tax_module.h"
#include "ui/workspace/workspace_module.h"

namespace zorvik {

ScreenFactory::ScreenFactory()
{
    for (DashboardSection section : allDashboardSections()) {
        // The section is captured by value, since the loop variable is gone by the time the entry
        // is called to build a screen.
        setEntry(section, [section](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
            return new SectionPlaceholder(section, environment, parent);
        });
    }
    registerAccountsModule(*this);
    registerOverviewModule(*this);
    registerMovementsModule(*this);
    registerWorkspaceModule(*this);
    registerCategoriesModule(*this);
    registerIntegrationsModule(*this);
    registerFxModule(*this);
    registerQRModule(*this);
    registerForecastModule(*this);
    registerReportsModule(*this);
    registerSubscriptionsModule(*this);
    registerCalendarModule(*this);
    registerReviewModule(*this);
    registerTaxModule(*this);
    registerBackupModule(*this);
}

} // namespace zorvik
