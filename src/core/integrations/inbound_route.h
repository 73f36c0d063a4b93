#pragma once

#include "foundation/decimal.h"

#include <QString>
#include <optional>

namespace zorvik {

// What a link or a command-line action asks the main window to show. Payloads are
// already checked by whoever made the route.
class InboundRoute {
public:
    enum class Kind { Transactions, QRTemplate, Taxes, Calendar };

    // The movements with exactly this variable symbol (leading zeros kept).
    static InboundRoute transactions(const QString &vs);
    // The QR payment form, with a payee-template name as a hint and an amount.
    static InboundRoute qrTemplate(const std::optional<QString> &name, const std::optional<Decimal> &amount);
    static InboundRoute taxes();
    static InboundRoute calendar();

    Kind kind() const { return m_kind; }
    // The variable symbol of Transactions, else empty.
    const QString &vs() const { return m_vs; }
    // The payload of QRTemplate, else none.
    const std::optional<QString> &name() const { return m_name; }
    const std::optional<Decimal> &amount() const { return m_amount; }

    // Same case and equal payloads; amounts compare as numbers (1.5 equals 1.50).
    friend bool operator==(const InboundRoute &, const InboundRoute &) = default;

private:
    explicit InboundRoute(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QString m_vs;
    std::optional<QString> m_name;
    std::optional<Decimal> m_amount;
};

} // namespace zorvik
