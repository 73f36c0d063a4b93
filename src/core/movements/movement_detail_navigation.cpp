/*
 * Captures the list order once, without duplicates and with the open movement appended if the list
 * lacked it. Later calls step through whichever of those ids are still available.
 */
#include "core/movements/movement_detail_navigation.h"

namespace zorvik {

MovementDetailNavigation::MovementDetailNavigation(const QString &selected, const QStringList &ids)
    : selectedID(selected)
{
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            orderedIDs.append(id);
        }
    }
    if (!seen.contains(selectedID))
        orderedIDs.append(selectedID);
}

std::optional<QString> MovementDetailNavigation::neighbor(int offset, const QSet<QString> &availableIDs) const
{
    QStringList available;
    for (const QString &id : orderedIDs) {
        if (availableIDs.contains(id))
            available.append(id);
    }
    // Example: with order a, b, c, d, b unavailable and c open, offset -1 gives a, while offset +2
    // leaves the filtered list and gives nothing.
    const qsizetype position = available.indexOf(selectedID);
    if (position < 0)
        return std::nullopt;
    const qsizetype target = position + offset;
    if (target < 0 || target >= available.size())
        return std::nullopt;
    return available[target];
}

} // namespace zorvik
