// The synchronisation run, its range download and the five-minute loop.
#include "core/accounts/vur_sync_service.h"

#include "core/accounts/vur_account_error.h"
#include "core/bank/vur_secret.h"
#include "core/bank/vur_token_validator.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_statement_client.h"
#include "core/history/vur_bookmark_storage.h"
#include "core/history/vur_history_error.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"
#include "platform/settings_store.h"

#include <QList>
#include <algorithm>

namespace zorvik {

namespace {

QCoro::Task<> finished()
{
    co_return;
}

// The token as the keychain gives it: a failure that is not the bank's own becomes
// the keychain's sentence, never the network's.
std::optional<QString> readToken(const std::function<std::optional<QString>()> &loadToken)
{
    try {
        return loadToken ? loadToken() : std::nullopt;
    } catch (const VurAPIError &) {
        throw;
    } catch (...) {
        throw VurAPIError::keychainUnavailable();
    }
}

} // namespace

// ---- start

QCoro::Task<> VurSyncService::startSync(std::optional<HistoryImportPeriod> importPeriod)
{
    if (m_isSyncRunning)
        return finished();
    if (!m_localStoreAvailable || !m_history) {
        setState(VurSyncState::failed(storeOpenSentence));
        return finished();
    }
    setLocalDataNotice(std::nullopt);
    setHistoryImportNotice(std::nullopt);

    std::optional<QString> stored;
    try {
        stored = readToken(m_loadToken);
    } catch (const VurAPIError &error) {
        setState(VurSyncState::failed(error.message()));
        return finished();
    }
    if (!stored) {
        resetForTokenChange();
        return finished();
    }
    QString token;
    try {
        token = VurTokenValidator::validate(*stored);
    } catch (...) {
        setState(VurSyncState::failed(VurAPIError::invalidToken().message()));
        return finished();
    }
    setHasToken(true);
    const QString tokenID = VurSecret::fingerprint(token);
    const qint64 generation = m_generation;

    const std::shared_ptr<VurBookmarkStorage> bookmarks = activeBookmarkStorage();
    std::optional<VurBookmarkBinding> binding;
    try {
        if (bookmarks)
            binding = bookmarks->load();
    } catch (...) {
        binding.reset(); // an unreadable binding is no binding
    }

    const StoredVurHistory &snapshot = m_storedHistory;
    const bool bindingNamesHistory = binding && binding->tokenFingerprint == tokenID && snapshot.accountKey
                                     && *snapshot.accountKey == binding->accountKey;
    const bool knownToken = m_activeTokenID == tokenID || bindingNamesHistory;
    const bool useLast = !importPeriod && bindingNamesHistory && snapshot.revision
                         && *snapshot.revision == binding->revision && snapshot.bookmarkUsable;
    const VurDateRange range = importPeriod
                                   ? HistoryImportPeriods::range(*importPeriod, m_clock->now())
                                   : recoveryRange(knownToken ? m_lastSuccess : std::nullopt);
    setActiveTokenID(tokenID);

    try {
        m_history->invalidateBookmarks();
    } catch (...) {
        setState(VurSyncState::failed(storeWriteSentence));
        setIsOffline(true);
        return finished();
    }
    StoredVurHistory invalidated = m_storedHistory;
    invalidated.bookmarkUsable = false;
    setStoredHistory(invalidated);
    setIsSyncRunning(true);
    setImportingHistory(importPeriod.has_value());
    setState(VurSyncState::syncing());

    m_syncTask.emplace();
    SyncRun run{token,    tokenID,        useLast,    range, importPeriod.has_value(), generation, m_syncTask->token(),
                m_storedHistory.coverage, m_client, m_clock, bookmarks};
    return performSync(QPointer<VurSyncService>(this), std::move(run));
}

VurDateRange VurSyncService::recoveryRange(std::optional<Instant> previousSuccess) const
{
    const VurDateRange recent = VurDateRange::recent(m_clock->now());
    if (!previousSuccess)
        return recent;
    const Instant dayBefore = PragueCalendar::addingDays(*previousSuccess, -1);
    return VurDateRange(std::min(dayBefore, recent.start()), recent.end());
}

// ---- the run

void VurSyncService::ensureCurrent(const QPointer<VurSyncService> &self, const SyncRun &run)
{
    if (run.cancel.isCancelled() || !self || self->m_generation != run.generation)
        throw OperationCancelled();
}

QCoro::Task<> VurSyncService::performSync(QPointer<VurSyncService> self, SyncRun run)
{
    VurStatementClient *client = run.client;
    std::exception_ptr failure;
    try {
        if (!client)
            throw VurAPIError::networkUnavailable();
        std::optional<VurDateRange> requested = run.range;
        VurStatement statement;
        bool wholeRange = !run.useLast;
        bool afterLast = false;
        if (run.useLast) {
            try {
                VurStatement downloaded = co_await client->fetch(run.token, VurStatementRequest::last(), run.cancel);
                statement = std::move(downloaded);
                requested.reset();
                if (run.storedCoverage
                    && PragueCalendar::startOfDay(run.storedCoverage->end()) <= run.range.end())
                    requested = VurDateRange(run.storedCoverage->end(), run.range.end());
            } catch (const VurAPIError &error) {
                if (error.kind() != VurAPIError::Kind::tooManyRecords)
                    throw;
                // Too much since the marker: the whole range, once the gate allows.
                wholeRange = true;
                afterLast = true;
            }
        }
        if (wholeRange) {
            ensureCurrent(self, run);
            VurStatement downloaded = co_await fetchRange(self, run, run.range, afterLast);
            statement = std::move(downloaded);
        }

        ensureCurrent(self, run);
        const Instant next = client->nextAllowed(run.tokenID);
        ensureCurrent(self, run);
        self->storeRunResult(run, statement, requested, next);
    } catch (...) {
        failure = std::current_exception();
    }

    if (!self)
        co_return;
    if (failure)
        self->publishRunFailure(run, failure);
    if (self->m_generation == run.generation) {
        self->setIsSyncRunning(false);
        self->setImportingHistory(false);
        self->m_syncTask.reset();
    }
}

void VurSyncService::storeRunResult(const SyncRun &run, const VurStatement &statement,
                                    const std::optional<VurDateRange> &requestedRange, Instant next)
{
    // The keychain must still hold the token the statement was downloaded with.
    const std::optional<QString> current = readToken(m_loadToken);
    std::optional<QString> currentID;
    try {
        if (current)
            currentID = VurSecret::fingerprint(VurTokenValidator::validate(*current));
    } catch (...) {
        // An unusable token is as good as another one.
    }
    if (currentID != run.tokenID)
        throw OperationCancelled();

    if (run.useLast && m_account && m_account->identity() != statement.account.identity())
        throw VurAPIError::invalidResponse();
    if (!m_history)
        throw VurHistoryError::unreadable();
    if (m_validateAccount)
        m_validateAccount(statement.account);

    const qsizetype before = m_transactions.size();
    const StoredVurHistory stored = m_history->upsert(statement, m_clock->now(), requestedRange);

    if (m_onSyncedAccount) {
        try {
            m_onSyncedAccount(statement.account, stored.lastSuccessAt);
        } catch (...) {
            try {
                reloadHistory();
            } catch (...) {
                // The registry's failure is the one to report.
            }
            throw;
        }
    }

    if (stored.bookmarkUsable && stored.accountKey && stored.revision) {
        try {
            if (run.bookmarks)
                run.bookmarks->save(VurBookmarkBinding{run.tokenID, *stored.accountKey, *stored.revision});
        } catch (...) {
            // Without a binding the marker cannot be trusted: the next run fetches ranges.
            m_history->invalidateBookmarks();
            setLocalDataNotice(bookmarkSaveNotice);
        }
    }

    reloadHistory();
    setNextRequestAt(next);
    setIsOffline(false);
    setState(VurSyncState::success(m_clock->now()));

    if (run.isHistoryImport) {
        const QString format = QStringLiteral("d. MMMM yyyy");
        const qsizetype added = std::max<qsizetype>(0, m_transactions.size() - before);
        setHistoryImportNotice(QStringLiteral("Načteno období ") + ReminderDates::text(run.range.start(), format)
                               + QStringLiteral(" – ") + ReminderDates::text(run.range.end(), format)
                               + QStringLiteral(". Nové pohyby: ") + QString::number(added) + QStringLiteral("."));
    }
}

void VurSyncService::publishRunFailure(const SyncRun &run, const std::exception_ptr &error)
{
    if (m_generation != run.generation)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled &) {
        setIsOffline(true);
        setState(VurSyncState::idle());
        return;
    } catch (const VurAPIError &apiError) {
        if (apiError.kind() == VurAPIError::Kind::throttled) {
            setNextRequestAt(apiError.until());
            setIsOffline(true);
            setState(VurSyncState::throttled(apiError.until()));
            return;
        }
    } catch (...) {
    }
    if (m_client)
        setNextRequestAt(m_client->nextAllowed(run.tokenID));
    setIsOffline(true);
    setState(VurSyncState::failed(runFailureSentence(error)));
}

