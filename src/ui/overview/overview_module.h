#pragma once

#include <functional>

class QAction;

namespace zorvik {

class DashboardNavigation;
class ScreenRegistry;

// Enters this area's screens.
void registerOverviewModule(ScreenRegistry &screens);

// Makes `action` the command "Přizpůsobit Přehled…": unless `blocked` (a sheet is open),
// one guarded step shows the overview and asks it for its customisation sheet, then the
// main window comes forward.
void bindCustomizeOverviewCommand(QAction *action, DashboardNavigation *navigation, std::function<bool()> blocked,
                                  std::function<void()> presentMainWindow);

} // namespace zorvik
