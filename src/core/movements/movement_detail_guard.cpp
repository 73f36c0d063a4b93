/*
 * Each flag setter reports only real changes, and only while the pane is shown. appear replays
 * both current flags; disappear reports both as false without changing them. request checks busy
 * before dirty, so a busy pane drops an action even when there are unsaved edits.
 */
#include "core/movements/movement_detail_guard.h"

#include <utility>

namespace zorvik {

MovementDetailGuard::MovementDetailGuard(FlagReport onDirtyChange, FlagReport onBusyChange)
    : m_onDirtyChange(std::move(onDirtyChange)), m_onBusyChange(std::move(onBusyChange))
{
}

void MovementDetailGuard::setDirty(bool dirty)
{
    // Repeated values return early, so a shown host hears each change exactly once.
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    if (m_shown && m_onDirtyChange)
        m_onDirtyChange(dirty);
}

void MovementDetailGuard::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (m_shown && m_onBusyChange)
        m_onBusyChange(busy);
}

void MovementDetailGuard::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    if (m_onDirtyChange)
        m_onDirtyChange(m_dirty);
    if (m_onBusyChange)
        m_onBusyChange(m_busy);
}

void MovementDetailGuard::disappear()
{
    if (!m_shown)
        return;
    m_shown = false;
    if (m_onDirtyChange)
        m_onDirtyChange(false);
    if (m_onBusyChange)
        m_onBusyChange(false);
}

MovementDetailGuard::Outcome MovementDetailGuard::request(Action action)
{
    if (m_busy)
        return Outcome::dropped;
    if (m_dirty) {
        // Parking replaces any earlier waiting action, which is lost without running.
        m_pending = std::move(action);
        if (onConfirm)
            onConfirm();
        return Outcome::pending;
    }
    if (action)
        action();
    return Outcome::ran;
}

void MovementDetailGuard::keepEditing()
{
    m_pending = {};
}

void MovementDetailGuard::discard()
{
    // The parked action is taken out before any callback runs, so it runs at most once, whatever
    // onDiscard does with the guard.
    Action action = std::exchange(m_pending, {});
    // Dirty is cleared before the action runs, so an action that requests navigation through this
    // guard runs instead of being parked again.
    setDirty(false);
    if (onDiscard)
        onDiscard();
    if (action)
        action();
}

} // namespace zorvik
