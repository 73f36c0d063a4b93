#include "ui/review/review_module.h"

#include "core/accounts/vur_sync_service.h"
#include "core/review/review_finding.h"
#include "core/shell/sidebar_attention.h"
#include "core/workspace/account_workspace.h"
#include "ui/kit/screen_registry.h"
#include "ui/review/review_screen.h"

namespace zorvik {

void registerReviewModule(ScreenRegistry &screens)
{
    screens.setScreen<ReviewScreen>(DashboardSection::Review);
}

ReviewModule::ReviewModule(VurSyncService *sync, AccountWorkspace *workspace, SidebarAttention *attention,
                           QObject *parent)
    : QObject(parent), m_sync(sync), m_workspace(workspace), m_attention(attention)
{
    if (!sync || !workspace || !attention)
        return;
    connect(&m_open, &DerivedValueSignals::valueChanged, this, [this] {
        if (m_attention)
            m_attention->setCount(DashboardSection::Review, m_open.value());
    });
    connect(sync, &VurSyncService::reviewFindingsChanged, this, &ReviewModule::recount);
    connect(workspace, &AccountWorkspace::settingsChanged, this, &ReviewModule::recount);
    recount();
}

void ReviewModule::recount()
{
    if (!m_sync || !m_workspace || !m_attention)
        return;
    ReviewFindingList findings = m_sync->reviewFindings();
    // None to count, as right after an account switch: the row empties at once instead of
    // keeping the other account's count while the workers make the new findings.
    if (findings.isEmpty()) {
        m_open.publishKnown(0);
        return;
    }
    m_open.request([findings = std::move(findings), reviewed = m_workspace->settings().reviewed] {
        return ReviewFinding::openCount(findings, reviewed);
    });
}

} // namespace zorvik
