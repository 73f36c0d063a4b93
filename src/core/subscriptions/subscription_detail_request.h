#pragma once

#include <QString>

namespace zorvik {

// Asks for the detail sheet of one service. Two requests for the same service are the
// same sheet, whatever they say about the cadence picker's focus.
struct SubscriptionDetailRequest {
    QString entryID;
    bool focusesCadence = false;

    const QString &id() const { return entryID; }
    friend bool operator==(const SubscriptionDetailRequest &, const SubscriptionDetailRequest &) = default;
};

} // namespace zorvik
