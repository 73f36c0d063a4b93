#include "core/backup/automatic_backup_model.h"

#include "core/accounts/token_storage.h"
#include "core/backup/automatic_backup_error.h"
#include "core/backup/backup_error.h"
#include "core/backup/encrypted_backup_codec.h"
#include "core/backup/encrypted_backup_folder.h"
#include "core/kit/assign_if_changed.h"
#include "core/kit/worker_result.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/sqlite_settings_store.h"

#include <QDir>
#include <QFileInfo>

namespace zorvik {

namespace {

const QString configuredNotice =
    QStringLiteral("Zálohování je nastavené. Heslo si uschovej pro obnovu na jiném počítači.");
const QString savedNotice = QStringLiteral("Šifrovaná záloha je uložená a ověřená.");
const QString savedWithLeftoversNotice = QStringLiteral(
    "Šifrovaná záloha je uložená. Některé starší nebo změněné soubory jsme ponechali; zkontroluj složku.");

QString sentence(AutomaticBackupError::Kind kind)
{
    return AutomaticBackupError(kind).message();
}

// The sentence of a failed run.
QString runSentence(const std::exception_ptr &error)
{
    return backupFailureSentence(error, sentence(AutomaticBackupError::Kind::write));
}

QByteArray sealDocument(const VurBackupDocument &document, const QString &password)
{
    return EncryptedBackupCodec::encrypt(document.encoded(), password);
}

} // namespace

// Named, not anonymous: these types live in the frames of the run's coroutines.
namespace automaticbackup {

// What a worker hands back: its value, or what it threw, to be thrown again on the main
// thread (an exception must not end a worker).
template <typename T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

Outcome<QByteArray> sealOnWorker(const AutomaticBackupModel::Seal &seal, const VurBackupDocument &document,
                                 const QString &password)
{
    try {
        return {seal(document, password), nullptr};
    } catch (...) {
        return {std::nullopt, std::current_exception()};
    }
}

Outcome<EncryptedBackupFolder::Result> writeOnWorker(const EncryptedBackupFolder &folder, const QByteArray &bytes,
                                                     int retention, Instant now)
{
    try {
        return {folder.write(bytes, retention, now), nullptr};
    } catch (...) {
        return {std::nullopt, std::current_exception()};
    }
}

// Ends a run whose model went while it waited.
struct ModelGone {};

} // namespace automaticbackup

using namespace automaticbackup;

AutomaticBackupModel::AutomaticBackupModel(Members members, QObject *parent)
    : QObject(parent), m_members(std::move(members))
{
    Q_ASSERT(m_members.defaults && m_members.passwordStorage && m_members.destination);
    if (!m_members.seal)
        m_members.seal = sealDocument;
    load();
}

AutomaticBackupModel::~AutomaticBackupModel()
{
    if (m_scheduler)
        m_scheduler->cancel();
}

void AutomaticBackupModel::load()
{
    const SettingsValue stored = m_members.defaults->value(AutomaticBackupSettings::key);
    if (stored.isAbsent()) {
        // Backups set up in a file, or a row, that cannot be read would stop without a word.
        if (!settingsReadable(*m_members.defaults, AutomaticBackupSettings::key))
            setErrorMessage(sentence(AutomaticBackupError::Kind::folder));
        return;
    }
    // Anything unreadable stays as it is until a configuration replaces it.
    std::optional<AutomaticBackupSettings> settings;
    if (const QString *text = std::get_if<QString>(&stored.data))
        settings = AutomaticBackupSettings::fromJson(text->toUtf8());
    try {
        if (settings)
            settings->validate();
    } catch (const AutomaticBackupError &) {
        settings.reset();
    }
    if (settings)
        setSettings(settings);
    else
        setErrorMessage(sentence(AutomaticBackupError::Kind::folder));
}

QString AutomaticBackupModel::encoded(const AutomaticBackupSettings &settings)
{
    settings.validate();
    return QString::fromUtf8(settings.toJson());
}

void AutomaticBackupModel::store(const QString &text)
{
    if (!m_members.defaults->setText(AutomaticBackupSettings::key, text))
        throw AutomaticBackupError(AutomaticBackupError::Kind::write);
}

void AutomaticBackupModel::setEnabled(bool enabled)
{
    if (!m_settings)
        return;
    AutomaticBackupSettings copy = *m_settings;
    copy.enabled = enabled;
    try {
        store(encoded(copy));
    } catch (...) {
        setErrorMessage(sentence(AutomaticBackupError::Kind::folder));
        return;
    }
    setSettings(copy);
    setErrorMessage(std::nullopt);
    m_nextRetryAt.reset();
}

bool AutomaticBackupModel::configure(const QString &folder, const QString &password,
                                     AutomaticBackupSettings::Frequency frequency, int retention,
                                     bool includeDocuments)
{
    BackupDestinationAccess &destination = *m_members.destination;
    // The access refuses a link as the last step of a path: a folder picked through one
    // is checked where it really is.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const BackupLocation location{canonical.isEmpty() ? folder : canonical, {}};
    bool accessing = false;
    try {
        if (m_isRunning)
            throw AutomaticBackupError(AutomaticBackupError::Kind::unavailable);
        if (!EncryptedBackupCodec::validPassword(password))
            throw AutomaticBackupError(AutomaticBackupError::Kind::password);
        if (!destination.startAccess(location))
            throw AutomaticBackupError(AutomaticBackupError::Kind::folder);
        accessing = true;

        AutomaticBackupSettings next;
        next.bookmark = destination.makeBookmark(folder);
        // Kept across reconfigurations: the folder names this installation's files by it.
        next.installationID = m_settings ? m_settings->installationID : QUuid::createUuid();
        next.folderName = QFileInfo(QDir::cleanPath(folder)).fileName();
        next.frequency = frequency;
        next.retention = retention;
        next.includeDocuments = includeDocuments;
        next.enabled = true;
        const QString text = encoded(next);

        // An unreadable earlier password is simply replaced: there is nothing to put back.
        std::optional<QString> previousPassword;
        try {
            previousPassword = m_members.passwordStorage->load();
        } catch (const AutomaticBackupError &) {
        }
        m_members.passwordStorage->save(password);
        try {
            store(text);
        } catch (...) {
            // The old settings stay, so their password must too.
            try {
                if (previousPassword)
                    m_members.passwordStorage->save(*previousPassword);
            } catch (...) {
            }
            throw AutomaticBackupError(AutomaticBackupError::Kind::folder);
        }
        setSettings(next);
        setErrorMessage(std::nullopt);
        setNotice(configuredNotice);
        m_nextRetryAt.reset();
        destination.stopAccess(location);
        return true;
    } catch (const AutomaticBackupError &e) {
        setErrorMessage(e.message());
    } catch (...) {
        setErrorMessage(sentence(AutomaticBackupError::Kind::folder));
    }
    if (accessing)
        destination.stopAccess(location);
    return false;
}

void AutomaticBackupModel::start()
{
    if (m_scheduler)
        return;
    m_scheduler.emplace();
    scheduleLoop(QPointer<AutomaticBackupModel>(this), m_scheduler->token(), m_members.clock,
                 m_members.continuousClock);
}

QCoro::Task<> AutomaticBackupModel::scheduleLoop(QPointer<AutomaticBackupModel> self, CancellationToken cancel,
                                                 Clock *clock, Clock *continuousClock)
{
    for (;;) {
        if (cancel.isCancelled())
            co_return;
        co_await dueRun(self, clock->now());
        if (cancel.isCancelled())
            co_return;
        // Awaited outside the condition: GCC 12 resumes a finished frame when a
        // co_await sits inside an if.
        const bool elapsed = co_await continuousClock->sleep(checkInterval, cancel);
        if (!elapsed)
            co_return;
    }
}

bool AutomaticBackupModel::isDue(Instant now) const
{
    if (!m_settings || !m_settings->enabled)
        return false;
    // A success dated after now comes from a clock once set ahead: waiting for it would
    // stop the backups until that date.
    if (const auto last = m_settings->lastSuccessAt; last && *last <= now && next(m_settings->frequency, *last) > now)
        return false;
    // Likewise a retry time further away than one delay only holds back after a clock change.
    if (m_nextRetryAt && *m_nextRetryAt > now && m_nextRetryAt->secondsSince(now) <= retryDelay)
        return false;
    return true;
}

QCoro::Task<> AutomaticBackupModel::runIfDue(Instant now)
{
    return dueRun(QPointer<AutomaticBackupModel>(this), now);
}

QCoro::Task<> AutomaticBackupModel::dueRun(QPointer<AutomaticBackupModel> self, Instant now)
{
    if (!self || !self->isDue(now))
        co_return;
    co_await backupRun(self, now);
}

QCoro::Task<> AutomaticBackupModel::run(Instant now)
{
    return backupRun(QPointer<AutomaticBackupModel>(this), now);
}

QCoro::Task<> AutomaticBackupModel::backupRun(QPointer<AutomaticBackupModel> self, Instant now)
{
    // Up to isRunning = true nothing waits, so two runs never overlap.
    if (!self || self->m_isRunning)
        co_return;
    if (self->m_members.canRun && !self->m_members.canRun())
        co_return;
    if (!self->m_settings || !self->m_settings->enabled)
        co_return;
    self->setRunning(true);
    self->setErrorMessage(std::nullopt);
    self->setNotice(std::nullopt);

    AutomaticBackupSettings working = *self->m_settings;
    const std::shared_ptr<BackupDestinationAccess> destination = self->m_members.destination;
    std::optional<BackupLocation> granted;
    std::exception_ptr failure;
    try {
        const std::optional<QString> password = self->m_members.passwordStorage->load();
        if (!password || !EncryptedBackupCodec::validPassword(*password))
            throw AutomaticBackupError(AutomaticBackupError::Kind::keychain);
        const BackupDestinationAccess::Resolved resolved = destination->resolve(working.bookmark);
        if (!destination->startAccess(resolved.location))
            throw AutomaticBackupError(AutomaticBackupError::Kind::folder);
        granted = resolved.location;
        // Kept only when the run succeeds.
        if (resolved.stale)
            working.bookmark = destination->makeBookmark(resolved.location.path);
        VurBackupDocument document = self->m_members.makeDocument(working.includeDocuments);

        Outcome<QByteArray> sealed =
            co_await resultFromWorker(&sealOnWorker, self->m_members.seal, std::move(document), *password);
        if (!self)
            throw ModelGone();
        const QByteArray bytes = sealed.take();
        const EncryptedBackupFolder folder(resolved.location.path, working.installationID);
        Outcome<EncryptedBackupFolder::Result> written =
            co_await resultFromWorker(&writeOnWorker, folder, bytes, working.retention, now);
        if (!self)
            throw ModelGone();
        self->finishRun(working, now, written.take().cleanupWarning);
    } catch (...) {
        failure = std::current_exception();
    }
    if (granted)
        destination->stopAccess(*granted);
    // A model gone meanwhile hears of nothing and writes nothing.
    if (!self)
        co_return;
    if (failure)
        self->failRun(failure, now);
    self->setRunning(false);
}

void AutomaticBackupModel::finishRun(AutomaticBackupSettings working, Instant now, bool cleanupWarning)
{
    // A switch-off made while the run waited stays.
    working.enabled = m_settings ? m_settings->enabled : true;
    working.lastSuccessAt = now;
    working.lastError.reset();
    store(encoded(working));
    setSettings(working);
    m_nextRetryAt.reset();
    setNotice(cleanupWarning ? savedWithLeftoversNotice : savedNotice);
}

void AutomaticBackupModel::failRun(const std::exception_ptr &error, Instant now)
{
    const QString message = runSentence(error);
    setErrorMessage(message);
    m_nextRetryAt = now.addingSeconds(retryDelay);
    if (!m_settings)
        return;
    // The current settings, not the run's copy: a bookmark renewed by the run is dropped.
    AutomaticBackupSettings current = *m_settings;
    current.lastError = message;
    try {
        store(encoded(current));
    } catch (...) {
        return; // the sentence is on view anyway
    }
    setSettings(current);
}

void AutomaticBackupModel::setSettings(const std::optional<AutomaticBackupSettings> &settings)
{
    assignAndNotify(this, m_settings, settings, &AutomaticBackupModel::settingsChanged);
}

void AutomaticBackupModel::setRunning(bool running)
{
    assignAndNotify(this, m_isRunning, running, &AutomaticBackupModel::isRunningChanged);
}

void AutomaticBackupModel::setErrorMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_errorMessage, message, &AutomaticBackupModel::errorMessageChanged);
}

void AutomaticBackupModel::setNotice(const std::optional<QString> &notice)
{
    assignAndNotify(this, m_notice, notice, &AutomaticBackupModel::noticeChanged);
}

} // namespace zorvik
