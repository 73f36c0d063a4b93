#pragma once

#include "core/backup/backup_restore_plan.h"
#include "core/backup/vur_backup_document.h"
#include "core/notes/movement_notes_store.h"
#include "foundation/instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace zorvik {

class SettingsStore;
class TransferExclusions;
class VurAccountRegistry;
class VurAccountsModel;
class VurHistoryStore;
class VurSyncService;

// Turns every local account into one backup document and previews what a backup would
// change. It owns no data: each operation reads the stores of the other areas again and
// none of them writes. Main thread only.
class VurBackupService : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> notice READ notice WRITE setNotice NOTIFY noticeChanged)

public:
    static inline const QString lastExportAtKey = QStringLiteral("zorvik.backup.lastExportAt");

    // The history store opened at start, or the error that opening it threw.
    using HistoryAccess = std::function<VurHistoryStore &()>;

    struct Members {
        HistoryAccess history;
        VurAccountRegistry *registry = nullptr; // none when it failed to open
        SettingsStore *defaults = nullptr;      // required
        TransferExclusions *transfers = nullptr;
        std::optional<MovementNotesStore> notes;
        std::function<bool()> canRestore;
        std::function<void()> didRestore;
        // Where a restore keeps what it would put back while it writes; none: no journal.
        QString journalPath;
        // The sentence of a restore a crash cut short, as the start finished it.
        std::optional<QString> interruptedRestoreMessage;
    };

    // The moments of a restore at which a crash leaves a different state behind.
    enum class RestoreCheckpoint {
        journalWritten,
        notesWritten, // after each account's notes
        ownAccountsWritten,
        registryCommitted,
        settingsWritten,
        beforeHistoryCommit,
        afterHistoryCommit,
    };

    explicit VurBackupService(Members members, QObject *parent = nullptr);
    ~VurBackupService() override;

    // What the container hands over: both hold their object weakly, since the service
    // lives as long as the process and they may go first at tear-down.
    static std::function<bool()> whileNoSyncRuns(VurSyncService *sync);
    static std::function<void()> runningChangeHook(VurAccountsModel *accounts);

    // Throws the store's opening error.
    VurHistoryStore &history() const;
    VurAccountRegistry *registry() const;
    SettingsStore &defaults() const { return *m_members.defaults; }
    TransferExclusions *transfers() const;
    const std::optional<MovementNotesStore> &notes() const { return m_members.notes; }
    bool canRestore() const;
    void didRestore() const;

    // Every store a backup reads is there.
    bool isReady() const;
    // Ready, with an account to back up and no synchronisation running.
    bool canBackUp() const;

    // The last plain export; none unless a finite number is stored.
    std::optional<Instant> lastExportAt() const;

    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(const std::optional<QString> &notice);

    // Throws BackupError::unavailable without a registry, else the first error of a store.
    VurBackupDocument makeDocument(bool includeDocuments) const;
    // Decodes and validates the bytes and pairs every backup account with a local one.
    // Throws the decoding's BackupError or the first error of a store.
    BackupRestorePlan preview(QByteArrayView bytes) const;
    // SHA-256 of all local data a restore depends on (not the documents' bytes): equal
    // within one run exactly when nothing changed. Throws as makeDocument does.
    QByteArray fingerprint() const;

    // Merges a previewed backup into every store, all or nothing: a failure while
    // writing puts back what was written and throws restoreFailed (recoveryFailed when
    // that fails too). Checks and preparation throw before anything is written. On
    // success the accounts are re-activated and `notice` says so. Never runs the event
    // loop, so no synchronisation can start meanwhile.
    void restore(const BackupRestorePlan &plan, BackupRestorePlan::ConflictPolicy policy);

    const std::optional<QString> &interruptedRestoreMessage() const { return m_members.interruptedRestoreMessage; }

    // Replaceable in tests: the source of new account, entry and restore ids.
    void setIdGenerator(std::function<QUuid()> newID);
    // Called at each checkpoint of a restore; tests stop or kill the process there.
    void setCheckpointHook(std::function<void(RestoreCheckpoint)> hook);

Q_SIGNALS:
    void noticeChanged();

private:
    VurAccountRegistry &requireRegistry() const;
    void checkpoint(RestoreCheckpoint reached) const;
    // The digest of the local data; `local` is makeDocument(false) taken just before.
    QByteArray fingerprint(VurBackupDocument local) const;
    BackupRestorePlan::AccountMatch match(const VurBackupDocument::Account &backup,
                                          const VurBackupDocument &local) const;
    QStringList conflicts(const VurBackupDocument::Account &backup, const VurBackupDocument::Account &local,
                          const QUuid &target) const;

    Members m_members;
    QPointer<VurAccountRegistry> m_registry;
    QPointer<TransferExclusions> m_transfers;
    std::optional<QString> m_notice;
    std::function<QUuid()> m_newID;
    std::function<void(RestoreCheckpoint)> m_checkpoint;
};

} // namespace zorvik
