// Starting a synchronisation, storing and publishing its outcome, and the five-minute loop.
#include "core/accounts/vur_sync_service.h"

#include "core/bank/vur_account_error.h"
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

// An already finished task, returned by every early exit of startSync so that a caller awaiting it
// resumes at once without a run being started.
QCoro::Task<> finished()
{
    co_return;
}

// The token as the keychain gives it: a failure that is not the bank's own becomes
// the keychain's sentence, never the network's.
std::optional<QString> readToken(const std::function<std::optional<QString>()> &loadToken)
{
    try {
        // A missing loader counts the same as an empty keychain: no token, which startSync answers
        // with resetForTokenChange.
        return loadToken ? loadToken() : std::nullopt;
    } catch (const VurAPIError &) {
        // The bank's own error keeps its sentence; anything else the loader throws becomes
        // keychainUnavailable.
        throw;
    } catch (...) {
        throw VurAPIError::keychainUnavailable();
    }
}

} // namespace

// ---- start

QCoro::Task<> VurSyncService::startSync(std::optional<HistoryImportPeriod> importPeriod)
{
    // A call while a run is going does nothing, so the automatic loop's call never stacks onto a
    // manual one.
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
    // No stored token is not a failure: the service is reset for the token change and no failed
    // state is set.
    if (!stored) {
        resetForTokenChange();
        return finished();
    }
    QString token;
    try {
        // Whatever validation throws is reported with the invalidToken sentence.
        token = VurTokenValidator::validate(*stored);
    } catch (...) {
        setState(VurSyncState::failed(VurAPIError::invalidToken().message()));
        return finished();
    }
    setHasToken(true);
    const QString tokenID = VurSecret::fingerprint(token);
    // Captured so that publishRunFailure can drop the failure of a run whose generation has since
    // changed.
    const qint64 generation = m_generation;

    const std::shared_ptr<VurBookmarkStorage> bookmarks = activeBookmarkStorage();
    std::optional<VurBookmarkBinding> binding;
    try {
        if (bookmarks)
            binding = bookmarks->load();
    } catch (...) {
        binding.reset(); // an unreadable binding is no binding
    }

    // The plan compares the saved binding and the stored history with this token's fingerprint and
    // the previous active one, so it must run before setActiveTokenID replaces that ID.
    const SyncRunner::Plan plan =
        SyncRunner::plan(binding, tokenID, m_activeTokenID, m_storedHistory, importPeriod.has_value());
    // Without an import period, the recovery range reaches back to the last success only for a
    // known token; a new token gets only the recent range.
    const VurDateRange range = importPeriod
                                   ? HistoryImportPeriods::range(*importPeriod, m_clock->now())
                                   : recoveryRange(plan.knownToken ? m_lastSuccess : std::nullopt);
    setActiveTokenID(tokenID);

    // Bookmarks are invalidated before the run, so a run that breaks off leaves no marker to
    // trust; if this write fails, no run starts and the service shows offline.
    try {
        m_history->invalidateBookmarks();
    } catch (...) {
        setState(VurSyncState::failed(storeWriteSentence));
        setIsOffline(true);
        return finished();
    }
    // The in-memory copy mirrors the store, so bookmarkUsable false is published before the run.
    StoredVurHistory invalidated = m_storedHistory;
    invalidated.bookmarkUsable = false;
    setStoredHistory(invalidated);
    setIsSyncRunning(true);
    setImportingHistory(importPeriod.has_value());
    setState(VurSyncState::syncing());

    // A fresh cancellation source for each run; its token travels inside the Run.
    m_syncTask.emplace();
    SyncRunner::Run run{token,    tokenID,        plan.useLast, range, importPeriod.has_value(), generation,
                        m_syncTask->token(), m_storedHistory.coverage, m_client, m_clock, bookmarks};
    return m_runner->perform(std::move(run));
}

// Example: if the recent range starts on 20 May and the last success was on 10 May, the range
// starts on 9 May; a success inside the recent range leaves its start unchanged.
VurDateRange VurSyncService::recoveryRange(std::optional<Instant> previousSuccess) const
{
    const VurDateRange recent = VurDateRange::recent(m_clock->now());
    if (!previousSuccess)
        return recent;
    const Instant dayBefore = PragueCalendar::addingDays(*previousSuccess, -1);
    return VurDateRange(std::min(dayBefore, recent.start()), recent.end());
}

