/*
 * A click closes the popover the shared QPointer tracks. If none is open, the click builds one,
 * sets it to be deleted when it closes, and shows it below the button.
 */
#include "ui/movements/movement_popover_toggle.h"

#include "ui/design/vessa_popover.h"

#include <QAbstractButton>

namespace zorvik {

MovementPopoverToggle::MovementPopoverToggle(QAbstractButton *button, std::function<VessaPopover *()> make)
    : m_popover(std::make_shared<QPointer<VessaPopover>>())
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button, make = std::move(make), open = m_popover] {
        if (*open) {
            (*open)->close();
            return;
        }
        VessaPopover *shown = make();
        shown->setAttribute(Qt::WA_DeleteOnClose);
        *open = shown;
        shown->showBelow(button);
    });
}

} // namespace zorvik
