/*
 * Lays out the sync row a screen embeds: status details with their title, a stretch, then the sync
 * control and the cancel button, all vertically centred. When the environment uses global sync,
 * the constructor hides the banner and returns early, so its three accessors stay null.
 */
#include "ui/accounts/sync_status_banner.h"

#include "ui/accounts/sync_control.h"
#include "ui/accounts/sync_status_details.h"

#include <QHBoxLayout>

namespace zorvik {

SyncStatusBanner::SyncStatusBanner(const ViewEnvironment &environment, bool isCompact, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sync-status-banner"));
    if (environment.usesGlobalSync) {
        setVisible(false);
        return;
    }
    auto *row = new QHBoxLayout(this);
    // Compact screens drop only the side padding; the 8-pixel vertical padding stays on both
    // edges.
    const int side = isCompact ? 0 : sidePadding;
    row->setContentsMargins(side, verticalPadding, side, verticalPadding);
    row->setSpacing(spacing);
    m_details = new SyncStatusDetails(environment, true, this);
    row->addWidget(m_details, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_control = new SyncControl(environment, this);
    row->addWidget(m_control, 0, Qt::AlignVCenter);
    m_cancel = new SyncCancelButton(environment, this);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
}

} // namespace zorvik
