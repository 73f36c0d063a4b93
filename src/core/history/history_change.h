#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>

namespace zorvik {

// What one or more writes of the history store changed in the shown account's
// history: a plain value, so listeners can update what it names instead of
// comparing whole histories.
struct HistoryChange {
    QSet<QString> added;   // movement ids
    QSet<QString> changed; // movement ids still present with another value
    QSet<QString> removed; // movement ids no longer present
    bool account = false;    // the bank account's snapshot
    bool categories = false;
    bool rules = false;
    bool reserves = false;
    bool coverage = false;
    bool syncMeta = false;   // last success, bookmark, revision
    // Nothing is known of what changed (activation, restore, recovery after an error):
    // everything is read again.
    bool wholeHistory = false;
    // The published history revision the change led to; set by the one who publishes it.
    quint64 revision = 0;

    static HistoryChange everything();

    bool isEmpty() const;
    bool touchesMovements() const { return wholeHistory || !added.isEmpty() || !changed.isEmpty() || !removed.isEmpty(); }
    // Every movement id named by the change.
    QSet<QString> movementIDs() const;
    // This change followed by `later`: ids end in the set that describes both together.
    void merge(const HistoryChange &later);

    friend bool operator==(const HistoryChange &, const HistoryChange &) = default;
};

} // namespace zorvik
