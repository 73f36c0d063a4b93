#pragma once

#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QString>

namespace zorvik {

// The checks every stored name, title, free text, date and amount of the per-account
// settings (and of several other stores) must pass. Kept below every store that
// calls them, so none of those stores depends on another for it.
class WorkspaceValidation {
public:
    WorkspaceValidation() = delete;

    // At most `limit` user-perceived characters, no run of 64 ASCII letters or digits
    // (the shape of a bank token), no scalar of category Cc or Cf. Not trimmed; the
    // empty text passes.
    static bool text(const QString &text, int limit);

    // A stored instant: finite, from 1900-01-01 00:00:00 UTC through 2200-01-01
    // 00:00:00 UTC, both included.
    static bool date(Instant instant);
    // A stored amount: a number, above 0, at most 999 999 999 999.
    static bool amount(const Decimal &value);
    // Exactly three capital letters A-Z, nothing around them.
    static bool currency(const QString &code);
    // Exactly 64 lower-case hexadecimal digits (review finding and counterparty ids,
    // fingerprints).
    static bool lowerHex64(const QString &text);
};

} // namespace zorvik
