#pragma once

#include "core/bank/vur_secret.h"
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_request_gate.h"
#include "core/bank/vur_statement_client.h"
#include "foundation/operation_cancelled.h"
#include "platform/clock.h"

#include <QList>
#include <functional>
#include <optional>
#include <variant>

namespace zorvik {

// A statement source that answers from a script, through a real request gate on
// the test's clock, so the spacing between requests is the bank's.
class ScriptedStatementClient final : public VurStatementClient {
public:
    // One answer: a statement or an error, after `seconds` of download time on the clock.
    struct Answer {
        std::variant<VurStatement, VurAPIError> outcome;
        double seconds = 0;
    };

    explicit ScriptedStatementClient(Clock &clock) : m_clock(clock), m_gate(clock) {}

    // Taken in order; when the script is empty, `fallback` answers (network failure without one).
    QList<Answer> script;
    std::function<Answer(const VurStatementRequest &)> fallback;
    QList<VurStatementRequest> requests;
    // Wall-clock times at which the requests started.
    QList<Instant> startedAt;
    mutable int nextAllowedQuestions = 0;
    // Downloads run to their end even when cancelled, as one already answered would.
    bool ignoresCancel = false;

    VurRequestGate &gate() { return m_gate; }

    QCoro::Task<VurStatement> fetch(QString token, VurStatementRequest request, CancellationToken cancel) override
    {
        const QString tokenID = VurSecret::fingerprint(token);
        m_gate.reserve(tokenID);
        requests.append(request);
        startedAt.append(m_clock.now());
        Answer answer = !script.isEmpty() ? script.takeFirst()
                        : fallback       ? fallback(request)
                                         : Answer{VurAPIError::networkUnavailable(), 0};
        bool elapsed = true;
        if (answer.seconds > 0) {
            // Into locals first: a temporary inside a co_await expression is freed twice by GCC 12.
            const CancellationToken downloadCancel = ignoresCancel ? CancellationToken() : cancel;
            const bool slept = co_await m_clock.sleep(answer.seconds, downloadCancel);
            elapsed = slept;
        }
        m_gate.finish(tokenID);
        if (!elapsed || (!ignoresCancel && cancel.isCancelled()))
            throw OperationCancelled();
        if (const auto *error = std::get_if<VurAPIError>(&answer.outcome)) {
            if (error->kind() == VurAPIError::Kind::throttled)
                m_gate.penalize(tokenID, error->until().secondsSince(m_clock.now()));
            throw *error;
        }
        co_return std::get<VurStatement>(answer.outcome);
    }

    Instant nextAllowed(const QString &tokenID) const override
    {
        ++nextAllowedQuestions;
        return m_gate.nextAllowed(tokenID);
    }

private:
    Clock &m_clock;
    VurRequestGate m_gate;
};

} // namespace zorvik
