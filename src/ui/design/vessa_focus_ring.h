#pragma once

#include "ui/design/vessa_overlay.h"

namespace zorvik {

// The brand-coloured ring drawn around a focused control, outside its own rectangle. It
// lives beside the control (in the same parent) so it can reach past the control's edges
// without taking any room in the layout.
class VessaFocusRing final : public VessaOverlay {
    Q_OBJECT

public:
    // The ring follows `target`; it is deleted with it.
    VessaFocusRing(QWidget *target, qreal outset = 3, qreal radius = 12, qreal lineWidth = 2);

    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void follow() override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_outset;
    qreal m_radius;
    qreal m_lineWidth;
    bool m_active = false;
};

} // namespace zorvik
