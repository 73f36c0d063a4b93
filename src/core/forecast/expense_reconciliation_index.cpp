/*
 * Indexes a list of bank movements once, so that reconciliation can find rows by id, walk the
 * movements of a date range in order, and read each movement's service id and search texts. The
 * constructor fills all the immutable tables in one pass over the rows, then sorts the date and
 * numeric-id tables. rowOf and nextRowWithSameID together list every row that shares an id.
 * earliestPayment and foldTexts fill mutable caches under one mutex. searchText and searchFields
 * read the folded texts of a row, and must be called only after foldTexts has covered that row's
 * date.
 */
#include "core/forecast/expense_reconciliation_index.h"

#include "core/subscriptions/subscription_detector.h"
#include "foundation/text_rules.h"

#include <QMutexLocker>
#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

// Bank ids are digits: as numbers they sort and search without hashing 100 000 texts.
// Nothing for any other text, and for leading zeros, which would make two texts one.
std::optional<qint64> numericID(const QString &id)
{
    // At most 18 digits keeps the value below 10^18, so the qint64 cannot overflow. "0" alone is
    // accepted, but "007" is not, because it would give the same number as "7".
    if (id.isEmpty() || id.size() > 18 || (id.size() > 1 && id.front() == u'0'))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Example: "123" gives (1*10+2)*10+3 = 123.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

ExpenseReconciliationIndex::ExpenseReconciliationIndex(QList<VurTransaction> transactions, QString scope,
                                                       TransferExclusionSet exclusions,
                                                       QMap<QString, QString> aliases,
                                                       std::span<const QString *const> serviceIDs)
    : m_transactions(std::move(transactions)), m_scope(std::move(scope)), m_exclusions(std::move(exclusions)),
      m_aliases(std::move(aliases))
{
    const qsizetype count = m_transactions.size();
    m_serviceIDs.resize(size_t(count));
    // A value of -1 marks the end of a chain of rows with the same id. The chains are linked
    // below.
    m_nextWithID.assign(size_t(count), -1);
    m_byDate.reserve(size_t(count));
    m_byNumericID.reserve(size_t(count));
    QString lastCurrency;
    int lastCode = -1;
    // Service ids of movements missing from the given map, by key: many share one.
    QHash<QString, QString> hashedByKey;
    for (qsizetype row = 0; row < count; ++row) {
        const VurTransaction &movement = m_transactions.at(row);
        // Numeric ids only go into the sorted vector here, and their duplicates are chained after
        // the sort. Any other id keeps its first row in the hash and appends later rows at the
        // tail of that row's chain, so each chain runs in increasing row order.
        if (const auto number = numericID(movement.id)) {
            m_byNumericID.push_back({*number, row});
        } else {
            const auto first = m_rowOfID.constFind(movement.id);
            if (first == m_rowOfID.cend()) {
                m_rowOfID.insert(movement.id, row);
            } else {
                qsizetype last = first.value();
                // The walk goes to the chain's tail every time, so an id already seen k times
                // costs k steps for its next copy.
                while (m_nextWithID[size_t(last)] >= 0)
                    last = m_nextWithID[size_t(last)];
                m_nextWithID[size_t(last)] = row;
            }
        }
        const bool transfer = m_exclusions.isTransfer(movement);
        const bool outgoing = !movement.amount.isNaN() && movement.amount.isNegative();
        // A movement whose date is not a finite number of seconds stays out of the date order and
        // gets no currency code, though it still gets a service id.
        const bool dated = std::isfinite(movement.date.secondsSinceReference());
        if (dated) {
            // Most movements share the account's own currency.
            if (movement.currency != lastCurrency) {
                auto code = m_currencyCodes.constFind(movement.currency);
                if (code == m_currencyCodes.cend())
                    code = m_currencyCodes.insert(movement.currency, int(m_currencyCodes.size()));
                lastCurrency = movement.currency;
                lastCode = code.value();
            }
            m_byDate.push_back({movement.date, row, lastCode, outgoing, transfer});
        }
        // An own transfer keeps an empty service id, and earliestPayment skips it through the
        // entry's transfer flag.
        if (transfer)
            continue;
        QString &serviceID = m_serviceIDs[size_t(row)];
        // A null pointer, or a row past the end of the span, falls back to hashing the movement's
        // service key. An empty span therefore hashes every row.
        if (const QString *given = size_t(row) < serviceIDs.size() ? serviceIDs[size_t(row)] : nullptr) {
            serviceID = *given;
        } else {
            const QString key = SubscriptionDetector::serviceKey(movement);
            // Movements with the same key share one serviceID call. The cache lives only inside
            // this constructor.
            auto known = hashedByKey.constFind(key);
            if (known == hashedByKey.cend())
                known = hashedByKey.insert(key, SubscriptionDetector::serviceID(key, m_scope));
            serviceID = known.value();
        }
    }
    // Ties on date fall back to the row, so lowerBound, earliestPayment and foldTexts always see
    // one fixed order.
    std::sort(m_byDate.begin(), m_byDate.end(), [](const Entry &a, const Entry &b) {
        return a.date != b.date ? a.date < b.date : a.row < b.row;
    });
    // The pairs sort by id, then by row, so equal ids sit together with their rows ascending. Each
    // one is linked to the next: rows 4 and 9 that both have id 123 give next[4] = 9.
    std::sort(m_byNumericID.begin(), m_byNumericID.end());
    for (size_t i = 1; i < m_byNumericID.size(); ++i)
        if (m_byNumericID[i - 1].first == m_byNumericID[i].first)
            m_nextWithID[size_t(m_byNumericID[i - 1].second)] = m_byNumericID[i].second;
}

std::optional<qsizetype> ExpenseReconciliationIndex::rowOf(const QString &id) const
{
    if (const auto number = numericID(id)) {
        // Row 0 is the smallest possible row, so lower_bound lands on the first pair with this id,
        // which is its lowest row.
        const auto it = std::lower_bound(m_byNumericID.cbegin(), m_byNumericID.cend(),
                                         std::pair<qint64, qsizetype>(*number, 0));
        if (it == m_byNumericID.cend() || it->first != *number)
            return std::nullopt;
        return it->second;
    }
    // The hash holds the row inserted first, which is the lowest, since rows are added in order.
    const auto row = m_rowOfID.constFind(id);
    if (row == m_rowOfID.cend())
        return std::nullopt;
    return row.value();
}

const ExpenseReconciliationIndex::Entry *ExpenseReconciliationIndex::lowerBound(Instant from) const
{
    const auto it = std::lower_bound(m_byDate.cbegin(), m_byDate.cend(), from,
                                     [](const Entry &entry, Instant t) { return entry.date < t; });
    // The result points into m_byDate. It equals entriesEnd() when every dated movement lies
    // before from.
    return m_byDate.data() + (it - m_byDate.cbegin());
}

std::optional<Instant> ExpenseReconciliationIndex::earliestPayment(const QString &serviceID,
                                                                   const QString &currency) const
{
    // Asked for a few services only, and the earliest one is met first in date order.
    const QString key = serviceID + u'|' + currency;
    // The cache lookup and the scan both run under the lock, so a second caller for the same key
    // waits and then finds the cached answer.
    QMutexLocker lock(&m_mutex);
    const auto known = m_earliest.constFind(key);
    // A cached nullopt is returned as well, so a service that has no payment is not scanned again.
    if (known != m_earliest.cend())
        return known.value();
    // An unknown currency gives -1, which no entry carries, so the scan finds nothing and nullopt
    // is cached.
    const int code = currencyCode(currency);
    std::optional<Instant> earliest;
    for (const Entry &entry : m_byDate) {
        if (entry.outgoing && !entry.transfer && entry.currency == code && m_serviceIDs[size_t(entry.row)] == serviceID) {
            earliest = entry.date;
            break;
        }
    }
    m_earliest.insert(key, earliest);
    return earliest;
}

void ExpenseReconciliationIndex::foldTexts(Instant from, Instant to) const
{
    QMutexLocker lock(&m_mutex);
    // m_folded is sized on first use only. Until then, searchText and searchFields have no row to
    // read.
    if (m_folded.empty())
        m_folded.resize(m_serviceIDs.size());
    for (const Entry *entry = lowerBound(from); entry != entriesEnd() && entry->date < to; ++entry) {
        Folded &folded = m_folded[size_t(entry->row)];
        // When ranges overlap, each row is still folded only once.
        if (folded.done)
            continue;
        const VurTransaction &movement = m_transactions.at(entry->row);
        // The identity is a digest: worth it only when some alias is stored.
        if (!m_aliases.isEmpty()) {
            const auto alias = m_aliases.constFind(m_identities.id(movement));
            if (alias != m_aliases.cend())
                folded.alias = alias.value();
        }
        // The alias is part of the search text, so searching for the alias finds the movement even
        // when the bank text does not contain it.
        folded.searchText = foldedText(
            QStringList{movement.title(), movement.message.value_or(QString()), folded.alias.value_or(QString())}.join(
                u' '));
        folded.bankText = MovementSearchQuery::bankText(movement, m_knownFolds);
        folded.done = true;
    }
}

const QString &ExpenseReconciliationIndex::searchText(qsizetype row) const
{
    // This reads without the lock. The row must lie in a range already passed to foldTexts, which
    // sizes and fills m_folded.
    return m_folded[size_t(row)].searchText;
}

MovementSearchQuery::Texts ExpenseReconciliationIndex::searchFields(qsizetype row) const
{
    const Folded &folded = m_folded[size_t(row)];
    // The same precondition as searchText applies: the row must already be folded.
    return MovementSearchQuery::texts(folded.bankText, folded.alias, nullptr);
}

} // namespace zorvik
