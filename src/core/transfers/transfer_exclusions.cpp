/*
 * Wraps the store for the screens. It mirrors the active scope's list in m_entries and the last
 * failure's sentence in m_errorMessage. add, rename and deleteEntry run through change, which
 * turns any thrown error into a sentence and a false result. clear, clearAll and restoreEntries
 * let errors reach the caller. Every successful change reloads the list from the store and clears
 * the sentence.
 */
#include "core/transfers/transfer_exclusions.h"

#include "core/transfers/transfer_exclusion_error.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "core/kit/assign_if_changed.h"

namespace zorvik {

TransferExclusions::TransferExclusions(std::unique_ptr<AccountRegistryStorage> storage, QObject *parent)
    : QObject(parent)
{
    // A store that fails at launch leaves m_store null with its sentence kept; requireStore then
    // throws unavailable for each later change.
    try {
        m_store = std::make_unique<TransferExclusionStore>(std::move(storage));
    } catch (...) {
        m_errorMessage = TransferExclusionError::sentence(std::current_exception());
    }
}

TransferExclusions::~TransferExclusions() = default;

QStringList TransferExclusions::ibans() const
{
    QStringList list;
    list.reserve(m_entries.size());
    for (const TransferExclusionEntry &entry : m_entries)
        list.append(entry.iban);
    return list;
}

void TransferExclusions::activate(const std::optional<QUuid> &scope)
{
    if (!m_store) {
        setEntries({});
        return;
    }
    m_store->setScope(scope);
    setEntries(m_store->list());
}

template <typename Change>
bool TransferExclusions::change(Change body)
{
    try {
        // requireStore is called inside the try, so a missing store is reported as a sentence
        // rather than thrown.
        body(requireStore());
    } catch (...) {
        setErrorMessage(TransferExclusionError::sentence(std::current_exception()));
        return false;
    }
    showChangedList();
    return true;
}

bool TransferExclusions::add(const QString &iban, const QString &label)
{
    return change([&](TransferExclusionStore &store) { store.add(iban, label); });
}

bool TransferExclusions::rename(const QUuid &id, const QString &label)
{
    return change([&](TransferExclusionStore &store) { store.rename(id, label); });
}

bool TransferExclusions::deleteEntry(const QUuid &id)
{
    return change([&](TransferExclusionStore &store) { store.deleteEntry(id); });
}

void TransferExclusions::clearMessage()
{
    // Without a store the launch sentence is kept.
    if (m_store)
        setErrorMessage(std::nullopt);
}

void TransferExclusions::clear(const QUuid &scope)
{
    requireStore().clear(scope);
    showChangedList();
}

void TransferExclusions::clearAll()
{
    requireStore().clearAll();
    showChangedList();
}

TransferExclusionStore &TransferExclusions::requireStore() const
{
    if (!m_store)
        throw TransferExclusionError(TransferExclusionError::Kind::unavailable);
    return *m_store;
}

void TransferExclusions::restoreEntries(const QList<TransferExclusionEntry> &entries)
{
    requireStore().restoreEntries(entries);
    showChangedList();
}

void TransferExclusions::showChangedList()
{
    // Reached only after requireStore has returned, so m_store is non-null here.
    setEntries(m_store->list());
    setErrorMessage(std::nullopt);
}

void TransferExclusions::setEntries(const QList<TransferExclusionEntry> &entries)
{
    assignAndNotify(this, m_entries, entries, &TransferExclusions::entriesChanged);
}

void TransferExclusions::setErrorMessage(const std::optional<QString> &message)
{
    assignAndNotify(this, m_errorMessage, message, &TransferExclusions::errorMessageChanged);
}

} // namespace zorvik
