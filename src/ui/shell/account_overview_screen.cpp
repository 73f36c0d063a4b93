#include "ui/shell/account_overview_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_section_heading.h"

#include <QVBoxLayout>

namespace zorvik {

AccountOverviewScreen::AccountOverviewScreen(const ViewEnvironment &environment, QWidget *parent)
    : VessaScreen(parent), m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("screen-overview"));
    addContent(new VessaSectionHeading(DashboardSection::Overview));
    m_slot = new QWidget;
    vessaSetIdentifier(m_slot, QStringLiteral("overview-body"));
    auto *layout = new QVBoxLayout(m_slot);
    layout->setContentsMargins(0, 0, 0, 0);
    addContent(m_slot);
    connect(m_environment.sync, &VurSyncService::accountChanged, this, &AccountOverviewScreen::refresh);
    refresh();
}

void AccountOverviewScreen::refresh()
{
    const bool stored = m_environment.sync->account().has_value();
    if (m_body && stored == m_showsSummary)
        return;
    delete m_body;
    m_body = nullptr;
    m_showsSummary = stored;
    // SLOT: the live account summary (stored) and the synchronisation empty state (not
    // yet) are built with the account and synchronisation controls.
}

} // namespace zorvik
