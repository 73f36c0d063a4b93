/*
 * Swaps one widget for another anywhere in a tree of layouts. It searches each layout's items and
 * goes down into inner layouts. A VessaLayout is handled through its own replaceAt, and any other
 * layout through Qt's replaceWidget.
 */
#include "ui/design/vessa_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace zorvik {

QLayoutItem *VessaLayout::replaceWidgetIn(QLayout *layout, QWidget *from, QWidget *to)
{
    // With a missing widget or layout, or when both widgets are the same, nothing is replaced.
    if (!layout || !from || !to || from == to)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item)
            continue;
        if (item->widget() == from) {
            auto *ours = dynamic_cast<VessaLayout *>(layout);
            // Only direct children are searched here, because this function goes into inner
            // layouts itself.
            if (!ours)
                return layout->replaceWidget(from, to, Qt::FindDirectChildrenOnly);
            ours->addChildWidget(to);
            auto *replacement = new QWidgetItem(to);
            // The new item keeps the old item's alignment.
            replacement->setAlignment(item->alignment());
            QLayoutItem *replaced = ours->replaceAt(i, replacement);
            // When replaceAt takes nothing, the new item is deleted and the layout is left as it
            // was.
            if (!replaced) {
                delete replacement;
                return nullptr;
            }
            // The layout is invalidated so that it measures the new widget.
            ours->invalidate();
            return replaced;
        }
        // Qt's own search into inner layouts would not reach ours.
        if (QLayoutItem *replaced = replaceWidgetIn(item->layout(), from, to))
            return replaced;
    }
    // When the widget is not found, nullptr is returned. Otherwise the caller receives the
    // replaced item.
    return nullptr;
}

} // namespace zorvik
