#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zorvik {

// A small document kept whole: the accounts file, and the own-account list's file.
class AccountRegistryStorage {
public:
    virtual ~AccountRegistryStorage() = default;

    // The stored bytes, or nothing when nothing has been stored yet. Throws
    // AccountRegistryStorageError when what is there cannot be read.
    virtual std::optional<QByteArray> load() = 0;
    // Replaces the stored bytes as a whole. Throws AccountRegistryStorageError.
    virtual void save(const QByteArray &bytes) = 0;
};

class AccountRegistryStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zorvik
