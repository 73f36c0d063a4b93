/*
 * Pure functions that derive what the work-view bar shows from the stored views and layout inputs.
 * Each takes everything as arguments and keeps no state, so the bar can recompute them on every
 * change.
 */
#include "core/views/movement_view_bar_state.h"

#include <algorithm>

namespace zorvik {

QList<MovementViewBarState::PickerEntry> MovementViewBarState::pickerEntries(const QList<MovementViewProfile> &views)
{
    // The manual layout comes first with no choice. With B built-ins and two custom views, the
    // list holds B + 3 entries.
    QList<PickerEntry> entries{{std::nullopt, manualTitle}};
    for (const auto builtin : allMovementViewBuiltins)
        entries.append({Choice::builtin(builtin), movementViewBuiltinTitle(builtin)});
    for (const auto &view : views)
        entries.append({Choice::custom(view.id), view.name});
    return entries;
}

QList<MovementViewProfile> MovementViewBarState::pinnedViews(const QList<MovementViewProfile> &views)
{
    QList<MovementViewProfile> pinned;
    std::copy_if(views.begin(), views.end(), std::back_inserter(pinned),
                 [](const MovementViewProfile &view) { return view.isPinned; });
    return pinned;
}

std::optional<MovementViewProfile> MovementViewBarState::chosenView(const std::optional<Choice> &choice,
                                                                    const QList<MovementViewProfile> &views)
{
    // Built-in choices have no custom ID, so they end here along with no choice at all.
    const auto id = choice ? choice->customID() : std::nullopt;
    if (!id)
        return std::nullopt;
    const auto it = std::find_if(views.begin(), views.end(), [&](const MovementViewProfile &v) { return v.id == *id; });
    return it == views.end() ? std::nullopt : std::optional(*it);
}

bool MovementViewBarState::showsPinnedStrip(bool standardTextSize, const QList<MovementViewProfile> &views)
{
    return standardTextSize && !pinnedViews(views).isEmpty();
}

bool MovementViewBarState::showsPinnedMenu(bool standardTextSize, Arrangement arrangement,
                                           const QList<MovementViewProfile> &views)
{
    // This needs a non-standard text size, so the strip and the menu never show together.
    return !standardTextSize && arrangement == Arrangement::wide && !pinnedViews(views).isEmpty();
}

MovementViewBarState::Arrangement MovementViewBarState::arrangement(int availableWidth, int wideMinimumWidth)
{
    // A width equal to the minimum counts as wide, e.g. 600 against 600.
    return availableWidth >= wideMinimumWidth ? Arrangement::wide : Arrangement::narrow;
}

bool MovementViewBarState::canSaveView(const QString &name, bool workspaceAvailable,
                                       const std::optional<QUuid> &activeAccount, const QUuid &scope)
{
    // A view can be saved only into the account that is active.
    return !name.trimmed().isEmpty() && workspaceAvailable && activeAccount && *activeAccount == scope;
}

} // namespace zorvik
