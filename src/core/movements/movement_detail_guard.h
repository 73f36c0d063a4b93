#pragma once

#include <functional>

namespace zorvik {

// The detail pane's unsaved-edits and busy flags and the one navigation action that waits
// for the user's answer. Busy drops an action, dirty parks it (replacing an older one)
// until it is discarded or kept, otherwise it runs at once. The host hears both flags
// while the pane is shown: once on appearance, then on every change, and false for both
// when it disappears.
class MovementDetailGuard {
public:
    using Action = std::function<void()>;
    using FlagReport = std::function<void(bool)>;
    enum class Outcome { dropped, pending, ran };

    MovementDetailGuard(FlagReport onDirtyChange = {}, FlagReport onBusyChange = {});

    bool dirty() const { return m_dirty; }
    bool busy() const { return m_busy; }
    bool hasPending() const { return bool(m_pending); }
    bool isShown() const { return m_shown; }

    void setDirty(bool dirty);
    void setBusy(bool busy);
    void appear();
    void disappear();

    Outcome request(Action action);
    // "Pokračovat v úpravách" or any other way of leaving the question.
    void keepEditing();
    // "Zahodit změny": clears dirty, runs `onDiscard` (the pane closes its split editor),
    // then the parked action.
    void discard();
    std::function<void()> onDiscard;
    // Called when an action gets parked, so the pane asks.
    std::function<void()> onConfirm;

private:
    FlagReport m_onDirtyChange;
    FlagReport m_onBusyChange;
    Action m_pending;
    bool m_dirty = false;
    bool m_busy = false;
    bool m_shown = false;
};

} // namespace zorvik
