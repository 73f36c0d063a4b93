// A journal left by a crash is read at every start: arbitrary bytes give a journal or
// nothing, and a journal is encoded and read back the same.
#include "core/backup/restore_journal.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::fuzz::roundTrip(
        zorvik::fuzz::bytes(data, size), [](const QByteArray &b) { return zorvik::RestoreJournal::decode(b); },
        [](const zorvik::RestoreJournal &journal) { return journal.encoded(); });
    return 0;
}
