// The stored settings of the automatic backups: arbitrary text gives settings or nothing,
// and settings are written and read back the same.
#include "core/backup/automatic_backup_settings.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zorvik::fuzz::roundTrip(
        zorvik::fuzz::bytes(data, size),
        [](const QByteArray &b) { return zorvik::AutomaticBackupSettings::fromJson(b); },
        [](const zorvik::AutomaticBackupSettings &settings) { return settings.toJson(); });
    return 0;
}
