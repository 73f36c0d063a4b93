/*
 * Connects a search widget to a WorkspaceSearchState. While the field is shown it publishes the
 * state to its WorkspaceSearchTarget, and it withdraws the state when hidden. It switches its
 * focus ring with keyboard focus and takes focus whenever the state emits a focus request. Without
 * a shared state the field creates a private one, parented to itself.
 */
#include "ui/design/workspace_search_field.h"

#include "core/movements/workspace_search_state.h"
#include "ui/design/vessa_focus_ring.h"
#include "ui/design/workspace_search_target.h"

#include <QEvent>
#include <QWidget>

namespace zorvik {

WorkspaceSearchField::WorkspaceSearchField(QWidget *field, WorkspaceSearchState *shared)
    : QObject(field)
    , m_field(field)
    , m_state(shared ? shared : new WorkspaceSearchState(this))
    , m_ring(new VessaFocusRing(field, ringOutset, ringRadius, ringWidth))
{
    field->setToolTip(toolTip());
    field->installEventFilter(this);
    // Only later requests focus the field, never the value it finds when shown.
    connect(m_state, &WorkspaceSearchState::focusRequestChanged, this, &WorkspaceSearchField::takeFocus);
    // A field that is already visible gets no Show event, so it publishes here instead.
    if (field->isVisible())
        WorkspaceSearchTarget::of(field)->publish(m_state);
}

QString WorkspaceSearchField::toolTip()
{
    return QStringLiteral("Hledat · Ctrl+F");
}

void WorkspaceSearchField::takeFocus()
{
    // The window is activated first so the field gets keyboard focus even when the request arrives
    // while its window is inactive.
    m_field->activateWindow();
    m_field->setFocus(Qt::ShortcutFocusReason);
}

bool WorkspaceSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        switch (event->type()) {
        case QEvent::Show:
            WorkspaceSearchTarget::of(m_field)->publish(m_state);
            break;
        case QEvent::Hide:
            WorkspaceSearchTarget::of(m_field)->withdraw(m_state);
            break;
        case QEvent::FocusIn:
            m_ring->setActive(true);
            break;
        case QEvent::FocusOut:
            m_ring->setActive(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zorvik
