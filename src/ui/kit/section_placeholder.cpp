#include "ui/kit/section_placeholder.h"

#include "ui/design/dashboard_section_color.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_section_heading.h"

namespace zorvik {

SectionPlaceholder::SectionPlaceholder(DashboardSection section, const ViewEnvironment &, QWidget *parent)
    : VessaScreen(parent)
{
    vessaSetIdentifier(this, QStringLiteral("screen-") + dashboardSectionRawValue(section));
    addContent(new VessaSectionHeading(section));
    addContent(new VessaEmptyState(dashboardSectionSymbol(section), message, title, dashboardSectionColor(section),
                                   220));
}

} // namespace zorvik
