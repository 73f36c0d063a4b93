/*
 * Registers the export screen and the finance reports screen in the screen registry under their
 * dashboard sections.
 */
#include "ui/reports/reports_module.h"

#include "ui/kit/screen_registry.h"
#include "ui/reports/io_export_screen.h"
#include "ui/reports/finance_reports_screen.h"

namespace zorvik {

void registerReportsModule(ScreenRegistry &screens)
{
    screens.setScreen<IOExportScreen>(DashboardSection::IoExport);
    screens.setScreen<FinanceReportsScreen>(DashboardSection::Reports);
}

} // namespace zorvik
