#pragma once

#include <QString>
#include <unicode/unistr.h>

namespace zorvik {

// QString and ICU both hold UTF-16, so texts cross over by copying code units.
inline icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

inline QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace zorvik
