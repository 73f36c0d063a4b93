#pragma once

#include <QStringView>
#include <QtGlobal>

namespace zorvik {

// A 64-bit hash of a text's characters. Ids are mostly digits in runs: the final mix
// spreads every character over every bit, so that low bits pick buckets and sorted keys
// spread evenly.
inline quint64 textHash64(QStringView text)
{
    quint64 h = 0xcbf29ce484222325ull;
    for (const QChar c : text)
        h = (h ^ c.unicode()) * 0x100000001b3ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

} // namespace zorvik
