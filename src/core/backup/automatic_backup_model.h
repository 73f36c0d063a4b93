#pragma once

#include "core/backup/automatic_backup_settings.h"
#include "core/backup/backup_destination_access.h"
#include "core/backup/vur_backup_document.h"
#include "foundation/cancellation_token.h"
#include "foundation/instant.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class Clock;
class SettingsStore;
class TokenStorage;

// The encrypted automatic backups: owns their settings, turns the setup's choices into
// settings and a stored password, switches the schedule, and makes one backup per run
// (the document on the main thread; sealing and the folder write on workers). A check
// every 60 seconds decides whether a run is due. Main thread only.
class AutomaticBackupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<AutomaticBackupSettings> settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(std::optional<QString> notice READ notice NOTIFY noticeChanged)

public:
    static constexpr double checkInterval = 60;
    static constexpr double retryDelay = 3'600;

    // The document of every local account, with or without the documents' bytes.
    using MakeDocument = std::function<VurBackupDocument(bool includeDocuments)>;
    // The encrypted file of a document; runs on a worker with its own copies.
    using Seal = std::function<QByteArray(const VurBackupDocument &document, const QString &password)>;

    struct Members {
        SettingsStore *defaults = nullptr; // required
        std::unique_ptr<TokenStorage> passwordStorage;
        // Shared with a waiting run, which gives back its access even when the model is gone.
        std::shared_ptr<BackupDestinationAccess> destination;
        Clock *clock = nullptr;           // the time of each scheduled check
        Clock *continuousClock = nullptr; // paces the checks; counts system suspend
        MakeDocument makeDocument;
        std::function<bool()> canRun;
        // The document's JSON encrypted with the password, when empty.
        Seal seal;
    };

    explicit AutomaticBackupModel(Members members, QObject *parent = nullptr);
    // Ends the schedule.
    ~AutomaticBackupModel() override;

    const std::optional<AutomaticBackupSettings> &settings() const { return m_settings; }
    bool isRunning() const { return m_isRunning; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &notice() const { return m_notice; }

    // Switches the schedule without touching anything else; nothing without settings.
    void setEnabled(bool enabled);
    // Checks the choices, stores the password and new settings (switched on, never backed
    // up, so the next check backs up at once). False with `errorMessage` set; a failure
    // keeps the earlier settings, notice and password.
    bool configure(const QString &folder, const QString &password, AutomaticBackupSettings::Frequency frequency,
                   int retention, bool includeDocuments);
    // Starts the checks once: the first at once, then every 60 seconds until the model goes.
    void start();
    // A run when one is due by the last success, the frequency and the retry time.
    QCoro::Task<> runIfDue(Instant now);
    // A backup now, unless one runs, backups cannot run, or the schedule is off.
    QCoro::Task<> run(Instant now);

Q_SIGNALS:
    void settingsChanged();
    void isRunningChanged();
    void errorMessageChanged();
    void noticeChanged();

private:
    static QCoro::Task<> scheduleLoop(QPointer<AutomaticBackupModel> self, CancellationToken cancel, Clock *clock,
                                      Clock *continuousClock);
    static QCoro::Task<> dueRun(QPointer<AutomaticBackupModel> self, Instant now);
    static QCoro::Task<> backupRun(QPointer<AutomaticBackupModel> self, Instant now);

    void load();
    bool isDue(Instant now) const;
    // validate() and the stored text; throws AutomaticBackupError::folder.
    static QString encoded(const AutomaticBackupSettings &settings);
    // Throws AutomaticBackupError::write when the store refuses.
    void store(const QString &text);
    void finishRun(AutomaticBackupSettings working, Instant now, bool cleanupWarning);
    void failRun(const std::exception_ptr &error, Instant now);

    void setSettings(const std::optional<AutomaticBackupSettings> &settings);
    void setRunning(bool running);
    void setErrorMessage(const std::optional<QString> &message);
    void setNotice(const std::optional<QString> &notice);

    Members m_members;
    std::optional<CancellationSource> m_scheduler;
    std::optional<Instant> m_nextRetryAt;
    std::optional<AutomaticBackupSettings> m_settings;
    bool m_isRunning = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_notice;
};

} // namespace zorvik