QString VurSyncService::runFailureSentence(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VurAccountError &e) {
        return e.message();
    } catch (const VurHistoryError &e) {
        return e.kind() == VurHistoryError::Kind::unreadable ? storeOpenSentence : storeWriteSentence;
    } catch (const VurAPIError &e) {
        return e.message();
    } catch (...) {
    }
    return VurAPIError::networkUnavailable().message();
}

// ---- range download

QCoro::Task<VurStatement> VurSyncService::fetchRange(QPointer<VurSyncService> self, const SyncRun &run,
                                                     VurDateRange range, bool waitFirst)
{
    VurStatementClient *client = run.client;
    Clock *clock = run.clock;
    QList<VurDateRange> pending{range};
    std::optional<VurAccount> account;
    QList<VurTransaction> movements;
    bool bookmark = false;
    bool first = true;

    while (!pending.isEmpty()) {
        ensureCurrent(self, run);
        // The gate is asked again after each wait: its deadlines stand still while the
        // machine sleeps, the wait does not, so a wait across a suspend ends too early.
        for (bool wait = !first || waitFirst; wait;) {
            const Instant next = client->nextAllowed(run.tokenID);
            ensureCurrent(self, run);
            const double seconds = next.secondsSince(clock->now());
            wait = seconds > 0;
            if (wait) {
                self->setNextRequestAt(next);
                self->setState(VurSyncState::throttled(next));
                const bool elapsed = co_await clock->sleep(seconds, run.cancel);
                if (!elapsed)
                    throw OperationCancelled();
                ensureCurrent(self, run);
            }
        }
        first = false;
        self->setState(VurSyncState::syncing());

        const VurDateRange part = pending.takeFirst();
        bool tooLarge = false;
        try {
            const VurStatement statement =
                co_await client->fetch(run.token, VurStatementRequest::periods(part), run.cancel);
            if (account && account->identity() != statement.account.identity())
                throw VurAPIError::invalidResponse();
            account = statement.account;
            movements.append(statement.transactions);
            bookmark = statement.hasServerBookmark;
        } catch (const VurAPIError &error) {
            if (error.kind() != VurAPIError::Kind::tooManyRecords)
                throw;
            tooLarge = true;
        }
        if (tooLarge) {
            const auto halves = part.split();
            if (!halves)
                throw VurAPIError::tooManyRecords();
            pending.prepend(halves->second);
            pending.prepend(halves->first);
        }
    }
    if (!account)
        throw VurAPIError::invalidResponse();
    co_return VurStatement{*account, movements, bookmark};
}

