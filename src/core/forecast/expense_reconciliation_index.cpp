#include "core/forecast/expense_reconciliation_index.h"

#include "core/subscriptions/subscription_detector.h"
#include "foundation/text_rules.h"

#include <QMutexLocker>
#include <cmath>

namespace zorvik {

ExpenseReconciliationIndex::ExpenseReconciliationIndex(QList<VurTransaction> transactions, QString scope,
                                                       TransferExclusionSet exclusions,
                                                       QMap<QString, QString> aliases,
                                                       const QHash<QString, QString> &serviceIDs)
    : m_transactions(std::move(transactions)), m_scope(std::move(scope)), m_exclusions(std::move(exclusions)),
      m_aliases(std::move(aliases))
{
    const qsizetype count = m_transactions.size();
    m_transfer.resize(size_t(count));
    m_serviceIDs.resize(size_t(count));
    m_folded.resize(size_t(count));
    m_byDate.reserve(size_t(count));
    m_rowOfID.reserve(count);
    // Service ids of movements missing from the given map, by key: many share one.
    QHash<QString, QString> hashedByKey;
    for (qsizetype row = 0; row < count; ++row) {
        const VurTransaction &movement = m_transactions.at(row);
        if (!m_rowOfID.contains(movement.id))
            m_rowOfID.insert(movement.id, row);
        if (std::isfinite(movement.date.secondsSinceReference()))
            m_byDate.push_back(row);
        const bool transfer = m_exclusions.isTransfer(movement);
        m_transfer[size_t(row)] = transfer;
        if (transfer)
            continue;
        QString &serviceID = m_serviceIDs[size_t(row)];
        const auto given = serviceIDs.constFind(movement.id);
        if (given != serviceIDs.cend()) {
            serviceID = given.value();
        } else {
            const QString key = SubscriptionDetector::serviceKey(movement);
            auto known = hashedByKey.constFind(key);
            if (known == hashedByKey.cend())
                known = hashedByKey.insert(key, SubscriptionDetector::serviceID(key, m_scope));
            serviceID = known.value();
        }
        if (movement.amount.isNaN() || !movement.amount.isNegative()
            || !std::isfinite(movement.date.secondsSinceReference()))
            continue;
        const QString earliestKey = serviceID + u'|' + movement.currency;
        auto earliest = m_earliest.find(earliestKey);
        if (earliest == m_earliest.end())
            m_earliest.insert(earliestKey, movement.date);
        else if (movement.date < earliest.value())
            earliest.value() = movement.date;
    }
    std::stable_sort(m_byDate.begin(), m_byDate.end(), [this](qsizetype a, qsizetype b) {
        return m_transactions.at(a).date < m_transactions.at(b).date;
    });
}

std::optional<qsizetype> ExpenseReconciliationIndex::rowOf(const QString &id) const
{
    const auto row = m_rowOfID.constFind(id);
    if (row == m_rowOfID.cend())
        return std::nullopt;
    return row.value();
}

std::optional<Instant> ExpenseReconciliationIndex::earliestPayment(const QString &serviceID,
                                                                   const QString &currency) const
{
    const auto earliest = m_earliest.constFind(serviceID + u'|' + currency);
    if (earliest == m_earliest.cend())
        return std::nullopt;
    return earliest.value();
}

const std::optional<QString> &ExpenseReconciliationIndex::aliasOf(qsizetype row) const
{
    Folded &folded = m_folded[size_t(row)];
    if (!folded.alias) {
        // The identity is a digest: worth it only when some alias is stored.
        if (m_aliases.isEmpty()) {
            folded.alias.emplace();
        } else {
            const auto alias = m_aliases.constFind(m_identities.id(m_transactions.at(row)));
            folded.alias.emplace(alias == m_aliases.cend() ? std::nullopt : std::optional<QString>(alias.value()));
        }
    }
    return *folded.alias;
}

QString ExpenseReconciliationIndex::searchText(qsizetype row) const
{
    QMutexLocker lock(&m_mutex);
    Folded &folded = m_folded[size_t(row)];
    if (!folded.searchText) {
        const VurTransaction &movement = m_transactions.at(row);
        folded.searchText = foldedText(QStringList{movement.title(), movement.message.value_or(QString()),
                                                   aliasOf(row).value_or(QString())}
                                           .join(u' '));
    }
    return *folded.searchText;
}

MovementSearchQuery::Texts ExpenseReconciliationIndex::searchFields(qsizetype row) const
{
    QMutexLocker lock(&m_mutex);
    Folded &folded = m_folded[size_t(row)];
    if (!folded.bankText)
        folded.bankText = MovementSearchQuery::bankText(m_transactions.at(row), m_knownFolds);
    return MovementSearchQuery::texts(*folded.bankText, aliasOf(row), nullptr);
}

} // namespace zorvik
