#include "core/movements/czech_sort_key.h"

#include "foundation/icu_text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>

namespace zorvik {

namespace {

// ICU collators are not safe for concurrent use: one per thread.
icu::Collator *collator()
{
    thread_local std::unique_ptr<icu::Collator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("cs", "CZ"), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return instance.get();
}

} // namespace

QByteArray CzechSortKey::of(const QString &text)
{
    icu::Collator *czech = collator();
    if (!czech)
        return text.toUtf8();
    const icu::UnicodeString source = toIcu(text);
    QByteArray key(qsizetype(text.size()) * 4 + 16, Qt::Uninitialized);
    int32_t length = czech->getSortKey(source, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    if (length > key.size()) {
        key.resize(length);
        length = czech->getSortKey(source, reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
    }
    // The key ends with a zero byte, which comparison does not need.
    key.resize(qMax(0, length - 1));
    return key;
}

} // namespace zorvik
