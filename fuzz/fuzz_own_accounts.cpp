// Arbitrary bytes as the own-account list's file give a store or TransferExclusionError
// through the store itself, never a crash.
#include "core/transfers/transfer_exclusion_error.h"
#include "core/transfers/transfer_exclusion_store.h"
#include "fuzz_input.h"

namespace {

class FixedStorage final : public zorvik::AccountRegistryStorage {
public:
    explicit FixedStorage(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    std::optional<QByteArray> load() override { return m_bytes; }
    void save(const QByteArray &bytes) override { m_bytes = bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        zorvik::TransferExclusionStore store(std::make_unique<FixedStorage>(zorvik::fuzz::bytes(data, size)));
        for (const zorvik::TransferExclusionEntry &entry : store.entries()) {
            store.setScope(entry.accountScope);
            (void)store.list();
        }
    } catch (const zorvik::TransferExclusionError &) {
    }
    return 0;
}
