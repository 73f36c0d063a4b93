#pragma once

#include <QtGlobal>

namespace zorvik {

// The part of the document workspace shown while it is too narrow for both.
enum class MovementDocumentPane { payment, document };

// How the document workspace places the payment and the document for an offered width.
struct MovementDocumentArrangement {
    // At the standard text size; both grow with the text-size factor.
    static constexpr qreal sideBySideWidth = 850;
    static constexpr qreal paymentWidth = 430;

    bool sideBySide = false;
    // A document is shown but only one pane fits: the pane picker appears.
    bool narrow = false;
    // The payment pane's fixed width when side by side, else 0 (unconstrained).
    qreal paymentPaneWidth = 0;

    static MovementDocumentArrangement make(bool showsDocument, qreal offeredWidth, qreal textFactor);

    bool showsPayment(MovementDocumentPane focused) const { return !narrow || focused == MovementDocumentPane::payment; }
    bool showsDocument(MovementDocumentPane focused) const
    {
        return sideBySide || (narrow && focused == MovementDocumentPane::document);
    }

    friend bool operator==(const MovementDocumentArrangement &, const MovementDocumentArrangement &) = default;
};

} // namespace zorvik
