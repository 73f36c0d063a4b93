/*
 * Picks the single status line: an error wins over a notice, and with neither set there is no line
 * at all.
 */
#include "core/categories/categorization_status.h"

namespace zorvik {

std::optional<CategorizationStatus> CategorizationStatus::line(const std::optional<QString> &error,
                                                               const std::optional<QString> &notice)
{
    if (error)
        return CategorizationStatus{*error, true};
    if (notice)
        return CategorizationStatus{*notice, false};
    return std::nullopt;
}

} // namespace zorvik
