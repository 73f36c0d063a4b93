#pragma once

#include <QLayout>

namespace zorvik {

// A layout of our own whose widgets can be replaced. QLayout::replaceWidget() needs a
// hook that Qt keeps for its own layouts, so ours offer replaceAt() here and callers
// replace through replaceWidgetIn(), which reaches ours and Qt's alike.
class VessaLayout : public QLayout {
public:
    using QLayout::QLayout;

    // Puts `item` where the item at `index` stands and returns that one (the caller's to
    // delete); null when the index holds no item.
    virtual QLayoutItem *replaceAt(int index, QLayoutItem *item) = 0;

    // Puts `to` where `from` stands in `layout` or any layout inside it, with the same
    // alignment, and returns the item that held `from` (the caller's to delete); null
    // when `from` is not there.
    static QLayoutItem *replaceWidgetIn(QLayout *layout, QWidget *from, QWidget *to);
};

} // namespace zorvik
