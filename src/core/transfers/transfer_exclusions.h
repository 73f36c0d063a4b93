#pragma once

#include "core/transfers/transfer_exclusion_entry.h"
#include "platform/account_registry_storage.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

namespace zorvik {

class TransferExclusionStore;

// The active account's list of own accounts for the screens, and the sentence of the
// last failure. Without a store (the file failed its checks at launch) the list stays
// empty and every change fails with the unavailable sentence for the whole run.
// Main thread only.
class TransferExclusions : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<zorvik::TransferExclusionEntry> entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Opens the store on `storage`; a failure leaves the model without one.
    explicit TransferExclusions(std::unique_ptr<AccountRegistryStorage> storage, QObject *parent = nullptr);
    ~TransferExclusions() override;

    // None when the file could not be opened.
    TransferExclusionStore *store() const { return m_store.get(); }
    const QList<TransferExclusionEntry> &entries() const { return m_entries; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The IBAN of every listed entry, in list order: the own accounts of the figures.
    QStringList ibans() const;

    // Re-scopes the list to a local account, or to none; leaves errorMessage alone.
    void activate(const std::optional<QUuid> &scope);
    // True on success; false with the case's sentence in errorMessage.
    bool add(const QString &iban, const QString &label);
    bool rename(const QUuid &id, const QString &label);
    bool deleteEntry(const QUuid &id);
    // Keeps the launch failure's sentence while there is no store.
    void clearMessage();
    // Throw TransferExclusionError (or the store's errors) to the caller, who reports
    // the failure in its own words.
    void clear(const QUuid &scope);
    void clearAll();
    // Replaces every account's list (a restore, or putting one back) and shows the
    // active account's part of it.
    void restoreEntries(const QList<TransferExclusionEntry> &entries);

Q_SIGNALS:
    void entriesChanged();
    void errorMessageChanged();

private:
    template <typename Change>
    bool change(Change body);
    // After a successful change: the store's list, no sentence.
    void showChangedList();
    void setEntries(const QList<TransferExclusionEntry> &entries);
    void setErrorMessage(const std::optional<QString> &message);
    TransferExclusionStore &requireStore() const;

    std::unique_ptr<TransferExclusionStore> m_store;
    QList<TransferExclusionEntry> m_entries;
    std::optional<QString> m_errorMessage;
};

} // namespace zorvik
