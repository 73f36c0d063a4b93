#pragma once

#include <QString>

namespace zorvik {

// A whole number of bytes in Czech, the noun in the plural its count takes ("1 bajt",
// "3 bajty", "600 bajtů", "1 023 bajtů"). Qt's locale data has one word for every count.
QString byteCountText(qint64 bytes);

} // namespace zorvik
