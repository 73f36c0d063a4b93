// Arbitrary bytes in an account's "notes.json" give its notes or a notes error through
// the store, never a crash.
#include "core/notes/movement_notes_error.h"
#include "core/notes/movement_notes_store.h"
#include "fuzz_input.h"

#include <QDir>
#include <QUuid>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QUuid scope(QStringLiteral("{5b0e1f7a-4c59-4d8e-9a43-3f2f0c8f1d21}"));
    static const zorvik::MovementNotesStore store(zorvik::fuzz::folder().filePath(QStringLiteral("notes")));
    static const bool folderMade = QDir().mkpath(store.accountFolder(scope));
    if (!folderMade)
        std::abort();
    (void)zorvik::fuzz::fileWith(store.accountFolder(scope) + QStringLiteral("/notes.json"),
                                 zorvik::fuzz::bytes(data, size));
    try {
        (void)store.read(scope);
    } catch (const zorvik::MovementNotesError &) {
    } catch (const zorvik::MovementNotesFileError &) {
    }
    return 0;
}
