#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace zorvik {

// The pairing of one backup account with the local account that receives it, as a
// restore preview made it. The history store reads only the two ids.
struct AccountMatch {
    QUuid sourceID; // the backup account's id
    QUuid targetID; // an existing local account, or the id made for a new one
    QString label;
    bool isNew = false;
    int newTransactions = 0;      // backup movements the target does not hold yet
    int existingTransactions = 0; // backup movements the target already holds
    QStringList conflicts;        // one Czech line per item that differs on both sides

    friend bool operator==(const AccountMatch &, const AccountMatch &) = default;
};

} // namespace zorvik
