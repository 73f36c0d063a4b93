#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorvik {

// Keychain status codes, with the meanings the rest of the application gives
// them. Any other non-zero value is a failure without a meaning of its own.
namespace SecretStatus {
constexpr int success = 0;
constexpr int itemNotFound = -25300;
constexpr int duplicateItem = -25299;
constexpr int noKeychainAccess = -34018; // no keychain service reachable at all
constexpr int keychainLocked = -25308;   // locked, or the unlock prompt was dismissed
constexpr int failure = -2070;           // anything else the keychain reported
} // namespace SecretStatus

// The outcome of one keychain operation: a status (0 on success) and, for
// load(), the stored data (absent when there is no item).
struct SecretResult {
    int status = SecretStatus::success;
    std::optional<QByteArray> data;

    bool ok() const { return status == SecretStatus::success; }
    friend bool operator==(const SecretResult &, const SecretResult &) = default;
};

// Generic secrets addressed by service and account name, each with a visible
// label. Calls block briefly; main thread only.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The item's data; success with no data when there is no item.
    [[nodiscard]] virtual SecretResult load(const QString &service, const QString &account) = 0;
    // Creates an item; duplicateItem when one exists.
    [[nodiscard]] virtual SecretResult add(const QString &service, const QString &account, const QString &label,
                                           const QByteArray &data) = 0;
    // Replaces data and label of an existing item; itemNotFound when there is none.
    [[nodiscard]] virtual SecretResult update(const QString &service, const QString &account, const QString &label,
                                              const QByteArray &data) = 0;
    // itemNotFound when there is no item.
    [[nodiscard]] virtual SecretResult updateLabel(const QString &service, const QString &account,
                                                   const QString &label) = 0;
    // Success also when there was no item.
    [[nodiscard]] virtual SecretResult remove(const QString &service, const QString &account) = 0;

    // Creates or updates data and label: update, else add, and update again if
    // an add raced with another writer.
    [[nodiscard]] SecretResult save(const QString &service, const QString &account, const QString &label,
                                    const QByteArray &data);
};

} // namespace zorvik
