/*
 * Stores a new focus-request counter, emitting focusRequestChanged through assignAndNotify.
 */
#include "core/movements/workspace_search_state.h"

#include "core/kit/assign_if_changed.h"

namespace zorvik {

void WorkspaceSearchState::setFocusRequest(qint64 value)
{
    assignAndNotify(this, m_focusRequest, value, &WorkspaceSearchState::focusRequestChanged);
}

} // namespace zorvik
