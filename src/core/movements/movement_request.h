#pragma once

#include "core/movements/movement_filter.h"

#include <QUuid>
#include <optional>

namespace zorvik {

// Another screen's request to show a filtered list of movements. Requests are told
// apart by their id alone, so they are not compared.
struct MovementRequest {
    QUuid id;
    MovementFilter filter;
    // None: whichever account is active when the request is taken.
    std::optional<QUuid> accountID;
};

} // namespace zorvik
