/*
 * Builds the placeholder screen: a scrolling frame with the section's heading and an empty-state
 * block in the section's symbol and colour.
 */
#include "ui/kit/section_placeholder.h"

#include "ui/design/dashboard_section_color.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_empty_state.h"

namespace zorvik {

SectionPlaceholder::SectionPlaceholder(DashboardSection section, const ViewEnvironment &, QWidget *parent)
    : ScreenFrame(section, std::nullopt, Column::scrolling, parent)
{
    // The identifier joins a fixed prefix with the section's raw value.
    vessaSetIdentifier(this, QStringLiteral("screen-") + dashboardSectionRawValue(section));
    addContent(new VessaEmptyState(dashboardSectionSymbol(section), message, title, dashboardSectionColor(section),
                                   220));
}

} // namespace zorvik
