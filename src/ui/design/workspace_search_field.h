#pragma once

#include "core/movements/workspace_search_state.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace zorvik {

class VessaFocusRing;

// What makes a widget a window's search field: while shown it publishes its search state
// to its window's search command, takes the focus at each later focus request, and shows
// the brand ring while focused. Lives as long as the field it decorates.
class WorkspaceSearchField : public QObject {
    Q_OBJECT

public:
    static constexpr qreal ringRadius = 6;
    static constexpr qreal ringOutset = 4;
    static constexpr qreal ringWidth = 2;

    // Without `shared` the field keeps a state of its own.
    explicit WorkspaceSearchField(QWidget *field, WorkspaceSearchState *shared = nullptr);

    WorkspaceSearchState *state() const { return m_state; }
    VessaFocusRing *ring() const { return m_ring; }
    static QString toolTip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeFocus();

    QWidget *m_field;
    QPointer<WorkspaceSearchState> m_state;
    VessaFocusRing *m_ring;
};

} // namespace zorvik
