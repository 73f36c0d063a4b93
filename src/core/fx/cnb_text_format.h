#pragma once

#include "foundation/decimal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

// The pieces of the ČNB text formats shared by the daily ticket and the year file.
class CNBTextFormat {
public:
    CNBTextFormat() = delete;

    // Strict UTF-8 with every U+FEFF removed, wherever it stands; nothing on invalid UTF-8.
    static std::optional<QString> decode(const QByteArray &bytes);
    // The non-empty pieces between newline characters (U+000A–U+000D, U+0085, U+2028,
    // U+2029). A piece of spaces is not empty.
    static QList<QStringView> lines(QStringView text);
    // "[+-]?[0-9]+" from 1 to 1,000,000.
    static std::optional<qint64> quantity(QStringView text);
    // "[A-Z]{3}".
    static bool isCode(QStringView text);
    // "[0-9]+(,[0-9]+)?" read exactly, greater than zero.
    static std::optional<Decimal> rate(QStringView text);
};

} // namespace zorvik
