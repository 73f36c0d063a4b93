#pragma once

#include <QByteArray>
#include <QString>

namespace zorvik {

// Binary collation keys by the Czech rules ("ch" after "h", diacritics secondary):
// comparing two keys bytewise orders their texts as the cs_CZ collator would, so a
// sort compares precomputed keys instead of collating per comparison.
class CzechSortKey {
public:
    static QByteArray of(const QString &text);
};

} // namespace zorvik
