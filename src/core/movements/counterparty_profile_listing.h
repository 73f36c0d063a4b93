#pragma once

#include "core/bank/vur_transaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the counterparty section lists and offers beside the profile itself.
struct CounterpartyProfileListing {
    static constexpr int pageSize = 50;
    int limit = pageSize;

    int shown(int count) const { return qMin(limit, count); }
    bool hasMore(int count) const { return limit < count; }
    void showMore() { limit += pageSize; }
    // Another period starts the list afresh.
    void reset() { limit = pageSize; }

    // The chart's currencies: those of the related movements and the chosen one, by code.
    static QStringList chartCurrencies(const QList<VurTransaction> &rows, const QString &current);
    // Exact comparison, no trimming: a trailing space is an unsaved change.
    static bool aliasIsUnsaved(const QString &typed, const std::optional<QString> &stored);
};

} // namespace zorvik
