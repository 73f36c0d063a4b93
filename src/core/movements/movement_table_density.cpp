/*
 * Maps each row density to its stored raw value and its picker label through one static table, and
 * maps raw text back to a density.
 */
#include "core/movements/movement_table_density.h"

#include "foundation/raw_value_lookup.h"

namespace zorvik {

namespace {

struct DensityEntry {
    MovementTableDensity value;
    QString rawValue;
    QString title;
};

const std::array<DensityEntry, 2> &densities()
{
    // Built once, on first use.
    static const std::array<DensityEntry, 2> table{{
        {MovementTableDensity::compact, QStringLiteral("compact"), QStringLiteral("Kompaktní")},
        {MovementTableDensity::comfortable, QStringLiteral("comfortable"), QStringLiteral("Pohodlné")},
    }};
    return table;
}

} // namespace

QString movementTableDensityRawValue(MovementTableDensity density)
{
    // Indexing by the enum's value relies on the table listing the densities in enum order.
    return densities()[size_t(density)].rawValue;
}

std::optional<MovementTableDensity> movementTableDensityFromRawValue(const QString &raw)
{
    return caseForRawValue(densities(), raw);
}

QString movementTableDensityTitle(MovementTableDensity density)
{
    return densities()[size_t(density)].title;
}

} // namespace zorvik
