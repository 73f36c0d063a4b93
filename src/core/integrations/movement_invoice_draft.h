#pragma once

#include <QString>

#include <optional>

namespace zorvik {

// What the invoice card of a movement holds: the number as typed and the movement's
// variable symbol when it is one (1 to 10 digits), which may be copied into the number.
struct MovementInvoiceDraft {
    QString number;
    std::optional<QString> variableSymbol;

    static MovementInvoiceDraft make(const std::optional<QString> &movementVariableSymbol);

    // The number passes the invoice-number rules.
    bool canOpen() const;
    // Something typed that does not pass (spaces only included).
    bool showsWarning() const { return !number.isEmpty() && !canOpen(); }

    friend bool operator==(const MovementInvoiceDraft &, const MovementInvoiceDraft &) = default;
};

} // namespace zorvik
