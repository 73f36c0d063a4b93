#include "foundation/byte_count_text.h"

#include <QLocale>

namespace zorvik {

QString byteCountText(qint64 bytes)
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    // One, two to four, and everything else (21 is "bajtů" too).
    const char *noun = bytes == 1 ? "bajt" : (bytes >= 2 && bytes <= 4) ? "bajty" : "bajtů";
    return czech.toString(bytes) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

} // namespace zorvik
