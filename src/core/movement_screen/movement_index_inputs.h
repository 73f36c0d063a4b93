#pragma once

#include "core/movements/movement_index.h"
#include "core/notes/movement_notes_backup.h"

#include <QHash>
#include <QMap>
#include <QString>

namespace zorvik {

class AccountWorkspace;
class MovementNotesModel;
class TransferExclusions;
class VurSyncService;

// The models the movement index is built from, for the movements screen and the shelf that
// keeps the index between screens. Null ones give nothing.
struct MovementIndexInputs {
    VurSyncService *sync = nullptr;
    TransferExclusions *transferExclusions = nullptr;
    MovementNotesModel *notes = nullptr;
    AccountWorkspace *workspace = nullptr;

    // What of the aliases and notes was last handed to an index: while the same ones
    // stay, the same hashes are handed over again, neither copied nor compared.
    struct Memo {
        QMap<QString, QString> aliasesFrom;
        MovementNotesBackup::Records notesFrom;
        QHash<QString, QString> aliases;
        QHash<QString, int> documentCounts;
        QHash<QString, MovementNote> annotations;
        bool aliasesMade = false;
        bool notesMade = false;
    };

    // What the index is built from, as the models give it now.
    MovementIndex::Sources sources(Memo *memo = nullptr) const;
    // Brings the hashes made of the note records `before` up to the records `now`,
    // touching only the records that came, went or changed.
    static void followNoteRecords(const MovementNotesBackup::Records &before, const MovementNotesBackup::Records &now,
                                  QHash<QString, int> &documentCounts, QHash<QString, MovementNote> &annotations);
};

} // namespace zorvik
