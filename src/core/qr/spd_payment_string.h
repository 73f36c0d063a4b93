#pragma once

#include "core/qr/spd_error.h"
#include "core/qr/spd_payment_input.h"

#include <QString>
#include <optional>

namespace zorvik {

// The writer of Czech short payment descriptors ("SPD*1.0*..."). Pure: no state, any thread.
class SPDPaymentString {
public:
    SPDPaymentString() = delete;

    // The descriptor of the input; throws the first SPDError found. Every character of the
    // result is printable ASCII.
    static QString build(const SPDPaymentInput &input);

private:
    // A free text as a descriptor value: diacritics removed, upper-cased, white space
    // collapsed, the first `limit` characters, percent-encoded; nullopt when nothing is left.
    static std::optional<QString> encoded(const QString &text, int limit);
};

} // namespace zorvik
