/*
 * Keeps one creation function per section and builds screens through it; a section never entered
 * yields null.
 */
#include "ui/kit/screen_registry.h"

namespace zorvik {

void ScreenRegistry::setEntry(DashboardSection section, Create create)
{
    // Entering a section again replaces its function.
    m_entries.insert(section, std::move(create));
}

QWidget *ScreenRegistry::create(DashboardSection section, const ViewEnvironment &environment, QWidget *parent) const
{
    const auto found = m_entries.constFind(section);
    return found == m_entries.cend() ? nullptr : (*found)(environment, parent);
}

} // namespace zorvik
