/*
 * Builds the overview screen's fixed heading and a slot that holds a single body widget, swapped
 * as the sync service's account and token change. The three service signals reach refresh through
 * RefreshWhenShown rather than directly. refresh chooses between the live summary and two empty
 * states, and builds a new widget each time the choice changes.
 */
#include "ui/overview/account_overview_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/accounts/live_account_summary.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/kit/refresh_when_shown.h"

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
    // The summary is built anew for every change: a hidden overview waits until shown.
    auto *gate = new RefreshWhenShown(this, [this] { refresh(); });
    for (auto signal : {&VurSyncService::accountChanged, &VurSyncService::hasTokenChanged,
                        &VurSyncService::transactionsChanged})
        connect(m_environment.sync, signal, gate, &RefreshWhenShown::request);
    refresh();
}

void AccountOverviewScreen::refresh()
{
    const VurSyncService *sync = m_environment.sync;
    // An account gives the summary. Without one, a token gives the first-load state, and neither
    // gives the no-token state.
    const Body wanted = sync->account() ? Body::Summary : sync->hasToken() ? Body::FirstLoad : Body::NoToken;
    // The summary is a value of the account and its movements: a new statement builds it anew.
    if (wanted == m_shown && wanted != Body::Summary)
        return;
    // Deleting the old body also removes it from the slot's layout; on the first call m_body is
    // nullptr and the delete does nothing.
    delete m_body;
    m_body = nullptr;
    m_shown = wanted;
    switch (wanted) {
    case Body::Summary:
        m_body = new LiveAccountSummary(*sync->account(), sync->transactions().size(), false, std::nullopt,
                                        m_environment);
        break;
    case Body::FirstLoad:
        m_body = new VessaSyncEmptyState(
            m_environment, QStringLiteral("building.columns"),
            QStringLiteral("Účet máš připojený. Tlačítkem Synchronizovat v horní liště načti jeho zůstatek a pohyby."),
            QStringLiteral("Připraveno k prvnímu načtení"), 220);
        break;
    case Body::NoToken:
        m_body = new VessaSyncEmptyState(m_environment, QStringLiteral("building.columns"),
                                         QStringLiteral("Připoj svůj účet a načti první pohyby."),
                                         QStringLiteral("Načti si pohyby"), 220);
        break;
    // refresh never chooses None. It is only the starting value of m_shown, so the first refresh
    // always builds a body.
    case Body::None:
        break;
    }
    if (m_body)
        m_slot->layout()->addWidget(m_body);
}

} // namespace zorvik
