#pragma once

#include "foundation/decimal.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// A request to fill the QR payment form from a payee template and an amount, made by
// a link, a command-line action or the tax screen.
struct QRPrefillRequest {
    enum class Source { Inbound, Taxes };

    QUuid id;
    std::optional<QString> templateID;
    std::optional<QString> nameHint;
    std::optional<Decimal> amount;
    Source source = Source::Inbound;
    // The account that was active when the request was made.
    std::optional<QUuid> accountID;

    friend bool operator==(const QRPrefillRequest &, const QRPrefillRequest &) = default;
};

} // namespace zorvik
