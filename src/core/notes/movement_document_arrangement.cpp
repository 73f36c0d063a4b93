/*
 * Decides whether a movement's document sits beside the payment pane: only when the offered width
 * reaches sideBySideWidth scaled by the text factor, which then also scales the payment pane's
 * width.
 */
#include "core/notes/movement_document_arrangement.h"

namespace zorvik {

MovementDocumentArrangement MovementDocumentArrangement::make(bool showsDocument, qreal offeredWidth,
                                                              qreal textFactor)
{
    MovementDocumentArrangement arrangement;
    if (!showsDocument)
        return arrangement;
    arrangement.sideBySide = offeredWidth >= sideBySideWidth * textFactor;
    arrangement.narrow = !arrangement.sideBySide;
    if (arrangement.sideBySide)
        arrangement.paymentPaneWidth = paymentWidth * textFactor;
    return arrangement;
}

} // namespace zorvik
