#pragma once

#include "core/workspace/transfer_exclusion_entry.h"
#include "platform/account_registry_storage.h"

#include <QList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorvik {

// Every local account's list of own accounts, kept whole in one file. The file is read
// once; afterwards memory is the truth and every change rewrites the file before it is
// adopted, so a failed write leaves file and entries as they were. Changes act on the
// list of `scope`, the active local account. Every failure throws TransferExclusionError.
class TransferExclusionStore {
public:
    // Reads and checks the stored list; nothing stored is the empty list. Any failed
    // check refuses the whole file with `unavailable` and leaves its bytes alone.
    explicit TransferExclusionStore(std::unique_ptr<AccountRegistryStorage> storage);
    ~TransferExclusionStore();

    // "ZorvikTransfers/exclusions.json" in the application's data folder.
    static QString defaultPath();

    // Replaceable in tests: the time stamped on new entries and the source of new ids.
    void setClock(std::function<Instant()> now);
    void setIdGenerator(std::function<QUuid()> newID);

    // Every entry of every account, in file order.
    const QList<TransferExclusionEntry> &entries() const { return m_entries; }
    const std::optional<QUuid> &scope() const { return m_scope; }
    void setScope(const std::optional<QUuid> &scope) { m_scope = scope; }

    // The entries of `scope` (none without one) by sortOrder, ties by id text.
    QList<TransferExclusionEntry> list() const;

    QUuid add(const QString &iban, const QString &label);
    void replace(const QUuid &id, const QString &iban, const QString &label);
    void rename(const QUuid &id, const QString &label);
    void deleteEntry(const QUuid &id);
    // Rewrites the file even when the account had no entries.
    void clear(const QUuid &scope);
    void clearAll();
    // Replaces the whole list after the checks of loading.
    void restoreEntries(const QList<TransferExclusionEntry> &entries);

private:
    void commit(QList<TransferExclusionEntry> entries);
    void rejectDuplicate(const QString &iban, const std::optional<QUuid> &except) const;
    // The normalised IBAN and the trimmed label.
    static std::pair<QString, QString> validate(const QString &iban, const QString &label);
    // Loading's checks: distinct ids, IBANs in normal form, labels within bounds, one
    // identity once per account.
    static void check(const QList<TransferExclusionEntry> &entries);

    std::unique_ptr<AccountRegistryStorage> m_storage;
    QList<TransferExclusionEntry> m_entries;
    std::optional<QUuid> m_scope;
    std::function<Instant()> m_now;
    std::function<QUuid()> m_newID;
};

} // namespace zorvik
