#pragma once

#include "ui/design/vessa_popover.h"

#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;

namespace zorvik {

// A button that opens the popover `make` builds, below itself, and closes it on the next
// click. The popover is deleted when it closes (a click outside, Esc), which is what
// clears the open flag.
class MovementPopoverToggle {
public:
    MovementPopoverToggle(QAbstractButton *button, std::function<VessaPopover *()> make);

    VessaPopover *popover() const { return *m_popover; }
    bool isOpen() const { return !m_popover->isNull(); }

private:
    std::shared_ptr<QPointer<VessaPopover>> m_popover;
};

} // namespace zorvik
