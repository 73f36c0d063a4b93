/*
 * Gives a section without its own screen a page holding just its title in bold, pushed to the top
 * by a stretch. The page's identifier joins "screen-" with the section's raw value.
 */
#include "ui/shell/section_placeholder.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

SectionPlaceholder::SectionPlaceholder(DashboardSection section, const ViewEnvironment &, QWidget *parent)
    : QWidget(parent)
{
    vessaSetIdentifier(this, QStringLiteral("screen-") + dashboardSectionRawValue(section));
    auto *title = new QLabel(dashboardSectionTitle(section), this);
    VessaTextPreferences::bindFont(title, 22, QFont::Bold);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addStretch();
}

} // namespace zorvik
