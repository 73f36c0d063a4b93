/*
 * Two buttons bound to the synchronisation service held in the view environment. SyncControl
 * starts a run on click, and through keepSyncViewFresh it recomputes its label, enabled state and
 * tooltip from a status snapshot and the environment clock on every service change and timeline
 * tick. SyncCancelButton forwards clicks to cancelSync and is visible only while a run is in
 * progress.
 */
#include "ui/accounts/sync_control.h"

#include "core/accounts/sync_control_texts.h"
#include "core/accounts/vur_sync_service.h"
#include "platform/clock.h"
#include "ui/accounts/sync_view_binding.h"
#include "ui/design/vessa_accessibility.h"

namespace zorvik {

SyncControl::SyncControl(const ViewEnvironment &environment, QWidget *parent)
    : VessaPrimaryButton(QString(), parent)
    , m_environment(environment)
{
    vessaSetIdentifier(this, QStringLiteral("vur-sync"));
    setSymbol(QStringLiteral("arrow.clockwise"));
    // The handler captures the service pointer, not the button, so the click needs nothing from
    // the button's own state.
    connect(this, &QAbstractButton::clicked, this, [sync = environment.sync] {
        // The run reports only through the service; the task may go.
        sync->startSync();
    });
    // keepSyncViewFresh runs refresh at once, so label, state and tooltip are set before the
    // button is first shown.
    keepSyncViewFresh(this, environment.sync, [this] { refresh(); });
}

void SyncControl::refresh()
{
    const SyncStatusSnapshot sync = SyncStatusSnapshot::of(*m_environment.sync);
    // Passing the current time lets the wait countdown in the label advance on each one-second
    // tick.
    const SyncButtonState state = SyncControlTexts::control(sync, m_environment.clock->now());
    setText(state.label);
    setAccessibleName(state.label);
    setEnabled(state.enabled);
    setToolTip(SyncControlTexts::controlHelp(sync.hasToken));
}

SyncCancelButton::SyncCancelButton(const ViewEnvironment &environment, QWidget *parent)
    : VessaSecondaryButton(QString(), parent)
{
    vessaSetIdentifier(this, QStringLiteral("sync-cancel"), SyncControlTexts::cancelTitle);
    setSymbol(QStringLiteral("xmark"));
    setToolTip(SyncControlTexts::cancelHelp);
    VurSyncService *sync = environment.sync;
    connect(this, &QAbstractButton::clicked, sync, &VurSyncService::cancelSync);
    // The change signal reports only later transitions, so the starting visibility has to be set
    // here.
    setVisible(sync->isSyncRunning());
    connect(sync, &VurSyncService::isSyncRunningChanged, this, [this, sync] { setVisible(sync->isSyncRunning()); });
}

} // namespace zorvik
