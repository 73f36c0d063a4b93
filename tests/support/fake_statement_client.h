#pragma once

#include "core/bank/vur_statement_client.h"
#include "platform/clock.h"

#include <QHash>
#include <stdexcept>

namespace zorvik {

// A statement source that answers the gate question from a table; downloads
// are not part of what it stands in for.
class FakeStatementClient final : public VurStatementClient {
public:
    explicit FakeStatementClient(const Clock &clock) : m_clock(clock) {}

    QHash<QString, Instant> nextAllowedByToken; // unknown tokens may start now
    mutable QStringList askedFor;

    QCoro::Task<VurStatement> fetch(QString, VurStatementRequest, CancellationToken) override
    {
        throw std::logic_error("FakeStatementClient does not download");
        co_return VurStatement{};
    }

    Instant nextAllowed(const QString &tokenID) const override
    {
        askedFor.append(tokenID);
        return nextAllowedByToken.value(tokenID, m_clock.now());
    }

private:
    const Clock &m_clock;
};

} // namespace zorvik
