/*
 * Runs one download of a bank statement for a service that may be destroyed or may start a newer
 * run in the meantime. plan uses the stored binding and the shown history to decide whether the
 * token owns that history and whether the run may download after the bank's marker. performRun
 * tries the marker download first and switches to a range download when the bank reports too many
 * records. It then hands the statement, the range still to cover and the next allowed request time
 * to the service. fetchRange works through a queue of ranges, waits on the client's gate and
 * halves any range that is too large.
 */
#include "core/accounts/sync_runner.h"

#include "core/accounts/vur_sync_service.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_statement_client.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <QList>

namespace zorvik {

// ---- the binding decision

SyncRunner::Plan SyncRunner::plan(const std::optional<VurBookmarkBinding> &binding, const QString &tokenID,
                                  const std::optional<QString> &activeTokenID, const StoredVurHistory &shown,
                                  bool isHistoryImport)
{
    // The binding describes the shown history only when it was made with this token and for the
    // same account key as the history. A history with no account key never matches.
    const bool bindingNamesHistory = binding && binding->tokenFingerprint == tokenID && shown.accountKey
                                     && *shown.accountKey == binding->accountKey;
    Plan plan;
    // The token is known if it is the active one, or if the binding ties it to the shown history.
    plan.knownToken = activeTokenID == tokenID || bindingNamesHistory;
    // The marker download also needs the history unchanged since binding (equal revisions) and a
    // usable bookmark. A history import always downloads by range. Example: binding revision 7
    // with shown revision 8 gives useLast false, while knownToken can still be true.
    plan.useLast = !isHistoryImport && bindingNamesHistory && shown.revision && *shown.revision == binding->revision
                   && shown.bookmarkUsable;
    return plan;
}

SyncRunner::SyncRunner(VurSyncService &service) : m_service(&service) {}

QCoro::Task<> SyncRunner::perform(Run run)
{
    // The coroutine holds the service through a QPointer rather than this runner, so after each
    // suspension it can tell whether the service was destroyed.
    return performRun(m_service, std::move(run));
}

// ---- the run

void SyncRunner::ensureCurrent(const QPointer<VurSyncService> &self, const Run &run)
{
    // This check runs before each effect on the service. Any await may have let a cancel, the
    // service's destruction or a newer generation take over.
    if (run.cancel.isCancelled() || !self || self->m_generation != run.generation)
        throw OperationCancelled();
}

QCoro::Task<> SyncRunner::performRun(QPointer<VurSyncService> self, Run run)
{
    VurStatementClient *client = run.client;
    std::exception_ptr failure;
    try {
        if (!client)
            throw VurAPIError::networkUnavailable();
        std::optional<VurDateRange> requested = run.range;
        VurStatement statement;
        // A run that does not use the marker downloads the whole range at once. afterLast records
        // that a marker request was already made, so the range download must wait on the gate
        // before its first request.
        bool wholeRange = !run.useLast;
        bool afterLast = false;
        if (run.useLast) {
            try {
                VurStatement downloaded = co_await client->fetch(run.token, VurStatementRequest::last(), run.cancel);
                statement = std::move(downloaded);
                // After a marker download, requested becomes the part of the range not yet covered
                // by stored data. It runs from the end of the stored coverage to the range end,
                // provided that coverage end starts a day no later than the range end; otherwise
                // nothing is requested.
                requested.reset();
                if (run.storedCoverage
                    && PragueCalendar::startOfDay(run.storedCoverage->end()) <= run.range.end())
                    requested = VurDateRange(run.storedCoverage->end(), run.range.end());
            } catch (const VurAPIError &error) {
                // Any other bank error ends the run and becomes its published failure.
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
        // The next allowed time is read after the downloads, so it includes the requests just
        // made.
        const Instant next = client->nextAllowed(run.tokenID);
        ensureCurrent(self, run);
        self->storeRunResult(run, statement, requested, next);
    } catch (...) {
        // Every failure, including OperationCancelled, is kept and handled after the try, so the
        // cleanup below runs whether the run succeeds or fails.
        failure = std::current_exception();
    }

    // If the service is destroyed, the run ends quietly and nothing is published.
    if (!self)
        co_return;
    // Failures are passed to the service even when this run is no longer its current one.
    if (failure)
        self->publishRunFailure(run, failure);
    // Only the current run clears the running flags and the task slot. A superseded run must leave
    // its successor's state alone.
    if (self->m_generation == run.generation) {
        self->setIsSyncRunning(false);
        self->setImportingHistory(false);
        self->m_syncTask.reset();
    }
}

// ---- range download

QCoro::Task<VurStatement> SyncRunner::fetchRange(QPointer<VurSyncService> self, const Run &run,
                                                 VurDateRange range, bool waitFirst)
{
    VurStatementClient *client = run.client;
    Clock *clock = run.clock;
    // pending holds the ranges still to download, in date order. Split halves go to its front, so
    // the range is covered from start to end.
    QList<VurDateRange> pending{range};
    std::optional<VurAccount> account;
    QList<VurTransaction> movements;
    bool bookmark = false;
    // The first request skips the gate wait unless waitFirst asks for it.
    bool first = true;

    while (!pending.isEmpty()) {
        ensureCurrent(self, run);
        // The gate is asked again after each wait: its deadlines stand still while the
        // machine sleeps, the wait does not, so a wait across a suspend ends too early.
        for (bool wait = !first || waitFirst; wait;) {
            const Instant next = client->nextAllowed(run.tokenID);
            ensureCurrent(self, run);
            // A positive value means the gate is still closed. Example: if next is 12.3 s ahead,
            // the state shows throttled, the run sleeps 12.3 s, and then the gate is asked again.
            const double seconds = next.secondsSince(clock->now());
            wait = seconds > 0;
            if (wait) {
                self->setNextRequestAt(next);
                self->setState(VurSyncState::throttled(next));
                // sleep returns false when the cancellation token cut the wait short.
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
            // Every part must describe the same account. A change of identity between parts makes
            // the whole response invalid.
            if (account && account->identity() != statement.account.identity())
                throw VurAPIError::invalidResponse();
            account = statement.account;
            movements.append(statement.transactions);
            // The bookmark flag of the last part downloaded wins.
            bookmark = statement.hasServerBookmark;
        } catch (const VurAPIError &error) {
            if (error.kind() != VurAPIError::Kind::tooManyRecords)
                throw;
            tooLarge = true;
        }
        if (tooLarge) {
            // Example: a 30-day part that is too large becomes two halves. Both are placed before
            // the remaining parts, first half first. A part that cannot be split further ends the
            // run with tooManyRecords.
            const auto halves = part.split();
            if (!halves)
                throw VurAPIError::tooManyRecords();
            pending.prepend(halves->second);
            pending.prepend(halves->first);
        }
    }
    if (!account)
        throw VurAPIError::invalidResponse();
    // The statement joins the movements of all parts in download order.
    co_return VurStatement{*account, movements, bookmark};
}

} // namespace zorvik
