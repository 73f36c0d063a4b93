#pragma once

#include <QPointer>
#include <QWidget>

namespace zorvik {

// A widget laid over a sibling, its target. It lives in the target's parent outside any
// layout, so it can cover the target or reach past its edges without taking room; it
// follows the target's moves, size, visibility, parent and stacking, and is deleted with it.
class VessaOverlay : public QWidget {
    Q_OBJECT

public:
    QWidget *target() const { return m_target; }

protected:
    // Starts hidden; the subclass decides in follow() when to show.
    explicit VessaOverlay(QWidget *target);

    // Places or hides the overlay for the target's current state.
    virtual void follow() = 0;
    // Moves into the target's parent when the target was moved to another one.
    void adoptTargetParent();
    // Shows the overlay above the target over its geometry grown by `margin` on every side.
    void showOverTarget(int margin = 0);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_target;
};

} // namespace zorvik