// ---- automatic synchronisation

void VurSyncService::setAutomaticSync(bool enabled)
{
    setAutomaticSyncEnabled(enabled);
    // A choice that cannot be stored still holds until the application quits.
    (void)m_preferences->setBoolean(automaticSyncKey, enabled);
    if (m_automaticTask) {
        m_automaticTask->cancel();
        m_automaticTask.reset();
    }
    if (enabled)
        startAutomaticTask();
}

void VurSyncService::startAutomaticTask()
{
    m_automaticTask.emplace();
    automaticLoop(QPointer<VurSyncService>(this), m_automaticTask->token(), m_continuousClock);
}

QCoro::Task<> VurSyncService::automaticLoop(QPointer<VurSyncService> self, CancellationToken cancel, Clock *clock)
{
    if (cancel.isCancelled())
        co_return;
    for (;;) {
        // Awaited outside the condition: GCC 12 resumes a finished frame when a
        // co_await sits inside an if.
        const bool elapsed = co_await clock->sleep(automaticInterval, cancel);
        if (!elapsed)
            co_return;
        if (!self || !self->m_automaticSyncEnabled)
            co_return;
        if (self->m_hasToken)
            co_await self->startSync(std::nullopt);
        if (cancel.isCancelled())
            co_return;
    }
}

} // namespace zorvik
