/*
 * Maps each detail section to its stored raw string through one table, used for listing the
 * sections and for converting in both directions.
 */
#include "core/movements/movement_detail_section.h"

#include "foundation/raw_value_lookup.h"

namespace zorvik {

namespace {

struct Entry {
    MovementDetailSection value;
    QString rawValue;
};

const Entry sections[] = {
    {MovementDetailSection::data, QStringLiteral("data")},
    {MovementDetailSection::categories, QStringLiteral("categories")},
    {MovementDetailSection::documents, QStringLiteral("documents")},
    {MovementDetailSection::counterparty, QStringLiteral("counterparty")},
};

} // namespace

QList<MovementDetailSection> allMovementDetailSections() { return casesOf(sections); }

// Indexing the table by enum value holds only while its rows stay in the enum's declared order.
QString rawValue(MovementDetailSection section) { return sections[int(section)].rawValue; }

std::optional<MovementDetailSection> movementDetailSectionFromRaw(const QString &raw)
{
    return caseForRawValue(sections, raw);
}

} // namespace zorvik
