#pragma once

#include "core/bank/vur_statement.h"

#include <QByteArrayView>

namespace zorvik {

// Turns the body of the bank's statement answer into one statement, all or nothing.
// Stateless: any thread may call it.
struct VurStatementDecoder {
    // Throws VurAPIError::invalidResponse for every unreadable body; one bad movement
    // refuses the whole statement.
    static VurStatement decode(QByteArrayView body);
};

} // namespace zorvik