void VurSyncService::storeRunResult(const SyncRunner::Run &run, const VurStatement &statement,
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
    // A token that was removed, replaced or no longer validates gives a different or empty ID, so
    // the statement is dropped as a cancellation and never stored under another token.
    if (currentID != run.tokenID)
        throw OperationCancelled();

    // When the run continued from the last marker, a statement for another account cannot belong
    // to it.
    if (run.useLast && m_account && m_account->identity() != statement.account.identity())
        throw VurAPIError::invalidResponse();
    if (!m_history)
        throw VurHistoryError::unreadable();
    // This callback can throw to reject the account before anything is written.
    if (m_validateAccount)
        m_validateAccount(statement.account);

    // Example: 120 movements before and 150 after give "Nové pohyby: 30"; fewer after give 0
    // through the max below.
    const qsizetype before = m_transactions.size();
    m_history->upsert(statement, m_clock->now(), requestedRange);
    auto [stored, change] = nextHistory();

    // If the callback throws, history is reloaded so the in-memory state matches the store, and
    // the callback's exception is rethrown; success is never set.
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

    // The binding ties the token fingerprint to the account key and revision, so that the next
    // start can plan to continue from the marker.
    if (stored.bookmarkUsable && stored.accountKey && stored.revision) {
        try {
            if (run.bookmarks)
                run.bookmarks->save(VurBookmarkBinding{run.tokenID, *stored.accountKey, *stored.revision});
        } catch (...) {
            // Without a binding the marker cannot be trusted: the next run fetches ranges.
            m_history->invalidateBookmarks();
            setLocalDataNotice(bookmarkSaveNotice);
            auto [invalidated, more] = nextHistory();
            stored = std::move(invalidated);
            change.merge(more);
        }
    }

    // History is published before the success state, so views that react to success already see
    // the new movements.
    publishHistory(stored, std::move(change));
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

void VurSyncService::publishRunFailure(const SyncRunner::Run &run, const std::exception_ptr &error)
{
    // A failure from a run of an earlier generation is ignored.
    if (m_generation != run.generation)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled &) {
        setIsOffline(true);
        setState(VurSyncState::idle());
        return;
    } catch (const VurAPIError &apiError) {
        // A throttled response sets both the next request and the state to the bank's until
        // instant; every other API error falls through to the general path.
        if (apiError.kind() == VurAPIError::Kind::throttled) {
            setNextRequestAt(apiError.until());
            setIsOffline(true);
            setState(VurSyncState::throttled(apiError.until()));
            return;
        }
    } catch (...) {
    }
    // Otherwise the next request time comes from the client's limit for this token.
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
        // An unreadable history maps to the store-open sentence; every other history error kind
        // maps to the store-write sentence.
        return e.kind() == VurHistoryError::Kind::unreadable ? storeOpenSentence : storeWriteSentence;
    } catch (const VurAPIError &e) {
        return e.message();
    } catch (...) {
    }
    // Errors of any other type are worded as an unavailable network.
    return VurAPIError::networkUnavailable().message();
}

// ---- automatic synchronisation

void VurSyncService::setAutomaticSync(bool enabled)
{
    setAutomaticSyncEnabled(enabled);
    // A choice that cannot be stored still holds until the application quits.
    (void)m_preferences->setBoolean(automaticSyncKey, enabled);
    // The running loop is cancelled before a new one starts, so enabling again restarts the
    // interval from zero.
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
    // The returned task is not kept: the loop's life rests on the cancellation token and on the
    // QPointer.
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
        // A sleep that did not run its full interval, such as one that was cancelled, ends the
        // loop.
        if (!elapsed)
            co_return;
        // The loop also ends if the service is gone or automatic sync was switched off without
        // cancelling it.
        if (!self || !self->m_automaticSyncEnabled)
            co_return;
        // Without a token the loop skips this turn but keeps sleeping.
        if (self->m_hasToken)
            co_await self->startSync(std::nullopt);
        // A cancellation during the sync ends the loop instead of sleeping again.
        if (cancel.isCancelled())
            co_return;
    }
}

} // namespace zorvik
