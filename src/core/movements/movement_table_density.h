#pragma once

#include <QString>
#include <array>
#include <optional>

namespace zorvik {

// How tall the movements table's rows are: only the counterparty cell reads it.
enum class MovementTableDensity { compact, comfortable };

inline constexpr std::array<MovementTableDensity, 2> allMovementTableDensities{MovementTableDensity::compact,
                                                                                MovementTableDensity::comfortable};
inline constexpr MovementTableDensity defaultMovementTableDensity = MovementTableDensity::comfortable;

QString movementTableDensityRawValue(MovementTableDensity density);
// Any other text gives nothing.
std::optional<MovementTableDensity> movementTableDensityFromRawValue(const QString &raw);
// The segment label of the density picker.
QString movementTableDensityTitle(MovementTableDensity density);

} // namespace zorvik
