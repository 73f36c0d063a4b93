#include "ui/shell/section_area.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/main_window_rules.h"
#include "ui/design/vessa_accessibility.h"

#include <QVBoxLayout>

namespace zorvik {

SectionArea::SectionArea(const ViewEnvironment &environment, CreateScreen createScreen, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_createScreen(std::move(createScreen))
{
    vessaSetIdentifier(this, QStringLiteral("section-area"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new DashboardContentState(m_environment.navigation, activeID(), this);
    connect(m_environment.navigation, &DashboardNavigation::selectionChanged, this, &SectionArea::rebuild);
    connect(m_content, &DashboardContentState::identityChanged, this, &SectionArea::rebuild);
    if (VurAccountRegistry *registry = m_environment.accountRegistry())
        // Queued: the account hooks re-scope every model first, so the new screen reads
        // the new account's data from the start. A sync that binds the account changes
        // its fields, not its identity.
        connect(
            registry, &VurAccountRegistry::activeChanged, this,
            [this] { m_content->setActiveAccountID(activeID()); }, Qt::QueuedConnection);
    rebuild();
}

std::optional<QUuid> SectionArea::activeID() const
{
    VurAccountRegistry *registry = m_environment.accountRegistry();
    const auto active = registry ? registry->active() : std::nullopt;
    return active ? std::optional(active->id) : std::nullopt;
}

void SectionArea::rebuild()
{
    delete m_screen;
    // Nothing selected shows the overview.
    const DashboardSection section = m_environment.navigation->selection().value_or(DashboardSection::Overview);
    m_screen = m_createScreen(section, m_environment, this);
    layout()->addWidget(m_screen);
    // The layout would show it only from the event loop; a grab right after must see it.
    m_screen->show();
}

} // namespace zorvik
