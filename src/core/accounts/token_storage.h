#pragma once

#include <QString>
#include <optional>

namespace zorvik {

// One secret kept in the keychain. Every operation throws on failure: the bank token's
// storage VurTokenError, the backup password's AutomaticBackupError.
class TokenStorage {
public:
    virtual ~TokenStorage() = default;

    // Sets the visible label of the stored item; no item stored yet is not an error.
    virtual void updateLabel(const QString &label) = 0;
    // Creates or overwrites the secret, stored exactly as given.
    virtual void save(const QString &secret) = 0;
    // The stored secret as it was saved, or nothing when no item exists.
    virtual std::optional<QString> load() = 0;
    // Removes the secret; removing one that does not exist succeeds.
    virtual void remove() = 0;
};

} // namespace zorvik
