#pragma once

#include "core/accounts/vur_account_registry_document.h"
#include "core/notes/movement_notes_backup.h"
#include "core/transfers/transfer_exclusion_entry.h"
#include "platform/settings_store.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <utility>

namespace zorvik {

class AccountRegistryStorage;
class MovementNotesStore;
class VurHistoryStore;

// Everything a restore would put back, kept on disk while the restore writes: a crash
// rolls the history back but not the files and settings written beside it, so the next
// start puts those back from here unless the history store recorded the restore's id.
struct RestoreJournal {
    QUuid restoreID;
    VurAccountRegistryDocument registry;
    std::optional<QList<TransferExclusionEntry>> ownAccounts; // none without an own-account list
    // Target -> its notes with their documents; none when it had no notes folder.
    QList<std::pair<QUuid, std::optional<MovementNotesBackup>>> notes;
    QMap<QString, SettingsValue> settings;                    // absent: the key did not exist

    // What the targets held when a start first found the journal and could not finish it
    // (a digest per part). The program then runs on and the user may change them; a later
    // start puts back only the parts still as found, never old values over later changes.
    struct Found {
        QString registry;
        QString ownAccounts;
        QMap<QString, QString> notes;    // account UUID text -> digest
        QMap<QString, QString> settings; // key -> digest
        friend bool operator==(const Found &, const Found &) = default;
    };
    std::optional<Found> found;

    // "ZorvikRestore/journal.json" in the data folder.
    static QString defaultPath();

    QByteArray encoded() const;
    // None for bytes that are not a journal.
    static std::optional<RestoreJournal> decode(const QByteArray &bytes);

    // Replaces the file at once (0600 in a folder of 0700); the file and its folder
    // reach the disk before it returns true.
    [[nodiscard]] static bool write(const QString &path, const RestoreJournal &journal);
    // Writes the saved notes of one account back, without the files an interrupted write
    // left; removes its folder when it had none.
    static void putBackNotes(const MovementNotesStore &store, const QUuid &target,
                             const std::optional<MovementNotesBackup> &saved);

    // True when no file is left (also when there was none); the folder goes with it when empty.
    static bool remove(const QString &path);

    friend bool operator==(const RestoreJournal &, const RestoreJournal &) = default;
};

// Where a journal found at start is put back; any of them may be missing.
struct RestoreJournalTargets {
    VurHistoryStore *history = nullptr; // none: it cannot be told whether the restore landed
    AccountRegistryStorage *registry = nullptr;
    AccountRegistryStorage *ownAccounts = nullptr;
    const MovementNotesStore *notes = nullptr;
    SettingsStore *settings = nullptr;
    // The files the two storages replace: what a crash left beside them is removed,
    // with or without a journal.
    QStringList files;
};

// Finishes a restore a crash cut short, before any of the targets is read: when the
// history store recorded its id, the restore landed and the journal goes; otherwise
// everything in it is put back and it goes too, unless a put-back fails (it then waits
// for the next start). When it cannot be told whether the restore landed (no history
// store, or one that cannot answer), the journal waits and notes what the targets hold
// now: a later start leaves alone every part changed in between. Returns the sentence for
// the user: restoreFailed once everything was put back, recoveryFailed when something was
// not or the journal waits; none when there was no journal or the restore had landed.
std::optional<QString> finishInterruptedRestore(const QString &journalPath, const RestoreJournalTargets &targets);

} // namespace zorvik
