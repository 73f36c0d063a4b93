#pragma once

#include "foundation/instant.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// The strict reader of ČNB dates and day keys.
class CNBDates {
public:
    CNBDates() = delete;

    // The start of the Prague day the text names in the LDML pattern, read with the POSIX
    // locale, or nothing. A text counts only when it formats back to exactly itself, so
    // a missing leading zero, spaces or an impossible day give nothing.
    static std::optional<Instant> parse(QStringView text, const QString &format);
};

} // namespace zorvik
