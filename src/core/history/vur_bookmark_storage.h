#pragma once

#include <QString>
#include <optional>

namespace zorvik {

// Proof that the bank's last-download marker belongs to the download stored locally.
struct VurBookmarkBinding {
    QString tokenFingerprint;
    QString accountKey;
    QString revision;
    friend bool operator==(const VurBookmarkBinding &, const VurBookmarkBinding &) = default;
};

// Where one local account keeps its binding. Main thread only.
class VurBookmarkStorage {
public:
    virtual ~VurBookmarkStorage() = default;
    // Empty when there is none.
    virtual std::optional<VurBookmarkBinding> load() = 0;
    virtual void save(const VurBookmarkBinding &binding) = 0;
    // Removing a binding that is not there is no error.
    virtual void remove() = 0;
};

// A binding kept in memory; every holder of the same instance sees the same value.
class MemoryVurBookmarkStorage final : public VurBookmarkStorage {
public:
    std::optional<VurBookmarkBinding> load() override { return value; }
    void save(const VurBookmarkBinding &binding) override { value = binding; }
    void remove() override { value.reset(); }

    std::optional<VurBookmarkBinding> value;
};

} // namespace zorvik
