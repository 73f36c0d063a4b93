// Arbitrary bytes give a statement or invalidResponse, never a crash or a hang.
#include "core/bank/vur_api_error.h"
#include "core/bank/vur_statement_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const zorvik::VurStatement statement = zorvik::VurStatementDecoder::decode(
            QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
        for (const zorvik::VurTransaction &t : statement.transactions)
            (void)t.title();
    } catch (const zorvik::VurAPIError &error) {
        if (error.kind() != zorvik::VurAPIError::Kind::invalidResponse)
            std::abort();
    }
    return 0;
}
