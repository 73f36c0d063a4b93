#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/design/vessa_theme.h"

namespace zorvik {

// The accent of a section: its heading tile and its sidebar icon.
VessaTheme::Token dashboardSectionColor(DashboardSection section);

} // namespace zorvik
