#include "ui/kit/scroll_into_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace zorvik {

namespace {

// Room left between the line and the viewport's edge.
constexpr int edge = 16;

} // namespace

void scrollIntoViewWhenPlaced(QWidget *widget)
{
    if (!widget)
        return;
    // After the layout requests the change posted, which come before a zero timer.
    QTimer::singleShot(0, widget, [line = QPointer<QWidget>(widget)] {
        if (!line || !line->isVisible())
            return;
        // The innermost area first: an outer one then sees the line where the inner put it.
        for (QWidget *above = line->parentWidget(); above; above = above->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(above); scroll && scroll->widget()
                                                                   && scroll->widget()->isAncestorOf(line))
                scroll->ensureWidgetVisible(line, 0, edge);
    });
}

} // namespace zorvik
