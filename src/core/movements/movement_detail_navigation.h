#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// The open movement and the order of the list it was opened from, for stepping to the
// previous or next movement still on offer.
struct MovementDetailNavigation {
    QString selectedID;
    QStringList orderedIDs; // each id once, always with selectedID

    MovementDetailNavigation(const QString &selectedID, const QStringList &orderedIDs);

    // The available id `offset` places from the open one; nothing once the open one
    // is no longer available or the step leaves the list.
    std::optional<QString> neighbor(int offset, const QSet<QString> &availableIDs) const;

    friend bool operator==(const MovementDetailNavigation &, const MovementDetailNavigation &) = default;
};

} // namespace zorvik
