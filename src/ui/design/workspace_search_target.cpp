/*
 * Keeps one search target per top-level window, as a named direct child of that window, so `of`
 * and `publishedFor` can find it again. Fields publish or withdraw their state here, and the
 * command calls `requestFocus`. The state is held through a guarded pointer, and `stateChanged`
 * fires on every publish and also when the published state is destroyed.
 */
#include "ui/design/workspace_search_target.h"

#include "core/movements/workspace_search_state.h"

#include <QWidget>

namespace zorvik {

namespace {
const char *const targetName = "zorvik-workspace-search-target";
}

WorkspaceSearchTarget::WorkspaceSearchTarget(QWidget *window)
    : QObject(window)
{
    setObjectName(QLatin1StringView(targetName));
}

WorkspaceSearchTarget *WorkspaceSearchTarget::of(QWidget *widget)
{
    QWidget *window = widget->window();
    if (auto *existing = window->findChild<WorkspaceSearchTarget *>(QLatin1StringView(targetName),
                                                                     Qt::FindDirectChildrenOnly))
        return existing;
    return new WorkspaceSearchTarget(window);
}

WorkspaceSearchState *WorkspaceSearchTarget::publishedFor(QWidget *widget)
{
    // Unlike `of`, a window with no target yet yields null here instead of gaining one.
    auto *target = widget->window()->findChild<WorkspaceSearchTarget *>(QLatin1StringView(targetName),
                                                                        Qt::FindDirectChildrenOnly);
    return target ? target->state() : nullptr;
}

void WorkspaceSearchTarget::publish(WorkspaceSearchState *state)
{
    if (m_state == state)
        return;
    if (m_state)
        disconnect(m_state, &QObject::destroyed, this, nullptr);
    m_state = state;
    if (state)
        connect(state, &QObject::destroyed, this, [this] { Q_EMIT stateChanged(); });
    Q_EMIT stateChanged();
}

void WorkspaceSearchTarget::withdraw(WorkspaceSearchState *state)
{
    if (m_state && m_state == state)
        publish(nullptr);
}

bool WorkspaceSearchTarget::requestFocus()
{
    if (!m_state)
        return false;
    m_state->requestFocus();
    return true;
}

} // namespace zorvik
