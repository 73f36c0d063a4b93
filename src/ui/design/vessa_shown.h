#pragma once

#include <QWidget>

namespace zorvik {

// Shows or hides `widget` where that changes something. A widget not hidden shows with its
// parent: show() on it anyway, while the parent is still hidden, would polish it and lay it
// out at once, at a size it does not have yet, and again when the parent shows.
inline void vessaSetShown(QWidget *widget, bool shown)
{
    if (!shown)
        widget->hide();
    else if (widget->isHidden())
        widget->show();
}

} // namespace zorvik
