#pragma once

#include "core/movements/workspace_search_state.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zorvik {


// The search field a top-level window offers to its search command (Ctrl+F). Kept per
// window, so search fields publish here and the shell's command reads here without
// either knowing the other.
class WorkspaceSearchTarget : public QObject {
    Q_OBJECT

public:
    // The target of `widget`'s window, made on first use and deleted with the window.
    static WorkspaceSearchTarget *of(QWidget *widget);
    // The published state of `widget`'s window, if any; makes nothing.
    static WorkspaceSearchState *publishedFor(QWidget *widget);

    WorkspaceSearchState *state() const { return m_state; }
    // The field shown last wins.
    void publish(WorkspaceSearchState *state);
    // Only withdraws `state` if it is still the published one.
    void withdraw(WorkspaceSearchState *state);
    // The search command: focuses the published field. False when none is published.
    bool requestFocus();

Q_SIGNALS:
    void stateChanged();

private:
    explicit WorkspaceSearchTarget(QWidget *window);

    QPointer<WorkspaceSearchState> m_state;
};

} // namespace zorvik
