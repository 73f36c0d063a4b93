#pragma once

#include "core/movements/movement_filter.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// A movement filter kept under a name of the user's choice.
struct SavedMovementFilter {
    QUuid id;
    QString name;
    MovementFilter filter{Instant()};

    // Keys "id", "name", "filter", all required.
    JsonValue toJson() const;
    static std::optional<SavedMovementFilter> fromJson(const JsonValue &json);

    friend bool operator==(const SavedMovementFilter &, const SavedMovementFilter &) = default;
};

} // namespace zorvik
